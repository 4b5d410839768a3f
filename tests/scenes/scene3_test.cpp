// Mixing: four lids and containers in turn, the egg between the second and the
// third, the beater at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "levels/level2/scene3.h"
#include "core/scene_list.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

using test::Harness;
using Strings = std::vector<std::string>;

// Runs the mixing scene on a simulated world, moving it with taps, drags and stepped time, and
// judges it by object positions, alphas, sprite orders and the recorded trace of logs, sounds and
// particles. Player holds the moves: it polls until a lid or a drag is ready, then acts, so each
// step rests on the wait before it. Scene3Test loads the scene before every test and shares one
// Player on its harness. Scene3Window builds a new harness for each case, since a taken ingredient
// can't be dragged again.
constexpr int kScene = 5;
// Lies inside the window that takes ingredients, x -1.27 to 2.25 and y -1.21 to 2.52, so a drag
// ending here is a pour.
const Vec3 kOverBowl{-1, 0.35f, 0};  // where the arrow's tip points while one is held

::testing::AssertionResult at(Vec3 p, Vec3 want) {
    // The limit is on the distance as a whole, not on each axis. A failure prints only where the
    // object is, so callers add the wanted place or a name where that helps.
    if ((p - want).length() < 1e-4f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << p.x << ", " << p.y << ", " << p.z << ")";
}

// Drives the scene the way a child follows its hints.
struct Player {
    // Borrowed, not owned: the harness must outlive the Player.
    Harness& h;
    Object& o(const std::string& name) { return *h.obj(name); }
    bool canDrag(const std::string& name) {
        // Having the component isn't enough; it must also have started. live() asks only whether
        // it exists, so a drag may be listed there before this returns true.
        auto* d = o(name).get<s3_Drag1>();
        return d && d->started();
    }
    // Every control a child could use now: enabled buttons and draggable things.
    Strings live() {
        Strings out;
        for (auto& up : h.world().objects()) {
            Object& ob = *up;
            // The next button is left out by name, so the lists hold only the scene's own steps.
            if (!ob.activeInHierarchy() || ob.name == "next") continue;
            if (auto* b = ob.get<Button>(); b && b->enabled) out.push_back(ob.name);
            if (ob.has<s3_Drag1>()) out.push_back(ob.name + " drag");
        }
        // Sorted so that comparing with a written list doesn't depend on the order of objects in
        // the world.
        std::sort(out.begin(), out.end());
        return out;
    }
    bool waitLid(int k) {
        std::string lid = "lid" + std::to_string(k);
        return h.until([&] { return o(lid).button().enabled; }, 8);
    }
    bool waitDrag(const std::string& name) { return h.until([&] { return canDrag(name); }, 8); }
    // Lid k off, then its container ready to drag.
    bool open(int k) {
        // Gives up before tapping if the lid never wakes, so the caller's assertion fails at once
        // and no tap is wasted on a dead button.
        if (!waitLid(k)) return false;
        h.tap("lid" + std::to_string(k));
        return waitDrag(scene3::container(k).name);
    }
    // Doesn't wait for the drag to be ready; call open or waitDrag first.
    void pour(const std::string& name) { h.drag(name, kOverBowl); }
};

class Scene3Test : public test::SceneTest {
protected:
    // The harness comes from the base class, which is built before this member, so the reference
    // is already valid here.
    Player p{h};
    void SetUp() override { load(kScene); }
    float alpha(const std::string& name) { return o(name).sprite().color.a; }
    // Sugar and flour poured, the egg ready to drag.
    void throughFlour() {
        // ASSERT_TRUE needs a function returning void, which is why this helper reports no result
        // to its caller.
        ASSERT_TRUE(p.open(1));
        p.pour("sugar");
        ASSERT_TRUE(p.open(2));
        p.pour("floor");
        ASSERT_TRUE(p.waitDrag("egg"));
    }
};

TEST_F(Scene3Test, OnlyTheCurrentLidOrIngredientIsLive) {
    h.frames(1);
    EXPECT_EQ(p.live(), Strings{});
    // Taps on everything before its turn must leave no mark: afterwards lid1 alone has to become
    // live.
    for (const char* n : {"lid1", "lid2", "lid3", "lid4", "beater", "sugar", "egg"}) h.tap(n);
    ASSERT_TRUE(p.waitLid(1));
    EXPECT_EQ(p.live(), Strings{"lid1"});
    EXPECT_EQ(alpha("Arrow1"), 1);

    struct Turn {
        int lid;           // 0: the egg, which has none
        const char* what;  // the ingredient dragged
        const char* arrow;
    };
    // Arrows count turns, not lids: with the egg as third turn, powder sits under lid 3 but is
    // marked by Arrow4.
    const Turn turns[] = {{1, "sugar", "Arrow1"}, {2, "floor", "Arrow2"}, {0, "egg", "Arrow3"},
                          {3, "powder", "Arrow4"}, {4, "milk", "Arrow5"}};
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.what);
        // The egg skips the lid half of the turn and becomes draggable by itself once the flour is
        // in.
        if (t.lid) {
            std::string lid = "lid" + std::to_string(t.lid);
            ASSERT_TRUE(p.waitLid(t.lid));
            EXPECT_EQ(p.live(), Strings{lid});
            // One arrow serves both halves of a turn: lit for the lid, out after the tap, lit
            // again for the drag, and out after the pour.
            EXPECT_EQ(alpha(t.arrow), 1);
            h.tap(lid);
            EXPECT_EQ(p.live(), Strings{});
            EXPECT_FALSE(o(lid).collider().enabled);
            EXPECT_EQ(alpha(t.arrow), 0);
        }
        ASSERT_TRUE(p.waitDrag(t.what));
        EXPECT_EQ(p.live(), Strings{std::string(t.what) + " drag"});
        EXPECT_EQ(alpha(t.arrow), 1);
        p.pour(t.what);
        EXPECT_EQ(p.live(), Strings{});
        EXPECT_EQ(alpha(t.arrow), 0);
        // This is the arrow over the bowl that shows only while something is held, so it must be
        // gone after the release.
        EXPECT_EQ(alpha("Arrow"), 0);
    }
    ASSERT_TRUE(h.until([&] { return o("beater").button().enabled; }, 12));
    EXPECT_EQ(p.live(), Strings{"beater"});
    EXPECT_TRUE(at(o("beater").position(), Vec3{2.41f, 0.88f, 1}));
    EXPECT_EQ(alpha("Arrow8"), 1);
    // Every lid came to rest on the lid shelf, the first nearer than the rest.
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(at(o("lid" + std::to_string(k)).position(), Vec3{-7, 0.6f, k == 1 ? 0.f : 1.f})) << k;
    // Every container is back at its shelf point, upright.
    for (int k = 1; k <= 4; ++k) {
        const auto& c = scene3::container(k);
        EXPECT_TRUE(at(o(c.name).position(), c.shelf)) << c.name;
        EXPECT_NEAR(o(c.name).localRotation.z, 0, 1e-3) << c.name;
        EXPECT_TRUE(at(o(c.layer).localScale, Vec3{1, 1, 1})) << c.layer;
    }
    EXPECT_TRUE(at(o("eggLayer").localScale, Vec3{1, 1, 1}));
}

