// Particle presets are taken whole or not at all: a half-read preset once left
// a burst with no colour to pick from.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/assets.h"

namespace sprinkle {
namespace {

TEST(ParticlePresetTest, ADamagedPresetIsRejectedWholeWithItsKey) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each error is only a part of the expected message, and some rows name just the key. The
    // value 1e39 is a valid number in JSON but too large for a float. The deeply nested list is
    // well formed too, yet it is refused with the same words as broken text.
    const Case cases[] = {
        {R"({"burst":10,"colors":[[1,1]]})", "key \"colors\": each colour is [r, g, b] or [r, g, b, a]"},
        {R"({"colors":[]})", "key \"colors\": expected a list of one or more"},
        {R"({"burst":-3})", "key \"burst\": expected a whole number from 0 to 1000"},
        {R"({"burst":2.5})", "key \"burst\""},
        {R"({"rate":"fast"})", "key \"rate\": expected a number"},
        {R"({"lifeMax":1e39})", "key \"lifeMax\""},
        {R"({"picture":"../../secret"})", "key \"picture\""},
        {R"({"area":[1]})", "key \"area\""},
        {R"({"sparkle":true})", "unknown key \"sparkle\""},
        {R"({"align":1})", "key \"align\": expected true or false"},
        {R"([1, 2])", "expected { \"key\": value }"},
        {"{\"burst\":", "not valid JSON"},
        {R"({"a":[[[[[[[[[[[[1]]]]]]]]]]]]})", "not valid JSON"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseParticlePreset(c.text, error).has_value()) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    // The first colour leaves out its alpha and the second gives it. The two life times are in the
    // wrong order on purpose: the preset is still accepted, but must come out with the smaller one
    // first.
    auto good = parseParticlePreset(R"({"picture":"star","burst":12,"colors":[[1,0.5,0],[0,0,1,0.5]],"lifeMin":2,"lifeMax":1})", error);
    ASSERT_TRUE(good) << error;
    EXPECT_EQ(good->burst, 12);
    ASSERT_EQ(good->colors.size(), 2u);
    EXPECT_FLOAT_EQ(good->colors[1].a, 0.5f);
    EXPECT_LE(good->lifeMin, good->lifeMax);
}

TEST(ParticlePresetTest, EveryShippedPresetReads) {
    // Reads the real folder, so a new preset is covered without a change here, and a failure names
    // its file.
    for (auto& e : std::filesystem::directory_iterator(Assets::get().root() / "particles")) {
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        std::string error;
        EXPECT_TRUE(parseParticlePreset(ss.str(), error)) << e.path() << ": " << error;
    }
}

}  // namespace
}  // namespace sprinkle
