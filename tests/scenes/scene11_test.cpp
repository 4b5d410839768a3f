// Cake placing: twelve boxes, each opened by its own lid, each cake dragged to
// its place on the stand; the advert break runs over the first seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "levels/level4/scene11.h"
#include "core/scene_list.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

constexpr int kScene = 19;
const Vec3 kBoxSpot{-1.2f, -2.25f, 0};
const Vec3 kCakeSpot{-3.76f, -2.75f, 0};

::testing::AssertionResult near(Vec3 p, Vec3 want, float tol = 1e-3f) {
    if ((p - want).length() < tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << p.x << ", " << p.y << ", " << p.z << "), want (" << want.x
                                         << ", " << want.y << ", " << want.z << ")";
}

class Scene11Test : public test::SceneTest {
protected:
    void SetUp() override { load(kScene); }

    std::string name(const char* prefix, int n, const char* suffix = "") {
        return prefix + std::to_string(n) + suffix;
    }
    float alpha(const std::string& n) { return o(n).sprite().color.a; }
    bool lidLive(int n) { return o(name("close", n)).button().enabled; }
    bool cakeWaits(int n) {
        Object* c = h.obj(name("cake", n));
        auto* d = c ? c->get<s11_Drag1>() : nullptr;
        return d && d->started();
    }
    Vec3 place(int n) { return o(name("cake", n, "a")).position(); }
    std::vector<int> orders(int n) {
        Object& c = o(name("cake", n));
        std::vector<int> out{c.sprite().order};
        for (Object* k : c.children()) out.push_back(k->sprite().order);
        return out;
    }
    void waitForLid(int n) { ASSERT_TRUE(h.until([&] { return lidLive(n); }, 4)) << "lid " << n; }
    void waitForCake(int n) { ASSERT_TRUE(h.until([&] { return cakeWaits(n); }, 3)) << "cake " << n; }
    void open(int n) {
        waitForLid(n);
        h.tap(name("close", n));
        waitForCake(n);
    }
    // Takes the cake to its place; true once it is there (before the finger lifts).
    void put(int n) {
        Vec3 to = place(n) + Vec3{0.1f, 0.2f, 0};
        h.drag(name("cake", n), to, 10, 1, false);
        EXPECT_EQ(h.obj(name("cake", n)), nullptr) << "cake " << n << " not taken";
        h.up(to);
    }
    void waitOutTheBreak() {
        h.frames(1);  // the break begins on the first frame
        ASSERT_TRUE(o("adBreak").activeSelf());
        ASSERT_TRUE(h.until([&] { return !o("adBreak").activeSelf(); }, 5));
    }
};

TEST_F(Scene11Test, ALidOpensOnlyItsOwnBox) {
    h.frames(1);
    for (int n = 1; n <= 12; ++n) {
        EXPECT_FALSE(lidLive(n)) << n;
        EXPECT_FALSE(o(name("close", n)).collider().enabled) << n;
    }
    waitForLid(1);
    EXPECT_TRUE(near(o("box1").position(), kBoxSpot));
    EXPECT_EQ(GameManager::Instance().Counter, 1);
    EXPECT_EQ(alpha("Arrow2"), 1);
    for (int n = 2; n <= 12; ++n) EXPECT_FALSE(lidLive(n)) << n;
    // The overlay takes touches while it shows; the lid waits for it to go.
    ASSERT_TRUE(h.until([&] { return !o("adBreak").activeSelf(); }, 5));

    h.tap("close1");
    EXPECT_EQ(alpha("Arrow2"), 0);
    EXPECT_FALSE(lidLive(1));
    EXPECT_FALSE(o("close1").collider().enabled);
    EXPECT_EQ(alpha("box1"), 1);
    EXPECT_EQ(alpha("close1"), 0);
    EXPECT_EQ(alpha("box31"), 1);
    EXPECT_EQ(o("cake1").parent(), nullptr);
    // Every other box is as it was: closed, its cake inside.
    for (int n = 2; n <= 12; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(alpha(name("box", n)), 0);
        EXPECT_EQ(alpha(name("close", n)), 1);
        EXPECT_EQ(alpha(name("box3", n)), 0);
        EXPECT_EQ(o(name("cake", n)).parent(), &o(name("box", n)));
    }

    // The cake waits 0.65 s in the open box, then jumps out.
    h.seconds(0.6);
    EXPECT_TRUE(near(o("cake1").position(), o("box1").localToWorld({0, -0.05f, 0})));
    waitForCake(1);
    EXPECT_TRUE(near(o("cake1").position(), kCakeSpot));
    EXPECT_EQ(alpha("Arrow1"), 1);

    // A second press on the open box does nothing.
    h.tap("close1");
    EXPECT_EQ(alpha("box31"), 1);
    EXPECT_TRUE(cakeWaits(1));
}

TEST_F(Scene11Test, ALidCannotBePressedWhileItsBoxHopsIn) {
    waitOutTheBreak();
    h.seconds(0.3);
    // Box 2 comes only after cake 1 is placed: follow it through its hop.
    open(1);
    put(1);
    ASSERT_TRUE(h.until([&] { return o("box2").position().x > -10.9f; }, 4));
    while (!lidLive(2) && h.world().time() < 60) {
        h.tapAt(o("close2").position());
        EXPECT_EQ(alpha("close2"), 1);
        EXPECT_EQ(alpha("box32"), 0);
        h.frames(4);
    }
    EXPECT_TRUE(near(o("box2").position(), kBoxSpot));
}

TEST_F(Scene11Test, ACakeLetGoOffItsPlaceGoesBack) {
    waitOutTheBreak();
    open(1);
    const std::vector<int> resting = orders(1);
    const Vec3 target = place(1);
    // Just past 0.4 off on one axis is outside; so is another cake's place.
    const std::vector<Vec3> misses = {target + Vec3{0.42f, 0, 0}, target + Vec3{-0.42f, 0, 0},
                                      target + Vec3{0, 0.42f, 0}, target + Vec3{0.2f, -0.45f, 0}, place(2),
                                      Vec3{-6, 0, 0}};
    for (Vec3 miss : misses) {
        SCOPED_TRACE(::testing::Message() << miss.x << ", " << miss.y);
        h.down(o("cake1").position());
        EXPECT_EQ(orders(1), (std::vector<int>{200, 199, 202, 204, 204, 204, 204}));
        EXPECT_EQ(alpha("Arrow"), 1);
        EXPECT_EQ(alpha("Arrow1"), 0);
        EXPECT_NEAR(o("Arrow").position().x, target.x, 1e-4);
        EXPECT_NEAR(o("Arrow").position().y, target.y + 0.75f, 0.21f);  // bobbing down from there
        // Straight to the spot, never through the place's window.
        h.move(miss);
        h.frames(2);
        h.up(miss);
        ASSERT_NE(h.obj("cake1"), nullptr);
        EXPECT_EQ(orders(1), resting);
        h.slideHome();
        EXPECT_TRUE(near(o("cake1").position(), kCakeSpot));
        EXPECT_EQ(alpha("Arrow"), 0);
        EXPECT_EQ(alpha("Arrow1"), 1);
        EXPECT_EQ(alpha("cake1a"), 0);
        EXPECT_TRUE(cakeWaits(1));
    }

    // Within 0.4 on both axes it is taken during the drag.
    h.down(o("cake1").position());
    h.move(target + Vec3{0.39f, -0.39f, 0});
    EXPECT_EQ(h.obj("cake1"), nullptr);
    EXPECT_EQ(alpha("cake1a"), 1);
    EXPECT_EQ(o("cake1a").localScale, (Vec3{0.25f, 0.25f, 1}));
    EXPECT_EQ(alpha("Arrow"), 0);
    EXPECT_EQ(alpha("Arrow1"), 0);
    EXPECT_EQ(h.trace("sound").back()["name"], "tasksound1");
    h.up(target);
}

TEST_F(Scene11Test, TwelveCakesOnTheStandThenTheNextButton) {
    waitOutTheBreak();
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        open(n);
        EXPECT_EQ(GameManager::Instance().Counter, n);
        const Vec3 spot = place(n);
        put(n);
        // The place hops twice in place; then the empty box drops out of view.
        h.seconds(0.2);
        EXPECT_GT(place(n).y, spot.y + 0.1f);
        ASSERT_TRUE(h.until([&] { return o(name("box", n)).position().y < -12.2f; }, 3));
        EXPECT_TRUE(near(place(n), spot));
        EXPECT_TRUE(near(o(name("box", n)).position(), Vec3{-1.2f, -12.25f, 0}));
    }
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(alpha(name("cake", n, "a")), 1) << n;

    ASSERT_TRUE(h.until([&] { return h.logged(" Next Button Comes in the scene 11 ... Place Cake "); }, 3));
    EXPECT_EQ(GameManager::Instance().Counter, 0);
    EXPECT_EQ(o("scene11").get<scene11>()->counter, 0);
    ASSERT_TRUE(h.until([&] { return o("next").position().y < 0; }, 2));
    h.seconds(1.2);
    EXPECT_TRUE(near(o("next").position(), Vec3{4, -2.5f, 0}));
    auto sounds = h.trace("sound");
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](auto& e) { return e["name"] == "wellsound"; }));

    h.tap("next");
    h.frames(1);
    EXPECT_EQ(h.scenes().back(), SceneList::kFinal);
    EXPECT_EQ(h.world().sceneName, "final");
}

