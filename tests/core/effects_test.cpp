// Hint and effect components on their own objects.
#include <gtest/gtest.h>

#include "core/drag.h"
#include "core/effects.h"
#include "engine/keyed_tween.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

using test::Harness;

// Drives the effect, drag and background components through a Harness, which supplies the world,
// the finger input, the log and the trace. A test builds its objects by hand, attaches the
// component, advances frames or seconds, and compares transforms, colours or logged lines with
// worked-out values. Many components do their first work on a frame after being attached, so a
// frame is often run before the first check or touch.
struct EffectsTest : ::testing::Test {
    Harness h;
    World& w = h.world();
    Object& sprite(const char* name, Vec3 at = {}) {
        Object& o = w.create(name);
        o.localPosition = at;
        o.add<Sprite>();
        return o;
    }
};

TEST_F(EffectsTest, ArrowBobsAboutWhereItStandsWhenTheBobStarts) {
    struct Case {
        const char* effect;
        Vec3 far;  // the other end of the bob
    };
    for (Case c : {Case{"DownArrowEffect", {0, -0.2f, 0}}, Case{"UpArrowEffect", {0, 0.2f, 0}},
                   Case{"LeftArrowEffect", {0.2f, 0, 0}}, Case{"RightArrowEffect", {-0.2f, 0, 0}}}) {
        Object& a = sprite(c.effect, {1, 1, 0});
        a.setPosition({4, 2, 0});  // moved just before the bob is attached
        w.attach(a, c.effect);
        // Half a second takes the bob to its far end and the next half brings it back:
        // DownArrowEffect goes from y 2 to 1.8 and returns to 2. A bob measured from the creation
        // point (1, 1) would fail here.
        h.seconds(0.5);
        EXPECT_NEAR(a.position().x, 4 + c.far.x, 0.02f) << c.effect;
        EXPECT_NEAR(a.position().y, 2 + c.far.y, 0.02f) << c.effect;
        h.seconds(0.5);
        EXPECT_NEAR(a.position().x, 4, 0.02f) << c.effect;
        EXPECT_NEAR(a.position().y, 2, 0.02f) << c.effect;
    }
}

TEST_F(EffectsTest, ButtonRocksUntilItsKeyedTweenIsRemovedToo) {
    Object& b = sprite("b");
    b.add<ButtonEffect>();
    h.frames(2);
    // +5 on its start frame, then towards -5 at 45 a second from the next frame on.
    EXPECT_NEAR(b.localRotation.z, 5 - 45.f / 60, 0.01f);
    // The component only starts the keyed tween, which belongs to the world and outlives it.
    // removeFrom works even with the component already gone: it ends the tween and sets the angle
    // back to 0.
    b.remove<ButtonEffect>();
    float z = b.localRotation.z;
    h.seconds(0.2f);
    EXPECT_NE(b.localRotation.z, z);  // the effect alone gone: still rocking
    ButtonEffect::removeFrom(b);
    h.seconds(0.2f);
    EXPECT_EQ(b.localRotation.z, 0);
    EXPECT_EQ(w.keyed().count(b), 0u);
}

TEST_F(EffectsTest, ScaleButtonPulseStopsWithOrWithoutItsScale) {
    Object& a = sprite("a");
    Object& b = sprite("b");
    a.add<ScaleBtnEffect>();
    b.add<ScaleBtnEffect>();
    h.seconds(0.3f);
    // The flag decides what happens to the scale: true puts it back to 1, false leaves it wherever
    // the pulse had got to.
    ScaleBtnEffect::removeFrom(a, true);
    ScaleBtnEffect::removeFrom(b, false);
    float kept = b.localScale.x;
    h.seconds(0.3f);
    EXPECT_EQ(a.localScale, (Vec3{1, 1, 1}));
    EXPECT_NE(kept, 1.f);
    EXPECT_EQ(b.localScale.x, kept);
}

