// The whole game to its end, played by the autoplay player: every level in
// order, the final screen, and out by home or replay with the store erased.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/game_run.h"

#include "core/scene_list.h"
#include "core/scene_script.h"

namespace sprinkle {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using sprinkle::test::GameRun;

GameRun play(const std::string& args, const std::string& keys = "") { return sprinkle::test::playGame(args, keys); }



// Level 4 and the final screen, what both runs end with.
const std::vector<int> kLevel4 = {2, 1, 17, 18, 19, SceneList::kFinal};

// The final screen: both cakes fed by following the arrows, then one erase and
// the way out, with nothing opened outside the game and no fault anywhere.
void endsAtTheFinalScreen(const GameRun& r, int leftTo) {
    for (auto& f : r.of("fault")) ADD_FAILURE() << f.dump();
    for (auto& u : r.of("url")) ADD_FAILURE() << "autoplay opened " << u.dump();
    auto final = r.logsIn(SceneList::kFinal);
    EXPECT_EQ(final, (std::vector<std::string>{"Cake 1  debug", "Cake 2  debug"}));
    ASSERT_FALSE(r.storeChanges().empty());
    EXPECT_EQ(r.storeChanges().back(), "erase");
    // The erase comes after the final screen starts and before the scene it leaves to.
    int finalAt = -1, eraseAt = -1, leftAt = -1, i = 0;
    for (auto& j : r.trace) {
        if (j["type"] == "scene" && j["index"] == SceneList::kFinal) finalAt = i;
        if (j["type"] == "store" && j.contains("action")) eraseAt = i;
        if (j["type"] == "scene" && j["index"] == leftTo && finalAt >= 0) leftAt = i;
        ++i;
    }
    EXPECT_LT(finalAt, eraseAt);
    EXPECT_LT(eraseAt, leftAt);
    EXPECT_EQ(r.scenes().back(), leftTo);
}

class FromLevelFour : public ::testing::TestWithParam<const char*> {};

TEST_P(FromLevelFour, TheDeliveryAndTheFinalScreenThenOut) {
    const std::string leave = GetParam();
    const int leftTo = leave == "home" ? SceneList::kMainMenu : SceneList::kSelection;
    GameRun r = play("--seconds 600 --levels 4 --leave " + leave, R"({"Level4Lock": 1, "PRIVACY": 1, "ConsentSet": 1})");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<int> expected = {SceneList::kMainMenu};
    expected.insert(expected.end(), kLevel4.begin(), kLevel4.end());
    expected.push_back(leftTo);
    EXPECT_EQ(r.scenes(), expected);
    endsAtTheFinalScreen(r, leftTo);
    // The menu wrote its key at start; the erase is the only change after it.
    EXPECT_EQ(r.storeChanges(), (std::vector<std::string>{"PRIVACY=1", "erase"}));
}

INSTANTIATE_TEST_SUITE_P(Leave, FromLevelFour, ::testing::Values("home", "replay"));

class FirstLaunch : public ::testing::TestWithParam<const char*> {};

TEST_P(FirstLaunch, EveryLevelInOrderThenTheFinalScreenStartsTheGameOver) {
    const std::string leave = GetParam();
    const int leftTo = leave == "home" ? SceneList::kMainMenu : SceneList::kSelection;
    GameRun r = play("--seconds 3000 --leave " + leave);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // Menu, selection, loading, then each level's chain back to the selection,
    // and the last level into the final screen.
    const std::vector<int> expected = {0, 2, 1, 3, 4, 2, 1, 5, 6, 7, 9, 10, 13, 14, 16, 2, 1, 12, 8, 11, 15,
                                       2, 1, 17, 18, 19, SceneList::kFinal, leftTo};
    EXPECT_EQ(r.scenes(), expected);
    // Every level scene was finished the shared way: its own message in the log.
    for (int index = 3; index < SceneList::kFinal; ++index) {
        const SceneEnding& e = SceneList::row(index)->ending;
        if (!e.message) continue;
        auto logs = r.logsIn(index);
        EXPECT_NE(std::find(logs.begin(), logs.end(), e.message), logs.end()) << SceneList::name(index);
    }
    // The notice accepted once, the three unlocks as each level ends, and the erase.
    EXPECT_EQ(r.storeChanges(), (std::vector<std::string>{"PRIVACY=1", "ConsentSet=1", "Level2Lock=1", "Level3Lock=1",
                                                          "Level4Lock=1", "erase"}));
    // Each level opens the next as its last scene ends.
    EXPECT_EQ(r.sceneOfChange("Level2Lock=1"), 4);
    EXPECT_EQ(r.sceneOfChange("Level3Lock=1"), 16);
    EXPECT_EQ(r.sceneOfChange("Level4Lock=1"), 15);
    EXPECT_EQ(r.sceneOfChange("erase"), SceneList::kFinal);
    endsAtTheFinalScreen(r, leftTo);
}

INSTANTIATE_TEST_SUITE_P(Leave, FirstLaunch, ::testing::Values("home", "replay"));

}  // namespace
}  // namespace sprinkle
