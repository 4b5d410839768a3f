// Replay files are read with a limit: a device, a folder or a huge file is
// refused with its name, never read until memory runs out.
#include "data/replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace sprinkle {
namespace {

namespace fs = std::filesystem;

TEST(ReplayFile, AnEndlessDeviceIsRefusedAsTooBig) {
    if (!fs::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
    ReplayParse p = loadReplay("/dev/zero");
    EXPECT_TRUE(p.events.empty());
    EXPECT_EQ(p.error, "/dev/zero: over 16 MB, too big for a replay file");
}

TEST(ReplayFile, AFileJustOverTheLimitIsRefusedAndOneAtItIsRead) {
    fs::path dir = fs::temp_directory_path() / ("sprinkle-replay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Comment lines: a valid replay of the limit's size, then one byte more.
    std::string line = "# " + std::string(97, 'x') + "\n";
    std::string text;
    while (text.size() + line.size() + 16 <= kMaxReplayBytes) text += line;
    text += "0.5 down 1 1\n";
    text.resize(kMaxReplayBytes, ' ');
    std::ofstream(dir / "at.replay", std::ios::binary) << text;
    std::ofstream(dir / "over.replay", std::ios::binary) << text << '\n';
    EXPECT_EQ(loadReplay(dir / "at.replay").error, "");
    EXPECT_EQ(loadReplay(dir / "at.replay").events.size(), 1u);
    EXPECT_NE(loadReplay(dir / "over.replay").error.find("over.replay: over 16 MB"), std::string::npos);
    fs::remove_all(dir);
}

TEST(ReplayFile, AFolderIsAnErrorNotAnEmptyReplay) {
    ReplayParse p = loadReplay(fs::temp_directory_path());
    EXPECT_NE(p.error, "");
    EXPECT_NE(p.error.find(fs::temp_directory_path().string()), std::string::npos) << p.error;
}

}  // namespace
}  // namespace sprinkle