TEST_F(Scene3Test, AnIngredientIsTakenTheMomentItEntersTheWindowAndTheEdgesAreOutside) {
    ASSERT_TRUE(p.open(1));
    // Paths that run outside the window up to a point on one of its edges.
    const std::vector<std::vector<Vec3>> toEdges = {
        {{-1.27f, 0.5f, 0}},                                                    // left
        {{-3.89f, -1.5f, 0}, {0.5f, -1.5f, 0}, {0.5f, -1.21f, 0}},              // bottom
        {{-3.89f, -1.5f, 0}, {3, -1.5f, 0}, {3, 0.5f, 0}, {2.25f, 0.5f, 0}},   // right
        {{-3.89f, 3, 0}, {0.5f, 3, 0}, {0.5f, 2.52f, 0}},                       // top
        {{-1.27f, -1.21f, 0}},                                                  // a corner
    };
    // The longer routes go round the window, because a straight line from the shelf to its right
    // edge would cross the inside and end the drag too soon.
    for (const auto& path : toEdges) {
        h.down(o("sugar").position());
        for (Vec3 q : path) h.move(q);
        h.frames(3);  // held still on the edge
        EXPECT_TRUE(p.canDrag("sugar")) << "taken at " << path.back().x << ", " << path.back().y;
        EXPECT_TRUE(at(o("sugar").position(), path.back()));
        h.up(path.back());
        // The next path starts from wherever the sugar is, so it has to be home before the loop
        // goes round.
        h.slideHome();
    }
    // This line is logged when the sugar is taken; five stops on the border must not have produced
    // it.
    EXPECT_FALSE(h.logged(" Sugar debug"));

}

