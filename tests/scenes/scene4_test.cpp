// Mould colours: four moulds in turn under the filler, a colour bottle poured
// into each, the spoon held over it until the colour is stirred in, and the
// mould up to the shelf.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/idle_help.h"
#include "levels/level2/scene4.h"
#include "core/scene_list.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

using test::Harness;
using Strings = std::vector<std::string>;

constexpr int kScene = 6;
const Vec3 kUnderFiller{-3.59f, -2.316f, 0};
const Vec3 kBottleWaits{-1.307f, -0.363f, 0};
const Vec3 kSpoonWaits{-3.5969f, -0.2727f, 0};
const Vec3 kOverMould{-3.6f, -1.7f, 0};  // the arrow's tip while something is held
// The box the held spoon stays in, and the colour one drag step stirs in.
constexpr float kSpoonX0 = -4.1083f, kSpoonX1 = -3.219f, kSpoonY0 = -0.352f, kSpoonY1 = -0.071f;
constexpr float kStir = 0.005f;

::testing::AssertionResult at(Vec3 p, Vec3 want) {
    if ((p - want).length() < 1e-4f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << p.x << ", " << p.y << ", " << p.z << ")";
}
std::string num(const char* prefix, int k) { return prefix + std::to_string(k); }

struct Player {
    Harness& h;
    Object& o(const std::string& name) { return *h.obj(name); }
    bool canDrag(const std::string& name) {
        auto* d = o(name).get<s4_Drag1>();
        return d && d->started();
    }
    Strings live() {
        Strings out;
        for (auto& up : h.world().objects()) {
            Object& ob = *up;
            if (!ob.activeInHierarchy() || ob.name == "next") continue;
            if (auto* b = ob.get<Button>(); b && b->enabled) out.push_back(ob.name);
            if (ob.has<s4_Drag1>()) out.push_back(ob.name + " drag");
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    float colour(int k) { return o(num("colourL", k)).sprite().color.a; }
    bool waitGol() { return h.until([&] { return o("gol").button().enabled; }, 5); }
    // The filler for mould k, then its bottle ready to drag.
    bool fill(int k) {
        if (!waitGol()) return false;
        h.tap("gol");
        return h.until([&] { return canDrag(num("colour", k)); }, 5);
    }
    bool pour(int k) {
        h.drag(num("colour", k), kOverMould);
        return h.until([&] { return canDrag("spoon"); }, 6);
    }
    // Holds the spoon still until the stirring ends; the drag steps it took.
    int stir(int limit = 400) {
        h.down(o("spoon").position());
        int steps = 0;
        while (o("spoon").has<s4_Drag1>() && steps < limit) {
            h.frames(1);
            ++steps;
        }
        h.up(o("spoon").position());
        return steps;
    }
    bool mould(int k) { return fill(k) && pour(k) && (stir(), true); }
};

class Scene4Test : public test::SceneTest {
protected:
    Player p{h};
    void SetUp() override { load(kScene); }
    scene4& script() { return *o("scene4").get<scene4>(); }
    float alpha(const std::string& name) { return o(name).sprite().color.a; }
    int lines(const std::string& text) {
        int n = 0;
        for (auto& l : h.logLines()) n += l == text;
        return n;
    }
};

TEST_F(Scene4Test, OneControlAtATimeThroughAllFourMoulds) {
    h.frames(1);
    EXPECT_EQ(p.live(), Strings{});
    EXPECT_EQ(script().counter, 0);
    EXPECT_EQ(GameManager::Instance().Counter, 0);
    h.tap("gol");
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("mould " + std::to_string(k));
        ASSERT_TRUE(p.waitGol());
        EXPECT_EQ(script().counter, k);
        EXPECT_EQ(GameManager::Instance().Counter, k);
        EXPECT_TRUE(at(o(num("c", k)).position(), kUnderFiller));
        EXPECT_EQ(p.live(), Strings{"gol"});
        EXPECT_EQ(alpha("Arrow3"), 1);
        h.tap("gol");
        EXPECT_EQ(p.live(), Strings{});
        EXPECT_EQ(alpha("Arrow3"), 0);
        ASSERT_TRUE(h.until([&] { return p.canDrag(num("colour", k)); }, 5));
        EXPECT_TRUE(at(o(num("cL", k)).localScale, Vec3{1, 1, 1}));
        EXPECT_TRUE(at(o(num("colour", k)).position(), kBottleWaits));
        EXPECT_EQ(p.live(), Strings{num("colour", k) + " drag"});
        EXPECT_EQ(alpha("Arrow1"), 1);
        ASSERT_TRUE(p.pour(k));
        EXPECT_EQ(alpha("Arrow1"), 0);
        EXPECT_TRUE(at(o("spoon").position(), kSpoonWaits));
        EXPECT_EQ(p.live(), Strings{"spoon drag"});
        EXPECT_EQ(alpha("Arrow2"), 1);
        p.stir();
        EXPECT_EQ(p.live(), Strings{});
        EXPECT_EQ(alpha("Arrow2"), 0);
        EXPECT_EQ(alpha("Arrow"), 0);
        EXPECT_GT(p.colour(k), 1);
        // Up to its place on the shelf, where its marker's local position points.
        Vec3 b = o(num("b", k)).localPosition;
        ASSERT_TRUE(h.until([&] { return at(o(num("c", k)).position(), Vec3{b.x, b.y, 0}); }, 3));
    }
    // No fifth mould: the count starts over and the ending comes instead.
    h.seconds(0.6);
    EXPECT_EQ(script().counter, 0);
    EXPECT_EQ(GameManager::Instance().Counter, 0);
    h.seconds(2);
    EXPECT_EQ(script().counter, 0);
    EXPECT_TRUE(h.logged(" Nexy Bitton comes in the scene 4 ... Molds  Filling with colours "));
    EXPECT_EQ(p.live(), Strings{});
    h.seconds(1.2);
    EXPECT_NEAR(o("next").position().x, 4, 1e-4);
    EXPECT_NEAR(o("next").position().y, -0.9, 1e-4);
    EXPECT_EQ(h.trace("sound").back()["name"], "goodsound");
    h.tap("next");
    h.frames(1);
    EXPECT_EQ(h.scenes().back(), SceneList::kScene5);
    EXPECT_EQ(h.world().sceneName, "scene5");
}

TEST_F(Scene4Test, TheFillerWheelSpinsThreeTurnsForEveryMould) {
    ASSERT_TRUE(p.mould(1));
    ASSERT_TRUE(p.waitGol());
    h.tap("gol");
    h.seconds(1.5);  // half way through three turns at a turn a second
    EXPECT_NEAR(o("gol").localRotation.z, -540, 15);
    h.seconds(1.6);
    EXPECT_NEAR(o("gol").localRotation.z, -1080, 1e-3);
}

TEST_F(Scene4Test, ABottleIsTakenTheMomentItEntersTheWindowAndTheEdgesAreOutside) {
    ASSERT_TRUE(p.fill(1));
    // Paths that stay outside the window up to a point on one of its edges.
    const std::vector<std::vector<Vec3>> toEdges = {
        {{-1.307f, 0.8f, 0}, {-2.3f, 0.8f, 0}, {-2.3f, -1, 0}},                      // right edge
        {{-1.307f, 0.35f, 0}, {-3.6f, 0.35f, 0}},                                     // top edge
        {{-1.307f, -3.2f, 0}, {-3.6f, -3.2f, 0}, {-3.6f, -2.8f, 0}},                  // bottom edge
        {{-1.307f, 1, 0}, {-5.5f, 1, 0}, {-5.5f, -1, 0}, {-4.8f, -1, 0}},             // left edge
    };
    for (const auto& path : toEdges) {
        h.down(o("colour1").position());
        for (Vec3 q : path) h.move(q);
        h.frames(3);
        EXPECT_TRUE(p.canDrag("colour1")) << "taken at " << path.back().x << ", " << path.back().y;
        h.up(path.back());
        EXPECT_EQ(o("colour1").sprite().order, 30);
        EXPECT_EQ(alpha("Arrow1"), 1);
        EXPECT_EQ(alpha("Arrow"), 0);
        h.slideHome();
        EXPECT_TRUE(at(o("colour1").position(), kBottleWaits));
    }
    EXPECT_FALSE(h.logged("Colour 1  debug"));

    // A hair inside: taken on that drag step, finger still down.
    h.down(o("colour1").position());
    h.move({-2.3f, 0.8f, 0});
    h.move({-2.3001f, -1, 0});
    EXPECT_TRUE(h.logged("Colour 1  debug"));
    EXPECT_FALSE(o("colour1").has<s4_Drag1>());
    EXPECT_TRUE(at(o("colour1").position(), Vec3{-2.71f, -0.363f, 0}));
    EXPECT_EQ(o("colour1").sprite().order, 30);
    EXPECT_EQ(alpha("Arrow1"), 0);
    EXPECT_EQ(alpha("Arrow"), 0);
    h.up({-2.3001f, -1, 0});
    EXPECT_EQ(h.trace("sound").back()["name"], "bestsound");
}

TEST_F(Scene4Test, TheBottleTipsPoursAndLeavesThenTheSpoonComes) {
    ASSERT_TRUE(p.fill(1));
    h.drag("colour1", kOverMould);
    auto streamAt = [&](const char* action) {
        for (auto& j : h.trace("particles"))
            if (j["name"] == "Blue1" && j["action"] == action) return double(j["t"]);
        return -1.0;
    };
    ASSERT_TRUE(h.until([&] { return streamAt("play") >= 0; }, 1));
    EXPECT_NEAR(o("colour1").localRotation.z, 65, 1e-3);  // tipped to the left over the mould
    ASSERT_TRUE(h.until([&] { return streamAt("stop") >= 0; }, 3));
    EXPECT_NEAR(streamAt("stop") - streamAt("play"), 1.6, 2 * Harness::kDt);
    EXPECT_NEAR(o("colour1").localRotation.z, 0, 1e-3);
    EXPECT_EQ(h.trace("particles").back()["name"], "Hit5");
    EXPECT_EQ(h.trace("sound").back()["name"], "tasksound2");
    EXPECT_EQ(p.colour(1), 0);  // the colour shows only as it is stirred in
    ASSERT_TRUE(h.until([&] { return p.canDrag("spoon"); }, 3));
    EXPECT_NEAR(o("colour1").position().x, 15, 1e-4);
    EXPECT_TRUE(at(o("spoon").position(), kSpoonWaits));
}

TEST_F(Scene4Test, TheSpoonStaysInItsBoxOverTheMouldWhereverTheFingerGoes) {
    ASSERT_TRUE(p.fill(1));
    ASSERT_TRUE(p.pour(1));
    h.down(kSpoonWaits);
    for (Vec3 q : std::vector<Vec3>{{8, 4, 0}, {-8, -4, 0}, {-8, 4, 0}, {8, -4, 0}, {-3.6f, -0.2f, 0}, {-3.9f, -0.3f, 0}}) {
        h.move(q);
        Vec3 s = o("spoon").position();
        EXPECT_GE(s.x, kSpoonX0);
        EXPECT_LE(s.x, kSpoonX1);
        EXPECT_GE(s.y, kSpoonY0);
        EXPECT_LE(s.y, kSpoonY1);
        EXPECT_EQ(s.z, 0);
    }
    EXPECT_TRUE(at(o("spoon").position(), Vec3{-3.9f, -0.3f, 0}));  // inside the box it follows exactly
    h.up({-3.9f, -0.3f, 0});
}

// The idle hand shows the stir as long as it really takes: it holds the spoon
// over the mould for the whole hold, stirring, then lets go.
TEST_F(Scene4Test, TheIdleHandHoldsTheSpoonAsLongAsTheStirTakes) {
    ASSERT_TRUE(p.fill(1));
    ASSERT_TRUE(p.pour(1));
    IdleHelp& help = *o("idleHand").get<IdleHelp>();
    ASSERT_TRUE(h.until([&] { return help.showing(); }, 10));
    ASSERT_EQ(help.subject(), &o("spoon"));
    const double hold = o("spoon").get<s4_Drag1>()->holdSeconds();
    ASSERT_GT(hold, 3);
    EXPECT_DOUBLE_EQ(help.holdShown(), hold);
    h.seconds(1.8);  // carried to the mould
    const Vec3 drop = help.dropPoint();
    float farthest = 0, moved = 0;
    Vec3 last = o("idleHand").position();
    for (int i = 0; i < int((hold - 0.2) * 60); ++i) {
        h.frames(1);
        Vec3 at = o("idleHand").position();
        farthest = std::max(farthest, Vec3{at.x - drop.x, at.y - drop.y, 0}.length());
        moved += Vec3{at.x - last.x, at.y - last.y, 0}.length();
        last = at;
        ASSERT_GT(o("idleHand").sprite().color.a, 0.9f) << "gone after " << i / 60.0 << " s of the hold";
    }
    EXPECT_LT(farthest, 0.4f) << "it stays over the mould";
    EXPECT_GT(moved, 2.f) << "and stirs";
    h.seconds(0.8);
    EXPECT_EQ(o("idleHand").sprite().color.a, 0) << "then lets go and goes";
    EXPECT_TRUE(o("spoon").has<s4_Drag1>()) << "the hand stirred nothing";
}

TEST_F(Scene4Test, StirringStopsOnTheStepAfterTheColourPassesFull) {
    ASSERT_TRUE(p.fill(1));
    ASSERT_TRUE(p.pour(1));
    EXPECT_EQ(p.colour(1), 0);
    h.down(kSpoonWaits);
    EXPECT_EQ(h.trace("sound").back()["name"], "machinesound");
    int steps = 0;
    while (p.o("spoon").has<s4_Drag1>() && steps < 400) {
        float before = p.colour(1);
        h.frames(1);  // held still: every frame stirs
        ++steps;
        if (o("spoon").has<s4_Drag1>()) {
            ASSERT_NEAR(p.colour(1), before + kStir, 1e-5) << steps;
        }
    }
    int dims = lines(" Layers Colour   dim dim dim ");
    // About two hundred stirs from clear to full, then one step more that ends it.
    EXPECT_GE(dims, 200);
    EXPECT_LE(dims, 201);
    EXPECT_EQ(lines("Spoon   debug"), dims + 1);
    float full = p.colour(1);
    EXPECT_GT(full, 1);
    EXPECT_LE(full - kStir, 1);  // it stopped at the first value past full
    EXPECT_EQ(o("spoon").sprite().order, 14);
    EXPECT_EQ(o("spoon").localRotation.z, 0);
    EXPECT_EQ(alpha("Arrow2"), 0);
    EXPECT_EQ(alpha("Arrow"), 0);
    auto sounds = h.trace("sound");
    ASSERT_GE(sounds.size(), 2u);
    EXPECT_EQ(sounds[sounds.size() - 2]["name"], "machinesound");
    EXPECT_EQ(sounds[sounds.size() - 2]["action"], "stop");
    EXPECT_EQ(sounds.back()["name"], "coolsound");
    // Holding on changes nothing more.
    h.frames(30);
    h.up(o("spoon").position());
    EXPECT_EQ(p.colour(1), full);
    EXPECT_EQ(lines(" Layers Colour   dim dim dim "), dims);
}

TEST_F(Scene4Test, LettingGoMidwayKeepsTheColourAndSendsTheSpoonBack) {
    ASSERT_TRUE(p.fill(1));
    ASSERT_TRUE(p.pour(1));
    h.down(kSpoonWaits);
    h.move({-3.3f, -0.1f, 0});
    h.frames(59);
    float midway = p.colour(1);
    EXPECT_NEAR(midway, 60 * kStir, 0.011f);
    h.up({-3.3f, -0.1f, 0});
    EXPECT_EQ(o("spoon").sprite().order, 14);
    EXPECT_EQ(o("spoon").localRotation.z, 0);
    EXPECT_EQ(alpha("Arrow2"), 1);
    EXPECT_EQ(alpha("Arrow"), 0);
    auto sounds = h.trace("sound");
    EXPECT_EQ(sounds.back()["name"], "machinesound");
    EXPECT_EQ(sounds.back()["action"], "stop");
    h.slideHome();
    EXPECT_TRUE(at(o("spoon").position(), kSpoonWaits));
    h.seconds(1);
    EXPECT_EQ(p.colour(1), midway);
    EXPECT_TRUE(p.canDrag("spoon"));
    // Pressing again goes on from there.
    int steps = p.stir();
    EXPECT_LT(steps, 150);
    EXPECT_GT(p.colour(1), 1);
}

TEST_F(Scene4Test, AColourAlreadyFullEndsTheStirringOnTheFirstStep) {
    ASSERT_TRUE(p.fill(1));
    ASSERT_TRUE(p.pour(1));
    o("colourL1").sprite().setAlpha(1.2f);
    h.down(kSpoonWaits);
    h.frames(1);
    EXPECT_FALSE(o("spoon").has<s4_Drag1>());
    EXPECT_EQ(p.colour(1), 1.2f);
    EXPECT_EQ(lines(" Layers Colour   dim dim dim "), 0);
    EXPECT_EQ(lines("Spoon   debug"), 1);
    h.up(kSpoonWaits);
}

}  // namespace
}  // namespace sprinkle
