// Packing: twelve cakes into three boxes, four to a box, one cake at a time;
// the drop line, where the hint points, the timing of a cake into its slot,
// and the chain of boxes that ends in the next button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "levels/level2/scene99.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

using Strings = std::vector<std::string>;

constexpr int kScene = 14;
const Vec3 kWaiting{-2.65f, -1.85f, 0};
const Vec3 kPacking{2.33f, -1.31f, 0};
const Vec3 kOut{10, -1.31f, 0};

::testing::AssertionResult near(Vec3 p, Vec3 want, float tol = 1e-3f) {
    if (std::abs(p.x - want.x) < tol && std::abs(p.y - want.y) < tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << p.x << ", " << p.y << "), want (" << want.x << ", " << want.y << ")";
}

std::string cakeOf(int box, int n) { return scene99::prefixOf(box) + std::to_string(n); }

class Scene99Test : public test::SceneTest {
protected:
    void SetUp() override { load(kScene); }

    scene99& script() { return *o("scene99").get<scene99>(); }
    float alpha(const std::string& name) { return o(name).sprite().color.a; }
    bool canDrag(const std::string& name) {
        auto* d = o(name).get<s9_Drag1>();
        return d && d->started();
    }
    // Every object a child could drag right now.
    Strings draggable() {
        Strings out;
        for (auto& up : h.world().objects())
            if (up->has<s9_Drag1>()) out.push_back(up->name);
        return out;
    }
    void waitFor(const std::string& cake) { ASSERT_TRUE(h.until([&] { return canDrag(cake); }, 8)) << cake; }
    // Pulls the waiting cake a little to the right and lets go once it is taken.
    void pack(const std::string& cake) {
        waitFor(cake);
        h.drag(cake, kPacking);
    }
    // The scene the game switched to last.
    int sceneAsked() {
        auto scenes = h.scenes();
        return scenes.empty() ? -1 : scenes.back();
    }
};

TEST_F(Scene99Test, ThreeBoxesTakeFourCakesEachAndTheChainEnds) {
    // Nothing moves before the first box; no cake can be dragged.
    h.seconds(0.4);
    EXPECT_TRUE(draggable().empty());
    EXPECT_EQ(script().counter, 0);

    Strings expected;
    for (int box = 1; box <= 3; ++box) {
        SCOPED_TRACE("box " + std::to_string(box));
        const std::string b = "box" + std::to_string(box);
        ASSERT_TRUE(h.until([&] { return near(o(b).position(), kPacking); }, 8));
        EXPECT_EQ(script().counter, box);
        for (int n = 1; n <= 4; ++n) {
            const std::string c = cakeOf(box, n);
            waitFor(c);
            EXPECT_EQ(draggable(), Strings{c});  // one cake at a time
            EXPECT_TRUE(near(o(c).position(), kWaiting));
            EXPECT_EQ(alpha("Arrow1"), 1);
            EXPECT_EQ(GameManager::Instance().Counter1, n);
            h.drag(c, kPacking);
            EXPECT_TRUE(draggable().empty());
            ASSERT_TRUE(h.until([&] { return o(c).parent() == &o(b); }, 3));
            EXPECT_TRUE(near(o(c).position(), scene99::slotOf(box, n)));
            EXPECT_NEAR(o(c).localScale.x, 0.38f, 1e-6);
            EXPECT_NEAR(o(c).localScale.y, 0.38f, 1e-6);
            EXPECT_EQ(o(c).sprite().order, 20);
            static const char* const kLines[] = {"Cake ", "Cake1 ", "Cake2 "};
            expected.push_back(kLines[box - 1] + std::to_string(n) + " debug");
        }
        // The full box leaves with its four cakes.
        ASSERT_TRUE(h.until([&] { return near(o(b).position(), kOut); }, 4));
        for (int n = 1; n <= 4; ++n) EXPECT_TRUE(near(o(cakeOf(box, n)).position(), scene99::slotOf(box, n) + (kOut - kPacking)));
        EXPECT_EQ(o(b).children().size(), 5u);  // its front and four cakes
    }

    Strings lines = h.logLines();
    EXPECT_EQ(lines.size(), 12u);
    lines.resize(std::min<std::size_t>(lines.size(), 12));
    EXPECT_EQ(lines, expected);

    // After the third box: the ending, with both counters back at 0.
    ASSERT_TRUE(h.until([&] { return h.logged(" Next Button Comes in the scene 9 .... Packing in Boxes"); }, 5));
    EXPECT_EQ(script().counter, 0);
    EXPECT_EQ(script().counter1, 0);
    EXPECT_EQ(GameManager::Instance().Counter, 0);
    EXPECT_EQ(GameManager::Instance().Counter1, 0);
    h.seconds(2.2);
    EXPECT_TRUE(near(o("next").position(), Vec3{4, -2.5f, 0}));
    EXPECT_EQ(h.trace("sound").back()["name"], "goodsound");
    EXPECT_TRUE(draggable().empty());
    EXPECT_EQ(sceneAsked(), kScene);

    h.tap("next");
    h.frames(1);
    EXPECT_EQ(sceneAsked(), 16);
}

TEST_F(Scene99Test, TheDropLineIsStrictAndAShortDropGoesBackToTheStand) {
    waitFor("cake1");
    // Exactly on the line, and far up or down past the area: not taken.
    const std::vector<Vec3> misses = {{-1.35f, -1.85f, 0}, {-4, -1.85f, 0}, {0, 3.15f, 0}, {0, -4.5f, 0}, {6.5f, -1.85f, 0}};
    for (Vec3 m : misses) {
        SCOPED_TRACE(m.x);
        // Straight there without crossing the area on the way.
        h.down(o("cake1").position());
        h.move(m);
        h.frames(2);
        EXPECT_EQ(o("cake1").sprite().order, 100);
        EXPECT_EQ(alpha("Arrow1"), 0);
        EXPECT_EQ(alpha("Arrow"), 1);
        h.up(m);
        EXPECT_EQ(o("cake1").sprite().order, 20);
        EXPECT_EQ(alpha("Arrow1"), 1);
        EXPECT_EQ(alpha("Arrow"), 0);
        h.slideHome();
        EXPECT_TRUE(near(o("cake1").position(), kWaiting));
        EXPECT_TRUE(canDrag("cake1"));
        EXPECT_NEAR(o("cake1").localScale.x, 1, 1e-6);
    }
    EXPECT_TRUE(h.logLines().empty());

    // A hair past the line is enough.
    h.down(o("cake1").position());
    h.move({-1.34f, -1.85f, 0});
    EXPECT_FALSE(o("cake1").has<s9_Drag1>());
    EXPECT_EQ(h.logLines(), Strings{"Cake 1 debug"});
    EXPECT_EQ(alpha("Arrow1"), 0);
    EXPECT_EQ(alpha("Arrow"), 0);
    h.up({-1.34f, -1.85f, 0});
    // Let go after it was taken: it does not go back.
    EXPECT_FALSE(near(o("cake1").position(), kWaiting));
}

TEST_F(Scene99Test, TheHintPointsOverTheBoxBeingFilled) {
    for (int box = 1; box <= 2; ++box)
        for (int n = 1; n <= 4; ++n) {
            const std::string c = cakeOf(box, n);
            SCOPED_TRACE(c);
            waitFor(c);
            h.down(o(c).position());
            Vec3 b = o("box" + std::to_string(box)).position();
            EXPECT_TRUE(near(b, kPacking));
            EXPECT_TRUE(near(o("Arrow").position(), Vec3{b.x, b.y + 0.5f, 0}, 0.25f));
            EXPECT_EQ(alpha("Arrow"), 1);
            h.move(kPacking);
            h.up(kPacking);
        }
}

TEST_F(Scene99Test, ATakenCakeShrinksAtOnceAndSettlesAfterOneAndThreeQuarterSeconds) {
    waitFor("cake1");
    h.down(o("cake1").position());
    h.move({0, -1.85f, 0});
    // Shrunk and shown over the box on the frame it is taken.
    EXPECT_TRUE(near(o("cake1").position(), Vec3{2.32f, 0.98f, 0}));
    EXPECT_NEAR(o("cake1").localScale.x, 0.38f, 1e-6);
    h.up({0, -1.85f, 0});
    h.seconds(0.2);
    EXPECT_TRUE(near(o("cake1").position(), Vec3{2.32f, 0.98f, 0}));  // the 0.25 s pause
    h.seconds(1.45);
    EXPECT_EQ(o("cake1").parent(), nullptr);
    EXPECT_FALSE(near(o("cake1").position(), scene99::slotOf(1, 1)));
    h.seconds(0.12);
    EXPECT_EQ(o("cake1").parent(), &o("box1"));
    EXPECT_TRUE(near(o("cake1").position(), Vec3{1.25f, -2.35f, 0}));
    EXPECT_EQ(h.trace("sound").back()["name"], "niceworksound");
    bool burst = false;
    for (auto& j : h.trace("particles")) burst |= j["name"] == "Hit2" && j["action"] == "play";
    EXPECT_TRUE(burst);

    // The next cake starts its hop 0.25 s later.
    Vec3 start = o("cake2").position();
    h.seconds(0.15);
    EXPECT_TRUE(near(o("cake2").position(), start));
    h.seconds(0.1);
    EXPECT_FALSE(near(o("cake2").position(), start));
}

TEST(Scene99Slots, SlotsAndPrefixes) {
    EXPECT_EQ(scene99::prefixOf(1), "cake");
    EXPECT_EQ(scene99::prefixOf(2), "cake1");
    EXPECT_EQ(scene99::prefixOf(3), "cake2");
    const float xs[3][4] = {{1.25f, 2.039f, 2.849f, 3.63f}, {1.23f, 2.039f, 2.849f, 3.63f}, {1.23f, 2.039f, 2.849f, 3.63f}};
    for (int b = 1; b <= 3; ++b)
        for (int n = 1; n <= 4; ++n) {
            EXPECT_FLOAT_EQ(scene99::slotOf(b, n).x, xs[b - 1][n - 1]);
            EXPECT_FLOAT_EQ(scene99::slotOf(b, n).y, -2.35f);
        }
    int g = -1, n = -1;
    EXPECT_TRUE(s9_Drag1::cakeName("cake13", g, n));
    EXPECT_EQ(g, 1);
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(s9_Drag1::cakeName("cake5", g, n));
    EXPECT_FALSE(s9_Drag1::cakeName("cake", g, n));
}

}  // namespace
}  // namespace sprinkle