// A hair inside any edge is taken on that very drag step, with the finger still down.
TEST(Scene3Window, AHairInsideAnyEdgeIsTakenOnThatDragStep) {
    // Each point lies 0.0001 inside one edge, in the order left, bottom, right, top: -1.2699
    // against -1.27, for example.
    const Vec3 inside[] = {{-1.2699f, 0.5f, 0}, {0.5f, -1.2099f, 0}, {2.2499f, 0.5f, 0}, {0.5f, 2.5199f, 0}};
    // Paired by index with the points above. The first is empty because the left edge faces the
    // shelf and needs no detour.
    const std::vector<Vec3> approach[] = {{}, {{-3.89f, -1.5f, 0}, {0.5f, -1.5f, 0}},
                                          {{-3.89f, -1.5f, 0}, {3, -1.5f, 0}, {3, 0.5f, 0}},
                                          {{-3.89f, 3, 0}, {0.5f, 3, 0}}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Harness run;
        ASSERT_TRUE(run.load(kScene));
        Player q{run};
        ASSERT_TRUE(q.open(1));
        run.down(q.o("sugar").position());
        for (Vec3 a : approach[i]) run.move(a);
        // Checked before the last move too, so that the taking can be pinned to that single step.
        EXPECT_FALSE(run.logged(" Sugar debug"));
        run.move(inside[i]);
        EXPECT_TRUE(run.logged(" Sugar debug"));
        EXPECT_FALSE(q.o("sugar").has<s3_Drag1>());
        // Once taken, the sugar jumps to its pouring place and no longer sits under the finger.
        EXPECT_TRUE(at(q.o("sugar").position(), Vec3{-1, 1, 0}));
        EXPECT_EQ(q.o("sugar").sprite().order, 30);
        EXPECT_EQ(q.o("Arrow").sprite().color.a, 0);
        EXPECT_EQ(q.o("Arrow1").sprite().color.a, 0);
        run.move({5, -3, 0});  // the finger goes on; the sugar stays to pour
        run.up({5, -3, 0});
        run.frames(2);
        EXPECT_NEAR(q.o("sugar").position().x, -1, 1e-4);
        EXPECT_EQ(run.faults(), 0);
    }
}

