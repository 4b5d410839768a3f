// The first topping: one cream tub live per cake, the cake under the nozzle,
// three seconds of cream while the layer grows on that cake, the cake away;
// after four the next button leads to the second topping.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/effects.h"
#include "core/game_manager.h"
#include "levels/level2/scene7.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

using Strings = std::vector<std::string>;

constexpr int kScene = 10;
const Vec3 kUnderNozzle{0.18f, -2.14f, 0};
const Vec3 kGone{-12.18f, -2.14f, 0};

std::string nth(const char* base, int n) { return base + std::to_string(n); }

::testing::AssertionResult at(Vec3 p, Vec3 want) {
    if ((p - want).length() < 1e-4f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << p.x << ", " << p.y << ", " << p.z << ")";
}

class Scene7Test : public test::SceneTest {
protected:
    void SetUp() override { load(kScene); }

    scene7& script() { return *o("scene7").get<scene7>(); }
    bool enabled(const std::string& name) { return o(name).button().enabled; }
    float alpha(const std::string& name) { return o(name).sprite().color.a; }
    float layer(int n) { return o(nth("lup", n)).sprite().clip.h; }
    double now() { return h.world().time(); }

    // Every button a child could press now (the next button waits out of view).
    Strings live() {
        Strings out;
        for (auto& up : h.world().objects())
            if (up->activeInHierarchy() && up->name != "next")
                if (auto* b = up->get<Button>(); b && b->enabled) out.push_back(up->name);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Runs until only `name` is live, checking on every frame that nothing
    // else ever is.
    void waitUntilOnly(const std::string& name, double limit = 6) {
        bool ok = h.until([&] {
            Strings l = live();
            EXPECT_LE(l.size(), 1u) << "at " << now();
            if (!l.empty()) {
                EXPECT_EQ(l[0], name) << "at " << now();
            }
            return l == Strings{name};
        }, limit);
        ASSERT_TRUE(ok) << name << " never live";
    }
    int plays(const std::string& kind, const std::string& name) {
        int n = 0;
        for (auto& j : h.trace(kind))
            if (j["name"] == name && j["action"] == "play") ++n;
        return n;
    }
    // The scene the game last went to or asked for (while a later scene is not
    // built yet, the game stays and says so).
    int askedFor() {
        int index = -1;
        for (auto& j : h.trace())
            if (j["type"] == "scene" || j["type"] == "missing-scene") index = j["index"];
        return index;
    }
    double lastPlay(const std::string& kind, const std::string& name) {
        double t = -1;
        for (auto& j : h.trace(kind))
            if (j["name"] == name && j["action"] == "play") t = j["t"];
        return t;
    }
};

TEST_F(Scene7Test, EachCakeOffersOnlyItsOwnTubAndThenTheButton) {
    EXPECT_EQ(GameManager::Instance().NumberNum, 0);
    h.frames(1);
    EXPECT_EQ(live(), Strings{});
    for (int n = 1; n <= scene7::kCakes; ++n) {
        SCOPED_TRACE("cake " + std::to_string(n));
        waitUntilOnly(nth("cream", n), 8);
        EXPECT_EQ(script().counter, n);
        EXPECT_TRUE(o(nth("cream", n)).has<ScaleBtnEffect>());
        {  // the arrow over the tub to press, not only its pulse
            Vec3 a = o("Arrow").position(), t = o(nth("cream", n)).position();
            EXPECT_GT(o("Arrow").sprite().color.a, 0.99f);
            EXPECT_NEAR(a.x, t.x, 1e-3f);
            EXPECT_GT(a.y, t.y);
        }
        EXPECT_TRUE(at(o("grid").position(), {3.82f, -0.26f, 0}));
        // The other tubs and the button do nothing now.
        for (int m = 1; m <= 4; ++m)
            if (m != n) h.tap(nth("cream", m));
        h.tap("up");
        EXPECT_EQ(live(), Strings{nth("cream", n)});
        EXPECT_EQ(GameManager::Instance().NumberNum, n == 1 ? 0 : n - 1);

        h.tap(nth("cream", n));
        EXPECT_EQ(GameManager::Instance().NumberNum, n);  // the tub's number, not a total
        EXPECT_FALSE(o(nth("cream", n)).has<ScaleBtnEffect>());
        EXPECT_EQ(o(nth("cream", n)).localScale, (Vec3{1, 1, 1}));
        EXPECT_EQ(h.world().keyed().count(o(nth("cream", n))), 0);
        EXPECT_LT(o("Arrow").sprite().color.a, 0.01f);  // its arrow goes with it

        waitUntilOnly("up", 3);
        EXPECT_TRUE(at(o(nth("cake", n)).position(), kUnderNozzle));
        EXPECT_EQ(alpha("Arrow1"), 1);
        h.tap("up");
        EXPECT_EQ(live(), Strings{});
        EXPECT_EQ(alpha("Arrow1"), 0);
        EXPECT_EQ(alpha("up"), 0);
        EXPECT_EQ(alpha("down"), 1);
        EXPECT_TRUE(o(nth("Blue", n)).particles().isPlaying());
        EXPECT_TRUE(o(nth("Blue", n) + "1").particles().isPlaying());
        h.tap("up");  // a second press while the cream flows
        h.tap("down");
        EXPECT_EQ(plays("sound", "machinesound"), n);
    }
    // After the fourth cake: the panel stays, the ending comes, next leads on.
    ASSERT_TRUE(h.until([&] { return h.logged(" Next Button Comes in the Scene 7 .... Topping 1 "); }, 10));
    EXPECT_EQ(script().counter, 0);
    EXPECT_TRUE(at(o("grid").position(), {3.82f, -0.26f, 0}));
    for (int n = 1; n <= 4; ++n) {
        EXPECT_TRUE(at(o(nth("cake", n)).position(), kGone)) << n;
        EXPECT_GT(layer(n), 1) << n;
    }
    EXPECT_EQ(live(), Strings{});
    h.seconds(2.2);
    EXPECT_EQ(plays("sound", "wellsound"), 1);
    EXPECT_TRUE(at(o("next").position(), {1.85f, -2.3f, 0}));
    h.tap("next");
    h.frames(1);
    EXPECT_EQ(askedFor(), 13);
}

TEST_F(Scene7Test, CreamFlowsThreeSecondsAndTheLayerGrowsOnItsOwnCake) {
    waitUntilOnly("cream1", 3);
    h.tap("cream1");
    waitUntilOnly("up", 3);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(layer(n), 0) << n;
    h.tap("up");
    double pressed = now();
    EXPECT_TRUE(script().neemi);

    // The layer is revealed at 0.3 of its height a second, from its bottom edge.
    h.seconds(1);
    EXPECT_NEAR(layer(1), 0.3f, 0.02f);
    EXPECT_EQ(o("lup1").sprite().clip.y, 0);
    h.seconds(1);
    EXPECT_NEAR(layer(1), 0.6f, 0.02f);
    EXPECT_EQ(plays("sound", "coolsound"), 0);

    // Three seconds after the press the cream stops and the cake is sent off,
    // but the layer goes on until it is whole, still on this cake.
    ASSERT_TRUE(h.until([&] { return plays("sound", "coolsound") == 1; }, 2));
    EXPECT_NEAR(lastPlay("sound", "coolsound") - pressed, 3.0, 0.02);
    EXPECT_EQ(alpha("up"), 1);
    EXPECT_EQ(alpha("down"), 0);
    EXPECT_FALSE(enabled("up"));
    EXPECT_TRUE(script().neemi);
    ASSERT_TRUE(h.until([&] { return !script().neemi; }, 1));
    EXPECT_NEAR(now() - pressed, 3.33, 0.05);
    float full = layer(1);
    EXPECT_GT(full, 1);
    EXPECT_LT(full, 1 + 0.3f * test::Harness::kDt + 1e-4f);  // one frame past, not clamped
    EXPECT_TRUE(at(o("cake1").position(), kUnderNozzle));     // still waiting to leave
    EXPECT_FALSE(o("Blue1").particles().isPlaying());

    // It leaves 0.75 s after being sent, taking a second; the next cake's turn
    // begins 1.2 s after it was sent.
    ASSERT_TRUE(h.until([&] { return o("cake1").position().x < kUnderNozzle.x; }, 1));
    EXPECT_NEAR(now() - pressed, 3.75, 0.03);
    ASSERT_TRUE(h.until([&] { return script().counter == 2; }, 1));
    EXPECT_NEAR(now() - pressed, 4.2, 0.03);
    h.seconds(1);
    EXPECT_TRUE(at(o("cake1").position(), kGone));
    EXPECT_EQ(layer(1), full);
    for (int n = 2; n <= 4; ++n) EXPECT_EQ(layer(n), 0) << n;
}

TEST_F(Scene7Test, ALayerAlreadyFullDoesNotGrow) {
    waitUntilOnly("cream1", 3);
    h.tap("cream1");
    waitUntilOnly("up", 3);
    o("lup1").sprite().clip = {0, 0, 1, 1.5f};
    h.tap("up");
    h.frames(1);
    EXPECT_FALSE(script().neemi);
    h.seconds(2);
    EXPECT_EQ(layer(1), 1.5f);
}

}  // namespace
}  // namespace sprinkle
