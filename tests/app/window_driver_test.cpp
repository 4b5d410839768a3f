// A window that nobody can see is no window: with a dead compositor and no X
// display, SDL falls back to a driver that shows nothing, and the game must
// say so and stop instead of running unseen for ever.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

TEST(WindowDriver, DriversThatShowNothingAreRefused) {
    fs::path dir = fs::temp_directory_path() / ("sprinkle-driver-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (std::string env : {"env -u DISPLAY -u SDL_VIDEODRIVER WAYLAND_DISPLAY=sprinkle-no-such-compositor",
                            "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen",
                            "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy"}) {
        SCOPED_TRACE(env);
        std::string cmd = env + " SDL_AUDIODRIVER=dummy timeout 30 " + SPRINKLE_EXE + " --quiet --seconds 2 --data-dir " +
                          (dir / "data").string() + " 2>" + (dir / "err.txt").string();
        int rc = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(rc));
        EXPECT_EQ(WEXITSTATUS(rc), 2);  // 124 would be the time limit: it ran unseen
        std::ifstream in(dir / "err.txt");
        std::stringstream err;
        err << in.rdbuf();
        EXPECT_NE(err.str().find("cannot open a window"), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("--headless"), std::string::npos) << err.str();
    }
    fs::remove_all(dir);
}

}  // namespace
