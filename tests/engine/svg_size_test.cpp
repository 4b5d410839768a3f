// Picture sizes are read without std::regex now; they must come out exactly as
// the regular expressions they replace read them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "data/assets.h"

namespace sprinkle {
namespace {

// The former reader, kept here as the reference.
std::optional<Vec2> referenceSvgSize(const std::string& text) {
    // Only the first 4000 characters count, so a tag whose closing bracket comes later gives no
    // size.
    auto head = text.substr(0, std::min<size_t>(text.size(), 4000));
    std::smatch m;
    // The word boundary rejects "<svgx", so the search goes on to a real "<svg" after it. A tag
    // that is never closed does not match at all.
    static const std::regex svgTag(R"(<svg\b[^>]*>)");
    if (!std::regex_search(head, m, svgTag)) return std::nullopt;
    std::string tag = m.str();
    auto attr = [&](const char* name) -> std::optional<float> {
        // The whitespace demanded before the name keeps stroke-width and data-height from passing
        // as width and height. After the number only "px" and the closing quote may follow, so
        // "100%" and "5em" give nothing.
        std::regex r(std::string("\\s") + name + R"(\s*=\s*["']\s*([0-9.]+)(px)?\s*["'])");
        std::smatch mm;
        // Of a repeated attribute the first one wins. std::stof stops at the first character that
        // does not fit, so "1.5.5" reads as 1.5.
        if (std::regex_search(tag, mm, r)) return std::stof(mm[1].str());
        return std::nullopt;
    };
    auto w = attr("width"), h = attr("height");
    // Both must be above zero, or the viewBox decides: width 0 and height 10 with viewBox "0 0 5
    // 6" gives 5 by 6.
    if (w && h && *w > 0 && *h > 0) return Vec2{*w, *h};
    std::regex vb(R"(viewBox\s*=\s*["']\s*([-0-9.]+)[\s,]+([-0-9.]+)[\s,]+([0-9.]+)[\s,]+([0-9.]+))");
    std::smatch mv;
    if (std::regex_search(tag, mv, vb)) return Vec2{std::stof(mv[3].str()), std::stof(mv[4].str())};
    return std::nullopt;
}

void expectSame(const std::string& text) {
    auto want = referenceSvgSize(text);
    auto got = svgSize(text);
    // A fatal check, because got is dereferenced below. It leaves only this function, so the
    // caller's loop still tries the next text.
    ASSERT_EQ(got.has_value(), want.has_value()) << text;
    if (want) {
        EXPECT_EQ(got->x, want->x) << text;
        EXPECT_EQ(got->y, want->y) << text;
    }
}

TEST(SvgSizeTest, ReadsLikeTheRegularExpressions) {
    const char* cases[] = {
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100"><rect/></svg>)",
        R"(<svg width='12.5px' height = " 40 "></svg>)",
        R"(<svg width="100%" height="100%" viewBox="0 0 300 150"></svg>)",
        R"(<svg viewBox="-10,-5, 64 ,32"></svg>)",
        R"(<svg viewBox="0 0 64"></svg>)",
        R"(<svg stroke-width="3" data-height="9" viewBox='0 0 8 9'></svg>)",
        R"(<svg width="0" height="10" viewBox="0 0 5 6"></svg>)",
        R"(<svg width="1.5.5" height="2"></svg>)",
        R"(<svg width="10"></svg>)",
        R"(<svgx width="1" height="1"><svg width="3" height="4"></svg>)",
        R"(<?xml version="1.0"?><!-- a comment --><svg
             width="640"
             height="360"></svg>)",
        R"(<svg width="7" height="8")",
        R"(<svg)",
        R"(<html></html>)",
        R"(<svg width="10" width="20" height="5"></svg>)",
        R"(<svg width="5em" height="5" viewBox="0 0 1 2"></svg>)",
        R"(<svg	width="3"	height="4"></svg>)",
        "",
    };
    for (const char* c : cases) expectSame(c);
}

TEST(SvgSizeTest, EveryShippedPictureReadsTheSame) {
    int n = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(Assets::get().root() / "sprites")) {
        if (e.path().extension() != ".svg") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        expectSame(ss.str());
        ++n;
    }
    // Without a minimum count, an empty sprites folder would pass with nothing compared.
    EXPECT_GT(n, 50);
}

TEST(SvgSizeTest, ANumberThatIsNotOneIsNoSize) {
    // The regular expressions threw here (std::stof of "."): now the attribute just does not count.
    EXPECT_FALSE(svgSize(R"(<svg width="." height="."></svg>)"));
    EXPECT_FALSE(svgSize(R"(<svg viewBox="0 0 . ."></svg>)"));
    // The width drops out, and a height alone is not enough, so the viewBox supplies 4 by 5.
    auto s = svgSize(R"(<svg width="." height="3" viewBox="0 0 4 5"></svg>)");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->x, 4);
    EXPECT_EQ(s->y, 5);
}

}  // namespace
}  // namespace sprinkle
