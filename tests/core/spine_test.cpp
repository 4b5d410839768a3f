// The game spine: scene list, unlocks, the advert break, the shared ending, drags.
#include <gtest/gtest.h>

#include "core/drag.h"

#include "ads/mob_ads_network.h"
#include "core/game_manager.h"
#include "core/scene_list.h"
#include "core/scene_script.h"
#include "engine/keyed_tween.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

using test::Harness;

// The three rows with an unlock key are the last scenes of a chain, and each of them goes to scene
// 2. The other rows name only the scene that follows, as in scene8 to 14 (scene99) to 16.
TEST(SceneListTest, TransitionsFollowTheLevelChains) {
    struct Row {
        const char* script;
        int next;
        const char* key;
    };
    const Row rows[] = {{"scene1", 4, nullptr},  {"scene2", 2, "Level2Lock"}, {"scene3", 6, nullptr},  {"scene4", 7, nullptr},
                        {"scene5", 9, nullptr},  {"scene6", 10, nullptr},     {"scene7", 13, nullptr}, {"scene8", 14, nullptr},
                        {"scene99", 16, nullptr}, {"mini1", 2, "Level3Lock"}, {"scene21", 8, nullptr}, {"scene22", 11, nullptr},
                        {"mini2", 15, nullptr},  {"scene12", 2, "Level4Lock"}, {"scene13", 18, nullptr}, {"scene10", 19, nullptr},
                        {"scene11", 20, nullptr}};
    for (const auto& r : rows) {
        const SceneRow* row = SceneList::row(r.script);
        // A missing row must end the test here, since the next lines read through the pointer.
        ASSERT_TRUE(row) << r.script;
        EXPECT_EQ(row->next, r.next) << r.script;
        // A null key is turned into an empty string on both sides, because a row without a key
        // would otherwise hand a null pointer to the comparison's message.
        EXPECT_STREQ(row->unlockKey ? row->unlockKey : "", r.key ? r.key : "") << r.script;
    }
    for (const char* menu : {"mainmenu", "loading", "selection", "final"})
        EXPECT_EQ(SceneList::row(menu)->next, SceneList::kNone) << menu;
    EXPECT_EQ(SceneList::row("scene23"), nullptr);
    EXPECT_EQ(SceneList::name(8), std::string("scene22"));
    EXPECT_EQ(SceneList::name(20), std::string("final"));
    // The last index is 20, so 21 is the first one out of range and gives null rather than a name.
    EXPECT_EQ(SceneList::name(21), nullptr);
    EXPECT_EQ(*SceneList::indexOf("scene99"), 14);
    for (int level : {1, 2, 3, 4}) EXPECT_TRUE(SceneList::firstSceneOfLevel(level));
    EXPECT_EQ(*SceneList::firstSceneOfLevel(3), 12);
    EXPECT_FALSE(SceneList::firstSceneOfLevel(0));
    EXPECT_FALSE(SceneList::firstSceneOfLevel(5));
}

TEST(GameManagerTest, StartsWithItsInitialValuesOncePerProcess) {
    // Values set by a test that ran earlier in this process would otherwise show up in the checks
    // of the initial ones.
    GameManager::resetForTests();
    GameManager& g = GameManager::Instance();
    EXPECT_EQ(g.SortCount, 12);
    EXPECT_EQ(g.Selectionnumber, 0);
    EXPECT_TRUE(GameManager::Ads_Intialize);
    // Written through one reference and read back through a new call, so a manager built afresh by
    // each call would fail here.
    g.Counter = 5;
    EXPECT_EQ(GameManager::Instance().Counter, 5);
    EXPECT_EQ(&GameManager::Instance(), &g);
}

