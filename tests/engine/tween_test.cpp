/*
 * Steps tweens by hand and checks where their objects stand, how they are turned and scaled, and
 * when completions run. A test starts tweens on objects the world owns, sets delay, ease and
 * completion on the returned builder, then calls update with a chosen number of seconds and reads
 * the object back. Those settings come before the update that should obey them. Most motions are
 * linear, so a halfway value is plain arithmetic. The scene change test alone uses the world's own
 * engine, which advances through the world's step.
 */
#include "engine/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object.h"
#include "platform/platform.h"
#include "engine/world.h"

using namespace sprinkle;

namespace {

// A tolerance of 0 demands the exact value, which the tests use where a tween must land precisely
// on its target.
void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A world to own the objects, and an engine of our own so that only the test
// decides when tweens advance.
struct TweenTest : ::testing::Test {
    Platform platform;
    World world{platform};
    std::vector<std::string> faults;
    // The callback writes into faults, which is declared earlier and so is built before the engine
    // and destroyed after it. In the same way the world must come before the object reference
    // below.
    TweenEngine tweens{[this](std::string_view s) { faults.emplace_back(s); }};
    Object& o = world.create("cake");

    void run(float seconds, float dt = 0.05f) {
        // The small slack keeps rounding in the summed time from adding one update too many: 2
        // seconds at 0.05 makes 40 updates.
        for (float t = 0; t < seconds - 1e-4f; t += dt) tweens.update(dt);
    }
};

TEST_F(TweenTest, MoveUsesOutQuadByDefaultAndLandsOnTheWorldTarget) {
    Object& plate = world.create("plate");
    plate.localPosition = {10, 0, 0};
    o.setParent(&plate, false);  // world x starts at 10
    tweens.moveTo(o, {14, 4, 0}, 1);
    tweens.update(0.5f);
    // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75 of the way, so x is 13 and y is 4 * 0.75 = 3.
    expectNear(o.position(), {10 + 4 * 0.75f, 3, 0});
    tweens.update(0.5f);
    expectNear(o.position(), {14, 4, 0}, 0);
    // The parent stands at x 10, so world x 14 is local x 4.
    expectNear(o.localPosition, {4, 4, 0});
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, LocalMoveAndScaleRunTogetherOnOneObject) {
    Object& plate = world.create("plate");
    plate.localPosition = {10, 0, 0};
    o.setParent(&plate, false);
    tweens.localMoveTo(o, {2, 0, 0}, 1).ease(ease::linear);
    tweens.scaleTo(o, {3, 3, 1}, 2).ease(ease::linear);
    tweens.update(1);
    expectNear(o.localPosition, {2, 0, 0});
    // The scale runs for 2 seconds, so after one it is halfway from 1 to 3, while the move has
    // already ended and left the count.
    expectNear(o.localScale, {2, 2, 1});
    EXPECT_EQ(tweens.activeCount(), 1u);
    tweens.update(1);
    expectNear(o.localScale, {3, 3, 1}, 0);
}

TEST_F(TweenTest, JumpHopsReachFullHeightMidHopAndEndExactlyOnTarget) {
    o.setPosition({0, 1, 0});
    int done = 0;
    // Height 2, three hops, 3 seconds: each hop takes one second, covers 2 units of x and peaks at
    // y 1 + 2 = 3.
    tweens.jumpTo(o, {6, 1, 0}, 2, 3, 3).ease(ease::linear).onComplete([&] { ++done; });
    const struct { float at; Vec3 pos; } samples[] = {
        {0.5f, {1, 3, 0}},   // top of hop 1
        {1.0f, {2, 1, 0}},   // landing between hops
        {1.5f, {3, 3, 0}},   // top of hop 2
        {2.5f, {5, 3, 0}},   // top of hop 3
    };
    float now = 0;
    for (auto s : samples) {
        // The samples hold absolute times but update takes a step, hence the difference.
        tweens.update(s.at - now);
        now = s.at;
        SCOPED_TRACE(s.at);
        expectNear(o.position(), s.pos);
        EXPECT_EQ(done, 0);
    }
    tweens.update(3 - now);
    EXPECT_EQ(o.position(), (Vec3{6, 1, 0}));
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, LocalJumpEndsOnTheLocalTarget) {
    Object& tray = world.create("tray");
    tray.localPosition = {0, 5, 0};
    o.setParent(&tray, false);
    tweens.localJumpTo(o, {2, 0, 0}, 1, 1, 1).ease(ease::linear);
    tweens.update(0.5f);
    // The parent's y of 5 plays no part: the hop rises from local y 0 to its height of 1.
    expectNear(o.localPosition, {1, 1, 0});
    tweens.update(0.5f);
    EXPECT_EQ(o.localPosition, (Vec3{2, 0, 0}));
}

TEST_F(TweenTest, RotateModes) {
    const struct {
        const char* what;
        float parentZ, startZ;  // startZ is local
        Vec3 angles;
        RotateMode mode;
        // Fast turns the short way but ends on the angle as given: 350 to 10 turns by +20, so it
        // reads 360 halfway and 10 at the end. The add modes sum every turn: under a parent at 90,
        // adding -1080 passes 90 - 540 = -450 and ends at -990.
        float worldMid, worldEnd;
    } cases[] = {
        {"fast wraps across 360", 0, 350, {0, 0, 10}, RotateMode::Fast, 360, 10},
        {"fast goes the short way back", 0, 0, {0, 0, 270}, RotateMode::Fast, -45, 270},
        {"fast ignores whole turns", 0, 0, {0, 0, 720}, RotateMode::Fast, 0, 720},
        {"world add keeps every turn", 0, 30, {0, 0, 720}, RotateMode::WorldAxisAdd, 390, 750},
        {"world add under a turned parent", 90, 0, {0, 0, -1080}, RotateMode::WorldAxisAdd, -450, -990},
        {"local add", 90, 10, {0, 0, -1080}, RotateMode::LocalAxisAdd, -440, -980},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh pair of objects, so no earlier rotation carries over.
        Object& parent = world.create("parent");
        parent.localRotation = {0, 0, c.parentZ};
        Object& spinner = world.create("spinner", &parent);
        spinner.localRotation = {0, 0, c.startZ};
        tweens.rotateTo(spinner, c.angles, 1, c.mode).ease(ease::linear);
        tweens.update(0.5f);
        EXPECT_NEAR(spinner.rotation().z, c.worldMid, 1e-3f);
        tweens.update(0.5f);
        EXPECT_NEAR(spinner.rotation().z, c.worldEnd, 1e-3f);
    }
}

TEST_F(TweenTest, FastRotateTurnsEachAxisOnItsOwn) {
    o.localRotation = {170, 0, -170};
    tweens.rotateTo(o, {-170, 90, 170}, 1, RotateMode::Fast).ease(ease::linear);
    tweens.update(0.5f);
    // Going from 170 to -170 is +20 by the short way, so x is 180 halfway; z mirrors it with -20
    // and reaches -180.
    expectNear(o.rotation(), {180, 45, -180}, 1e-3f);
}

TEST_F(TweenTest, DelayedTweenReadsItsStartWhenItStarts) {
    tweens.moveTo(o, {10, 0, 0}, 1).delay(1).ease(ease::linear);
    tweens.update(0.5f);
    EXPECT_EQ(o.position(), (Vec3{0, 0, 0}));
    o.setPosition({4, 0, 0});  // something else moved it during the delay
    tweens.update(0.75f);      // 0.25 s into the tween
    // A quarter of the way from 4 to 10 is 5.5; a start read when the tween was made would give
    // 2.5.
    expectNear(o.position(), {5.5f, 0, 0});
}

TEST_F(TweenTest, ChainedFromCompletionStartsWhereTheFirstEnded) {
    std::vector<std::string> log;
    tweens.moveTo(o, {4, 0, 0}, 1).ease(ease::linear).onComplete([&] {
        log.push_back("first");
        // This starts a tween from inside the engine's own update, so the engine has to accept new
        // ones while it is running completions.
        tweens.moveTo(o, {4, 8, 0}, 1).ease(ease::linear).onComplete([&] { log.push_back("second"); });
    });
    tweens.update(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_EQ(tweens.activeCount(), 1u);
    expectNear(o.position(), {4, 0, 0});  // the new tween waits for the next update
    tweens.update(0.5f);
    expectNear(o.position(), {4, 4, 0});
    tweens.update(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TweenTest, CompletionsRunOnceInFinishingOrder) {
    Object& a = world.create("a");
    Object& b = world.create("b");
    std::vector<std::string> log;
    tweens.moveTo(o, {1, 0, 0}, 1).onComplete([&] { log.push_back("slow"); });
    tweens.scaleTo(a, {2, 2, 1}, 0.5f).onComplete([&] { log.push_back("a"); });
    tweens.moveTo(b, {1, 0, 0}, 0.5f).onComplete([&] { log.push_back("b"); });
    // A duration of zero still waits for an update, then ends in the first one, ahead of the
    // others. The two half-second tweens end in the same update and report in the order they were
    // started.
    tweens.rotateTo(b, {0, 0, 90}, 0).onComplete([&] { log.push_back("instant"); });
    run(3);
    EXPECT_EQ(log, (std::vector<std::string>{"instant", "a", "b", "slow"}));
    EXPECT_EQ(b.rotation().z, 90);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, DestroyedOrForgottenTargetEndsQuietly) {
    Object& gone = world.create("gone");
    int done = 0;
    tweens.moveTo(o, {5, 0, 0}, 1).onComplete([&] { ++done; });
    tweens.moveTo(gone, {5, 0, 0}, 1).onComplete([&] { ++done; });
    // Still in its delay when the object is destroyed, so waiting tweens are covered as well as
    // running ones.
    tweens.scaleTo(gone, {2, 2, 2}, 1).delay(0.5f).onComplete([&] { ++done; });
    tweens.update(0.25f);
    world.destroy(gone);  // pending until the end of the world's frame
    // The destroyed object still exists here, yet this update already drops both of its tweens and
    // leaves only the one on o.
    tweens.update(0.25f);
    EXPECT_EQ(tweens.activeCount(), 1u);
    tweens.forget(o);
    EXPECT_EQ(tweens.activeCount(), 0u);
    const Vec3 held = o.position();
    run(2);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(o.position(), held);
}

TEST_F(TweenTest, ASceneChangeEndsAllButTheSurvivorsTweens) {
    // The world's own engine: a scene change reaches it through the destroys.
    TweenEngine& tw = world.tweens();
    Object& keeper = world.create("keeper");
    keeper.surviveSceneLoads = true;
    Object& badge = world.create("badge", &keeper);  // survives with its parent
    int done = 0;
    tw.moveTo(o, {5, 0, 0}, 1).onComplete([&] { ++done; });
    world.step(0.1f);
    // The completions add 1, 10 and 100, so the sum tells which ones ran: 110 means both survivors
    // and not o.
    tw.moveTo(keeper, {5, 0, 0}, 1).onComplete([&] { done += 10; });
    tw.scaleTo(badge, {2, 2, 1}, 1).onComplete([&] { done += 100; });
    tw.moveTo(o, {0, 5, 0}, 1);  // not yet started
    world.clearScene();
    EXPECT_EQ(tw.activeCount(), 2u);
    for (int i = 0; i < 40; ++i) world.step(0.05f);
    EXPECT_EQ(done, 110);
    EXPECT_EQ(badge.localScale, (Vec3{2, 2, 1}));
}

TEST_F(TweenTest, AHeldBuilderStaysValidWhileManyMoreTweensStart) {
    // The reference is kept while 40 more tweens start, so the engine must not move a tween in
    // memory as its collection grows.
    Tween& first = tweens.moveTo(o, {4, 0, 0}, 1).ease(ease::linear);
    std::vector<Object*> others;
    for (int i = 0; i < 40; ++i) {
        Object& x = world.create("other");
        tweens.scaleTo(x, {2, 2, 1}, 0.5f);
        others.push_back(&x);
    }
    int done = 0;
    first.delay(1).onComplete([&] { ++done; });
    tweens.update(0.75f);
    EXPECT_EQ(o.position(), (Vec3{0, 0, 0}));  // still in its delay
    EXPECT_EQ(others.back()->localScale, (Vec3{2, 2, 1}));
    tweens.update(0.75f);
    // 1.5 seconds have passed, one of them delay, so the move is halfway to 4.
    expectNear(o.position(), {2, 0, 0});
    EXPECT_EQ(done, 0);
    tweens.update(0.5f);
    EXPECT_EQ(o.position(), (Vec3{4, 0, 0}));
    EXPECT_EQ(done, 1);
}

// Code names its eases by function; a name looked up and not found is no ease,
// and the tween keeps its default.
TEST_F(TweenTest, AMissingEaseKeepsTheDefault) {
    tweens.moveTo(o, {4, 0, 0}, 1).ease(easeByName("OutWobble"));
    tweens.update(0.5f);
    // Out-quad gives 4 * 0.75 = 3 at half time, where a linear ease would give 2.
    expectNear(o.position(), {3, 0, 0});
}

}  // namespace
