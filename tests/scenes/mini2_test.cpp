// The wafer-cutting mini-game: the knife hops in, is dragged onto the wafer on
// turn, snaps there and cuts it; five wafers, then the knife leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_manager.h"
#include "levels/level3/mini2.h"
#include "core/scene_list.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

constexpr int kScene = 11;
const Vec3 kRest{3.9f, -1.6f, 0};

::testing::AssertionResult at(Vec3 p, Vec3 want, float tol = 1e-4f) {
    if ((p - want).length() < tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << p.x << ", " << p.y << ", " << p.z << "), want (" << want.x << ", "
                                         << want.y << ", " << want.z << ")";
}

class Mini2Test : public test::SceneTest {
protected:
    void SetUp() override { load(kScene); }

    std::string shape(int n) { return "shape" + std::to_string(n); }
    bool waiting() {
        auto* d = o("moving").get<mini2_Drag1>();
        return d && d->started();
    }
    // Until the knife rests and can be dragged for wafer n; the time it became draggable.
    double waitForTurn(int n) {
        double since = -1;
        EXPECT_TRUE(h.until([&] { return alpha("Arrow1") == 1; }, 20)) << "turn " << n;
        since = h.world().time();
        EXPECT_TRUE(h.until([&] { return waiting(); }, 1)) << "turn " << n;
        EXPECT_EQ(GameManager::Instance().Counter, n);
        return since;
    }
    // When the knife's trigger last reported a contact.
    double contactTime() {
        double t = -1;
        for (auto& j : h.trace("log"))
            if (j["text"] == " On Trigger Enter ") t = j["t"];
        return t;
    }
    int knifeOrder() { return o("knife").sprite().order; }
    float alpha(const std::string& name) { return o(name).sprite().color.a; }
    std::vector<int> collidersOn() {
        std::vector<int> on;
        for (int i = 1; i <= mini2::kShapes; ++i)
            if (o(shape(i)).collider().enabled) on.push_back(i);
        return on;
    }
    int contacts() {
        int n = 0;
        for (auto& l : h.logLines()) n += l == " On Trigger Enter ";
        return n;
    }
    // Holds the knife's bolster over a point for a few frames; releases if asked.
    void knifeTo(Vec3 p, bool release = true) { h.drag("moving", p, 12, 4, release); }
    // Brings the blade down onto one spot from above the wafers, touching nothing
    // else on the way, holds it there and lets go.
    void bladeOnto(float x) {
        const float up = 2.5f, bolster = x + 0.7f;  // the blade's middle is 0.7 left of the bolster
        Vec3 p = o("moving").position();
        h.down(p);
        // Off to the right first: straight up from the rest spot the blade's tip
        // would brush the fifth wafer.
        for (Vec3 q : {Vec3{p.x + 1, p.y, 0}, Vec3{p.x + 1, up, 0}, Vec3{bolster, up, 0}, Vec3{bolster, -0.32f, 0}}) {
            for (int i = 1; i <= 8; ++i) h.move(lerp(p, q, i / 8.f));
            p = q;
        }
        h.frames(4);
        h.up(p);
        h.slideHome();
    }
};

TEST_F(Mini2Test, TheKnifeHopsToItsRestSpotAndWaitsForTheFirstWafer) {
    h.frames(1);
    EXPECT_FALSE(o("knife").animator().enabled);
    EXPECT_EQ(collidersOn(), std::vector<int>{});
    EXPECT_EQ(GameManager::Instance().Counter, 0);
    EXPECT_EQ(alpha("Arrow1"), 0);
    h.seconds(0.5);
    EXPECT_EQ(GameManager::Instance().Counter, 1);
    EXPECT_FALSE(o("moving").has<mini2_Drag1>());  // not while it hops
    waitForTurn(1);
    EXPECT_TRUE(at(o("moving").position(), kRest));
    EXPECT_EQ(alpha("Arrow1"), 1);
    EXPECT_EQ(collidersOn(), std::vector<int>{1});
    // Nothing at rest touches the knife's trigger: the animator is still off.
    EXPECT_FALSE(o("knife").animator().enabled);
    EXPECT_EQ(contacts(), 0);
}

TEST_F(Mini2Test, AReleaseBeforeAnyContactPutsTheKnifeBackAndItCanBeTriedAgain) {
    waitForTurn(1);
    h.down(kRest);
    EXPECT_EQ(knifeOrder(), 100);
    EXPECT_EQ(alpha("Arrow1"), 0);
    EXPECT_EQ(alpha("Arrow"), 1);
    Vec3 s = o(shape(1)).position();
    EXPECT_TRUE(at(o("Arrow").position(), Vec3{s.x, s.y + 0.5f, 0}, 0.25f));  // it bobs 0.2 below that
    h.move({1, 2.5f, 0});  // above every wafer
    h.frames(3);
    EXPECT_TRUE(at(o("moving").position(), Vec3{1, 2.5f, 0}));
    h.up({1, 2.5f, 0});
    EXPECT_EQ(knifeOrder(), 10);
    h.slideHome();
    EXPECT_TRUE(at(o("moving").position(), kRest));
    EXPECT_EQ(alpha("Arrow"), 0);
    EXPECT_EQ(alpha("Arrow1"), 1);
    EXPECT_TRUE(waiting());
    h.down(kRest);
    EXPECT_EQ(knifeOrder(), 100);
    h.up(kRest);
}

// Every turn: the wafers still to come (and the place where the cut ones stood)
// do nothing, the wafer on turn is cut at once, before the finger lifts.
TEST_F(Mini2Test, TheKnifeIsTakenOnlyByTheWaferOnTurn) {
    const float xs[] = {-3.1f, -1.8f, -0.5f, 0.8f, 2.1f};
    for (int n = 1; n <= mini2::kShapes; ++n) {
        waitForTurn(n);
        for (int m = 1; m <= mini2::kShapes; ++m) {
            if (m == n) continue;
            bladeOnto(xs[m - 1]);
            EXPECT_TRUE(waiting()) << "wafer " << m << " on turn " << n;
            EXPECT_TRUE(at(o("moving").position(), kRest)) << "wafer " << m << " on turn " << n;
        }
        EXPECT_EQ(collidersOn(), std::vector<int>{n});
        int before = contacts();
        Vec3 target = o(shape(n)).position();
        knifeTo(target, false);
        EXPECT_EQ(contacts(), before + 1);
        EXPECT_FALSE(o("moving").has<mini2_Drag1>());
        EXPECT_TRUE(at(o("moving").localPosition, mini2::snapPosition(n)));
        // Still held: the knife no longer follows the finger.
        h.move({0, 3, 0});
        h.frames(2);
        EXPECT_TRUE(at(o("moving").localPosition, mini2::snapPosition(n)));
        h.up({0, 3, 0});
        EXPECT_TRUE(at(o("moving").localPosition, mini2::snapPosition(n)));
        EXPECT_EQ(collidersOn(), std::vector<int>{});
        EXPECT_TRUE(o("knife").animator().enabled);
        EXPECT_EQ(o("knife").animator().state, "ShapeAnimation" + std::to_string(n));
        EXPECT_EQ(alpha("Arrow"), 0);
        EXPECT_EQ(alpha("Arrow1"), 0);
        EXPECT_EQ(o(shape(n)).spriteAnimator().current, "Cut");
    }
}

TEST_F(Mini2Test, EachWaferLeavesAfterItsCuttingTimeAndTheKnifeComesBack) {
    const float cut[] = {10, 10, 12.5f, 14, 15};
    for (int n = 1; n <= mini2::kShapes; ++n) {
        waitForTurn(n);
        Vec3 stood = o(shape(n)).position();
        knifeTo(stood);
        double contact = contactTime();
        // Still in its place just before its time, on its way just after.
        h.until([&] { return h.world().time() >= contact + cut[n - 1] - 0.1; }, 20);
        EXPECT_TRUE(at(o(shape(n)).position(), stood)) << "wafer " << n;
        EXPECT_EQ(o(shape(n)).sprite().picture, "m2_shape" + std::to_string(n) + "_split");  // cut through
        h.seconds(0.2);
        EXPECT_LT(o(shape(n)).position().x, stood.x) << "wafer " << n;
        h.seconds(1);
        EXPECT_TRUE(at(o(shape(n)).position(), Vec3{-8, -0.32f, 0})) << "wafer " << n;
        if (n < mini2::kShapes) {
            // 1.2 s later the knife hops home and the next wafer is on.
            h.seconds(1.0);
            EXPECT_FALSE(waiting());
            EXPECT_TRUE(at(o("moving").localPosition, mini2::snapPosition(n)));
        }
    }
    ASSERT_TRUE(h.until([&] { return GameManager::Instance().Counter == 0 && at(o("moving").position(), Vec3{8, -1.6f, 0}); }, 6));
    EXPECT_EQ(o("mini2").get<mini2>()->counter, 0);
    EXPECT_FALSE(waiting());
}

// 0.5 s, then per wafer the 0.75 s hop, its cutting time, the 1 s slide and
// 1.2 s: 79.15 s to the next button besides the time spent dragging.
TEST_F(Mini2Test, TheNextButtonComesAfterTheScriptedTimePlusTheDragsAndLeadsToTheTapScene) {
    double dragging = 0;
    for (int n = 1; n <= mini2::kShapes; ++n) {
        double from = waitForTurn(n);
        knifeTo(o(shape(n)).position());
        dragging += contactTime() - from;
    }
    ASSERT_TRUE(h.until([&] { return h.logged(" Next Button Comes in the Mini2 .... Cutting the Waffers "); }, 90));
    double next1 = -1;
    h.until([&] {
        for (auto& j : h.trace("sound"))
            if (j["name"] == "nicesound" && j["action"] == "play") next1 = j["t"];
        return next1 >= 0;
    }, 3);
    // Each chained step may land up to a frame late.
    EXPECT_NEAR(next1 - dragging, 79.15, 0.5);
    EXPECT_EQ(GameManager::Instance().Counter, 0);
    bool burst = false;
    for (auto& j : h.trace("particles")) burst |= j["name"] == "spiral10" && j["action"] == "play";
    EXPECT_TRUE(burst);
    h.seconds(1.2);
    EXPECT_TRUE(at(o("next").position(), Vec3{4.05f, -2.2f, o("next").position().z}, 1e-3f));
    h.tap("next");
    h.frames(2);
    EXPECT_EQ(h.scenes().back(), SceneList::kScene12);
    EXPECT_EQ(h.world().sceneName, "scene12");
}

// Whatever enters the knife's trigger switches its animator on; only a wafer
// is cut, and a KnifeCollider on some other object never cuts.
TEST_F(Mini2Test, AnyContactWakesTheAnimatorButOnlyAWaferIsCut) {
    waitForTurn(1);
    Object& stray = h.world().create("spoon");
    stray.add<BoxCollider>().size = {0.5f, 0.5f};
    stray.localPosition = o("KnifeCollider").position();
    h.frames(2);
    EXPECT_TRUE(o("knife").animator().enabled);
    EXPECT_EQ(contacts(), 1);
    EXPECT_TRUE(waiting());
    EXPECT_EQ(o("knife").animator().state, "");

    // A second trigger that is not named "KnifeCollider" touching wafer 1.
    Object& fake = h.world().create("otherTrigger");
    BoxCollider& c = fake.add<BoxCollider>();
    c.trigger = true;
    fake.add<KnifeCollider>();
    fake.localPosition = o(shape(1)).position();
    h.frames(2);
    EXPECT_EQ(contacts(), 1);
    EXPECT_TRUE(waiting());
    EXPECT_TRUE(o(shape(1)).collider().enabled);
}

}  // namespace
}  // namespace sprinkle