TEST_F(EffectsTest, BlinkIsInvisibleOnItsFirstFrameAndReadyWaitsBeforeItShows) {
    Object& blink = sprite("blink");
    blink.sprite().color = {1, 1, 1, 1};
    blink.add<BlinkEffect>();
    Object& ready = sprite("ready");
    ready.sprite().color = {1, 1, 1, 0.5f};
    ready.add<ReadyEffect>();
    h.frames(1);
    EXPECT_EQ(blink.sprite().color.a, 0);
    EXPECT_EQ(ready.sprite().color.a, 0.5f);  // untouched for the first 0.2 s
    // With the frame already run this comes to just under 0.2 s, so the sprite is still at 0.5.
    // The next 0.05 s crosses that limit and shows it fully, and 0.2 s later it is hidden again.
    h.seconds(0.18f);
    EXPECT_EQ(ready.sprite().color.a, 0.5f);
    h.seconds(0.05f);
    EXPECT_EQ(ready.sprite().color.a, 1);
    h.seconds(0.2f);
    EXPECT_EQ(ready.sprite().color.a, 0);
    // Over a few seconds the blink is seen both ways.
    bool seen[2] = {false, false};
    for (int i = 0; i < 300; ++i) {
        h.frames(1);
        // The comparison serves as the index: slot 0 records a mostly transparent frame, slot 1 a
        // mostly opaque one.
        seen[blink.sprite().color.a > 0.5f] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(EffectsTest, ASecondMusicKeeperGoesWithItsObjectAndTheFirstStays) {
    Object& first = w.create("music");
    first.add<BgSoundController>();
    EXPECT_EQ(BgSoundController::Instance(), first.get<BgSoundController>());
    EXPECT_TRUE(first.surviveSceneLoads);
    Object& second = w.create("music");
    Object& child = w.create("note", &second);
    second.add<BgSoundController>();
    h.frames(1);
    EXPECT_EQ(w.findAny("note"), nullptr);  // the whole object went
    EXPECT_EQ(BgSoundController::Instance(), first.get<BgSoundController>());
    (void)child;
}

TEST_F(EffectsTest, ScrollingBackgroundRestoresTheOffsetItFound) {
    for (const char* n : {"collision", "partical1"}) w.create(n).add<ParticleSystem>();
    Object& bg = sprite("bg");
    bg.sprite().material = "sky";
    w.materialOffsets["sky"] = {0.25f, 0.75f};
    auto& s = bg.add<bgScrollling>();
    s.speed = 0.5f;
    h.frames(1);
    EXPECT_TRUE(w.findAny("collision")->particles().isPlaying());
    EXPECT_EQ(w.findAny("partical1")->particles().sortingOrder, 50);
    h.seconds(0.5);
    EXPECT_EQ(w.materialOffsets["sky"].y, 0);
    // The offset follows world time and wraps at 1, rather than adding to the 0.25 it found: at 3
    // s, 3 * 0.5 = 1.5 gives 0.5.
    EXPECT_NEAR(w.materialOffsets["sky"].x, std::fmod(w.time() * 0.5, 1.0), 0.02);
    EXPECT_EQ(h.logLines().back().rfind("X1 :", 0), 0u);
    bg.setActive(false);
    EXPECT_EQ(w.materialOffsets["sky"], (Vec2{0.25f, 0.75f}));
}

TEST_F(EffectsTest, CrackBurstsPlayOnceWhilePlayingAndEveryEnteringObjectGoes) {
    Object& area = w.create("area");
    area.add<BoxCollider>().trigger = true;
    area.add<CollisionScript>();
    for (int i = 1; i <= 2; ++i) w.create("crackParticle" + std::to_string(i)).add<ParticleSystem>().settings.burst = 5;
    // Returns true when no object of that name is left after two frames. The same name can
    // therefore be used again, since the earlier one has gone.
    auto enter = [&](const char* name) {
        Object& o = w.create(name);
        o.localPosition = {0, 0, 0};
        o.add<BoxCollider>();
        h.frames(2);
        return w.findAny(name) == nullptr;
    };
    EXPECT_TRUE(enter("crack1"));
    EXPECT_TRUE(h.logged("Trigger area"));
    EXPECT_TRUE(h.logged("Trigger crack1"));
    EXPECT_TRUE(h.logged("crack1*******"));
    EXPECT_TRUE(enter("crack1"));  // still playing: not started again
    EXPECT_EQ(h.trace("particles").size(), 2u);
    EXPECT_TRUE(enter("spoon"));
    EXPECT_EQ(h.trace("particles").size(), 2u);
}

TEST_F(EffectsTest, RotatingWithTheFingerKeepsTheGrabAngle) {
    Object& knob = sprite("knob", {1, 0, 0});
    knob.localRotation.z = 30;
    knob.add<BoxCollider>().size = {2, 2};
    knob.add<RotateAxix>();
    h.frames(1);
    // The finger lands at 45 degrees from the centre (1, 0) while the knob stands at 30. A press
    // without movement must not make it jump to the finger's angle.
    h.down({1.5f, 0.5f, 0});
    h.up({1.5f, 0.5f, 0});
    EXPECT_NEAR(knob.localRotation.z, 30, 1e-3);
    EXPECT_TRUE(h.logged("123"));
    // A quarter turn of the finger about the centre turns the knob a quarter.
    h.down({2, 0, 0});
    h.move({1, 1, 0});
    h.frames(1);
    EXPECT_NEAR(knob.localRotation.z, 120, 0.5);
    h.up({1, 1, 0});
}

TEST_F(EffectsTest, FreeDragStaysWhereItIsLetGo) {
    Object& o = sprite("o", {0, 0, 0});
    o.add<BoxCollider>();
    o.add<DragMixIngredients>();
    h.frames(1);
    // The grab point is (0.2, 0.1) off the centre and that offset is kept, so letting go at (3.2,
    // 2.1) leaves the object at (3, 2).
    h.down({0.2f, 0.1f, 0});
    h.move({3.2f, 2.1f, 0});
    h.frames(1);
    h.up({3.2f, 2.1f, 0});
    EXPECT_NEAR(o.position().x, 3, 1e-4);
    EXPECT_NEAR(o.position().y, 2, 1e-4);
}

TEST_F(EffectsTest, SpinsRunTheirWayAtTheirSpeed) {
    Object& loop = sprite("loop");
    loop.add<LoopRotate>();
    Object& slow = sprite("slow");
    slow.add<Rotation>();
    h.seconds(2);
    EXPECT_NEAR(loop.localRotation.z, -90, 2);  // 45 degrees a second, clockwise
    // It starts from 5 and turns 20 degrees a second clockwise, so two seconds end near -35.
    EXPECT_NEAR(slow.localRotation.z, 5 - 40, 2);
    EXPECT_EQ(h.faults(), 0);
}

}  // namespace
}  // namespace sprinkle
