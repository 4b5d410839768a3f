// Cups out of moulds: each of the twelve baked cups is dragged out of its mould
// into the drop zone on the belt and hops off to the right; empty moulds leave
// before the next one comes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_manager.h"
#include "levels/level3/scene22.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

using Strings = std::vector<std::string>;

constexpr int kScene = 8;
const Vec3 kInZone{1.67f, -1.2f, 0};
const Vec3 kMouldStop{-1.75f, -1.68f, 0};
const Vec3 kMouldGone{10, -1.68f, 0};
const Vec3 kSpot{1.48f, -2.068f, 0};  // where every accepted cup is set down
const Vec3 kCupGone{8, -1.95f, 0};

::testing::AssertionResult at(Vec3 p, Vec3 want, float tol = 1e-3f) {
    if ((p - want).length() < tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << p.x << ", " << p.y << ", " << p.z << "), want (" << want.x << ", "
                                         << want.y << ")";
}

class Scene22Test : public test::SceneTest {
protected:
    void SetUp() override { load(kScene); }

    scene22& script() { return *o("scene22").get<scene22>(); }
    float alpha(const std::string& name) { return o(name).sprite().color.a; }
    static std::string cup(int m, int k) { return scene22::cupName(m, k); }
    static std::string arrow(int k) { return "Arrow" + std::to_string(k); }
    // The cup's own draw order and its two children's.
    std::vector<int> orders(const std::string& name) {
        Object& c = o(name);
        return {c.sprite().order, c.children()[0]->sprite().order, c.children()[1]->sprite().order};
    }
    // The scene the game switched to last.
    int requestedScene() {
        auto scenes = h.scenes();
        return scenes.empty() ? -1 : scenes.back();
    }
    bool offered(const std::string& name) {
        auto* d = o(name).get<s22_Drag1>();
        return d && d->started();
    }
    Strings draggable() {
        Strings out;
        for (auto& up : h.world().objects())
            if (up->has<s22_Drag1>()) out.push_back(up->name);
        return out;
    }
    void waitOffered(const std::string& name) { ASSERT_TRUE(h.until([&] { return offered(name); }, 6)) << name; }
    void holdAt(const std::string& name, Vec3 to) {
        h.down(o(name).position());
        h.move(to);
    }
    void takeOut(int m, int k) {
        waitOffered(cup(m, k));
        holdAt(cup(m, k), kInZone);
        ASSERT_FALSE(o(cup(m, k)).has<s22_Drag1>()) << cup(m, k) << " not taken";
        h.up(kInZone);
    }
};

TEST_F(Scene22Test, EachCupInTurnIsTakenOutAndHopsOffToTheRight) {
    GameManager::Instance().Counter = 7;  // whatever an earlier scene left
    GameManager::Instance().Counter1 = 7;
    ASSERT_TRUE(h.load(kScene));
    h.frames(1);
    EXPECT_EQ(GameManager::Instance().Counter, 0);
    EXPECT_EQ(GameManager::Instance().Counter1, 0);
    Strings lines;
    for (int m = 1; m <= 3; ++m) {
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE(cup(m, k));
            waitOffered(cup(m, k));
            EXPECT_EQ(draggable(), Strings{cup(m, k)});
            EXPECT_EQ(GameManager::Instance().Counter1, k);
            EXPECT_EQ(GameManager::Instance().Counter, m);
            EXPECT_EQ(o(cup(m, k)).parent(), nullptr) << "no longer held by the mould";
            EXPECT_TRUE(at(o("mold" + std::to_string(m)).position(), kMouldStop));
            EXPECT_EQ(o("layerAn").animator().state, "BeltIdle5");
            for (int a = 1; a <= 4; ++a) EXPECT_EQ(alpha(arrow(a)), a == k ? 1 : 0) << arrow(a);
            const std::vector<int> resting = orders(cup(m, k));

            holdAt(cup(m, k), kInZone);
            lines.push_back(s22_Drag1::debugLine(cup(m, k)));
            EXPECT_FALSE(o(cup(m, k)).has<s22_Drag1>()) << "taken while the finger is down";
            EXPECT_TRUE(at(o(cup(m, k)).position(), kSpot));
            EXPECT_EQ(orders(cup(m, k)), resting);
            EXPECT_EQ(alpha("Arrow"), 0);
            EXPECT_EQ(alpha(arrow(k)), 0);
            h.up(kInZone);

            // It waits 0.15 s on the spot, then hops off; 0.1 s after it lands the next cup is offered.
            h.seconds(0.1);
            EXPECT_TRUE(at(o(cup(m, k)).position(), kSpot));
            h.seconds(1.1);
            EXPECT_TRUE(at(o(cup(m, k)).position(), kCupGone));
        }
    }
    ASSERT_TRUE(h.until([&] { return h.logged(" Next Button Comes in the scene 22 ... Take Out Cups from  Molds "); }, 9));
    EXPECT_EQ(o("layerAn").animator().state, "BeltIdle5");
    Strings debug;
    for (auto& l : h.logLines())
        if (l.rfind("Mold ", 0) == 0) debug.push_back(l);
    EXPECT_EQ(debug, lines);
    EXPECT_EQ(lines.front(), "Mold 1 .. back1 1 debug");
    EXPECT_EQ(lines.back(), "Mold 3 .. back3 4 debug");
    for (int m = 1; m <= 3; ++m) EXPECT_TRUE(at(o("mold" + std::to_string(m)).position(), kMouldGone));
    EXPECT_EQ(GameManager::Instance().Counter, 0);
    EXPECT_EQ(GameManager::Instance().Counter1, 0);

    h.seconds(2.2);
    EXPECT_TRUE(at(o("next").position(), Vec3{4, -2.5f, o("next").position().z}, 0.01f));
    h.tap("next");
    EXPECT_EQ(requestedScene(), 11);
}

