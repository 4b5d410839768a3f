// The sound thread's mix takes no memory from the heap: operator new is counted
// here (a program of its own, so no other test pays for the count), and
// stb_vorbis decodes with alloca alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../bench/allocations.h"
#include "backends/sdl/sound_mixer.h"

namespace sprinkle {
namespace {

TEST(MixAllocations, TheMixCallbackAllocatesNothing) {
    std::string why;
    SoundClip clip;
    ASSERT_TRUE(decodeOgg(std::string(SPRINKLE_TEST_DIR) + "/fixtures/tone-mono.ogg", 44100, clip, why)) << why;
    auto tune = TuneStream::open(std::string(SPRINKLE_TEST_DIR) + "/fixtures/loop-mono.ogg", why);
    ASSERT_TRUE(tune) << why;
    SoundMixer m;
    std::vector<float> out(1024 * 2);
    m.playTune(tune.get());
    for (int ch = 0; ch < SoundMixer::kChannels; ++ch) m.play(ch, clip, ch % 2 == 0);
    const long before = heapAllocations();
    // Some three seconds: effects end, loops wrap and the tune runs past its end twice.
    for (int i = 0; i < 130; ++i) {
        m.mix(out.data(), 1024);
        if (i == 40) m.pauseAll(true);
        if (i == 45) m.pauseAll(false);
    }
    EXPECT_EQ(heapAllocations() - before, 0);
    EXPECT_TRUE(m.tunePlaying());
}

}  // namespace
}  // namespace sprinkle