TEST(UnlockTest, LockedLevelOpensOpenStaysOtherValuesAreKept) {
    struct Case {
        std::optional<int> before;
        int after;
    };
    // Only a missing key or 0 counts as locked and becomes 1. The 7 and -1 cases prove that the
    // code doesn't simply write 1 every time.
    for (Case c : {Case{std::nullopt, 1}, Case{0, 1}, Case{1, 1}, Case{7, 7}, Case{-1, -1}}) {
        Harness h;
        // The first case leaves the key out of the store altogether, which is not the same as
        // storing 0.
        if (c.before) h.store().setInt("Level3Lock", *c.before);
        playNext(h.world(), "mini1");
        EXPECT_EQ(h.store().getInt("Level3Lock"), c.after);
        // Scene 2 comes from the row of mini1 in the scene list, and asking for it happens whether
        // or not the level was locked.
        EXPECT_EQ(h.world().takeSceneRequest(), 2);
        // Level2Lock belongs to scene2, so finishing mini1 must not create it.
        EXPECT_FALSE(h.store().hasKey("Level2Lock"));
    }
}

TEST(AdvertBreakTest, BarGrowsForAboutThreeAndAHalfSecondsThenOneInterstitial) {
    Harness h;
    World& w = h.world();
    Object& overlay = w.create("Obj");
    overlay.setActive(false);
    Object& bar = w.create("bar");
    bar.add<Sprite>().mode = Sprite::Mode::Sliced;
    AdvertBreak brk{&overlay, &bar};
    brk.begin();
    EXPECT_TRUE(overlay.activeSelf());
    EXPECT_FLOAT_EQ(bar.sprite().size.y, 0.28f);
    int frames = 0;
    // The frame limit turns a bar that never fills into a failed check below instead of a test
    // that hangs.
    while (brk.isOk && frames < 1000) {
        brk.tick(Harness::kDt);
        ++frames;
    }
    // Frames are counted and multiplied by the step, so the length is measured in game time and
    // doesn't depend on how fast the test runs.
    EXPECT_NEAR(frames * Harness::kDt, 3.6, 0.05);
    EXPECT_FALSE(overlay.activeSelf());
    // One more tick after the end: the count of interstitials below must still be 1, so a finished
    // break has to ignore it.
    brk.tick(Harness::kDt);
    auto calls = h.adCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ShowInterstitial"), 1);
    EXPECT_TRUE(h.logged("in else"));
    EXPECT_TRUE(h.logged("progress bar working.."));
}

TEST(SharedEndingTest, NextPulsesUntilTheSceneIsLeftAndCanBePressedWhileMovingIn) {
    Harness h;
    ASSERT_TRUE(h.loadFile(SPRINKLE_TEST_DIR "/fixtures/devscene.json"));
    h.frames(2);
    // The last argument leaves the finger down, so the cake's line in the log must come from
    // reaching the plate, before the release two lines further on.
    h.drag("cake", h.obj("plate")->position(), 8, 1, false);
    EXPECT_TRUE(h.logged(" Cake debug"));
    h.up(h.obj("plate")->position());
    ASSERT_TRUE(h.until([&] { return h.logged(" Dev scene: next button comes in "); }, 5));
    h.seconds(1.05);  // next1 has started the move-in (1 s) and the pulse
    Object* next = h.obj("next");
    // One tween is the move-in and the other the pulse. They can run together because they are of
    // different kinds.
    EXPECT_EQ(h.world().keyed().count(*next), 2u);
    // Pressing it while it is still on its way already counts.
    h.seconds(0.3);
    h.tap("next");
    EXPECT_TRUE(h.logged(" Dev scene done "));
    // The pulse goes on.
    float s0 = next->localScale.x;
    h.seconds(1.1);
    EXPECT_NE(next->localScale.x, s0);
    // The move-in has ended by now and only the pulse is left, which the press did not stop.
    EXPECT_EQ(h.world().keyed().count(*next), 1u);
    EXPECT_EQ(h.faults(), 0);
}

