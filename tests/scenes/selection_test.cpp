// The level selection and the loading screen: locks from the keys, the heading,
// the back key, the filling bar and the advertising calls around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

#include "core/game_manager.h"
#include "core/scene_list.h"
#include "core/scene_script.h"
#include "data/assets.h"
#include "screens/loading.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

using test::Harness;
using Strings = std::vector<std::string>;

// Scenes the game switched to.
std::vector<int> requested(const Harness& h) { return h.scenes(); }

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
                 [](auto& j) { return j["type"] == "ad" || j["type"] == "scene"; });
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

namespace sprinkle {
namespace {

// A locked card answers a tap: a wiggle and its padlock's rattle, nothing else.
TEST(SelectionAnswers, ALockedCardWigglesAndRattlesAndOpensNothing) {
    Harness h;
    h.store().setInt("PRIVACY", 1);
    ASSERT_TRUE(h.load(2));
    h.seconds(1.2);
    const auto before = h.store().all();
    h.tap("lock2");  // level 3's padlock
    h.frames(4);
    Object* card = h.obj("Button3");
    EXPECT_GT(std::fabs(card->localRotation.z), 1.f) << "it wiggles";
    auto sounds = h.trace("sound");
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back()["name"], "rattle");
    h.seconds(0.6);
    EXPECT_NEAR(card->localRotation.z, 0, 1e-3) << "and comes to rest";
    EXPECT_EQ(h.store().all(), before);
    EXPECT_EQ(h.scenes(), (std::vector<int>{2}));
    // An open card's padlock is gone and takes nothing.
    h.store().setInt("Level3Lock", 1);
    ASSERT_TRUE(h.load(2));
    h.frames(2);
    EXPECT_FALSE(h.obj("lock2")->collider().enabled);
}

// A level just opened is celebrated on the selection once: the card pops with
// a cheer and a burst; the next visit is quiet.
TEST(SelectionAnswers, ANewlyOpenedLevelPopsOnce) {
    Harness h;
    h.store().setInt("PRIVACY", 1);
    ASSERT_TRUE(h.load(4));  // the checkout, whose play opens level 2
    h.world().sendMessage(*h.obj("scene2"), "play");
    h.frames(2);
    ASSERT_EQ(h.world().sceneIndex, 2);
    h.seconds(0.6);
    EXPECT_GT(h.obj("Button2")->localScale.x, 1.05f) << "it pops";
    auto cheers = [&] {
        int n = 0;
        for (auto& s : h.trace("sound")) n += s["name"] == "yeee";
        return n;
    };
    EXPECT_EQ(cheers(), 1);
    h.seconds(1.4);
    EXPECT_NEAR(h.obj("Button2")->localScale.x, 1, 1e-3);
    ASSERT_TRUE(h.load(2));
    h.seconds(2.0);
    EXPECT_EQ(cheers(), 1) << "only once";
}

// A copy of the assets with one scene file missing or damaged.
class DamagedInstall : public ::testing::Test {
protected:
    std::filesystem::path real, dir;
    void SetUp() override {
        namespace fs = std::filesystem;
        real = Assets::get().root();
        dir = fs::temp_directory_path() /
              ("sprinkle-damaged-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(real / "scenes", dir / "scenes", fs::copy_options::recursive);
        // The pictures and sounds are only read: the real ones stand in for copies.
        for (const char* sub : {"sprites", "sounds", "particles"}) fs::create_directory_symlink(real / sub, dir / sub);
        Assets::get().setRoot(dir);
    }
    void TearDown() override {
        Assets::get().setRoot(real);
        std::filesystem::remove_all(dir);
    }
    void damage(const std::string& scene, bool remove) {
        auto file = dir / "scenes" / (scene + ".json");
        if (remove) std::filesystem::remove(file);
        else std::ofstream(file, std::ios::trunc) << "{\"scene\": \"" << scene << "\", \"objects\": [";
    }
};

// Playing into a scene whose file is missing or cut short is no dead end: the
// fault names the file, the level selection comes back, and the card of that
// level is marked and takes no press; the others are as their keys say.
TEST_F(DamagedInstall, PlayingIntoABrokenSceneLeadsBackToTheLevelsWithItsCardMarked) {
    struct Case {
        const char* broken;
        bool removed;
        int from;  // the scene whose play leads there (kLoading: the bar with the level chosen)
        int level;
    };
    const Case cases[] = {
        {"scene2", true, SceneList::kScene1, 1},
        {"scene4", false, SceneList::kScene3, 2},
        {"scene21", true, SceneList::kLoading, 3},
        {"scene11", false, SceneList::kScene10, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.broken);
        damage(c.broken, c.removed);
        {
            Harness h;
            h.expectFaults();
            h.store().setInt("PRIVACY", 1);
            for (const char* key : {"Level2Lock", "Level3Lock", "Level4Lock"}) h.store().setInt(key, 1);
            ASSERT_TRUE(h.load(c.from));
            if (c.from == SceneList::kLoading) {
                GameManager::Instance().Selectionnumber = c.level;
                ASSERT_TRUE(h.until([&] { return h.world().sceneIndex != SceneList::kLoading; }, 6));
            } else {
                h.frames(1);
                playNext(h.world(), SceneList::name(c.from));
                h.frames(1);
            }
            EXPECT_EQ(h.scenes().back(), SceneList::kSelection);
            EXPECT_EQ(h.world().sceneName, "selection");
            auto faults = h.trace("fault");
            ASSERT_EQ(faults.size(), 1u);
            std::string text = faults[0]["text"];
            EXPECT_NE(text.find((dir / "scenes" / (std::string(c.broken) + ".json")).string()), std::string::npos) << text;
            EXPECT_EQ(h.trace("missing-scene").size(), c.removed ? 1u : 0u);
            h.frames(2);
            for (int level = 1; level <= 4; ++level) {
                const std::string n = std::to_string(level);
                bool marked = level == c.level;
                EXPECT_EQ(h.obj("Button" + n)->button().enabled, !marked) << "level " << level;
                EXPECT_EQ(h.obj("soon" + n)->text().color.a, marked ? 1 : 0) << "level " << level;
            }
            EXPECT_EQ(h.trace("fault").size(), 1u) << "the selection itself found all it needs";
            // The mark is for this visit only.
            ASSERT_TRUE(h.load(SceneList::kSelection));
            h.frames(2);
            EXPECT_TRUE(h.obj("Button" + std::to_string(c.level))->button().enabled);
        }
        std::filesystem::copy_file(real / "scenes" / (std::string(c.broken) + ".json"),
                                   dir / "scenes" / (std::string(c.broken) + ".json"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// With the selection itself broken there is nowhere to go back to: the game
// fails with the reason, which the run prints once.
TEST_F(DamagedInstall, WithTheSelectionBrokenTooTheGameFailsWithTheReason) {
    damage("scene2", true);
    damage("selection", false);
    Harness h;
    h.expectFaults();
    ASSERT_TRUE(h.load(SceneList::kScene1));
    h.frames(1);
    playNext(h.world(), "scene1");
    h.frames(1);
    ASSERT_TRUE(h.game().failed());
    EXPECT_NE(h.game().failure().find("scene2.json"), std::string::npos) << h.game().failure();
}

}  // namespace
}  // namespace sprinkle
