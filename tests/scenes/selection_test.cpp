// The level selection and the loading screen: locks from the keys, the heading,
// the back key, the filling bar and the advertising calls around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "core/game_manager.h"
#include "screens/loading.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

using test::Harness;
using Strings = std::vector<std::string>;

// Scenes the game asked for, whether or not they are built yet.
std::vector<int> requested(const Harness& h) {
    std::vector<int> out;
    for (auto& j : h.trace())
        if (j["type"] == "scene" || j["type"] == "missing-scene") out.push_back(j["index"]);
    return out;
}

struct LockCase {
    std::optional<int> value;  // nothing: the key was never written
    bool enabled;
    float lockAlpha;
};

class SelectionLocks : public ::testing::TestWithParam<LockCase> {};

TEST_P(SelectionLocks, KeyDecidesOrLeavesTheCardAlone) {
    const LockCase& c = GetParam();
    Harness h;
    if (c.value) {
        h.store().setInt("Level2Lock", *c.value);
        h.store().setInt("Level3Lock", *c.value);
        h.store().setInt("Level4Lock", *c.value);
    }
    ASSERT_TRUE(h.load(2));
    // A state of our own before the scene starts shows whether the start touched it.
    for (int n = 2; n <= 4; ++n) {
        Object& b = *h.obj("Button" + std::to_string(n));
        b.button().enabled = true;
        b.collider().enabled = true;
        h.obj("lock" + std::to_string(n - 1))->sprite().setAlpha(0.5f);
    }
    h.frames(1);
    for (int n = 2; n <= 4; ++n) {
        Object& b = *h.obj("Button" + std::to_string(n));
        EXPECT_EQ(b.button().enabled, c.enabled) << "level " << n;
        EXPECT_EQ(b.collider().enabled, c.enabled) << "level " << n;
        EXPECT_FLOAT_EQ(h.obj("lock" + std::to_string(n - 1))->sprite().color.a, c.lockAlpha) << "level " << n;
    }
    EXPECT_EQ(h.faults(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, SelectionLocks,
                         ::testing::Values(LockCase{std::nullopt, false, 1}, LockCase{0, false, 1}, LockCase{1, true, 0},
                                           LockCase{2, true, 0.5f}, LockCase{-1, true, 0.5f}));

TEST(Selection, FreshStoreOnlyLevelOneStarts) {
    Harness h;
    ASSERT_TRUE(h.load(2));
    h.frames(2);
    for (const char* locked : {"Button2", "Button3", "Button4"}) {
        h.tap(locked);
        h.frames(1);
    }
    EXPECT_EQ(requested(h), (std::vector<int>{2}));
    h.tap("Button1");
    EXPECT_EQ(GameManager::Instance().Selectionnumber, 1);
    EXPECT_EQ(requested(h), (std::vector<int>{2, 1}));
    EXPECT_EQ(h.faults(), 0);
}

TEST(Selection, OpenLevelButtonStoresItsNumber) {
    Harness h;
    h.store().setInt("Level3Lock", 1);
    ASSERT_TRUE(h.load(2));
    h.frames(1);
    h.tap("Button3");
    EXPECT_EQ(GameManager::Instance().Selectionnumber, 3);
    EXPECT_EQ(requested(h).back(), 1);
    // Shown by the selection, hidden on the press, shown again by the loading screen.
    EXPECT_EQ(h.adCalls(), (Strings{"showBanner", "HideBanner", "showBanner"}));
}

TEST(Selection, HeadingPopsInAfterAPause) {
    Harness h;
    ASSERT_TRUE(h.load(2));
    h.frames(1);
    EXPECT_FLOAT_EQ(h.obj("text")->localScale.x, 0);
    h.seconds(0.25);
    EXPECT_FLOAT_EQ(h.obj("text")->localScale.x, 0);
    h.seconds(0.85);
    EXPECT_NEAR(h.obj("text")->localScale.x, 1, 1e-4);
    EXPECT_NEAR(h.obj("text")->localScale.y, 1, 1e-4);
}

TEST(Selection, BackKeyGoesHomeAtOnceEvenDuringThePopIn) {
    Harness h;
    ASSERT_TRUE(h.load(2));
    h.frames(1);
    h.back(false);  // a release alone does nothing here
    EXPECT_EQ(requested(h), (std::vector<int>{2}));
    h.seconds(0.4);
    ASSERT_LT(h.obj("text")->localScale.x, 1.f);
    h.back(true);
    EXPECT_EQ(requested(h), (std::vector<int>{2, 0}));
    EXPECT_EQ(h.faults(), 0);
}

// The loading screen.
class Loading : public ::testing::Test {
protected:
    loading& script(Harness& h) { return *h.obj("loading")->get<loading>(); }
    float barWidth(Harness& h) { return h.obj("bar")->sprite().clip.w; }
    void start(Harness& h, int level) {
        GameManager::Instance().Selectionnumber = level;
        ASSERT_TRUE(h.load(1));
    }
};

TEST_F(Loading, BarWaitsASecondThenFillsAndOpensTheLevel) {
    for (auto [level, first] : {std::pair{1, 3}, {2, 5}, {3, 12}, {4, 17}}) {
        Harness h;
        start(h, level);
        h.seconds(0.95);
        EXPECT_FLOAT_EQ(barWidth(h), 0) << "level " << level;
        EXPECT_EQ(h.adCalls(), (Strings{"showBanner"}));
        h.seconds(1.0);
        EXPECT_NEAR(barWidth(h), 0.3f, 0.04f);  // a frame or two after MaskMove
        EXPECT_EQ(requested(h), (std::vector<int>{1}));
        ASSERT_TRUE(h.until([&] { return requested(h).size() > 1; }, 4));
        EXPECT_EQ(requested(h), (std::vector<int>{1, first})) << "level " << level;
        EXPECT_NEAR(h.world().time(), 1 + 1 / 0.3, 0.1);  // a little over 4.3 s
    }
}

TEST_F(Loading, AdvertsAtBarFullComeWithTheRequest) {
    Harness h;
    start(h, 2);
    ASSERT_TRUE(h.until([&] { return requested(h).size() > 1; }, 6));
    auto tr = h.trace();
    std::vector<nlohmann::json> tail;
    std::copy_if(tr.begin(), tr.end(), std::back_inserter(tail),
                 [](auto& j) { return j["type"] == "ad" || j["type"] == "scene" || j["type"] == "missing-scene"; });
    // showBanner, then in one frame: HideBanner, ShowInterstitial, the level's first scene.
    ASSERT_GE(tail.size(), 5u);
    EXPECT_EQ(tail[0]["type"], "scene");
    EXPECT_EQ(tail[1]["call"], "showBanner");
    EXPECT_EQ(tail[2]["call"], "HideBanner");
    EXPECT_EQ(tail[3]["call"], "ShowInterstitial");
    EXPECT_EQ(tail[4]["index"], 5);
    EXPECT_EQ(tail[2]["frame"], tail[4]["frame"]);
}

TEST_F(Loading, BarFullInTheAssetsEndsRightAfterMaskMove) {
    Harness h;
    start(h, 1);
    h.obj("bar")->sprite().clip = {0, 0, 1.2f, 1};
    ASSERT_TRUE(h.until([&] { return script(h).isOk; }, 2));
    EXPECT_EQ(requested(h), (std::vector<int>{1}));
    h.frames(1);
    EXPECT_EQ(requested(h), (std::vector<int>{1, 3}));
    EXPECT_EQ(h.adCalls(), (Strings{"showBanner", "HideBanner", "ShowInterstitial"}));
}

TEST_F(Loading, ChoiceOutsideTheFourLevelsStaysWithAFullBar) {
    for (int level : {0, 5, -1}) {
        Harness h;
        start(h, level);
        h.seconds(5);
        float full = barWidth(h);
        EXPECT_GT(full, 1) << "level " << level;
        EXPECT_FALSE(script(h).isOk);
        h.seconds(2);
        EXPECT_FLOAT_EQ(barWidth(h), full) << "the bar stops growing";
        EXPECT_EQ(requested(h), (std::vector<int>{1})) << "level " << level;
        EXPECT_EQ(h.adCalls(), (Strings{"showBanner", "HideBanner", "ShowInterstitial"}));
        EXPECT_EQ(h.faults(), 0);
    }
}

}  // namespace
}  // namespace sprinkle