TEST(DragTest, ReleaseAwayFromTheTargetGoesBackWithItsPulseAndOrder) {
    Harness h;
    ASSERT_TRUE(h.loadFile(SPRINKLE_TEST_DIR "/fixtures/devscene.json"));
    h.frames(2);
    Object* cake = h.obj("cake");
    Vec3 start = cake->position();
    // A pulse of the test's own, so that there is a running tween for the drag to hold up and let
    // go again.
    h.world().keyed().scaleTo(*cake, {{"x", 1.2f}, {"time", 0.5f}, {"loopType", "pingPong"}});
    h.frames(3);
    h.drag("cake", {0, -3, 0}, 5, 1, false);
    // While held, the cake is drawn at order 100. The release must put back the 5 it had before.
    EXPECT_EQ(cake->sprite().order, 100);
    EXPECT_EQ(h.obj("Arrow")->sprite().color.a, 1);  // re-aimed at the target
    EXPECT_EQ(h.obj("Arrow1")->sprite().color.a, 0);
    float held = cake->localScale.x;
    h.frames(5);
    EXPECT_EQ(cake->localScale.x, held);  // the pulse waits while dragged
    h.up({0, -3, 0});
    EXPECT_EQ(cake->sprite().order, 5);
    EXPECT_EQ(h.obj("Arrow")->sprite().color.a, 0);
    EXPECT_EQ(h.obj("Arrow1")->sprite().color.a, 1);
    h.slideHome();  // it slides rather than jumps
    EXPECT_NEAR(cake->position().x, start.x, 1e-4);
    EXPECT_NEAR(cake->position().y, start.y, 1e-4);
    h.frames(3);
    // The scale differs from the one held during the drag, so the pulse runs again once the cake
    // is home.
    EXPECT_NE(cake->localScale.x, held);
    EXPECT_FALSE(h.logged(" Cake debug"));
    EXPECT_EQ(h.faults(), 0);
}

// A finger already down when the drag component arrives (a pan was running)
// does not carry the object: only a press the component heard starts a drag.
TEST(DragTest, AFingerDownBeforeTheComponentCameDoesNotDrag) {
    Harness h;
    ASSERT_TRUE(h.loadFile(SPRINKLE_TEST_DIR "/fixtures/devscene.json"));
    h.frames(2);
    Object* cake = h.obj("cake");
    Vec3 start = cake->position();
    for (auto& comp : cake->components())
        if (auto* d = dynamic_cast<DragComponent*>(comp.get())) cake->removeComponent(*d);
    h.frames(1);
    h.down(start);
    ASSERT_NE(h.world().attach(*cake, "dev_Drag1"), nullptr);
    // Ten moves carry the finger 3 to the right and 2 up in all, far enough that a cake following
    // it would clearly fail the check.
    for (int i = 1; i <= 10; ++i) h.move(start + Vec3{0.3f * float(i), 0.2f * float(i), 0});
    EXPECT_NEAR(cake->position().x, start.x, 1e-4) << "moved without a press";
    h.up(start + Vec3{3, 2, 0});
    EXPECT_NEAR(cake->position().x, start.x, 1e-4);
    // Asking for the last sound is only valid when there is one, hence the size check first.
    EXPECT_FALSE(h.trace("sound").size() > 0 && h.trace("sound").back()["name"] == "click");
    // The next press is the component's own and drags as usual.
    h.drag("cake", {0, -3, 0}, 5, 1, false);
    EXPECT_NEAR(cake->position().y, -3, 0.05);
    h.up({0, -3, 0});
}

TEST(SceneSwitchTest, TheSceneAskedForReplacesTheOneRunningAfterTheFrame) {
    Harness h;
    ASSERT_TRUE(h.loadFile(SPRINKLE_TEST_DIR "/fixtures/devscene.json"));
    // The request is only noted: the name checked next is still the old one, and the switch
    // happens in the frame that follows.
    h.world().requestScene(SceneList::kScene10);
    EXPECT_EQ(h.world().sceneName, "devscene");
    h.frames(1);
    EXPECT_EQ(h.world().sceneIndex, SceneList::kScene10);
    EXPECT_EQ(h.world().sceneName, "scene10");
    // The cake belonged to the scene that was replaced, so finding it would mean that the old
    // objects were kept.
    EXPECT_FALSE(h.obj("cake"));
    EXPECT_TRUE(h.trace("missing-scene").empty());
}

}  // namespace
}  // namespace sprinkle