TEST(Scene22Lines, TheDebugLineNamesTheMouldAndTheCup) {
    EXPECT_EQ(s22_Drag1::debugLine("back13"), "Mold 1 .. back1 3 debug");
    EXPECT_EQ(s22_Drag1::debugLine("back21"), "Mold 2 .. back2 1 debug");
    EXPECT_EQ(s22_Drag1::debugLine("back34"), "Mold 3 .. back3 4 debug");
    EXPECT_EQ(s22_Drag1::debugLine("back15"), "");
    EXPECT_EQ(s22_Drag1::debugLine("back41"), "");
}

// The zone's edges belong outside it; a step strictly inside takes the cup.
// While a cup waits to be carried, a faint cup of its colour stands where it
// goes on the belt, so the drag's arrow points at something; once the cup is
// set down there the faint one goes.
TEST_F(Scene22Test, AFaintCupMarksWhereTheLiveCupGoes) {
    EXPECT_LT(alpha("cupSpot"), 0.01f);
    waitOffered(cup(1, 1));
    EXPECT_NEAR(alpha("cupSpot"), scene22::kSpotAlpha, 1e-4f);
    EXPECT_EQ(o("cupSpot").sprite().picture, o(cup(1, 1)).sprite().picture);
    EXPECT_GT(alpha("cupSpotTop"), 0.3f);
    EXPECT_TRUE(at(o("cupSpot").position(), s22_Drag1::kSpot));
    // The drag's arrow points down onto it.
    Vec3 drop = o(cup(1, 1)).get<s22_Drag1>()->dropPoint();
    EXPECT_TRUE(o("cupSpot").get<BoxCollider>() == nullptr);
    EXPECT_LT(std::fabs(drop.x - s22_Drag1::kSpot.x), 0.45f);
    EXPECT_LT(std::fabs(drop.y - s22_Drag1::kSpot.y), 1.5f);
    takeOut(1, 1);
    EXPECT_LT(alpha("cupSpot"), 0.01f);
    EXPECT_LT(alpha("cupSpotTop"), 0.01f);
    waitOffered(cup(1, 2));
    EXPECT_NEAR(alpha("cupSpot"), scene22::kSpotAlpha, 1e-4f);
}

