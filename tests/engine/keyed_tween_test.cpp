/*
 * Drives a tween engine by hand and checks where its objects are at given times. Requests come in
 * as lists of keys and values, are carried out by update, and report back through two callbacks
 * that the fixture records: messages for completions, faults for bad input. Most tests pick linear
 * easing so that the expected position is plain arithmetic. The last two look at the argument list
 * alone, whose comparison decides whether a repeated request is the same motion or a new one.
 */
#include "engine/keyed_tween.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "platform/platform.h"
#include "engine/world.h"

using namespace sprinkle;

namespace {

// Members are built in the order they stand here. The world must come before the object made in
// it, and the lists before the engine whose callbacks write to them.
struct KeyedTest : ::testing::Test {
    Platform platform;
    World world{platform};
    std::vector<std::pair<Object*, std::string>> messages;
    std::vector<std::string> faults;
    // Left empty by most tests. One that sets it can make new requests from inside a completion.
    std::function<void(Object&, std::string_view)> onMessage;
    KeyedTweenEngine keyed{
        [this](Object& target, std::string_view method) {
            messages.emplace_back(&target, std::string(method));
            if (onMessage) onMessage(target, method);
        },
        [this](std::string_view s) { faults.emplace_back(s); }};
    Object& o = world.create("cupcake");

