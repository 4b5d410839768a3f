// The data folder through the program: one copy at a time, the XDG rules, links
// left alone, and outputs that cannot be written fail the run.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>
#include <sstream>
#include <thread>

#include "data/data_folder.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Name -> (size, change time) of everything in a folder: what "touching nothing" means.
std::map<std::string, std::pair<std::uintmax_t, long long>> snapshot(const fs::path& dir) {
    std::map<std::string, std::pair<std::uintmax_t, long long>> out;
    for (auto& e : fs::directory_iterator(dir)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        out[e.path().filename().string()] = {std::uintmax_t(st.st_size), st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
    }
    return out;
}

struct DataFolderRun : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sprinkle-folder-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "cwd");
    }
    void TearDown() override { fs::remove_all(dir); }
    // From dir/cwd, with `env` before the program; "" as `dataDir` leaves --data-dir out.
    int run(const std::string& env, const std::string& args) {
        std::string cmd = "cd " + (dir / "cwd").string() + " && " + env + " timeout 60 " + SPRINKLE_EXE + " --headless " +
                          args + " >" + (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string err() const { return read(dir / "err.txt"); }
};

// A parent starting the game twice: the second copy says so in one line and
// leaves the folder exactly as it was; once the first is gone, the game starts.
TEST_F(DataFolderRun, ASecondCopyOnTheSameFolderStopsWithoutTouchingIt) {
    fs::path data = dir / "data";
    pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        ::execl(SPRINKLE_EXE, SPRINKLE_EXE, "--headless", "--quiet", "--seconds", "86400", "--data-dir", data.c_str(),
                (char*)nullptr);
        _exit(127);
    }
    // The first copy writes its log once it holds the folder.
    for (int i = 0; i < 500 && read(data / "sprinkle-lane.log").find("progress in") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(read(data / "sprinkle-lane.log").find("progress in"), std::string::npos);
    auto before = snapshot(data);
    before.erase("sprinkle-lane.log");  // the first copy may still be writing its own lines
    std::string logBefore = read(data / "sprinkle-lane.log");

    EXPECT_EQ(run("", "--autoplay --levels 1 --data-dir " + data.string()), 2);
    std::string e = err();
    EXPECT_NE(e.find("already running with the data folder " + data.string()), std::string::npos) << e;
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    auto after = snapshot(data);
    after.erase("sprinkle-lane.log");
    EXPECT_EQ(after, before);
    EXPECT_EQ(read(data / "sprinkle-lane.log").rfind(logBefore, 0), 0u);  // not emptied by the second copy

    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    EXPECT_EQ(run("", "--quiet --frames 2 --data-dir " + data.string()), 0) << err();
}

// XDG_DATA_HOME counts only as an absolute path; without a usable place the
// game says once that progress is not kept, and never writes where it was started.
TEST_F(DataFolderRun, TheDefaultFolderFollowsTheXdgRulesAndNeverTheCurrentFolder) {
    fs::create_directories(dir / "home");
    const std::string home = "HOME=" + (dir / "home").string();
    for (std::string xdg : {"XDG_DATA_HOME=", "XDG_DATA_HOME=relative/data"}) {
        SCOPED_TRACE(xdg);
        fs::remove_all(dir / "home");
        ASSERT_EQ(run("env " + home + " " + xdg, "--frames 2"), 0) << err();
        EXPECT_TRUE(fs::exists(dir / "home" / ".local" / "share" / "SprinkleLane" / "sprinkle-lane" / "sprinkle-lane.log"));
        EXPECT_TRUE(fs::is_empty(dir / "cwd"));
    }
    ASSERT_EQ(run("env " + home + " XDG_DATA_HOME=" + (dir / "xdg").string(), "--frames 2"), 0) << err();
    EXPECT_TRUE(fs::exists(dir / "xdg" / "SprinkleLane" / "sprinkle-lane" / "sprinkle-lane.log"));

    // A home under a plain file: nowhere to write, even as root.
    std::ofstream(dir / "plain") << "x";
    ASSERT_EQ(run("env -u XDG_DATA_HOME HOME=" + (dir / "plain" / "home").string(),
                  "--autoplay --levels 1 --trace " + (dir / "t.jsonl").string()), 0)
        << err();
    std::string e = err();
    EXPECT_NE(e.find("progress will not be kept"), std::string::npos) << e;
    EXPECT_EQ(e.find("could not save"), std::string::npos) << e;  // said once, not per save
    EXPECT_TRUE(fs::is_empty(dir / "cwd"));
    EXPECT_NE(read(dir / "t.jsonl").find("\"saved\":false"), std::string::npos);
}

// A log planted as a link (or a hard link) to someone's file is not opened:
// the file keeps its text, and the game plays on without a log.
TEST_F(DataFolderRun, ALinkedLogIsNotFollowed) {
    fs::path data = dir / "data";
    fs::create_directories(data);
    std::ofstream(dir / "victim.txt") << "precious";
    std::ofstream(dir / "other.txt") << "mine too";
    fs::create_symlink(dir / "victim.txt", data / "sprinkle-lane.log");
    ASSERT_EQ(run("", "--frames 2 --data-dir " + data.string()), 0) << err();
    EXPECT_EQ(read(dir / "victim.txt"), "precious");
    EXPECT_NE(err().find("cannot write the debug log"), std::string::npos) << err();
    fs::remove(data / "sprinkle-lane.log");
    fs::create_hard_link(dir / "other.txt", data / "sprinkle-lane.log");
    ASSERT_EQ(run("", "--frames 2 --data-dir " + data.string()), 0) << err();
    EXPECT_EQ(read(dir / "other.txt"), "mine too");
}

// A CI job must not pass on a cut trace: each output that cannot be written
// ends the run with 2 and one line naming the file and the cause.
TEST_F(DataFolderRun, AnOutputThatCannotBeWrittenFailsTheRun) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string data = " --data-dir " + (dir / "data").string();
    struct Case {
        std::string args, says;
    };
    const Case cases[] = {
        {"--trace /dev/full", "cannot write the trace file /dev/full: No space left on device"},
        {"--record /dev/full", "cannot write the recording /dev/full: No space left on device"},
        {"--stats /dev/full", "cannot write the figures /dev/full: No space left on device"},
        {"--stats " + dir.string(), dir.string() + " is a folder, not a file"},
        {"--screenshot " + dir.string(), dir.string() + " is a folder, not a file"},
        {"--trace " + (dir / "no" / "t.jsonl").string(), "no folder " + (dir / "no").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run("", "--quiet --frames 30 " + c.args + data), 2);
        std::string e = err();
        EXPECT_NE(e.find(c.says), std::string::npos) << e;
        EXPECT_EQ(e.find("[asset fault]"), std::string::npos) << e;
    }
}