TEST_F(Scene22Test, TheDropZoneIsStrictAndAMissGoesBackIntoTheMould) {
    struct Case {
        Vec3 to;
        bool taken;
    };
    const float e = 0.002f;  // a hair either side of an edge
    const Case cases[] = {
        {{0.39f - e, -1.2f}, false}, {{4.7f + e, -1.2f}, false}, {{2, -3.25f - e}, false}, {{2, 0.15f + e}, false},
        {{-1.75f, 2}, false},        {{6, -2}, false},
        {{0.39f + e, -1.2f}, true},  {{4.7f - e, -1.2f}, true},  {{2, -3.25f + e}, true},  {{2, 0.15f - e}, true},
    };
    int taken = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.to.x << ", " << c.to.y);
        const int m = 1 + taken / 4, k = 1 + taken % 4;
        const std::string name = cup(m, k);
        waitOffered(name);
        const Vec3 home = o(name).position();
        const std::vector<int> resting = orders(name);
        holdAt(name, c.to);
        if (c.taken) {
            EXPECT_FALSE(o(name).has<s22_Drag1>());
            EXPECT_TRUE(h.logged(s22_Drag1::debugLine(name)));
            EXPECT_TRUE(at(o(name).position(), kSpot));
            h.up(c.to);
            ++taken;
            continue;
        }
        // Held: on top, children just under it; its arrow gives way to the one over the zone.
        EXPECT_EQ(orders(name), (std::vector<int>{100, 98, 99}));
        EXPECT_EQ(alpha(arrow(k)), 0);
        EXPECT_EQ(alpha("Arrow"), 1);
        EXPECT_NEAR(o("Arrow").position().x, 1.67f, 1e-4f);
        EXPECT_FALSE(h.logged(s22_Drag1::debugLine(name)));
        h.up(c.to);
        EXPECT_EQ(orders(name), resting);
        h.slideHome();
        EXPECT_TRUE(at(o(name).position(), home));
        EXPECT_EQ(alpha("Arrow"), 0);
        EXPECT_EQ(alpha(arrow(k)), 1);
        EXPECT_TRUE(offered(name));
    }
    EXPECT_EQ(taken, 4);
}

// Each empty mould takes 2 s to leave and the next starts 2.25 s after the
// leaving began: two moulds never move at once.
TEST_F(Scene22Test, AnEmptyMouldIsGoneBeforeTheNextOneMoves) {
    for (int k = 1; k <= 4; ++k) takeOut(1, k);
    Object& m1 = o("mold1");
    Object& m2 = o("mold2");
    ASSERT_TRUE(h.until([&] { return m1.position().x > kMouldStop.x; }, 3));
    const double leaving = h.world().time();
    EXPECT_EQ(o("layerAn").animator().state, "Belt5");
    for (auto& c : {cup(1, 1), cup(1, 4)}) EXPECT_TRUE(at(o(c).position(), kCupGone)) << c;
    ASSERT_TRUE(h.until([&] { return m2.position().x > -12; }, 3));
    EXPECT_NEAR(h.world().time() - leaving, 2.25, 0.05);
    EXPECT_TRUE(at(m1.position(), kMouldGone));
    // Its cups rode in with it and wait in their places.
    ASSERT_TRUE(h.until([&] { return offered(cup(2, 1)); }, 2));
    EXPECT_TRUE(at(m2.position(), kMouldStop));
    EXPECT_TRUE(at(o(cup(2, 4)).position(), kMouldStop + o(cup(2, 4)).localPosition));
}

}  // namespace
}  // namespace sprinkle