TEST_F(Scene3Test, AReleaseOutsideTheBowlSendsEachIngredientBackWithItsDrawOrder) {
    struct Case {
        const char* name;
        int order;
        const char* arrow;
    };
    // Runs one failed drag from press to slide home. The ingredient must be draggable beforehand
    // and is so again afterwards.
    auto miss = [&](const Case& c) {
        SCOPED_TRACE(c.name);
        Vec3 home = o(c.name).position();
        h.down(home);
        // Raised to 300 while held, and back to its own order at the release, before it has slid
        // home.
        EXPECT_EQ(o(c.name).sprite().order, 300);
        EXPECT_EQ(alpha(c.arrow), 0);
        EXPECT_EQ(alpha("Arrow"), 1);
        // Comes to (-1, 0.85), which puts the tip half a unit lower, at kOverBowl.
        EXPECT_TRUE(at(o("Arrow").position(), Vec3{0.75f - 1.75f, -0.9f + 1.75f, 0}));
        h.move({-4, 2, 0});
        h.move({-1.3f, 2.6f, 0});  // beside the window, above it
        h.up({-1.3f, 2.6f, 0});
        EXPECT_EQ(o(c.name).sprite().order, c.order);
        h.slideHome();
        EXPECT_TRUE(at(o(c.name).position(), home));
        EXPECT_EQ(alpha("Arrow"), 0);
        EXPECT_EQ(alpha(c.arrow), 1);
        EXPECT_TRUE(p.canDrag(c.name));
    };
    const Case cases[] = {{"sugar", 30, "Arrow1"}, {"floor", 30, "Arrow2"}, {"egg", 30, "Arrow3"},
                          {"powder", 30, "Arrow4"}, {"milk", 31, "Arrow5"}};
    for (int i = 0; i < 5; ++i) {
        // Index to lid: 0 and 1 open lids 1 and 2, 2 is the egg without a lid, and 3 and 4 open
        // lids 3 and 4.
        if (i == 2) ASSERT_TRUE(p.waitDrag("egg"));
        else ASSERT_TRUE(p.open(i < 2 ? i + 1 : i));
        miss(cases[i]);
        // The real pour follows each miss, as the next lid wakes only after it.
        p.pour(cases[i].name);
    }
    for (const char* line : {" Sugar debug", " Floor debug", " Egg debug", " Poeder debug", " Milk debug"})
        EXPECT_TRUE(h.logged(line)) << line;
}

// How one pour sounded and how long its stream ran, from the trace.
struct Pour {
    Strings sounds, bursts;
    double stream = 0;
};
// Cuts one pour out of the whole trace: from its log line to the step on which its stream stops.
// If the stream never stops, the time stays 0 and the lists run on to the end of the trace.
Pour pourOf(Harness& h, const std::string& line, const std::string& stream) {
    Pour out;
    // -1 stands for not seen yet.
    double from = -1, played = -1, stopped = -1;
    for (auto& j : h.trace()) {
        if (j["type"] == "log" && j["text"] == line) from = j["t"];
        if (from < 0) continue;
        // Entries with the same time as the stop still count, so a sound or burst traced just
        // after it on that step isn't lost.
        if (stopped >= 0 && double(j["t"]) > stopped) break;  // the pour's end is one step
        if (j["type"] == "sound" && j["action"] == "play") out.sounds.push_back(j["name"]);
        if (j["type"] == "particles" && j["action"] == "play") {
            if (j["name"] == stream) played = j["t"];
            else out.bursts.push_back(j["name"]);
        }
        if (j["type"] == "particles" && j["action"] == "stop" && j["name"] == stream) {
            stopped = j["t"];
            out.stream = stopped - played;
        }
    }
    return out;
}

