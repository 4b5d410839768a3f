// The tap scene: eight boxes, the machine dragged onto each to fill it from
// left to right in 2 s, and the next button that opens level 4.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "levels/level3/scene12.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

constexpr int kScene = 15;
const Vec3 kRest{2.82f, -2.03f, 1};
const Vec3 kBoxSpot{-2.109f, -1.756f, 0};
const Vec3 kSnap{-2.716f, -0.2014f, 0};

::testing::AssertionResult at(Vec3 p, Vec3 want, float tol = 1e-4f) {
    if ((p - want).length() < tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << p.x << ", " << p.y << ", " << p.z << "), want (" << want.x << ", "
                                         << want.y << ", " << want.z << ")";
}

class Scene12Test : public test::SceneTest {
protected:
    void SetUp() override {
        prepare();
        load(kScene);
    }
    virtual void prepare() {}

    scene12& script() { return *o("scene12").get<scene12>(); }
    bool waiting() {
        auto* d = o("machine").get<s12_Drag1>();
        return d && d->started();
    }
    void waitForBox(int n) {
        ASSERT_TRUE(h.until([&] { return waiting(); }, 10)) << "box " << n;
        ASSERT_EQ(GameManager::Instance().Counter, n);
    }
    float fill(int n) { return o("tap" + std::to_string(n)).sprite().clip.w; }
    int order() { return o("machine").sprite().order; }
    float alpha(const std::string& name) { return o(name).sprite().color.a; }
    int taken() {
        int n = 0;
        for (auto& l : h.logLines()) n += l == "Machine  debug";
        return n;
    }
    // Takes the machine to a point by a way round the drop zone (over it or
    // under it), so that only the last point can be inside; holds, lets go.
    void machineTo(Vec3 p) {
        Vec3 q = o("machine").position();
        const float side = p.y < -1 ? -4.2f : 2.5f;
        h.down(q);
        for (Vec3 r : {Vec3{q.x, side, 0}, Vec3{p.x, side, 0}, p}) {
            for (int i = 1; i <= 8; ++i) h.move(lerp(q, r, i / 8.f));
            q = r;
        }
        h.frames(3);
        h.up(p);
    }
    void fillBox(int n) {
        waitForBox(n);
        h.drag("machine", {-2.1f, -0.3f, 0});
        ASSERT_FALSE(o("machine").has<s12_Drag1>()) << "box " << n;
    }
    // Every box in turn, then the next button once it has come in.
    void playToTheEnd() {
        for (int n = 1; n <= scene12::kBoxes; ++n) fillBox(n);
        ASSERT_TRUE(h.until([&] { return h.logged(" Next Button Comes in The Scene 12 ... Tap wala "); }, 30));
        h.seconds(2.2);
        h.tap("next");
        h.frames(2);
    }
};

TEST_F(Scene12Test, EightBoxesComeInTurnAndEachIsFilledInTwoSeconds) {
    h.frames(1);
    EXPECT_EQ(GameManager::Instance().Counter, 0);
    for (int n = 1; n <= scene12::kBoxes; ++n) {
        waitForBox(n);
        EXPECT_TRUE(at(o("boxa" + std::to_string(n)).position(), kBoxSpot)) << "box " << n;
        EXPECT_TRUE(at(o("machine").position(), kRest)) << "box " << n;
        EXPECT_EQ(alpha("Arrow1"), 1);
        // Boxes still to come wait out of view, and nothing fills before its turn.
        for (int m = n + 1; m <= scene12::kBoxes; ++m) EXPECT_GT(o("boxa" + std::to_string(m)).position().y, 5.5f);
        EXPECT_EQ(fill(n), 0);
        h.down(kRest);
        h.frames(2);
        EXPECT_EQ(fill(n), 0);  // held, not yet in the zone
        h.move({-2.1f, -0.3f, 0});
        ASSERT_EQ(taken(), n);
        double from = h.world().time();
        EXPECT_TRUE(at(o("machine").localPosition, kSnap, 0.02f));
        h.seconds(1);
        EXPECT_NEAR(fill(n), 0.5f, 0.02f) << "box " << n;
        // The machine glides at the same pace as the fill.
        EXPECT_NEAR(o("machine").position().x, (kSnap.x + -0.15f) / 2, 0.05f);
        h.until([&] { return fill(n) > 1; }, 1.5);
        EXPECT_NEAR(h.world().time() - from, 2.0, 1.5 * test::Harness::kDt) << "box " << n;
        float done = fill(n);
        EXPECT_LE(done, 1 + 0.5f * test::Harness::kDt + 1e-5f);
        h.frames(2);
        EXPECT_FALSE(script().isOk);
        h.up({-0.15f, -0.2f, 0});
        h.seconds(3);
        EXPECT_EQ(fill(n), done);  // it stays full and is never touched again
    }
    ASSERT_TRUE(h.until([&] { return at(o("machine").position(), Vec3{10.82f, -2.03f, 1}); }, 5));
    EXPECT_EQ(GameManager::Instance().Counter, 0);
    EXPECT_EQ(script().counter, 0);
    for (int n = 1; n <= scene12::kBoxes; ++n) {
        EXPECT_GT(fill(n), 1) << "box " << n;
        EXPECT_TRUE(at(o("boxa" + std::to_string(n)).position(), Vec3{-12.109f, -1.756f, 0})) << "box " << n;
    }
}

// The drop zone is the same for every box: -4.6 < x < 0.36, -3.25 < y < 0.93.
struct ZoneCase {
    Vec3 to;
    bool taken;
};
void PrintTo(const ZoneCase& c, std::ostream* os) {
    *os << "(" << c.to.x << ", " << c.to.y << ") " << (c.taken ? "taken" : "not taken");
}
class DropZone : public Scene12Test, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(DropZone, TheMachineIsTakenOnlyStrictlyInsideIt) {
    const ZoneCase& c = GetParam();
    waitForBox(1);
    machineTo(c.to);
    EXPECT_EQ(taken(), c.taken ? 1 : 0);
    EXPECT_EQ(order(), 30);
    if (c.taken) {
        EXPECT_FALSE(o("machine").has<s12_Drag1>());
        EXPECT_TRUE(script().isOk);
    } else {
        // Back at its rest spot, z included, as it was before the press.
        h.slideHome();
        EXPECT_TRUE(waiting());
        EXPECT_TRUE(at(o("machine").position(), kRest));
        EXPECT_EQ(alpha("Arrow"), 0);
        EXPECT_EQ(alpha("Arrow1"), 1);
        EXPECT_EQ(fill(1), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, DropZone,
                         ::testing::Values(ZoneCase{{-4.59f, -1, 0}, true}, ZoneCase{{-4.61f, -1, 0}, false},
                                           ZoneCase{{0.35f, -1, 0}, true}, ZoneCase{{0.37f, -1, 0}, false},
                                           ZoneCase{{-2, 0.92f, 0}, true}, ZoneCase{{-2, 0.94f, 0}, false},
                                           ZoneCase{{-2, -3.24f, 0}, true}, ZoneCase{{-2, -3.26f, 0}, false},
                                           ZoneCase{{5, 3, 0}, false}, ZoneCase{{-7, -4, 0}, false}));

TEST_F(Scene12Test, WhileHeldTheArrowStandsTwoAboveTheBoxOnTurn) {
    for (int n = 1; n <= 2; ++n) {
        waitForBox(n);
        h.down(kRest);
        EXPECT_EQ(order(), 60);
        EXPECT_EQ(alpha("Arrow1"), 0);
        EXPECT_EQ(alpha("Arrow"), 1);
        Vec3 b = o("boxa" + std::to_string(n)).position();
        // It bobs down by up to 0.2 from there.
        EXPECT_NEAR(o("Arrow").position().x, b.x, 1e-4f);
        EXPECT_NEAR(o("Arrow").position().y, b.y + 2, 0.21f);
        EXPECT_GE(o("Arrow").position().y, b.y + 2 - 0.21f);
        h.move({-2.1f, -0.3f, 0});
        EXPECT_EQ(alpha("Arrow"), 0);
        h.up({-2.1f, -0.3f, 0});
    }
}

TEST_F(Scene12Test, AFillThatIsAlreadyFullIsLeftAlone) {
    waitForBox(1);
    o("tap1").sprite().clip = {0, 0, 1.2f, 1};
    h.drag("machine", {-2.1f, -0.3f, 0});
    ASSERT_EQ(taken(), 1);
    h.seconds(2.5);
    EXPECT_EQ(fill(1), 1.2f);
    EXPECT_FALSE(script().isOk);
    // The next box fills as usual.
    waitForBox(2);
    h.drag("machine", {-2.1f, -0.3f, 0});
    h.seconds(2.1);
    EXPECT_GT(fill(2), 1);
}

// The next button opens level 4 only if it is locked (0 or missing); any other
// value stays; then the level selection comes, not a scene of level 4.
class Unlock : public Scene12Test, public ::testing::WithParamInterface<std::optional<int>> {
protected:
    void prepare() override {
        if (GetParam()) h.store().setInt("Level4Lock", *GetParam());
    }
};

TEST_P(Unlock, TheNextButtonOpensLevelFourOnlyIfLockedAndReturnsToTheSelection) {
    playToTheEnd();
    auto b = GetParam();
    EXPECT_EQ(h.store().getInt("Level4Lock"), !b || *b == 0 ? 1 : *b);
    EXPECT_EQ(h.scenes().back(), 2);
    EXPECT_EQ(GameManager::Instance().Counter, 0);
    bool cheer = false;
    for (auto& j : h.trace("sound")) cheer |= j["name"] == "wellsound" && j["action"] == "play";
    EXPECT_TRUE(cheer);
}

INSTANTIATE_TEST_SUITE_P(Before, Unlock, ::testing::Values(std::nullopt, 0, 1, 2, -1));

}  // namespace
}  // namespace sprinkle