    // Advances to an absolute time since the test began (steps of at most 1/60 s).
    float now = 0;
    // The last step is cut short to land on the time asked for. The small margin keeps a rounding
    // error in the sum from adding one more tiny step.
    void until(float t) {
        while (now < t - 1e-6f) {
            float dt = std::min(1.f / 60, t - now);
            keyed.update(dt);
            now += dt;
        }
    }
};

TEST_F(KeyedTest, DefaultsAreOneSecondOutExpoNoDelayAndUnnamedCoordinatesStay) {
    o.setPosition({0, 0, 5});
    keyed.moveTo(o, {{"x", 10.f}, {"y", -2.f}});
    until(0.5f);
    // Half of the default second has passed. OutExpo is 0.96875 there, so x is already about 9.69
    // of 10.
    EXPECT_NEAR(o.position().x, 10 * ease::outExpo(0.5f), 1e-4f);
    EXPECT_NEAR(o.position().y, -2 * ease::outExpo(0.5f), 1e-4f);
    EXPECT_EQ(o.position().z, 5);
    until(1);
    // Compared exactly: at its end a tween sets the target value itself, not a sum of steps.
    EXPECT_EQ(o.position(), (Vec3{10, -2, 5}));
    EXPECT_EQ(keyed.count(o), 0u);
    EXPECT_TRUE(faults.empty());
}

TEST_F(KeyedTest, KeysAndEaseNamesIgnoreCase) {
    const std::pair<const char*, const char*> spellings[] = {
        {"easeType", "OutBounce"}, {"easetype", "easeOutBounce"}, {"EASETYPE", "outbounce"}};
    std::vector<Object*> objs;
    for (auto [key, name] : spellings) {
        Object& x = world.create(name);
        keyed.moveTo(x, {{"X", 10.f}, {"Time", 2.f}, {key, name}});
        objs.push_back(&x);
    }
    until(0.6f);
    // 0.6 s of a 2 s move is 0.3 of the way, whichever spelling was used.
    for (Object* x : objs) EXPECT_NEAR(x->position().x, 10 * ease::outBounce(0.3f), 1e-4f) << x->name;
    EXPECT_TRUE(faults.empty());
}

TEST_F(KeyedTest, UnknownEaseRunsLinearAndIsReported) {
    keyed.moveTo(o, {{"x", 10.f}, {"easeType", "punch"}});
    until(0.25f);
    EXPECT_NEAR(o.position().x, 2.5f, 1e-4f);
    // One fault for the request, not one for each of the frames it ran.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("punch"), std::string::npos);
}

TEST_F(KeyedTest, SpeedMeasuresFromWhereTheTweenStarts) {
    Object& late = world.create("late");
    // 6 units at 3 a second take two seconds, so at 1 s it is half-way, at 3.
    keyed.moveTo(o, {{"x", 6.f}, {"speed", 3.f}, {"easeType", "linear"}});
    keyed.moveTo(late, {{"x", 6.f}, {"speed", 3.f}, {"delay", 1.f}, {"easeType", "linear"}});
    until(0.5f);
    late.setPosition({3, 0, 0});  // 3 units left when its delay ends: one second
    until(1);
    EXPECT_NEAR(o.position().x, 3, 1e-4f);
    until(1.5f);
    EXPECT_NEAR(late.position().x, 4.5f, 1e-4f);
    until(2);
    EXPECT_EQ(o.position().x, 6);
    EXPECT_EQ(late.position().x, 6);
}

TEST_F(KeyedTest, LoopTypes) {
    Object& looper = world.create("looper");
    Object& bouncer = world.create("bouncer");
    const Args base{{"x", 10.f}, {"easeType", "linear"}, {"oncomplete", "Done"}};
    Args loop = base, ping = base;
    loop.set("loopType", "loop");
    ping.set("looptype", "pingPong");
    keyed.moveTo(looper, loop);
    keyed.moveTo(bouncer, ping);
    // Each round lasts one second. At 1.25 s the looping object is at 2.5 again, while the other
    // is on its way back, at 10 - 2.5 = 7.5. No sample falls on a whole second, where the looping
    // one jumps from 10 to 0 and a rounding error would decide the result.
    const struct { float at, loopX, pingX; } samples[] = {
        {0.25f, 2.5f, 2.5f}, {0.5f, 5, 5}, {1.25f, 2.5f, 7.5f}, {1.75f, 7.5f, 2.5f},
        {2.25f, 2.5f, 2.5f}, {3.5f, 5, 5}, {10.25f, 2.5f, 2.5f},
    };
    for (auto s : samples) {
        until(s.at);
        SCOPED_TRACE(s.at);
        EXPECT_NEAR(looper.position().x, s.loopX, 1e-2f);
        EXPECT_NEAR(bouncer.position().x, s.pingX, 1e-2f);
    }
    EXPECT_TRUE(messages.empty());  // looping tweens never complete
    EXPECT_EQ(keyed.activeCount(), 2u);
}

TEST_F(KeyedTest, RotateToIsAbsoluteAndNotWrapped) {
    // Three full turns backwards, 360 degrees a second. An engine that reduced angles to one turn
    // would find nothing to do, as -1080 is the same direction as 0.
    keyed.rotateTo(o, {{"z", -1080.f}, {"time", 3.f}, {"easeType", "linear"}});
    until(1);
    EXPECT_NEAR(o.rotation().z, -360, 1e-2f);
    until(3);
    EXPECT_EQ(o.rotation().z, -1080);
}

TEST_F(KeyedTest, ScaleTakesAWholeVectorOrSingleAxes) {
    Object& other = world.create("other");
    keyed.scaleTo(o, {{"scale", Vec3{2, 3, 1}}, {"time", 0.5f}});
    // Naming one axis leaves the other two at their scale of 1.
    keyed.scaleTo(other, {{"y", 4.f}, {"time", 0.5f}});
    until(0.5f);
    EXPECT_EQ(o.localScale, (Vec3{2, 3, 1}));
    EXPECT_EQ(other.localScale, (Vec3{1, 4, 1}));
}

TEST_F(KeyedTest, SameRequestEveryFrameIsOneContinuousMotion) {
    Object& once = world.create("once");
    const Args move{{"x", 4.f}, {"y", -2.f}, {"time", 1.f}, {"easeType", "OutBounce"}};
    keyed.moveTo(once, move);
    for (int frame = 1; frame <= 60; ++frame) {
        // Asked for again in each frame, as scene code may do. An equal request must neither
        // restart the running tween nor add a second, so the object keeps pace with the one asked
        // only once.
        keyed.moveTo(o, move);
        keyed.update(1.f / 60);
        // The tween is gone in frame 60, when its second is up.
        ASSERT_EQ(keyed.count(o), frame < 60 ? 1u : 0u) << frame;
        ASSERT_NEAR(o.position().x, once.position().x, 1e-5f) << frame;
        ASSERT_NEAR(o.position().y, once.position().y, 1e-5f) << frame;
    }
    EXPECT_NEAR(o.position().x, 4, 1e-4f);
    EXPECT_NEAR(o.position().y, -2, 1e-4f);
}

TEST_F(KeyedTest, DifferentRequestReplacesTheRunningOne) {
    keyed.moveTo(o, {{"x", 10.f}, {"easeType", "linear"}, {"oncomplete", "First"}});
    until(0.5f);
    // Same keys, one value differs: the running tween is stopped, the new one starts here.
    keyed.moveTo(o, {{"x", -10.f}, {"easeType", "linear"}, {"oncomplete", "First"}});
    // One step lets the engine take up the request before the count is read.
    until(0.5f + 1.f / 60);
    EXPECT_EQ(keyed.count(o), 1u);
    until(1.0f);
    EXPECT_NEAR(o.position().x, -2.5f, 1e-3f);  // halfway from 5 to -10
    until(1.5f);
    EXPECT_EQ(o.position().x, -10);
    // The first tween was stopped on its way, and a stopped tween sends no message.
    EXPECT_EQ(messages.size(), 1u);  // only the replacement completed
}

TEST_F(KeyedTest, RulesApplyPerKind) {
    keyed.moveTo(o, {{"x", 4.f}});
    keyed.scaleTo(o, {{"x", 4.f}});
    until(0.1f);
    // A move and a scale with equal arguments neither replace each other nor merge, because
    // requests are compared only within one kind.
    EXPECT_EQ(keyed.count(o), 2u);
}

TEST_F(KeyedTest, StopPauseResume) {
    Object& other = world.create("other");
    keyed.moveTo(o, {{"x", 10.f}, {"easeType", "linear"}, {"oncomplete", "Done"}});
    keyed.moveTo(other, {{"x", 10.f}, {"easeType", "linear"}, {"oncomplete", "Done"}});
    until(0.25f);
    keyed.pause(o);
    keyed.stop(other);
    EXPECT_EQ(keyed.count(other), 0u);
    // A whole second passes while paused and doesn't count. The tween has used 0.25 s, so after
    // the resume it needs 0.75 s more and ends at 2 s on this clock.
    until(1.25f);
    EXPECT_NEAR(o.position().x, 2.5f, 1e-3f);
    EXPECT_NEAR(other.position().x, 2.5f, 1e-3f);
    keyed.resume(o);
    until(1.75f);
    EXPECT_NEAR(o.position().x, 7.5f, 1e-3f);
    until(2.25f);
    EXPECT_EQ(o.position().x, 10);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, &o);
}