TEST_F(Scene3Test, TheMilkPoursTwoSecondsWithoutASoundTheOthersThreeQuarters) {
    throughFlour();
    p.pour("egg");
    ASSERT_TRUE(p.open(3));
    p.pour("powder");
    ASSERT_TRUE(p.open(4));
    p.pour("milk");
    // The trace is read only after the last pour is over, so that every stream has its stop.
    ASSERT_TRUE(h.until([&] { return o("beater").button().enabled; }, 12));

    struct Case {
        const char* line;
        const char* stream;
        Strings sounds, bursts;
        double layerTime;
    };
    const Case cases[] = {
        {" Sugar debug", "SugarP", {"funtasticsound", "bestsound"}, {"Hit1", "Hit2"}, 0.75},
        {" Floor debug", "FloorP", {"didsound", "coolsound"}, {"Hit3", "Hit4"}, 0.75},
        {" Poeder debug", "BakingP", {"tasksound1", "awesomesound"}, {"Hit1", "Hit2"}, 0.75},
        {" Milk debug", "MilkP", {}, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Pour got = pourOf(h, c.line, c.stream);
        EXPECT_EQ(got.sounds, c.sounds);
        EXPECT_EQ(got.bursts, c.bursts);
        // The stream runs the 1 s before the layer grows, then while it grows.
        EXPECT_NEAR(got.stream, 1 + c.layerTime, 2 * Harness::kDt);
    }
}

TEST_F(Scene3Test, TheEggCracksIntoTheBowlAndItsShellFliesOff) {
    throughFlour();
    EXPECT_EQ(alpha("egg2"), 0);
    EXPECT_EQ(alpha("egg3"), 0);
    p.pour("egg");
    EXPECT_TRUE(h.logged(" Egg debug"));
    EXPECT_FALSE(o("egg").has<s3_Drag1>());
    h.seconds(0.1);
    EXPECT_EQ(alpha("egg"), 1);  // on its way to the crack

    // The crack is a swap: the whole egg goes clear on the same step as egg2 and egg3 appear in
    // its place.
    ASSERT_TRUE(h.until([&] { return alpha("egg") == 0; }, 1));
    EXPECT_TRUE(at(o("egg").position(), Vec3{-0.02f, 1.4876f, 1}));
    EXPECT_EQ(alpha("egg2"), 1);
    EXPECT_EQ(alpha("egg3"), 1);
    EXPECT_EQ(h.trace("sound").back()["name"], "tasksound");
    EXPECT_EQ(h.trace("particles").back()["name"], "Hit5");

    ASSERT_TRUE(h.until([&] { return alpha("egg3") == 0; }, 1));
    EXPECT_TRUE(at(o("egg3").position(), Vec3{0.103f, 0, 1}));
    ASSERT_TRUE(h.until([&] { return o("eggLayer").localScale.x > 0.9999f; }, 1));
    // Still at its starting x when the layer is full, which proves the order of the two moves.
    EXPECT_NEAR(o("egg2").position().x, -0.05f, 1e-4);  // the shell leaves after the layer is in
    ASSERT_TRUE(h.until([&] { return o("egg2").position().x <= -20; }, 1));
    EXPECT_NEAR(o("egg2").position().y, 1.1113f, 1e-4);
    // The shell has to be gone before the next lid wakes, so lid 3 is still off here.
    EXPECT_FALSE(o("lid3").button().enabled);
    EXPECT_TRUE(p.waitLid(3));
}

TEST_F(Scene3Test, TheBeaterMixesAndTheNextButtonLeadsToTheMoulds) {
    throughFlour();
    p.pour("egg");
    ASSERT_TRUE(p.open(3));
    p.pour("powder");
    ASSERT_TRUE(p.open(4));
    p.pour("milk");
    ASSERT_TRUE(h.until([&] { return o("beater").button().enabled; }, 12));
    // The mixing layers stay clear until the beater is tapped, then all show at once.
    for (int i = 1; i <= scene3::kLayers; ++i) EXPECT_EQ(alpha("Layer" + std::to_string(i)), 0);

    h.tap("beater");
    EXPECT_EQ(p.live(), Strings{});
    EXPECT_EQ(alpha("Arrow8"), 0);
    EXPECT_EQ(o("beater").spriteAnimator().current, "An3");
    EXPECT_TRUE(o("beater").spriteAnimator().playing);
    for (int i = 1; i <= scene3::kLayers; ++i) {
        Object& layer = o("Layer" + std::to_string(i));
        EXPECT_EQ(layer.sprite().color.a, 1) << i;
        EXPECT_EQ(layer.spriteAnimator().current, "An4") << i;
    }
    // The two checks at 0.45 s and 0.55 s bracket the moment the ending is logged, about half a
    // second after the tap.
    h.seconds(0.45);
    EXPECT_FALSE(h.logged(" Next Button Comes in the Scene 3 ... Mixing "));
    h.seconds(0.1);
    EXPECT_TRUE(h.logged(" Next Button Comes in the Scene 3 ... Mixing "));
    h.seconds(2.1);
    EXPECT_NEAR(o("next").position().x, 4.4, 1e-4);
    EXPECT_NEAR(o("next").position().y, -2.33, 1e-4);
    EXPECT_EQ(h.trace("sound").back()["name"], "wellsound");

    h.tap("next");
    // One frame lets the scene change take place before the new scene is read.
    h.frames(1);
    EXPECT_EQ(h.scenes().back(), SceneList::kScene4);
    EXPECT_EQ(h.world().sceneName, "scene4");
}

}  // namespace
}  // namespace sprinkle
