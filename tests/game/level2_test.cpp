// Level 2 from start to end, played by the autoplay player from a store with
// level 2 open: the eight scenes in order, each one's ending, the advert breaks,
// and the way back to the level selection with level 3 open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/game_run.h"

#include "core/scene_list.h"
#include "data/assets.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using LevelRun = sprinkle::test::GameRun;

LevelRun playWithStore(const json& keys, const std::string& args) { return sprinkle::test::playGame(args, keys.dump()); }



const std::vector<int> kLevel2 = {5, 6, 7, 9, 10, 13, 14, 16};

// One play of the level serves every test here: it takes a while.
class Level2 : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        run_ = new LevelRun(playWithStore({{"Level2Lock", 1}, {"PRIVACY", 1}, {"ConsentSet", 1}}, "--levels 2 --seconds 1500"));
    }
    static void TearDownTestSuite() {
        delete run_;
        run_ = nullptr;
    }
    static LevelRun* run_;
};
LevelRun* Level2::run_ = nullptr;

TEST_F(Level2, AutoplayPlaysTheWholeLevelAndOpensLevelThree) {
    const LevelRun& r = *run_;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (auto& f : r.of("fault")) ADD_FAILURE() << f.dump();

    // Menu, selection, loading, the eight scenes, and back to the selection.
    std::vector<int> want = {0, 2, 1};
    want.insert(want.end(), kLevel2.begin(), kLevel2.end());
    want.push_back(2);
    EXPECT_EQ(r.scenes(), want) << r.err;

    // Every scene ended its own way, in play order.
    const std::vector<std::string> endings = {
        " Next Button Comes in the Scene 3 ... Mixing ",
        " Nexy Bitton comes in the scene 4 ... Molds  Filling with colours ",
        " Next Button Comes in the Scene 5 .... Fill in CupCakes ",
        " Next Button Comes in the Scene 6 .... Baking In Oven ",
        " Next Button Comes in the Scene 7 .... Topping 1 ",
        " Next Button Comes in thye scene 8 .... Topping 2nd wali ",
        " Next Button Comes in the scene 9 .... Packing in Boxes",
        " Next Button Comes in the Mini Game 1 ...... Matching Cakes ",
    };
    std::vector<std::string> seen;
    for (auto& l : r.logs())
        for (auto& e : endings)
            if (l == e) seen.push_back(l);
    EXPECT_EQ(seen, endings);

    // Packing logged its twelve cakes, box by box; matching took sixteen.
    int cakes = 0, matches = 0;
    for (auto& l : r.logs()) {
        cakes += l.size() > 6 && l.compare(l.size() - 6, 6, " debug") == 0 && l.rfind("Cake", 0) == 0;
        matches += l.find("And  Cake  Collision") != std::string::npos;
    }
    EXPECT_EQ(cakes, 12);
    EXPECT_EQ(matches, 16);

    // Level 3 opened once, by the last scene; no other level's key was touched.
    std::vector<json> writes;
    for (auto& s : r.of("store"))
        if (s.value("key", "").rfind("Level", 0) == 0) writes.push_back(s);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]["key"], "Level3Lock");
    EXPECT_EQ(writes[0]["value"], 1);
    EXPECT_GE(double(writes[0]["t"]), r.sceneStart(16));
}

TEST_F(Level2, TheSecondToppingsAdvertBreakEndsInOneFullScreenAdvert) {
    const LevelRun& r = *run_;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const double start = r.sceneStart(13), end = r.sceneStart(14);
    ASSERT_GE(start, 0);
    ASSERT_GT(end, start);
    std::vector<double> shown;
    for (auto& a : r.of("ad"))
        if (a["call"] == "ShowInterstitial" && a["t"] >= start && a["t"] < end) shown.push_back(a["t"]);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0] - start, 3.6, 0.1);
}

}  // namespace
