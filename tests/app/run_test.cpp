// The game as a program: replays reproduce a run, recordings replay, bad files
// stop it; a host can drive the run one frame at a time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner.h"
#include "core/game.h"
#include "core/game_manager.h"

namespace {

namespace fs = std::filesystem;

struct RunTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sprinkle-run-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The game as shipped; the development scene runs in sprinkle-lane-dev (the game and that scene).
    int run(const std::string& args, const char* exe = SPRINKLE_EXE) {
        std::string cmd = std::string(exe) + " --headless --quiet --data-dir " + (dir / "data").string() + " " + args +
                          " >" + (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

const std::string kDev = std::string("--scene-file ") + SPRINKLE_TEST_DIR "/fixtures/devscene.json";
const char* const kDevExe = SPRINKLE_DEV_EXE;

TEST_F(RunTest, AReplayReproducesTheRunAndARecordingReplaysIt) {
    std::string replay = std::string(" --replay ") + SPRINKLE_TEST_DIR "/fixtures/drag.replay --seconds 6";
    ASSERT_EQ(run(kDev + replay + " --trace " + (dir / "a.jsonl").string() + " --record " + (dir / "rec.txt").string(), kDevExe), 0)
        << read(dir / "err.txt");
    ASSERT_EQ(run(kDev + replay + " --trace " + (dir / "b.jsonl").string(), kDevExe), 0);
    ASSERT_EQ(run(kDev + " --seconds 6 --replay " + (dir / "rec.txt").string() + " --trace " + (dir / "c.jsonl").string(), kDevExe), 0)
        << read(dir / "err.txt");
    std::string a = read(dir / "a.jsonl");
    EXPECT_EQ(a, read(dir / "b.jsonl"));
    EXPECT_EQ(a, read(dir / "c.jsonl"));
    EXPECT_NE(a.find("\" Cake debug\""), std::string::npos);
    EXPECT_NE(a.find("\" Dev scene done \""), std::string::npos);
    EXPECT_EQ(a.find("\"fault\""), std::string::npos);
}

// A whole level played by the autoplay player, recorded, and replayed: the
// replay presses the same things on the same frames and ends the same way.
TEST_F(RunTest, ARecordedAutoplayOfLevelOneReplaysToTheSameTrace) {
    ASSERT_EQ(run("--autoplay --levels 1 --trace " + (dir / "auto.jsonl").string() + " --record " + (dir / "rec.txt").string()), 0)
        << read(dir / "err.txt");
    std::string played = read(dir / "auto.jsonl");
    // Long enough for the last recorded line (its time counts the frames an advert held).
    std::string rec = read(dir / "rec.txt");
    auto lastLine = rec.rfind('\n', rec.size() - 2);
    double seconds = std::stod(rec.substr(lastLine + 1)) + 0.5;
    fs::remove_all(dir / "data");
    ASSERT_EQ(run("--replay " + (dir / "rec.txt").string() + " --seconds " + std::to_string(seconds) + " --trace " +
                  (dir / "replayed.jsonl").string()), 0)
        << read(dir / "err.txt");
    std::string replayed = read(dir / "replayed.jsonl");
    // The same lines, presses and scenes included; the replay may run a frame or two on.
    ASSERT_GE(replayed.size(), played.size());
    EXPECT_EQ(replayed.substr(0, played.size()), played);
    EXPECT_NE(played.find("\"Level2Lock\""), std::string::npos);
}

TEST_F(RunTest, ABadSceneFileNamesFileObjectAndKeyAndExitsNonZero) {
    std::ofstream(dir / "bad.json") << R"({"scene":"bad","objects":[{"name":"cake","sprite":{"picture":"ui/next","ordr":3}}]})";
    EXPECT_EQ(run("--scene-file " + (dir / "bad.json").string() + " --frames 1"), 2);
    std::string err = read(dir / "err.txt");
    EXPECT_NE(err.find("bad.json: object \"cake\": key \"sprite.ordr\": unknown key"), std::string::npos) << err;
}

TEST_F(RunTest, ABadReplayLineIsReportedWithItsLine) {
    std::ofstream(dir / "bad.replay") << "0.5 down 1 1\n0.6 jump 1 1\n";
    EXPECT_EQ(run(kDev + " --replay " + (dir / "bad.replay").string(), kDevExe), 2);
    EXPECT_NE(read(dir / "err.txt").find("bad.replay:2"), std::string::npos) << read(dir / "err.txt");
}

TEST_F(RunTest, HeadlessScreenshotIsAPicture) {
    ASSERT_EQ(run(kDev + " --seconds 1 --screenshot " + (dir / "shot.png").string(), kDevExe), 0) << read(dir / "err.txt");
    std::string png = read(dir / "shot.png");
    ASSERT_GT(png.size(), 10000u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(RunTest, ADamagedSaveFileIsSetAsideReportedAndTheBackupUsed) {
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "prefs.json") << "{\"format\":1,\"keys\":{\"Level2Lock\":";  // cut off mid-write
    std::ofstream(dir / "data" / "prefs.json.bak") << R"({"format":1,"keys":{"Level2Lock":1,"PRIVACY":1}})";
    ASSERT_EQ(run("--frames 5 --trace " + (dir / "t.jsonl").string()), 0) << read(dir / "err.txt");
    std::string err = read(dir / "err.txt");
    EXPECT_NE(err.find("prefs.json"), std::string::npos) << err;
    bool setAside = false;
    for (auto& e : fs::directory_iterator(dir / "data"))
        setAside |= e.path().filename().string().rfind("prefs.json.damaged-", 0) == 0;
    EXPECT_TRUE(setAside);
    std::string saved = read(dir / "data" / "prefs.json");
    EXPECT_NE(saved.find("\"Level2Lock\": 1"), std::string::npos) << saved;  // the backup's keys are back
    EXPECT_NE(err.find("[error]"), std::string::npos) << err;
}

TEST_F(RunTest, APictureMissingFromTheFileIsNamedWithItsObject) {
    std::ofstream(dir / "s.json") << R"({"scene":"devscene","objects":[
        { "name": "stageCamera", "position": [0, 0, -10], "camera": {} },
        { "name": "devscene", "behaviours": [ { "type": "devscene" } ] },
        { "name": "cake", "sprite": { "picture": "ui/icon_cupcake" }, "collider": {} },
        { "name": "plate", "position": [3, 0], "sprite": { "picture": "ui/level_card" } },
        { "name": "Arrow1", "sprite": { "picture": "ui/nope_not_here_either", "alpha": 0 } } ]})";
    EXPECT_EQ(run("--scene-file " + (dir / "s.json").string() + " --frames 3", kDevExe), 2);  // caught when the file loads
    EXPECT_NE(read(dir / "err.txt").find("object \"Arrow1\": key \"sprite.picture\""), std::string::npos) << read(dir / "err.txt");
}

// A host that owns the loop (a browser's animation frame, this test) calls one
// frame at a time: one game frame per call headless, and the same run, trace
// for trace, as the program's own loop.
TEST_F(RunTest, AHostCallingOneFrameAtATimeRunsTheSameGameAsTheLoop) {
    sprinkle::RunOptions o;
    o.headless = true;
    o.quiet = true;
    o.frames = 240;
    o.assets = SPRINKLE_TEST_DIR "/../assets";
    o.sceneFile = SPRINKLE_TEST_DIR "/fixtures/devscene.json";
    o.replay = SPRINKLE_TEST_DIR "/fixtures/drag.replay";
    o.dataDir = (dir / "loop").string();
    o.trace = (dir / "loop.jsonl").string();
    sprinkle::GameManager::resetForTests();
    sprinkle::RunResult looped = sprinkle::runGame(o);
    ASSERT_EQ(looped.exitCode, 0) << looped.error;

    o.dataDir = (dir / "host").string();
    o.trace = (dir / "host.jsonl").string();
    sprinkle::GameManager::resetForTests();
    sprinkle::GameRun run;
    EXPECT_FALSE(run.frame()) << "no frame before the start";
    ASSERT_TRUE(run.start(o));
    const long first = run.game()->world().frame();  // the start's own zero-length frame
    long calls = 0;
    while (run.frame()) {
        ++calls;
        ASSERT_EQ(run.game()->world().frame(), first + calls);
    }
    sprinkle::RunResult hosted = run.finish();
    EXPECT_EQ(first + calls, 240);
    EXPECT_EQ(hosted.exitCode, 0) << hosted.error;
    EXPECT_EQ(hosted.frames, looped.frames);
    EXPECT_EQ(run.game(), nullptr);
    EXPECT_FALSE(run.frame());
    std::string trace = read(dir / "host.jsonl");
    EXPECT_EQ(trace, read(dir / "loop.jsonl"));
    EXPECT_NE(trace.find("\" Cake debug\""), std::string::npos);
    sprinkle::GameManager::resetForTests();

    // A run that cannot start says why once, and has no frames.
    std::ofstream(dir / "bad.json") << R"({"scene":"bad","objects":[{"name":"cake","ordr":3}]})";
    o.sceneFile = (dir / "bad.json").string();
    o.trace.clear();
    sprinkle::GameRun bad;
    EXPECT_FALSE(bad.start(o));
    EXPECT_FALSE(bad.frame());
    sprinkle::RunResult why = bad.finish();
    EXPECT_EQ(why.exitCode, 2);
    EXPECT_NE(why.error.find("bad.json: object \"cake\": key \"ordr\": unknown key"), std::string::npos) << why.error;
    EXPECT_EQ(why.error.find("damaged"), std::string::npos) << why.error;
}

// Output a user can trust: the run loop, the replay and the display, through the program itself.
struct ProgramTest : RunTest {
    // No --headless or --quiet of its own; `env` goes before the program, with a time limit.
    int runRaw(const std::string& env, const std::string& args, int limitSeconds = 60, const char* exe = SPRINKLE_EXE) {
        std::string cmd = env + " timeout " + std::to_string(limitSeconds) + " " + exe + " --data-dir " +
                          (dir / "data").string() + " " + args + " >" + (dir / "out.txt").string() + " 2>" +
                          (dir / "err.txt").string();
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
};

TEST_F(ProgramTest, AHeadlessReplayWithoutALimitEndsWhenTheReplayIsDone) {
    std::string replay = std::string(" --replay ") + SPRINKLE_TEST_DIR "/fixtures/drag.replay";
    ASSERT_EQ(runRaw("", "--headless --quiet " + kDev + replay + " --trace " + (dir / "t.jsonl").string(), 60, kDevExe), 0)
        << "timed out or failed: " << read(dir / "err.txt");
    std::string trace = read(dir / "t.jsonl");
    EXPECT_NE(trace.find("\" Dev scene done \""), std::string::npos) << trace;  // its last press was played
}

TEST_F(ProgramTest, AnEndlessOrHugeReplayIsRefusedWithoutEatingMemory) {
    // Under a 1 GB address-space limit reading /dev/zero whole fails by running out instead.
    // (AddressSanitizer reserves far more address space than that for itself.)
#if defined(__SANITIZE_ADDRESS__)
    const char* limit = "";
#else
    const char* limit = "ulimit -v 1000000;";
#endif
    ASSERT_EQ(runRaw(limit, "--headless --quiet " + kDev + " --replay /dev/zero", 30, kDevExe), 2);
    EXPECT_NE(read(dir / "err.txt").find("/dev/zero is not a regular file"), std::string::npos)
        << read(dir / "err.txt");
    EXPECT_EQ(runRaw("", "--headless --quiet " + kDev + " --replay " + dir.string(), 30, kDevExe), 2);
    EXPECT_NE(read(dir / "err.txt").find("is a folder, not a file"), std::string::npos) << read(dir / "err.txt");
}

TEST_F(ProgramTest, NonFiniteAndAbsurdValuesStopTheProgramBeforeItRuns) {
    for (std::string bad : {"--dt nan", "--seconds nan", "--dt 1e-300", "--shot nan=x.png", "--ad-load-delay nan", "--seed 4294967296"}) {
        EXPECT_EQ(runRaw("", "--headless " + kDev + " " + bad, 30, kDevExe), 2) << bad;
        std::string err = read(dir / "err.txt");
        EXPECT_NE(err.find("sprinkle-lane: " + bad.substr(0, bad.find(' ')) + " takes"), std::string::npos) << bad << ": " << err;
    }
}

TEST_F(ProgramTest, TheLoadingScreenAloneSaysNoLevelWasChosen) {
    ASSERT_EQ(runRaw("", "--headless --quiet --scene 1 --frames 5"), 0) << read(dir / "err.txt");
    EXPECT_NE(read(dir / "err.txt").find("no level was chosen"), std::string::npos) << read(dir / "err.txt");
}

TEST_F(ProgramTest, NormalPlayPrintsNothingAndTheLogAndTraceCarryTheProgress) {
    // The main menu logs its advertising lines as it starts.
    ASSERT_EQ(runRaw("", "--headless --frames 30 --trace " + (dir / "t.jsonl").string()), 0) << read(dir / "err.txt");
    EXPECT_EQ(read(dir / "out.txt"), "");
    EXPECT_EQ(read(dir / "err.txt"), "");
    std::string log = read(dir / "data" / "sprinkle-lane.log");
    EXPECT_NE(log.find("\nPackage Name IS :org.sprinklelane.game\n"), std::string::npos) << log;
    EXPECT_NE(read(dir / "t.jsonl").find("\"text\":\"Package Name IS :org.sprinklelane.game\""), std::string::npos);

    ASSERT_EQ(runRaw("", "--headless --frames 30 --verbose"), 0);
    EXPECT_NE(read(dir / "out.txt").find("Package Name IS :org.sprinklelane.game\n"), std::string::npos) << read(dir / "out.txt");
    EXPECT_NE(read(dir / "err.txt").find("[sprinkle] sprinkle-lane "), std::string::npos) << read(dir / "err.txt");
}

TEST_F(ProgramTest, NoDisplayIsAClearErrorNotAnInvisibleRun) {
    ASSERT_NE(runRaw("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", kDev + " --seconds 3", 30, kDevExe), 0);
    std::string err = read(dir / "err.txt");
    EXPECT_NE(err.find("DISPLAY"), std::string::npos) << err;
    EXPECT_NE(err.find("WAYLAND_DISPLAY"), std::string::npos) << err;
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;  // one line, no library noise
}

}  // namespace