TEST(DataFolder, OnlyAnAbsoluteXdgDataHomeCounts) {
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* n : {"XDG_DATA_HOME", "HOME"}) saved.push_back({n, std::getenv(n) ? std::optional(std::string(std::getenv(n))) : std::nullopt});
    struct Case {
        const char* xdg;
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"/x/data", "/h", "/x/data/SprinkleLane/sprinkle-lane"},
        {"", "/h", "/h/.local/share/SprinkleLane/sprinkle-lane"},
        {"data", "/h", "/h/.local/share/SprinkleLane/sprinkle-lane"},
        {"./data", "/h", "/h/.local/share/SprinkleLane/sprinkle-lane"},
    };
    for (const Case& c : cases) {
        ::setenv("XDG_DATA_HOME", c.xdg, 1);
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(sprinkle::defaultDataFolder(), fs::path(c.folder)) << c.xdg;
    }
    // A relative HOME is no home: the account's entry is, never the current folder.
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "relative", 1);
    EXPECT_TRUE(sprinkle::defaultDataFolder().empty() || sprinkle::defaultDataFolder().is_absolute());
    for (auto& s : saved) {
        if (s.value) ::setenv(s.name.c_str(), s.value->c_str(), 1);
        else ::unsetenv(s.name.c_str());
    }
}

}  // namespace
