// The game's mixer: Ogg files decoded to the right samples, the tune looping
// without a seam, broken files reported rather than played, and the channels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "backends/sdl/sound_mixer.h"

namespace sprinkle {
namespace {

namespace fs = std::filesystem;

std::string fixture(const char* name) { return std::string(SPRINKLE_TEST_DIR) + "/fixtures/" + name; }

int peakOf(const SoundClip& c, int channel) {
    int peak = 0;
    for (std::size_t i = std::size_t(channel); i < c.samples.size(); i += std::size_t(c.channels))
        peak = std::max(peak, std::abs(int(c.samples[i])));
    return peak;
}

// Made with sox: a 440 Hz mono tone of 0.25 s at 44.1 kHz, and a stereo one of
// 0.2 s at 22.05 kHz (330 Hz left, 660 Hz right), both at half of full scale.
TEST(SoundMixerTest, OggFilesDecodeToTheirLengthRateAndChannels) {
    struct Case {
        const char* file;
        int rate;  // asked for
        int channels;
        std::size_t frames;
    };
    for (Case c : {Case{"tone-mono.ogg", 44100, 1, 11025}, Case{"tone-stereo.ogg", 22050, 2, 4410},
                   Case{"tone-stereo.ogg", 44100, 2, 8820}}) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.rate));
        SoundClip clip;
        std::string why;
        ASSERT_TRUE(decodeOgg(fixture(c.file), c.rate, clip, why)) << why;
        EXPECT_EQ(clip.rate, c.rate);
        EXPECT_EQ(clip.channels, c.channels);
        EXPECT_EQ(clip.frames(), c.frames);
        for (int ch = 0; ch < clip.channels; ++ch) {
            EXPECT_GT(peakOf(clip, ch), 32767 * 0.45) << ch;
            EXPECT_LT(peakOf(clip, ch), 32767 * 0.55) << ch;
        }
    }
    // The stereo file's two tones stay apart: twice the zero crossings on the right.
    SoundClip s;
    std::string why;
    ASSERT_TRUE(decodeOgg(fixture("tone-stereo.ogg"), 22050, s, why));
    int cross[2] = {};
    for (std::size_t i = 1; i < s.frames(); ++i)
        for (int ch = 0; ch < 2; ++ch) cross[ch] += (s.samples[i * 2 + ch] >= 0) != (s.samples[(i - 1) * 2 + ch] >= 0);
    EXPECT_NEAR(cross[0], 132, 4);
    EXPECT_NEAR(cross[1], 264, 4);
}

