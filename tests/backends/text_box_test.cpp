// Text that has a box stays inside it whatever font the machine has and in every
// language: each one is drawn alone, with the fallback font and with the one the
// game is drawn for, and every pixel it lights must lie within its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "backends/sdl/sdl_entry.h"
#include "backends/sdl/text_layout.h"
#include "data/log.h"
#include "data/translate.h"
#include "engine/draw_list_builder.h"
#include "engine/scene_file.h"
#include "engine/world.h"

namespace sprinkle {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kComicNeue = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf";

const fs::path kLocale = fs::path(SPRINKLE_EXE).parent_path() / "locale";

// Texts the code sets, at their longest in the chosen language: they must fit the same boxes.
std::map<std::string, std::vector<std::string>> setByCode() {
    std::string longest;
    for (const char* w : {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"})
        if (translate(w).size() > longest.size()) longest = translate(w);
    std::string prompt = translate("Tap {1},\nthen {2},\nthen {3}");
    for (const char* mark : {"{1}", "{2}", "{3}"}) prompt.replace(prompt.find(mark), 3, longest);
    std::string version = translate("Sprinkle Lane, version {}");
    version.replace(version.find("{}"), 2, "10.10.10");
    return {{"gatePrompt", {prompt}}, {"cornerVersion", {version}}, {"musicState", {translate("On"), translate("Off")}}};
}

struct Box {
    std::string where;  // scene and object
    DrawItem item;
    std::string text;
};

// Every boxed text of every scene file, as the draw list has it, shown: objects
// that start hidden, transparent or at scale 0 (to pop in) are measured as shown.
std::vector<Box> boxedTexts() {
    std::vector<Box> out;
    std::set<std::pair<std::string, std::string>> seen;  // shared files come with many scenes
    auto kSetByCode = setByCode();
    for (const auto& entry : fs::directory_iterator(Assets::get().root() / "scenes")) {
        if (entry.path().extension() != ".json") continue;
        Platform platform;
        World world{platform};
        if (!loadSceneFile(world, entry.path().string()).ok) {
            ADD_FAILURE() << entry.path();
            continue;
        }
        for (const auto& o : world.objects()) {
            const TextMesh* t = o->get<TextMesh>();
            if (!t || t->box.x <= 0) continue;
            Vec3 scale = o->lossyScale();
            std::vector<std::string> texts{t->text};
            if (auto it = kSetByCode.find(o->name); it != kSetByCode.end())
                texts.insert(texts.end(), it->second.begin(), it->second.end());
            for (const auto& text : texts) {
                if (!seen.insert({o->name, text}).second) continue;
                Box b;
                b.where = entry.path().filename().string() + ": " + o->name;
                b.text = text;
                DrawItem& d = b.item;
                d.kind = DrawItem::Kind::Text;
                d.letterHeight = t->size;
                d.scale = {scale.x == 0 ? 1 : scale.x, scale.y == 0 ? 1 : scale.y};
                d.tint = {1, 1, 1, 1};
                d.align = t->align == TextMesh::Align::Left ? TextAlign::Left
                          : t->align == TextMesh::Align::Right ? TextAlign::Right
                                                               : TextAlign::Center;
                d.outline = {t->outline.r, t->outline.g, t->outline.b, 1};
                d.outlineWidth = t->outlineWidth;
                d.box = t->box;
                out.push_back(b);
            }
        }
    }
    return out;
}

struct Lit {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool any() const { return right >= 0; }
};

// The pixels `d` lights on a black 1280 x 720 frame with its anchor in the middle.
Lit drawAlone(OffscreenFrames& frames, DrawItem d, const std::string& text) {
    DrawList list;
    list.background = {0, 0, 0, 1};
    d.text = list.keep(text);
    list.items.push_back(d);
    frames.draw(list);
    auto px = frames.pixels();
    Lit lit;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x)
            if ((px[std::size_t(y) * 1280 + x] & 0xffffff) != 0) {
                lit.left = std::min(lit.left, x), lit.right = std::max(lit.right, x);
                lit.top = std::min(lit.top, y), lit.bottom = std::max(lit.bottom, y);
            }
    return lit;
}

void expectEveryTextInsideItsBox(const char* fontFile, const std::string& lang) {
    SCOPED_TRACE(std::string(fontFile) + ", " + lang);
    useFontFile(fontFile);
    setLogQuiet(true);
    chooseLanguage(lang, kLocale);
    auto boxes = boxedTexts();
    chooseLanguage("en", kLocale);
    ASSERT_GT(boxes.size(), 20u);
    OffscreenFrames frames(0);
    const float ppu = 72;  // 1280 x 720 shows 10 units up and down
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.where + " \"" + b.text + "\"");
        float w = b.item.box.x * std::abs(b.item.scale.x) * ppu, h = b.item.box.y * std::abs(b.item.scale.y) * ppu;
        float left = b.item.align == TextAlign::Left ? 640 : b.item.align == TextAlign::Right ? 640 - w : 640 - w / 2;
        Lit lit = drawAlone(frames, b.item, b.text);
        ASSERT_TRUE(lit.any()) << "nothing drawn";
        // A pixel of smoothing at the edge is allowed.
        EXPECT_GE(lit.left, left - 1);
        EXPECT_LE(lit.right, left + w + 1);
        EXPECT_GE(lit.top, 360 - h / 2 - 1);
        EXPECT_LE(lit.bottom, 360 + h / 2 + 1);
    }
    useFontFile({});
}

