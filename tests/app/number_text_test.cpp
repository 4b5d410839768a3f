// The fallback for libraries without floating-point from_chars must read
// exactly what from_chars reads: same value, same end, same error.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

#include "base/number_text.h"

namespace sprinkle {
namespace {

// Checks fromCharsFallback against std::from_chars by running both over the same characters and
// comparing error code, end offset, value and sign. One test feeds a table of texts through that
// comparison as double and float; the other parses under a comma-decimal locale, which is
// process-wide and must be restored.
template <class T>
void expectSameAsFromChars(const std::string& text) {
    // On a failed parse from_chars leaves its output alone, so -7 surviving in both shows the
    // fallback does too.
    T fromStd = T(-7), fromFallback = T(-7);
    const char* first = text.data();
    const char* last = first + text.size();
    auto a = std::from_chars(first, last, fromStd);
    auto b = fromCharsFallback(first, last, fromFallback);
    EXPECT_EQ(a.ec, b.ec) << "'" << text << "'";
    EXPECT_EQ(a.ptr - first, b.ptr - first) << "'" << text << "'";
    // NaN never equals itself, so it needs its own check.
    if (std::isnan(fromStd)) EXPECT_TRUE(std::isnan(fromFallback)) << "'" << text << "'";
    else EXPECT_EQ(fromStd, fromFallback) << "'" << text << "'";
    // 0 and -0 compare equal; only the sign bit tells "-0" from "0".
    EXPECT_EQ(std::signbit(fromStd), std::signbit(fromFallback)) << "'" << text << "'";
}

// Some entries stop early: "1e" reads as 1 and ends at offset 1. "1e39" fits a double but
// overflows a float.
const char* const kTexts[] = {
    "0", "-0", "1.5", "-2.25", ".5", "-.5", "5.", "1e3", "1E-3", "2.5e+2", "1e", "1e+", "12abc",
    "0x1p3", "-0x10", "0.1", "3.4028235e38", "1e39", "1e400", "-1e400", "inf", "-Infinity", "nan",
    "", "-", ".", "-.", "+1", " 1", "1 ", "\t2", "--1", "-+1", "e5", "abc", "1,5", "0.000001",
    "123456789012345678901234567890", "1.0000000000000000000001",
};

TEST(NumberText, FallbackReadsWhatFromCharsReads) {
    for (const char* t : kTexts) {
        expectSameAsFromChars<double>(t);
        expectSameAsFromChars<float>(t);
    }
}

// A comma-decimal locale in the process must not change what a file means.
TEST(NumberText, FallbackIgnoresTheProcessLocale) {
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the returned string.
    std::string saved = before ? before : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no comma-decimal locale installed";
    double v = 0;
    std::string text = "1.5";
    auto r = fromCharsFallback(text.data(), text.data() + text.size(), v);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(r.ec, std::errc());
    EXPECT_EQ(r.ptr, text.data() + text.size());
    EXPECT_EQ(v, 1.5);
}

}  // namespace
}  // namespace sprinkle