// The tune streamed in pieces of odd sizes, so the file's end falls inside a
// piece at a different place each time round: every sample is the file's own,
// in order, and the first follows the last with nothing between.
// (loop-mono.ogg: sox's 440 Hz for 0.25 s, 110 whole cycles, no fades.)
TEST(SoundMixerTest, TheTuneLoopsWithoutAGap) {
    SoundClip whole;
    std::string why;
    ASSERT_TRUE(decodeOgg(fixture("loop-mono.ogg"), 44100, whole, why)) << why;
    const std::size_t n = whole.frames();
    ASSERT_EQ(n, 11025u);
    auto tune = TuneStream::open(fixture("loop-mono.ogg"), why);
    ASSERT_TRUE(tune) << why;
    const std::size_t total = n * 3 + 500;
    std::vector<float> out(total * 2, 0.f);
    const int pieces[] = {333, 1024, 7, 4096, 1};
    for (std::size_t at = 0, k = 0; at < total; ++k) {
        int piece = int(std::min<std::size_t>(std::size_t(pieces[k % 5]), total - at));
        ASSERT_TRUE(tune->addTo(out.data() + at * 2, piece, 44100, 1.f));
        at += std::size_t(piece);
    }
    int wrong = 0;
    for (std::size_t i = 0; i < total; ++i) {
        float want = whole.samples[i % n] / 32767.f;
        if (std::fabs(out[i * 2] - want) > 1.5f / 32767 || out[i * 2 + 1] != out[i * 2]) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    // Played again, it starts from its first sample.
    tune->restart();
    std::vector<float> again(200, 0.f);
    ASSERT_TRUE(tune->addTo(again.data(), 100, 44100, 1.f));
    for (std::size_t i = 0; i < 100; ++i) EXPECT_NEAR(again[i * 2], whole.samples[i] / 32767.f, 1.5f / 32767) << i;
}

// What is not a sound says why, as an effect and as the tune, and never crashes.
TEST(SoundMixerTest, ABrokenFileIsReportedNotPlayed) {
    fs::path dir = fs::temp_directory_path() / ("sprinkle-mixer-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ifstream in(fixture("tone-mono.ogg"), std::ios::binary);
    std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string scrambled = good;
    for (std::size_t i = 200; i < scrambled.size(); i += 3) scrambled[i] = char(scrambled[i] * 31 + 7);
    struct Case {
        const char* name;
        std::string bytes;
    };
    for (const Case& c : {Case{"empty", ""}, Case{"text", "this is not a sound\n"}, Case{"headers cut", good.substr(0, 120)},
                          Case{"no pages after the first", good.substr(0, 58)}, Case{"scrambled", scrambled}}) {
        SCOPED_TRACE(c.name);
        fs::path p = dir / "broken.ogg";
        std::ofstream(p, std::ios::binary) << c.bytes;
        SoundClip clip;
        std::string why;
        bool decoded = decodeOgg(p.string(), 44100, clip, why);
        if (decoded) {
            EXPECT_LE(clip.frames(), 11025u);  // whatever survived, never more
        } else {
            EXPECT_FALSE(why.empty());
            EXPECT_EQ(clip.channels, 0);
        }
        why.clear();
        auto tune = TuneStream::open(p.string(), why);
        if (tune) {
            std::vector<float> out(4096 * 2, 0.f);
            for (int i = 0; i < 8; ++i) tune->addTo(out.data(), 4096, 44100, 1.f);
        } else {
            EXPECT_FALSE(why.empty());
        }
    }
    std::string why;
    SoundClip clip;
    EXPECT_FALSE(decodeOgg((dir / "not-there.ogg").string(), 44100, clip, why));
    EXPECT_EQ(why, "cannot be read");
    fs::remove_all(dir);
}

// A clip plays once at its channel's volume and frees the channel; a looping
// one wraps; a paused one is silent yet still playing. Quiet, so the limiter
// only lifts the sum by its gain.
TEST(SoundMixerTest, ChannelsPlayOnceLoopAndPause) {
    SoundClip clip;
    clip.channels = 1;
    clip.rate = 44100;
    clip.samples = {1000, 2000, 3000};
    SoundMixer m;
    m.play(0, clip, false);
    m.setVolume(0, 0.25f);
    m.play(1, clip, true);
    m.setVolume(1, 0.125f);
    std::vector<float> out(8 * 2);
    m.mix(out.data(), 8);
    for (int i = 0; i < 8; ++i) {
        float once = i < 3 ? clip.samples[std::size_t(i)] * 0.25f : 0;
        float looped = clip.samples[std::size_t(i % 3)] * 0.125f;
        EXPECT_NEAR(out[std::size_t(i) * 2], (once + looped) / 32767.f * MixLimiter::kGain, 1e-5f) << i;
        EXPECT_EQ(out[std::size_t(i) * 2 + 1], out[std::size_t(i) * 2]);
    }
    EXPECT_FALSE(m.playing(0));
    EXPECT_TRUE(m.playing(1));
    EXPECT_EQ(m.freeChannel(), 0);
    m.pauseAll(true);
    m.mix(out.data(), 8);
    for (float s : out) EXPECT_EQ(s, 0.f);
    EXPECT_TRUE(m.playing(1));
    m.pauseAll(false);
    m.mix(out.data(), 1);
    EXPECT_NEAR(out[0], clip.samples[2] * 0.125f / 32767.f * MixLimiter::kGain, 1e-5f) << "goes on where it was paused";
}

}  // namespace
}  // namespace sprinkle