TEST_F(Scene11Test, TheAdvertBreakRunsBesideTheSteps) {
    h.frames(1);
    EXPECT_TRUE(o("adBreak").activeSelf());
    // The scene goes on behind the overlay: the first box lands and its lid is live.
    waitForLid(1);
    EXPECT_TRUE(o("adBreak").activeSelf());
    EXPECT_TRUE(o("scene11").get<scene11>()->isOk);
    waitOutTheBreak();
    EXPECT_NEAR(h.world().time(), 3.6 + 0.5 * 0, 0.1);
    EXPECT_TRUE(h.logged("in else"));
    auto calls = h.adCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ShowInterstitial"), 1);
    h.seconds(2);
    calls = h.adCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ShowInterstitial"), 1);
}

TEST(Scene11Place, TheWindowIsStrict) {
    const Vec3 p{3.3f, 0.85f, 0};
    struct Case {
        Vec3 d;
        bool in;
    };
    for (Case c : {Case{{0, 0, 0}, true}, Case{{0.39f, 0.39f, 0}, true}, Case{{-0.39f, -0.39f, 0}, true},
                   Case{{0.41f, 0, 0}, false}, Case{{0, -0.41f, 0}, false}, Case{{0.41f, 0.41f, 0}, false}})
        EXPECT_EQ(s11_Drag1::onPlace(p + c.d, p), c.in) << c.d.x << ", " << c.d.y;
}

}  // namespace
}  // namespace sprinkle
