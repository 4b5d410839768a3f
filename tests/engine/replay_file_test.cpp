// Replay files are read with a limit: a device, a folder or a huge file is
// refused with its name, never read until memory runs out.
#include "data/replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace sprinkle {
namespace {

namespace fs = std::filesystem;

// A device or a FIFO is refused before a byte is read: a FIFO with no writer
// would otherwise hold the start for ever, /dev/zero never end.
TEST(ReplayFile, AnythingButARegularFileIsRefusedWithoutWaiting) {
    fs::path dir = fs::temp_directory_path() / ("sprinkle-replay-fifo-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "fifo.replay").c_str(), 0600), 0);
    fs::create_symlink(dir / "fifo.replay", dir / "link.replay");
    for (fs::path p : {fs::path("/dev/zero"), dir / "fifo.replay", dir / "link.replay"}) {
        if (!fs::exists(p)) continue;
        SCOPED_TRACE(p.string());
        ReplayParse r = loadReplay(p);
        EXPECT_TRUE(r.events.empty());
        EXPECT_EQ(r.error, p.string() + ": not a regular file, so not a replay file");
    }
    fs::remove_all(dir);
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
