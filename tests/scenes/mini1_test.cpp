// The cake-matching game: a cake is taken only by the zone of its own flavour,
// the bar grows a sixteenth a cake and is full at sixteen, a wrong drop goes
// back to the cake's place on the moving belt, and the next button opens level 3.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/vec_text.h"
#include "core/game_manager.h"
#include "engine/keyed_tween.h"
#include "levels/level2/mini1.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

constexpr int kScene = 16;
// The cakes in the order they ride up the belt.
const char* const kBelt[16] = {"ch1", "b1", "r1", "y1", "b2", "ch2", "y2", "r2",
                               "r3",  "y3", "ch3", "b3", "y4", "r4", "b4", "ch4"};
struct Row {
    const char* prefix;
    const char* target;
    const char* zone;
    const char* line;
};
const Row kRows[4] = {
    {"ch", "choco", "ChocolateCollider", " Chocolate  And  Cake  Collision  "},
    {"b", "blue", "BlueCollider", " Blue   And  Cake  Collision  "},
    {"r", "straw", "RedCollider", " Red   And  Cake  Collision  "},
    {"y", "mango", "YellowCollider", " yellow   And  Cake  Collision  "},
};
const Row& rowOf(const std::string& cake) {
    for (const Row& r : kRows)
        if (cake.rfind(r.prefix, 0) == 0 && cake.size() == std::string(r.prefix).size() + 1) return r;
    return kRows[0];
}

class Mini1Test : public test::SceneTest {
protected:
    void SetUp() override { load(kScene); }

    mini1& script() { return *o("mini1").get<mini1>(); }
    float bar() { return o("bar").sprite().clip.h; }
    bool taken(const std::string& cake) { return o(cake).parent() == nullptr; }
    bool canDrag(const std::string& cake) {
        auto* d = o(cake).get<mini1_Drag1>();
        return d && d->started();
    }
    // Waits until the cake rides in the open part of the belt, clear of the machine and the hood.
    void waitInView(const std::string& cake) {
        ASSERT_TRUE(h.until([&] {
            float y = o(cake).position().y;
            return canDrag(cake) && y > -2.6f && y < 2.6f;
        }, 20)) << cake;
    }
    Vec3 above(const std::string& target) { return o(target).position() + Vec3{0, 0.5f, 0}; }
    // Picks the cake up and carries it onto `target`, then lets go.
    void carry(const std::string& cake, const std::string& target) {
        waitInView(cake);
        h.drag(cake, above(target));
    }
    int played(const std::string& type, const std::string& name) {
        int n = 0;
        for (auto& j : h.trace(type)) n += j["name"] == name && j["action"] == "play";
        return n;
    }
};

TEST_F(Mini1Test, OnlyTheZoneOfItsOwnFlavourTakesACake) {
    // Each cake is held over every other flavour's target, then brought to its own.
    for (const char* cake : {"ch1", "b1", "r1", "y1"}) {
        SCOPED_TRACE(cake);
        const Row& own = rowOf(cake);
        waitInView(cake);
        h.down(o(cake).position());
        EXPECT_EQ(o(cake).sprite().order, 200);
        for (const Row& r : kRows) {
            if (&r == &own) continue;
            h.move(above(r.target));
            h.frames(3);
            EXPECT_FALSE(taken(cake)) << "over " << r.zone;
            EXPECT_TRUE(o(cake).has<mini1_Drag1>());
            EXPECT_EQ(o(cake).tag, std::string(cake) == "ch1" ? "chocolate" : cake[0] == 'b' ? "blue" : cake[0] == 'r' ? "red" : "yellow");
        }
        h.move(above(own.target));
        EXPECT_TRUE(taken(cake));
        EXPECT_TRUE(h.logged(own.line));
        EXPECT_FALSE(o(cake).has<mini1_Drag1>());
        EXPECT_FALSE(o(cake).collider().enabled);
        EXPECT_EQ(o(cake).tag, "Untagged");
        EXPECT_EQ(o(cake).sprite().order, 11);
        h.up(above(own.target));
    }
    EXPECT_EQ(GameManager::Instance().LeftCount, 4);
    EXPECT_FLOAT_EQ(bar(), 4 * 0.0625f);
    // Every flavour cheers the same way, at its own target.
    EXPECT_EQ(played("sound", "tasksound2"), 4);
    EXPECT_EQ(played("particles", "Hit1"), 4);
    EXPECT_NEAR(o("Hit1").position().x, o("mango").position().x, 1e-4);
}

