// Level 2's first half, played by the autoplay player from a launch with level 2
// open: the level selection, the loading screen, mixing, the mould colours, the
// cupcake filling and the oven, up to the first topping.
#include <gtest/gtest.h>

#include <algorithm>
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

GameRun play(const std::string& args, const json& store) { return sprinkle::test::playGame(args, store.dump()); }



TEST(LevelTwoFirstHalf, FromTheLoadingScreenThroughMixingColoursFillingAndTheOven) {
    GameRun r = play("--levels 2 --seconds 300", {{"Level2Lock", 1}, {"PRIVACY", 1}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (auto& f : r.of("fault")) ADD_FAILURE() << f.dump();

    // Menu, selection, the loading screen of level 2, then the level in its order.
    std::vector<int> s = r.scenes();
    const std::vector<int> firstHalf = {0, 2, 1, 5, 6, 7, 9};
    ASSERT_GE(s.size(), firstHalf.size()) << r.err;
    EXPECT_EQ(std::vector<int>(s.begin(), s.begin() + firstHalf.size()), firstHalf);
    for (const char* message : {" Next Button Comes in the Scene 3 ... Mixing ",
                                " Nexy Bitton comes in the scene 4 ... Molds  Filling with colours ",
                                " Next Button Comes in the Scene 5 .... Fill in CupCakes ",
                                " Next Button Comes in the Scene 6 .... Baking In Oven "})
        EXPECT_TRUE(r.logged(message)) << message;

    // The oven's next button leads to the first topping.
    ASSERT_GT(s.size(), firstHalf.size());
    EXPECT_EQ(s[firstHalf.size()], 10);
    EXPECT_TRUE(r.of("missing-scene").empty());

    // Two full-screen adverts are asked for up to here: when the loading bar is
    // full, and when the oven's advert break ends about 3.6 s into the oven.
    std::vector<double> asks;
    for (auto& a : r.of("ad"))
        if (a["call"] == "ShowInterstitial") asks.push_back(a["t"]);
    const double oven = r.sceneStart(9), after = r.sceneStart(10);
    std::vector<double> upToTopping;
    for (double t : asks)
        if (after < 0 || t < after) upToTopping.push_back(t);
    ASSERT_EQ(upToTopping.size(), 2u);
    EXPECT_LT(upToTopping[0], r.sceneStart(5) + 0.1);
    EXPECT_NEAR(upToTopping[1] - oven, 3.6, 0.1);
    // Both are shown and closed by the player before the level goes on.
    int shown = 0, closed = 0;
    for (auto& a : r.of("ad")) {
        if (after >= 0 && double(a["t"]) >= after) break;
        shown += a["call"] == "sdk.interstitial.show";
        closed += a["call"] == "HandleInterstitialClosed";
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(closed, 2);
}

}  // namespace