TEST_F(KeyedTest, OnCompleteGoesByNameToTheGivenTarget) {
    Object& counter = world.create("counter");
    Object& self = world.create("self");
    keyed.moveTo(o, {{"x", 1.f}, {"time", 0.5f}, {"oncomplete", "Arrived"}, {"oncompletetarget", &counter}});
    keyed.scaleTo(self, {{"x", 2.f}, {"time", 1.f}, {"onComplete", "Grown"}});
    until(2);
    using M = std::vector<std::pair<Object*, std::string>>;
    // Without a target of its own the message goes to the object that was tweened. The order is
    // that of finishing, at 0.5 s and at 1 s.
    EXPECT_EQ(messages, (M{{&counter, "Arrived"}, {&self, "Grown"}}));
}

TEST_F(KeyedTest, RequestsFromACompletionWaitForTheNextUpdate) {
    Object& next = world.create("next");
    // With a time of 0 the new tween could finish at once. Holding it back until the next update
    // limits a chain of such tweens to one link per update.
    onMessage = [&](Object&, std::string_view) { keyed.moveTo(next, {{"x", 1.f}, {"time", 0.f}}); };
    keyed.moveTo(o, {{"x", 1.f}, {"time", 0.f}, {"oncomplete", "Go"}});
    keyed.update(0.01f);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(keyed.count(next), 1u);
    EXPECT_EQ(next.position().x, 0);
    keyed.update(0.01f);
    EXPECT_EQ(next.position().x, 1);
}

