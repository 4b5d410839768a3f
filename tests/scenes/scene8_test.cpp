// The second topping: the advert break runs over the first cake's arrival; each
// cake waits for all four shakers, every press drops a sprinkle that lands and
// stays on that cake (also when presses come faster than the 0.1 s fall), and
// the cake leaves with its sprinkles; after four cakes the next button leads to
// the packing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/effects.h"
#include "core/game_manager.h"
#include "levels/level2/scene8.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

using Strings = std::vector<std::string>;

constexpr int kScene = 13;
const Vec3 kUnderJar{0, -2.21f, 0};
const Vec3 kInside{-7, -2.21f, 0};
const Vec3 kLanding{-0.027f, -1.22f, 0};

std::string nth(const char* base, int n) { return base + std::to_string(n); }

::testing::AssertionResult at(Vec3 p, Vec3 want) {
    if (std::fabs(p.x - want.x) < 1e-3f && std::fabs(p.y - want.y) < 1e-3f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << p.x << ", " << p.y << ", " << p.z << ")";
}

class Scene8Test : public test::SceneTest {
protected:
    void SetUp() override { load(kScene); }

    scene8& script() { return *o("scene8").get<scene8>(); }
    int total() { return GameManager::Instance().NumberNum; }

    Strings live() {
        Strings out;
        for (auto& up : h.world().objects())
            if (up->activeInHierarchy() && up->name != "next")
                if (auto* b = up->get<Button>(); b && b->enabled) out.push_back(up->name);
        std::sort(out.begin(), out.end());
        return out;
    }
    bool allShakersLive() { return live() == Strings{"cream1", "cream2", "cream3", "cream4"}; }
    void afterTheBreak() {
        h.frames(1);
        ASSERT_TRUE(h.until([&] { return !o("adBreak").activeSelf(); }, 5));
    }
    void waitForShakers(double limit = 4) { ASSERT_TRUE(h.until([&] { return allShakersLive(); }, limit)); }
    int played(const std::string& kind, const std::string& name) {
        int n = 0;
        for (auto& j : h.trace(kind)) n += j["name"] == name && j["action"] == "play";
        return n;
    }
    std::vector<double> interstitials() {
        std::vector<double> t;
        for (auto& j : h.trace("ad"))
            if (j["call"] == "ShowInterstitial") t.push_back(j["t"]);
        return t;
    }
    // The scene the game switched to last.
    int askedFor() {
        auto scenes = h.scenes();
        return scenes.empty() ? -1 : scenes.back();
    }
    // Presses the shakers in this order, each right after the last (a tap takes
    // two frames, so they come well inside one 0.1 s fall), and lets them land.
    Strings pressQuickly(const std::vector<int>& order) {
        Strings made;
        for (int n : order) {
            h.tap(nth("cream", n));
            made.push_back(nth("Sprinkle", total()));
        }
        h.seconds(0.2);
        return made;
    }
    // A sprinkle that has landed on cake n and stopped turning.
    ::testing::AssertionResult settledOn(const std::string& sprinkle, int cake) {
        Object* s = h.obj(sprinkle);
        if (!s) return ::testing::AssertionFailure() << "no " << sprinkle;
        if (s->parent() != h.obj(nth("cake", cake)))
            return ::testing::AssertionFailure() << sprinkle << " is under " << (s->parent() ? s->parent()->name : "nothing");
        if (h.world().keyed().count(*s) != 0) return ::testing::AssertionFailure() << sprinkle << " still moves";
        Vec3 c = h.obj(nth("cake", cake))->position();
        return at(s->position() - c, kLanding - kUnderJar);
    }
};

TEST_F(Scene8Test, TheAdvertBreakRunsOverTheFirstCakeAndEndsInOneInterstitial) {
    h.frames(1);
    EXPECT_TRUE(o("adBreak").activeSelf());
    EXPECT_TRUE(script().isOk);
    EXPECT_FLOAT_EQ(o("adBar").sprite().size.y, 0.28f);
    EXPECT_EQ(total(), 0);

    // The cake and the panel come in behind the overlay, and the scene can be
    // played there: neither waits for the other.
    waitForShakers(3);
    EXPECT_LT(h.world().time(), 3.0);
    EXPECT_TRUE(at(o("cake1").position(), kUnderJar));
    EXPECT_TRUE(o("adBreak").activeSelf());
    h.tap("cream1");
    EXPECT_EQ(script().agla, 1);
    EXPECT_NE(h.obj("Sprinkle1"), nullptr);
    EXPECT_TRUE(interstitials().empty());

    ASSERT_TRUE(h.until([&] { return !script().isOk; }, 2));
    auto t = interstitials();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_NEAR(t[0], 3.6, 0.05);
    EXPECT_FALSE(o("adBreak").activeSelf());
    int inElse = 0;
    for (auto& l : h.logLines()) inElse += l == "in else";
    EXPECT_EQ(inElse, 1);

    h.tap("cream2");
    EXPECT_EQ(script().agla, 2);
    h.seconds(3);
    EXPECT_EQ(interstitials().size(), 1u);
}

TEST_F(Scene8Test, ACakeWaitsForAllFourShakersAndLeavesWithItsSprinkles) {
    afterTheBreak();
    waitForShakers();
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(o(nth("cream", n)).has<ScaleBtnEffect>()) << n;

    // Three presses, one at a time: names follow the running total.
    const std::vector<std::pair<int, std::string>> presses = {{2, "Sprinkle2"}, {4, "Sprinkle6"}, {1, "Sprinkle7"}};
    int order = 22;
    for (auto& [n, name] : presses) {
        h.tap(nth("cream", n));
        EXPECT_FALSE(o(nth("cream", n)).button().enabled);
        EXPECT_FALSE(o(nth("cream", n)).has<ScaleBtnEffect>());
        EXPECT_EQ(o(nth("cream", n)).localScale, (Vec3{1, 1, 1}));
        EXPECT_TRUE(h.logged(" Instantiate is =" + name));
        EXPECT_EQ(o("ss").sprite().picture, nth("s", n));  // the prototype shows the last one
        ASSERT_NE(h.obj(name), nullptr);
        EXPECT_EQ(o(name).sprite().picture, nth("s", n));
        EXPECT_EQ(o(name).sprite().order, order++);
        EXPECT_EQ(script().Temp, h.obj(name));
        h.seconds(0.2);
        EXPECT_TRUE(settledOn(name, 1));
        h.tap(nth("cream", n));  // a second press of the same shaker does nothing
    }
    EXPECT_EQ(total(), 7);
    EXPECT_EQ(script().agla, 3);

    // Three is not enough: the cake stays, with the last shaker offered.
    float turned = o("Sprinkle7").rotation().z;
    h.seconds(5);
    EXPECT_TRUE(at(o("cake1").position(), kUnderJar));
    EXPECT_EQ(live(), Strings{"cream3"});
    EXPECT_EQ(played("sound", "niceworksound"), 0);
    EXPECT_EQ(o("Sprinkle7").rotation().z, turned);  // the spin really ended

    h.tap("cream3");
    EXPECT_TRUE(h.logged(" Instantiate is =Sprinkle10"));
    EXPECT_EQ(script().agla, 0);
    h.seconds(0.9);
    EXPECT_TRUE(at(o("cake1").position(), kUnderJar));
    ASSERT_TRUE(h.until([&] { return played("sound", "niceworksound") == 1; }, 0.3));
    h.seconds(1.1);
    EXPECT_TRUE(at(o("cake1").position(), kInside));
    for (const char* s : {"Sprinkle2", "Sprinkle6", "Sprinkle7", "Sprinkle10"}) EXPECT_TRUE(settledOn(s, 1)) << s;

    // The next cake comes in and all four shakers are offered again.
    waitForShakers();
    EXPECT_EQ(script().counter, 2);
    EXPECT_TRUE(at(o("cake2").position(), kUnderJar));
    EXPECT_TRUE(at(o("cake1").position(), kInside));
}

// The arrow points at a shaker still to press, and a used shaker looks used
// (dimmed) until the next cake brings them all back.
TEST_F(Scene8Test, TheArrowGoesToAShakerStillToPressAndUsedOnesAreDimmed) {
    afterTheBreak();
    waitForShakers();
    Object& arrow = o("Arrow");
    auto pointsAt = [&](int n) {
        Vec3 a = arrow.position(), s = o(nth("cream", n)).position();
        return arrow.sprite().color.a > 0.99f && std::fabs(a.x - s.x) < 1e-3f && a.y > s.y && a.y - s.y < 1.6f;
    };
    auto dimmed = [&](int n) { return o(nth("cream", n)).sprite().color.r < 0.8f; };
    EXPECT_TRUE(pointsAt(1));
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(dimmed(n)) << n;
    h.tap("cream1");
    EXPECT_TRUE(dimmed(1));
    EXPECT_TRUE(pointsAt(2));
    h.tap("cream3");
    EXPECT_TRUE(dimmed(3));
    EXPECT_TRUE(pointsAt(2)) << "still the first one left";
    h.tap("cream2");
    EXPECT_TRUE(pointsAt(4));
    h.tap("cream4");
    EXPECT_LT(arrow.sprite().color.a, 0.01f) << "no arrow while nothing waits";
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(dimmed(n)) << n;
    waitForShakers(6);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(o(nth("cream", n)).sprite().color, (Color{1, 1, 1, 1})) << n;
    EXPECT_TRUE(pointsAt(1));
}

TEST_F(Scene8Test, SprinklesPressedWithinOneFallEachLandOnTheirOwnCake) {
    afterTheBreak();
    // Orders of four quick presses; every sprinkle must end on the cake it was
    // made for, whatever the running total says at the moment it lands.
    const std::vector<std::vector<int>> cakes = {{1, 2, 3, 4}, {4, 3, 2, 1}, {2, 1, 4, 3}, {3, 4, 1, 2}};
    std::vector<Strings> made;
    for (int c = 1; c <= 4; ++c) {
        SCOPED_TRACE("cake " + std::to_string(c));
        waitForShakers(6);
        made.push_back(pressQuickly(cakes[c - 1]));
        EXPECT_EQ(total(), 10 * c);
        for (auto& s : made.back()) EXPECT_TRUE(settledOn(s, c)) << s;
        EXPECT_EQ(o(nth("cake", c)).children().size(), 5u);  // its cream and four sprinkles
    }
    ASSERT_TRUE(h.until([&] { return script().counter == 0; }, 4));
    h.seconds(1);
    for (int c = 1; c <= 4; ++c) {
        EXPECT_TRUE(at(o(nth("cake", c)).position(), kInside)) << c;
        for (auto& s : made[c - 1]) EXPECT_TRUE(settledOn(s, c)) << s;
    }
}

TEST_F(Scene8Test, FourCakesThenTheNextButtonLeadsToThePacking) {
    afterTheBreak();
    std::vector<int> orders;
    for (int c = 1; c <= 4; ++c) {
        waitForShakers(6);
        for (int n = 1; n <= 4; ++n) {
            h.tap(nth("cream", n));
            orders.push_back(o(nth("Sprinkle", total())).sprite().order);
            h.seconds(0.3);
        }
    }
    // Sixteen sprinkles, each drawn over the one before, all under the packing house.
    std::vector<int> want(16);
    for (int i = 0; i < 16; ++i) want[i] = 22 + i;
    EXPECT_EQ(orders, want);
    EXPECT_GT(o("tunnel").sprite().order, 37);
    EXPECT_EQ(script().SortCount, 16);

    ASSERT_TRUE(h.until([&] { return h.logged(" Next Button Comes in thye scene 8 .... Topping 2nd wali "); }, 8));
    EXPECT_EQ(script().counter, 0);
    EXPECT_EQ(total(), 40);
    EXPECT_TRUE(at(o("grid").position(), {3.82f, -0.26f, 0}));
    EXPECT_EQ(live(), Strings{});
    h.seconds(2.2);
    EXPECT_EQ(played("sound", "goodsound"), 1);
    EXPECT_TRUE(at(o("next").position(), {1.85f, -2.3f, 0}));
    ASSERT_NE(h.obj("Sprinkle40"), nullptr);
    h.tap("next");
    h.frames(1);
    EXPECT_EQ(askedFor(), 14);
    // The copies belong to the scene and go with it.
    if (h.scenes().back() == 14) {
        for (auto& up : h.world().objects()) EXPECT_EQ(up->name.rfind("Sprinkle", 0), std::string::npos) << up->name;
    }
}

}  // namespace
}  // namespace sprinkle
