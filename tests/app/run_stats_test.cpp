// The run's own figures (--stats): what a switch is charged with, and the
// shape of the file the program writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/run_stats.h"

namespace sprinkle {
namespace {

namespace fs = std::filesystem;

TEST(RunStatsTest, ASwitchCostsFromItsRequestToTheNextShownFrame) {
    RunStats s;
    s.presented("mainmenu", 5, 100);
    s.switchRequested("mainmenu", "selection", 110);
    s.presented("selection", 14, 126);  // the first frame of the new scene
    s.presented("selection", 3, 142);
    // Two switches before anything is shown (a scene that leaves at once) share that frame.
    s.switchRequested("selection", "loading", 150);
    s.switchRequested("loading", "scene1", 152);
    s.presented("scene1", 20, 171);
    s.switchRequested("scene1", "scene2", 200);  // never shown: the run ended
    auto j = nlohmann::json::parse(s.json(99.94));
    ASSERT_EQ(j["switches"].size(), 4u);
    EXPECT_EQ(j["switches"][0], (nlohmann::json{{"from", "mainmenu"}, {"to", "selection"}, {"stall_ms", 16.0}}));
    EXPECT_DOUBLE_EQ(j["switches"][1]["stall_ms"].get<double>(), 21.0);
    EXPECT_DOUBLE_EQ(j["switches"][2]["stall_ms"].get<double>(), 19.0);
    EXPECT_TRUE(j["switches"][3]["stall_ms"].is_null());
    EXPECT_EQ(j["worst_frame_ms"], (nlohmann::json{{"mainmenu", 5.0}, {"selection", 14.0}, {"scene1", 20.0}}));
    EXPECT_DOUBLE_EQ(j["peak_rss_mb"].get<double>(), 99.9);
    EXPECT_TRUE(j["first_frame_ms"].is_number());
    EXPECT_GT(j["first_frame_ms"].get<double>(), 0);
}

// Each scene's time, CPU and frames add up over every visit; the totals run
// from the first frame to the end.
TEST(RunStatsTest, EachSceneGetsItsTimeAndFramesOverEveryVisit) {
    RunStats s;
    s.presented("mainmenu", 1, 1000);
    s.presented("mainmenu", 1, 1500);
    s.presented("selection", 1, 3000);
    s.presented("mainmenu", 1, 3500);
    s.ended(4000);
    auto j = nlohmann::json::parse(s.json(1));
    EXPECT_EQ(j["frames_drawn"], 4);
    EXPECT_TRUE(j["cpu_cores"].is_number());
    ASSERT_TRUE(j["scenes"].is_object());
    EXPECT_EQ(j["scenes"]["mainmenu"]["frames_drawn"], 3);
    EXPECT_DOUBLE_EQ(j["scenes"]["mainmenu"]["seconds"].get<double>(), 2.5);
    EXPECT_EQ(j["scenes"]["selection"]["frames_drawn"], 1);
    EXPECT_DOUBLE_EQ(j["scenes"]["selection"]["seconds"].get<double>(), 0.5);
    EXPECT_TRUE(j["scenes"]["selection"]["cpu_cores"].is_number());
    RunStats none;
    none.ended(10);
    EXPECT_TRUE(nlohmann::json::parse(none.json(1))["cpu_cores"].is_null()) << "no frame, no figure";
}

TEST(RunStatsTest, TheProcessAgeAndPeakMemoryAreRead) {
    double age = RunStats::processAgeMs();
    EXPECT_GT(age, 0);
    EXPECT_LT(age, 24 * 3600 * 1000.0);
    EXPECT_GT(RunStats::peakRssMb(), 1);
}

// The program itself, headless through level 1: one object with the four
// figures, and a switch for every scene the trace shows starting.
TEST(RunStatsFile, AHeadlessRunWritesEveryFigure) {
    fs::path dir = fs::temp_directory_path() / ("sprinkle-stats-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string cmd = std::string(SPRINKLE_EXE) + " --headless --quiet --autoplay --levels 1 --data-dir " + (dir / "d").string() +
                      " --trace " + (dir / "t.jsonl").string() + " --stats " + (dir / "s.json").string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(dir / "s.json");
    nlohmann::json j = nlohmann::json::parse(in);
    EXPECT_TRUE(j["first_frame_ms"].is_number());
    EXPECT_TRUE(j["peak_rss_mb"].is_number());
    ASSERT_TRUE(j["worst_frame_ms"].is_object());
    ASSERT_TRUE(j["switches"].is_array());
    EXPECT_TRUE(j["cpu_cores"].is_number());
    long frames = 0;
    for (const auto& [name, scene] : j["scenes"].items()) frames += scene["frames_drawn"].get<long>();
    EXPECT_EQ(j["frames_drawn"].get<long>(), frames);
    EXPECT_GT(frames, 0);
    std::vector<std::string> started;
    std::ifstream trace(dir / "t.jsonl");
    for (std::string line; std::getline(trace, line);) {
        auto e = nlohmann::json::parse(line);
        if (e["type"] == "scene") started.push_back(e["name"]);
    }
    ASSERT_GE(started.size(), 4u);  // menu, levels, loading, scene1 ...
    ASSERT_EQ(j["switches"].size(), started.size() - 1);
    for (std::size_t i = 0; i < j["switches"].size(); ++i) {
        const auto& s = j["switches"][i];
        EXPECT_EQ(s["from"], started[i]);
        EXPECT_EQ(s["to"], started[i + 1]);
        EXPECT_TRUE(s["stall_ms"].is_number()) << s;
        EXPECT_TRUE(j["worst_frame_ms"].contains(started[i + 1].c_str()));
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sprinkle
