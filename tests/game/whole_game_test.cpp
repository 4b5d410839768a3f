// The whole game, played by the autoplay player from a first launch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/game_run.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using sprinkle::test::GameRun;

GameRun play(const std::string& args) { return sprinkle::test::playGame(args); }



// Cuts the list to its first n entries and leaves a shorter one as it is, so a run that stopped
// early fails the comparison instead of being padded with zeros by resize. With n = 4, {0, 2, 1,
// 3, 4} becomes {0, 2, 1, 3}.
std::vector<int> prefix(std::vector<int> v, std::size_t n) {
    if (v.size() > n) v.resize(n);
    return v;
}

TEST(WholeGame, FirstLaunchThroughTheMenusToTheFirstLevel) {
    GameRun r = play("--seconds 40 --levels 1");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Only the first four scenes count here, since the run may play on past scene 3 before its
    // time is up.
    EXPECT_EQ(prefix(r.scenes(), 4), (std::vector<int>{0, 2, 1, 3})) << r.err;
    std::vector<std::string> expected = {"InitializeAds", "showBanner", "HideBanner", "showBanner",
                                         "HideBanner",    "showBanner", "HideBanner", "ShowInterstitial"};
    auto calls = r.serviceCalls();
    // Calls after the first full-screen request are dropped. A list that is too short stays short
    // and fails below.
    if (calls.size() > expected.size()) calls.resize(expected.size());
    EXPECT_EQ(calls, expected);
    for (auto& f : r.of("fault")) ADD_FAILURE() << f.dump();
    // One full-screen advertisement, shown when the bar is full and closed by the player.
    int shown = 0, closed = 0, scene3At = -1, i = 0;
    for (auto& j : r.trace) {
        // Keeps the trace position of the first entry into scene 3; -1 left at the end means it
        // was never reached.
        if (j["type"] == "scene" && j["index"] == 3 && scene3At < 0) scene3At = i;
        if (j["type"] == "ad" && j["call"] == "sdk.interstitial.show") ++shown;
        if (j["type"] == "ad" && j["call"] == "HandleInterstitialClosed") ++closed;
        ++i;
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_GE(scene3At, 0);
    // The notice was accepted: both keys written.
    bool privacy = false, consent = false;
    for (auto& s : r.of("store")) {
        // The defaults let store records without a key or value, such as an erase, count as no
        // match instead of throwing.
        privacy |= s.value("key", "") == "PRIVACY" && s.value("value", 0) == 1;
        consent |= s.value("key", "") == "ConsentSet" && s.value("value", 0) == 1;
    }
    EXPECT_TRUE(privacy && consent);
    for (auto& u : r.of("url")) ADD_FAILURE() << "autoplay opened " << u.dump();
}

TEST(WholeGame, LevelOneFromTheMenuToTheUnlock) {
    GameRun r = play("--seconds 400 --levels 1");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.scenes(), (std::vector<int>{0, 2, 1, 3, 4, 2})) << r.err;
    EXPECT_TRUE(r.logged(" List Close "));
    EXPECT_TRUE(r.logged(" Items debug"));
    // The checkout's ending: the cheer and the big burst on scene 4, before the selection returns.
    bool inCheckout = false, cheer = false, burst = false;
    for (auto& j : r.trace) {
        // Set again at each scene record, so a cheer or burst played in another scene does not
        // count.
        if (j["type"] == "scene") inCheckout = j["index"] == 4;
        if (!inCheckout) continue;
        cheer |= j["type"] == "sound" && j["name"] == "wellsound" && j["action"] == "play";
        burst |= j["type"] == "particles" && j["name"] == "spiral10" && j["action"] == "play";
    }
    EXPECT_TRUE(cheer && burst);
    int unlocks = 0;
    // Each matching write adds one, so a repeated unlock would fail the check as surely as a
    // missing one.
    for (auto& s : r.of("store")) unlocks += s.value("key", "") == "Level2Lock" && s.value("value", 0) == 1;
    EXPECT_EQ(unlocks, 1);
    for (auto& f : r.of("fault")) ADD_FAILURE() << f.dump();
}

TEST(WholeGame, PlayingLevelOneTwiceKeepsLevelTwoOpen) {
    GameRun r = play("--seconds 800 --levels 1,1");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.scenes(), (std::vector<int>{0, 2, 1, 3, 4, 2, 1, 3, 4, 2})) << r.err;
    int writes = 0;
    // Counts writes of the key whatever their value, so even storing the same 1 again would make
    // it two.
    for (auto& s : r.of("store")) writes += s.value("key", "") == "Level2Lock";
    EXPECT_EQ(writes, 1);  // the second finish finds it open and leaves it
    for (auto& f : r.of("fault")) ADD_FAILURE() << f.dump();
}

}  // namespace
