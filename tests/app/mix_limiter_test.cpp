// The sound mix never clips: headroom before the mixer's clamp, a limiter after it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "backends/sdl/mix_limiter.h"

namespace sprinkle {
namespace {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265f;

float db(float dbfs) { return std::pow(10.f, dbfs / 20); }

// What the mixer hands the limiter: each clip at its own peak, scaled by the
// master volume, summed and clamped at full scale.
std::vector<float> mixed(const std::vector<std::pair<float, float>>& sines, float seconds, float& unclamped) {
    int n = int(seconds * kRate);
    std::vector<float> out(std::size_t(n) * 2);
    unclamped = 0;
    for (int i = 0; i < n; ++i) {
        float v = 0;
        for (auto [peak, hz] : sines) v += peak / MixLimiter::kHeadroom * std::sin(2 * kPi * hz * float(i) / kRate);
        unclamped = std::max(unclamped, std::fabs(v));
        v = std::clamp(v, -1.f, 1.f);
        out[std::size_t(i) * 2] = out[std::size_t(i) * 2 + 1] = v;
    }
    return out;
}

float peak(const std::vector<float>& s, std::size_t from = 0) {
    float m = 0;
    for (std::size_t i = from; i < s.size(); ++i) m = std::max(m, std::fabs(s[i]));
    return m;
}

TEST(MixLimiterTest, TheLoudestMomentStaysUnderTheCeiling) {
    // The music (-9 dBFS), the scanner's hum (-4), a pop (-3) and a cheer (-3) at once, all in phase.
    float unclamped = 0;
    auto s = mixed({{db(-9), 220}, {db(-4), 120}, {db(-3), 660}, {db(-3), 440}}, 1, unclamped);
    EXPECT_LT(unclamped, 1.f) << "the mixer's own clamp is never reached";
    MixLimiter lim(kRate);
    lim.process(s.data(), int(s.size() / 2), 2);
    EXPECT_LE(peak(s), MixLimiter::kCeiling + 1e-6f);
    EXPECT_GT(peak(s), MixLimiter::kCeiling * 0.9f) << "limited, not silenced";
}

TEST(MixLimiterTest, AQuietSoundPassesUntouchedAndTheMixComesBackAfterALoudOne) {
    float unused;
    auto quiet = mixed({{db(-9), 220}}, 0.5f, unused);
    MixLimiter lim(kRate);
    std::vector<float> in = quiet;
    lim.process(quiet.data(), int(quiet.size() / 2), 2);
    for (std::size_t i = 0; i < in.size(); i += 97) EXPECT_FLOAT_EQ(quiet[i], in[i] * MixLimiter::kGain);

    auto loud = mixed({{db(-3), 300}, {db(-3), 450}, {db(-4), 120}}, 0.3f, unused);
    lim.process(loud.data(), int(loud.size() / 2), 2);
    EXPECT_LE(peak(loud), MixLimiter::kCeiling + 1e-6f);
    // Half a second later the quiet sound has its level back.
    auto after = mixed({{db(-9), 220}}, 1, unused);
    std::vector<float> before = after;
    lim.process(after.data(), int(after.size() / 2), 2);
    std::size_t late = std::size_t(0.6f * kRate) * 2;
    EXPECT_NEAR(peak(after, late), peak(before, late) * MixLimiter::kGain, 1e-3f);
}

}  // namespace
}  // namespace sprinkle