// English and every language with a catalogue in po/.
std::vector<std::string> languages() {
    std::vector<std::string> out{"en"};
    for (const auto& e : fs::directory_iterator(fs::path(SPRINKLE_TEST_DIR) / ".." / "po"))
        if (e.path().extension() == ".po") out.push_back(e.path().stem().string());
    std::sort(out.begin() + 1, out.end());
    return out;
}

TEST(TextBoxes, EveryBoxedTextStaysInsideItsBoxWithTheFallbackFont) {
    ASSERT_TRUE(fs::exists(kDejaVu)) << "fonts-dejavu-core is needed for this test";
    for (const auto& lang : languages()) expectEveryTextInsideItsBox(kDejaVu, lang);
}

TEST(TextBoxes, EveryBoxedTextStaysInsideItsBoxWithComicNeue) {
    if (!fs::exists(kComicNeue)) GTEST_SKIP() << "fonts-comic-neue is not installed";
    for (const auto& lang : languages()) expectEveryTextInsideItsBox(kComicNeue, lang);
}

// The languages the grown-ups may read, each with a catalogue that is really
// used: the notice comes out in that language, and a language with no
// catalogue leaves the English text.
TEST(Translations, EachCatalogueTranslatesTheGrownUpsTexts) {
    const std::map<std::string, std::string> okWords = {{"de", "OK, los geht's!"}, {"fr", "OK, on joue !"}, {"es", "¡OK, a jugar!"},
                                                        {"it", "OK, giochiamo!"}, {"nl", "OK, spelen maar!"}, {"pt", "OK, vamos jogar!"},
                                                        {"pl", "OK, gramy!"}};
    auto langs = languages();
    for (const auto& [lang, words] : okWords) {
        SCOPED_TRACE(lang);
        EXPECT_NE(std::find(langs.begin(), langs.end(), lang), langs.end()) << "no po/" << lang << ".po";
        chooseLanguage(lang, kLocale);
        EXPECT_EQ(languageInUse(), lang);
        EXPECT_EQ(translate("OK, let's play!"), words);
        EXPECT_EQ(translate(" Not a text of the game"), " Not a text of the game");
    }
    chooseLanguage("xx", kLocale);
    EXPECT_EQ(translate("OK, let's play!"), "OK, let's play!");
    EXPECT_EQ(languageInUse(), "en");
    chooseLanguage("en", kLocale);
}

// Values go where the words say, in the order a language puts them.
TEST(Translations, ValuesGoWhereTheWordsSay) {
    chooseLanguage("en", kLocale);
    EXPECT_EQ(translate("Every {} s", {"1.5"}), "Every 1.5 s");
    EXPECT_EQ(translate("{2} before {1}", {"one", "two"}), "two before one");
    EXPECT_EQ(translate("no place", {"x"}), "no place");
    chooseLanguage("de", kLocale);
    EXPECT_EQ(translate("Tap {1},\nthen {2},\nthen {3}", {"eins", "zwei", "drei"}).find("eins"), translate("Tap {1},\nthen {2},\nthen {3}").find("{1}"));
    chooseLanguage("en", kLocale);
}

// The layout itself: words move to the next line before anything shrinks, the
// text's own breaks stay, and a word too wide for the box shrinks the whole text.
TEST(TextBoxes, TextWrapsAtSpacesAndShrinksOnlyWhenWrappingIsNotEnough) {
    auto measure = [](std::string_view line) { return float(line.size()); };  // one unit a letter
    struct Case {
        const char* text;
        float w, h;
        const char* lines;
        bool shrunk, fits;
    };
    const Case cases[] = {
        {"one two three", 20, 1, "one two three", false, true},
        {"one two three", 8, 2, "one two\nthree", false, true},
        {"one\ntwo three", 20, 2, "one\ntwo three", false, true},
        {"one two three", 8, 1, "one two three", true, true},   // one line only: smaller, then it fits in one
        {"abcdefghij", 5, 5, "abcdefghij", true, true},          // a long word: smaller, not broken
        {"abcdefghijklmnopqrstuvwxyz", 2, 1, "abcdefghijklmnopqrstuvwxyz", true, false},  // cannot fit at the smallest
        {"  spaced   out  ", 20, 1, "spaced out", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FittedText f = fitText(c.text, c.w, c.h, 1, 0, measure);
        EXPECT_EQ(f.lines, c.lines);
        EXPECT_EQ(f.fit < 1, c.shrunk) << f.fit;
        EXPECT_EQ(f.fits, c.fits);
        if (f.fits) {
            // What is drawn, at the fit, is inside the box.
            int lines = 1 + int(std::count(f.lines.begin(), f.lines.end(), '\n'));
            EXPECT_LE(lines * f.fit, c.h + 1e-4f);
        }
    }
    // An outline's width counts on both sides.
    EXPECT_EQ(fitText("abcd", 4, 1, 1, 0, measure).fit, 1);
    EXPECT_LT(fitText("abcd", 4, 1, 1, 0.5f, measure).fit, 1);
}

}  // namespace
}  // namespace sprinkle