TEST_F(Mini1Test, ATakenCakeSlidesOntoItsTargetShrinkingAndSpinning) {
    waitInView("b1");
    Vec3 t = o("blue").position();
    h.down(o("b1").position());
    h.move(above("blue"));
    ASSERT_TRUE(taken("b1"));
    EXPECT_EQ(GameManager::Instance().DragNum, 1);
    // Set just above the target at once...
    EXPECT_NEAR(o("b1").position().x, t.x, 1e-4);
    EXPECT_NEAR(o("b1").position().y, t.y + 1, 1e-4);
    EXPECT_EQ(o("Arrow").sprite().color.a, 0);
    h.up(above("blue"));
    h.seconds(0.25);
    EXPECT_NEAR(o("b1").position().y, t.y + 1, 1e-4);  // the slide waits 0.3 s
    // ...then down onto it in 0.7 s, shrinking to 0.7, spinning to -1100 by 1.1 s.
    h.seconds(0.95);
    EXPECT_NEAR(o("b1").position().x, t.x, 1e-4);
    EXPECT_NEAR(o("b1").position().y, t.y - 0.45f, 1e-4);
    EXPECT_NEAR(o("b1").localScale.x, 0.7f, 1e-4);
    EXPECT_NEAR(o("b1").localScale.y, 0.7f, 1e-4);
    EXPECT_NEAR(o("b1").rotation().z, -1100, 1e-2);
    // It stays there while the belt runs on and starts over.
    h.seconds(16);
    EXPECT_NEAR(o("b1").position().y, t.y - 0.45f, 1e-4);
    EXPECT_EQ(h.faults(), 0);
}

TEST_F(Mini1Test, AWrongDropGoesBackToItsPlaceOnTheMovingBelt) {
    waitInView("r1");
    const Vec3 place = o("r1").localPosition;
    // Dropped on the wrong target, on the floor, back on the belt: each time it
    // rejoins the belt where it was, wherever the belt has got to meanwhile.
    for (const char* where : {"blue", "floor", "belt"}) {
        SCOPED_TRACE(where);
        Vec3 to = std::string(where) == "blue" ? above("blue") : std::string(where) == "floor" ? Vec3{2, -3.5f, 0} : Vec3{-5.5f, 0, 0};
        float gridBefore = o("Grid").position().y;
        h.down(o("r1").position());
        h.move(to);
        h.frames(40);  // the belt climbs about a unit and a half meanwhile
        EXPECT_NEAR(o("r1").position().y, to.y, 0.1f);  // held under the finger
        h.up(to);
        EXPECT_FALSE(taken("r1"));
        EXPECT_EQ(o("r1").parent(), &o("Grid"));
        h.slideHome();
        EXPECT_FALSE(taken("r1")) << "nothing takes it on its way home";
        EXPECT_EQ(o("r1").localPosition, place);
        EXPECT_GT(o("Grid").position().y, gridBefore + 1);
        EXPECT_NEAR(o("r1").position().y, o("Grid").position().y + place.y, 1e-4);
        EXPECT_EQ(o("r1").sprite().order, 20);
        EXPECT_EQ(o("Arrow").sprite().color.a, 0);
        EXPECT_TRUE(canDrag("r1"));
        EXPECT_TRUE(h.logged(" Up Pos " + vecText(place)));
        waitInView("r1");
    }
    EXPECT_TRUE(h.logged(" Down Pos " + vecText(place)));
    EXPECT_EQ(GameManager::Instance().LeftCount, 0);
    EXPECT_FLOAT_EQ(bar(), 0);
    // Still takeable afterwards.
    carry("r1", "straw");
    EXPECT_TRUE(taken("r1"));
}