TEST_F(KeyedTest, DestroyedTargetEndsQuietly) {
    keyed.moveTo(o, {{"x", 1.f}, {"oncomplete", "Done"}});
    until(0.5f);
    world.destroy(o);
    until(2);
    EXPECT_EQ(keyed.activeCount(), 0u);
    // The tween named a completion message, but an object destroyed on the way never arrived, so
    // none is sent.
    EXPECT_TRUE(messages.empty());
}

TEST_F(KeyedTest, ASceneChangeEndsAllButTheSurvivorsTweens) {
    // The world's own engine: a scene change reaches it through the destroys.
    KeyedTweenEngine& kw = world.keyed();
    Object& keeper = world.create("keeper");
    keeper.surviveSceneLoads = true;
    kw.moveTo(o, {{"x", 1.f}});
    kw.moveTo(keeper, {{"x", 1.f}});
    world.step(0.1f);
    kw.moveTo(o, {{"y", 1.f}});  // a request not yet applied
    // Both the move already running and the request still waiting belong to an object that goes
    // away with the scene. Neither may be left in the count.
    world.clearScene();
    EXPECT_EQ(kw.activeCount(), 1u);
    EXPECT_EQ(kw.count(keeper), 1u);
    // Two seconds in all, more than the survivor's move needs to finish.
    for (int i = 0; i < 40; ++i) world.step(0.05f);
    EXPECT_NEAR(keeper.position().x, 1, 1e-4f);
}

TEST(KeyedArgs, SameAsIgnoresOrderAndKeyCaseButNotValues) {
    Object* none = nullptr;
    const Args a{{"x", 1.f}, {"easeType", "OutBounce"}, {"target", none}};
    // The order and the case of keys don't matter, and 1 equals 1.f since numbers are compared by
    // value.
    EXPECT_TRUE(a.sameAs(Args{{"EASETYPE", "OutBounce"}, {"target", none}, {"X", 1}}));
    // The case of a value does count, even though both spellings name the same curve to the
    // engine.
    EXPECT_FALSE(a.sameAs(Args{{"x", 1.f}, {"easeType", "outbounce"}, {"target", none}}));
    // A key that is absent differs from one that is present with a null object.
    EXPECT_FALSE(a.sameAs(Args{{"x", 1.f}, {"easeType", "OutBounce"}}));
    EXPECT_FALSE(a.sameAs(Args{{"x", "1"}, {"easeType", "OutBounce"}, {"target", none}}));
}

TEST(KeyedArgs, FixedCapacityAndLaterKeysReplaceEarlier) {
    Args a;
    for (int i = 0; i < Args::kCapacity; ++i) a.set(std::string(1, char('a' + i)), i);
    EXPECT_FALSE(a.overflowed());
    // The list is full at this point, so replacing a value must not need a free place.
    a.set("A", 100);  // same key, new value
    EXPECT_EQ(a.find("a")->number, 100);
    a.set("extra", 1);
    EXPECT_TRUE(a.overflowed());
    // The key that found no room is dropped and only the flag tells of it. The entries already
    // there stay.
    EXPECT_EQ(a.find("extra"), nullptr);
    EXPECT_EQ(a.size(), Args::kCapacity);
}

}  // namespace
