// The sound on SDL's dummy device, through the platform the game talks to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "backends/sdl/sdl_backend.h"
#include "data/assets.h"
#include "data/log.h"

namespace sprinkle {
namespace {

namespace fs = std::filesystem;

std::string fixture(const char* name) { return std::string(SPRINKLE_TEST_DIR) + "/fixtures/" + name; }

// The platform on SDL's dummy device: a broken sound is said once and stays
// silent, and the sounds beside it play, pause and stop.
TEST(PlatformSoundTest, ThePlatformReportsABrokenSoundOnceAndPlaysTheRest) {
    fs::path dir = fs::temp_directory_path() / ("sprinkle-platform-sound-" + std::to_string(::getpid()));
    fs::create_directories(dir / "sounds");
    std::ofstream(dir / "sounds" / "broken.ogg") << "not a sound";
    fs::copy_file(fixture("tone-mono.ogg"), dir / "sounds" / "tone.ogg", fs::copy_options::overwrite_existing);
    fs::copy_file(fixture("loop-mono.ogg"), dir / "sounds" / "tune.ogg", fs::copy_options::overwrite_existing);
    Assets::get().setRoot(dir);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const long faultsBefore = faultCount();
    {
        SdlPlatform p;
        p.openAudio();
        int effect = 0, tune = 0, broken = 0;
        p.playSound(&broken, "broken", false, 1, false);
        p.playSound(&broken, "broken", true, 1, false);
        EXPECT_FALSE(p.soundPlaying(&broken));
        EXPECT_EQ(faultCount() - faultsBefore, 1) << "said once";
        p.playSound(&broken, "broken", true, 1, true);  // as a tune it is a stream of its own: said for it too
        EXPECT_FALSE(p.soundPlaying(&broken));
        EXPECT_EQ(faultCount() - faultsBefore, 2);

        p.playSound(&effect, "tone", true, 1, false);
        p.playSound(&tune, "tune", true, 0.5f, true);
        EXPECT_TRUE(p.soundPlaying(&effect));
        EXPECT_TRUE(p.soundPlaying(&tune));
        p.pauseAudio(true);
        EXPECT_TRUE(p.soundPlaying(&effect)) << "paused, not stopped";
        p.pauseAudio(false);
        p.stopSound(&effect);
        p.stopSound(&tune);
        EXPECT_FALSE(p.soundPlaying(&effect));
        EXPECT_FALSE(p.soundPlaying(&tune));
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sprinkle
