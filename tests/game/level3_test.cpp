// Level 3 from a store with it open, played by the autoplay player: cups into
// moulds, cups out, the wafers, the tap scene, and back to the level selection
// with level 4 open; on the way in, two full-screen adverts close together.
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

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using sprinkle::test::GameRun;

GameRun play(const std::string& args, const std::string& keys) { return sprinkle::test::playGame(args, keys); }



// One run serves every test here: the level takes a few minutes of game time.
class LevelThree : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        run = new GameRun(play("--seconds 420 --levels 3", R"({"Level3Lock": 1, "PRIVACY": 1, "ConsentSet": 1})"));
    }
    static void TearDownTestSuite() {
        delete run;
        run = nullptr;
    }
    static GameRun* run;
};
GameRun* LevelThree::run = nullptr;

TEST_F(LevelThree, TheFourScenesInOrderThenTheSelectionWithLevelFourOpen) {
    const GameRun& r = *run;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.scenes(), (std::vector<int>{0, 2, 1, 12, 8, 11, 15, 2})) << r.err;
    // Each scene reached its own ending, in play order.
    const char* endings[] = {
        " Next Button Comes in the scene 21 ... place cups in molds ",
        " Next Button Comes in the scene 22 ... Take Out Cups from  Molds ",
        " Next Button Comes in the Mini2 .... Cutting the Waffers ",
        " Next Button Comes in The Scene 12 ... Tap wala ",
    };
    std::vector<std::string> seen;
    for (auto& j : r.of("log"))
        for (const char* e : endings)
            if (j["text"] == e) seen.push_back(e);
    EXPECT_EQ(seen, std::vector<std::string>(std::begin(endings), std::end(endings)));
    // The only level key written is level 4's, once, by the tap scene's next button.
    int scene = -1, unlocks = 0;
    for (auto& j : r.trace) {
        if (j["type"] == "scene") scene = j["index"];
        if (j["type"] != "store" || !j.contains("key")) continue;
        std::string key = j["key"];
        if (key.rfind("Level", 0) != 0) continue;
        EXPECT_EQ(key, "Level4Lock");
        EXPECT_EQ(j["value"], 1);
        EXPECT_EQ(scene, 15);
        ++unlocks;
    }
    EXPECT_EQ(unlocks, 1);
}

// The loading bar full, then the end of the cups scene's break about 3.6 s
// later: two full-screen adverts, each shown once and closed before the next.
TEST_F(LevelThree, StartingTheLevelShowsTwoAdvertsInQuickSuccessionEachClosed) {
    const GameRun& r = *run;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> events;
    std::vector<double> shownAt;
    int scene = -1;
    double scene21At = -1;
    for (auto& j : r.trace) {
        if (j["type"] == "scene") {
            scene = j["index"];
            if (scene == 12 && scene21At < 0) scene21At = j["t"];
        }
        if (j["type"] != "ad") continue;
        std::string c = j["call"];
        if (c == "ShowInterstitial") events.push_back(std::string("ShowInterstitial in ") + std::to_string(scene));
        if (c == "sdk.interstitial.show") shownAt.push_back(j["t"]), events.push_back("shown");
        if (c == "HandleInterstitialClosed") events.push_back("closed");
    }
    EXPECT_EQ(events, (std::vector<std::string>{"ShowInterstitial in 1", "shown", "closed", "ShowInterstitial in 12", "shown",
                                                "closed"}));
    ASSERT_EQ(shownAt.size(), 2u);
    EXPECT_NEAR(shownAt[0], scene21At, 1e-6);  // the same frame the cups scene begins
    EXPECT_NEAR(shownAt[1] - shownAt[0], 3.6, 0.1);
}

TEST_F(LevelThree, NoFaultAndNothingOpenedOutsideTheGame) {
    const GameRun& r = *run;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (auto& f : r.of("fault")) ADD_FAILURE() << f.dump();
    for (auto& m : r.of("missing-scene")) ADD_FAILURE() << m.dump();
    for (auto& u : r.of("url")) ADD_FAILURE() << "autoplay opened " << u.dump();
}

}  // namespace
