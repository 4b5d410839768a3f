// Level 2 played by the autoplay player from the level selection, as far as its
// scenes are built: the chain is followed in order and the player stops cleanly
// where the next scene is missing.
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

TEST(LevelTwo, AutoplayFollowsTheChainAsFarAsItIsBuilt) {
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
    int missing = -1;
    for (auto& j : trace) {
        if (j["type"] == "scene") scenes.push_back(j["index"]);
        if (j["type"] == "missing-scene" && missing < 0) missing = j["index"];
        if (j["type"] == "fault") ADD_FAILURE() << j.dump();
    }
    // Menu, selection, loading, then level 2 in its order.
    const std::vector<int> chain = {0, 2, 1, 5, 6, 7, 9, 10, 13, 14, 16, 2};
    ASSERT_GE(scenes.size(), 4u);
    ASSERT_LE(scenes.size(), chain.size());
    for (std::size_t i = 0; i < scenes.size(); ++i) EXPECT_EQ(scenes[i], chain[i]) << "scene " << i;
    if (scenes.size() < chain.size()) {
        // Stopped at the first scene not built yet, asked for once, well before the time ran out.
        EXPECT_EQ(missing, chain[scenes.size()]);
        EXPECT_LT(double(trace.back()["t"]), limit - 60);
    }
}

}  // namespace