TEST_F(Mini1Test, TheBarGrowsASixteenthACakeAndTheSixteenthWins) {
    EXPECT_FLOAT_EQ(bar(), 0);
    for (int i = 0; i < 15; ++i) {
        const std::string cake = kBelt[i];
        SCOPED_TRACE(cake);
        carry(cake, rowOf(cake).target);
        ASSERT_TRUE(taken(cake));
        EXPECT_FLOAT_EQ(bar(), (i + 1) * 0.0625f);  // 1/16 is exact in binary
        EXPECT_EQ(GameManager::Instance().LeftCount, i + 1);
        // The same cake cannot count twice: carried away and back, nothing changes.
        h.drag(cake, {-5.5f, 0, 0});
        h.drag(cake, above(rowOf(cake).target));
        EXPECT_FLOAT_EQ(bar(), (i + 1) * 0.0625f);
    }
    EXPECT_TRUE(script().pk);
    // The last one, step by step, to see the frame it is taken on.
    waitInView("ch4");
    Vec3 from = o("ch4").position();
    h.down(from);
    for (int i = 1; i <= 30 && !taken("ch4"); ++i) h.move(lerp(from, above("choco"), i / 30.f));
    ASSERT_TRUE(taken("ch4"));
    EXPECT_EQ(GameManager::Instance().LeftCount, 16);
    EXPECT_TRUE(script().pk);
    h.up(o("ch4").position());
    EXPECT_FLOAT_EQ(bar(), 1);
    // The win is noticed on the next frame, once; the ending follows 1 s later.
    EXPECT_FALSE(script().pk);
    EXPECT_EQ(GameManager::Instance().LeftCount, 0);
    const std::string message = " Next Button Comes in the Mini Game 1 ...... Matching Cakes ";
    h.seconds(0.9);
    EXPECT_FALSE(h.logged(message));
    h.seconds(0.2);
    EXPECT_TRUE(h.logged(message));
    h.seconds(2.2);
    EXPECT_NEAR(o("next").position().x, 4.085f, 1e-4);
    EXPECT_NEAR(o("next").position().y, -0.7f, 1e-4);
    EXPECT_EQ(played("sound", "goodsound"), 1);
    // The belt keeps running after the win.
    float y = o("Grid").position().y;
    h.seconds(0.5);
    EXPECT_NE(o("Grid").position().y, y);
    int messages = 0;
    for (auto& l : h.logLines()) messages += l == message;
    EXPECT_EQ(messages, 1);

    h.tap("next");
    h.frames(1);
    EXPECT_EQ(h.scenes().back(), 2);
    EXPECT_EQ(h.store().getInt("Level3Lock"), 1);
}

TEST_F(Mini1Test, TheBeltClimbsEvenlyAndStartsOverAfterFifteenSeconds) {
    // One continuous climb of 38 units in 15 s from rest, however often it is asked for.
    std::vector<float> ys;
    for (int i = 0; i < 16 * 60; ++i) {
        h.frames(1);
        ys.push_back(o("Grid").position().y);
    }
    int resets = 0;
    for (std::size_t i = 1; i < ys.size(); ++i) {
        float step = ys[i] - ys[i - 1];
        if (step < -30) {
            ++resets;
            EXPECT_NEAR(ys[i - 1], 38, 0.2f);
            continue;
        }
        EXPECT_GE(step, 0);
        EXPECT_LE(step, 38.f / 15 / 60 + 1e-3f);
    }
    EXPECT_EQ(resets, 1);
    // Mid-climb it moves at 38 / 15 units a second.
    EXPECT_NEAR(ys[8 * 60] - ys[7 * 60], 38.f / 15, 0.01f);
    // The next climb starts within a frame or two of the reset.
    EXPECT_GT(ys.back(), 1.5f);
    EXPECT_LT(h.world().keyed().count(o("Grid")), 40u);
}

TEST(Mini1Play, OpensLevelThreeOnlyWhenItIsLocked) {
    struct Case {
        int before, after;
    };
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{7, 7}, Case{-1, -1}}) {
        test::Harness run;
        ASSERT_TRUE(run.load(kScene));
        if (c.before) run.store().setInt("Level3Lock", c.before);
        run.frames(1);
        run.world().sendMessage(*run.obj("mini1"), "play");
        run.frames(1);
        EXPECT_EQ(run.store().getInt("Level3Lock"), c.after) << "was " << c.before;
        EXPECT_EQ(run.scenes().back(), 2);
    }
}

TEST(Mini1Names, CakesAndZonesKnowTheirFlavour) {
    int n = 0;
    ASSERT_NE(flavourOfCake("r3", &n), nullptr);
    EXPECT_STREQ(flavourOfCake("r3")->target, "straw");
    EXPECT_EQ(n, 3);
    EXPECT_STREQ(flavourOfCake("ch4")->zone, "ChocolateCollider");
    for (const char* bad : {"r5", "ch", "c1", "b0", "y12", "Grid"}) EXPECT_EQ(flavourOfCake(bad), nullptr) << bad;
    EXPECT_STREQ(flavourOfZone("YellowCollider")->tag, "yellow");
    EXPECT_EQ(flavourOfZone("choco"), nullptr);
    EXPECT_EQ(vecText({-5.5f, -6.25f, 0}), "(-5.5, -6.3, 0.0)");
    EXPECT_EQ(vecText({-0.04f, 0.05f, 1}), "(0.0, 0.1, 1.0)");
}

}  // namespace
}  // namespace sprinkle
