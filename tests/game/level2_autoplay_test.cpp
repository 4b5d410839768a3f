// Level 2 played by the autoplay player from the level selection: the chain is
// followed in order, back to the selection, well before the time runs out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(LevelTwo, AutoplayFollowsTheChainBackToTheSelection) {
    fs::path dir = fs::temp_directory_path() / ("sprinkle-level2-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "prefs.json") << R"({"format": 1, "keys": {"Level2Lock": 1, "PRIVACY": 1}})";
    const double limit = 600;
    std::string cmd = std::string(SPRINKLE_EXE) + " --headless --quiet --autoplay --levels 2 --seconds " +
                      std::to_string(int(limit)) + " --data-dir " + (dir / "data").string() + " --trace " +
                      (dir / "t.jsonl").string() + " 2>" + (dir / "err.txt").string();
    int rc = std::system(cmd.c_str());
    std::vector<json> trace;
    std::ifstream in(dir / "t.jsonl");
    for (std::string line; std::getline(in, line);) trace.push_back(json::parse(line));
    std::stringstream err;
    err << std::ifstream(dir / "err.txt").rdbuf();
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << err.str();
    ASSERT_FALSE(trace.empty());

    std::vector<int> scenes;
    for (auto& j : trace) {
        if (j["type"] == "scene") scenes.push_back(j["index"]);
        if (j["type"] == "missing-scene" || j["type"] == "fault") ADD_FAILURE() << j.dump();
    }
    // Menu, selection, loading, then level 2 in its order and back.
    EXPECT_EQ(scenes, (std::vector<int>{0, 2, 1, 5, 6, 7, 9, 10, 13, 14, 16, 2}));
    EXPECT_LT(double(trace.back()["t"]), limit - 60);
}

}  // namespace
