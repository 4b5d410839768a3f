// The oven: the advert break runs on its own for about 3.6 s while the door is
// already offered; three moulds are dragged onto their racks, then the door closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/feedback.h"
#include "levels/level2/scene6.h"
#include "core/scene_list.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

constexpr int kScene = 9;
const Vec3 kWaiting{-2.8225f, -1.614f, 1};

bool near(Vec3 a, Vec3 b, float eps = 1e-3f) { return (a - b).length() < eps; }

class Scene6Test : public test::SceneTest {
protected:
    void SetUp() override { load(kScene); }

    scene6& script() { return *o("scene6").get<scene6>(); }
    float alpha(const std::string& name) { return o(name).sprite().color.a; }
    std::string mold(int n) { return "mold" + std::to_string(n); }
    std::string place(int n) { return mold(n) + "a"; }
    bool canDrag(int n) {
        Object* m = h.world().tryFind(mold(n));
        auto* d = m ? m->get<s6_Drag1>() : nullptr;
        return d && d->started();
    }
    int played(const std::string& kind, const std::string& name) {
        int n = 0;
        for (auto& j : h.trace(kind)) n += j["name"] == name && j["action"] == "play";
        return n;
    }
    std::vector<double> interstitials() {
        std::vector<double> at;
        for (auto& j : h.trace("ad"))
            if (j["call"] == "ShowInterstitial") at.push_back(j["t"]);
        return at;
    }
    // The overlay starts switched off in the file: the break switches it on in the first frame.
    void afterTheBreak() {
        h.frames(1);
        ASSERT_TRUE(h.until([&] { return !o("adBreak").activeSelf(); }, 5));
    }
    void openDoor() {
        afterTheBreak();
        h.tap("door1");
        ASSERT_EQ(alpha("door2"), 1);
    }
    void waitForMold(int n) { ASSERT_TRUE(h.until([&] { return canDrag(n); }, 4)) << mold(n); }
    // Drags mould n onto its place; it is taken during the drag.
    void putIn(int n) {
        waitForMold(n);
        h.drag(mold(n), o(place(n)).position());
        ASSERT_EQ(h.world().tryFind(mold(n)), nullptr) << mold(n) << " was not taken";
    }
};

TEST_F(Scene6Test, TheAdvertBreakGrowsItsBarAndAsksForOneAdvertAboutThreePointSixSecondsIn) {
    h.frames(1);
    EXPECT_TRUE(o("adBreak").activeSelf());
    EXPECT_TRUE(script().isOk);
    EXPECT_NEAR(o("adBar").sprite().size.x, 0.5f * test::Harness::kDt, 1e-4);
    EXPECT_FLOAT_EQ(o("adBar").sprite().size.y, 0.28f);

    h.seconds(1);
    EXPECT_NEAR(o("adBar").sprite().size.x, 0.5f * float(h.world().time()), 0.01);
    EXPECT_TRUE(interstitials().empty());

    ASSERT_TRUE(h.until([&] { return !script().isOk; }, 4));
    auto at = interstitials();
    ASSERT_EQ(at.size(), 1u);
    EXPECT_NEAR(at[0], 3.6, 0.05);
    EXPECT_FALSE(o("adBreak").activeSelf());
    EXPECT_GT(o("adBar").sprite().size.x, 1.8f);
    int working = 0, inElse = 0;
    for (auto& l : h.logLines()) working += l == "progress bar working..", inElse += l == "in else";
    EXPECT_EQ(inElse, 1);
    EXPECT_EQ(working, int(std::lround(at[0] / test::Harness::kDt)));

    // The break is over for good.
    h.seconds(3);
    EXPECT_EQ(interstitials().size(), 1u);
    EXPECT_EQ(h.logLines().size(), std::size_t(working + inElse));
}

TEST_F(Scene6Test, TheDoorIsOfferedWhileTheBarIsStillGrowing) {
    h.frames(1);
    EXPECT_FALSE(o("door1").button().enabled);
    EXPECT_FALSE(o("door2").button().enabled);
    EXPECT_EQ(alpha("Arrow2"), 0);
    h.seconds(0.55);
    EXPECT_TRUE(o("door1").button().enabled);
    EXPECT_EQ(alpha("Arrow2"), 1);
    EXPECT_TRUE(o("adBreak").activeSelf());

    // The scene goes on behind the overlay: the door opens while the bar still grows.
    h.tap("door1");
    EXPECT_TRUE(o("adBreak").activeSelf());
    EXPECT_EQ(alpha("door1"), 0);
    EXPECT_EQ(alpha("door2"), 1);
    EXPECT_EQ(alpha("Arrow2"), 0);
    EXPECT_FALSE(o("door1").button().enabled);
    EXPECT_FALSE(o("door2").button().enabled);
    EXPECT_EQ(played("particles", "puff"), 1);

    // Half a second later the first mould slides in along the counter.
    h.seconds(0.45);
    EXPECT_EQ(script().counter, 0);
    h.seconds(0.1);
    EXPECT_EQ(script().counter, 1);
    EXPECT_FALSE(canDrag(1));
    h.seconds(1.9);
    EXPECT_FALSE(o(mold(1)).has<s6_Drag1>());
    waitForMold(1);
    EXPECT_TRUE(near(o(mold(1)).position(), kWaiting));
    EXPECT_EQ(alpha("Arrow1"), 1);
    EXPECT_FALSE(o(mold(2)).has<s6_Drag1>());
}

TEST_F(Scene6Test, AMouldLetGoAwayFromItsPlaceGoesBack) {
    openDoor();
    waitForMold(1);
    const Vec3 rack = o(place(1)).position();
    // Paths that never come within 0.4 of the place on both axes at once.
    const std::vector<std::vector<Vec3>> misses = {
        {{0, 0, 0}},
        {{rack.x, rack.y - 0.45f, 0}},
        {{rack.x + 0.5f, rack.y + 2, 0}, {rack.x + 0.5f, rack.y, 0}},
        {{rack.x - 2, rack.y + 0.3f, 0}, {rack.x - 0.45f, rack.y + 0.3f, 0}},
    };
    for (const auto& path : misses) {
        h.down(kWaiting);
        EXPECT_EQ(o(mold(1)).sprite().order, 200);
        EXPECT_FLOAT_EQ(alpha(place(1)), 0.3f);
        EXPECT_EQ(alpha("Arrow1"), 0);
        EXPECT_EQ(alpha("Arrow"), 1);
        EXPECT_TRUE(near(o("Arrow").position(), Vec3{rack.x, rack.y + 0.75f, 0}, 0.25f));
        for (Vec3 p : path) h.move(p);
        EXPECT_TRUE(near(o(mold(1)).position(), Vec3{path.back().x, path.back().y, 0}, 0.01f));
        h.up(path.back());
        EXPECT_EQ(o(mold(1)).sprite().order, 40);
        EXPECT_EQ(alpha(place(1)), 0);
        EXPECT_EQ(alpha("Arrow"), 0);
        EXPECT_EQ(alpha("Arrow1"), 1);
        h.slideHome();
        EXPECT_TRUE(near(o(mold(1)).position(), kWaiting));
        EXPECT_TRUE(canDrag(1));
    }
    EXPECT_EQ(played("sound", "click"), int(misses.size()));
    EXPECT_EQ(played("sound", "tasksound"), 0);
    EXPECT_EQ(script().counter, 1);
}

// Put on another rack, a mould boops and goes back, and its own faint place
// blinks for a moment to show the rack it belongs on; a near miss on its own
// rack or outside the oven is only the slide home.
TEST_F(Scene6Test, AMouldOnAnotherRackIsShownItsOwnPlace) {
    openDoor();
    waitForMold(1);
    const Vec3 other = o(place(3)).position();
    h.down(kWaiting);
    h.move(other);
    h.up(other);
    EXPECT_EQ(played("sound", "boop"), 1);
    EXPECT_TRUE(o(place(1)).has<Wiggle>());
    float lo = 1, hi = 0;
    for (int i = 0; i < int(s6_Drag1::kHintTime * 60) - 3; ++i) {
        h.frames(1);
        lo = std::min(lo, alpha(place(1))), hi = std::max(hi, alpha(place(1)));
    }
    EXPECT_GE(lo, 0.29f) << "shown all along";
    EXPECT_GT(hi, 0.5f) << "and blinking";
    h.seconds(0.2);
    EXPECT_EQ(alpha(place(1)), 0);
    EXPECT_TRUE(near(o(mold(1)).position(), kWaiting));
    EXPECT_TRUE(canDrag(1));
    EXPECT_EQ(alpha(place(3)), 0) << "the other rack's place stays hidden";

    // Held again meanwhile: the place shows plainly and stays while held.
    h.down(kWaiting);
    h.move(other);
    h.up(other);
    h.slideHome();
    h.down(kWaiting);
    h.seconds(2);
    EXPECT_FLOAT_EQ(alpha(place(1)), 0.3f);
    h.up(kWaiting);
    EXPECT_EQ(played("sound", "boop"), 2);
}

TEST_F(Scene6Test, AMouldIsTakenTheMomentItReachesItsPlaceBeforeItIsLetGo) {
    openDoor();
    waitForMold(1);
    const Vec3 rack = o(place(1)).position();
    h.down(kWaiting);
    h.move({rack.x - 0.39f, rack.y + 0.39f, 0});
    // Still held, already taken.
    EXPECT_TRUE(h.world().pointerHeld());
    EXPECT_EQ(h.world().tryFind(mold(1)), nullptr);
    EXPECT_EQ(alpha(place(1)), 1);
    EXPECT_EQ(alpha("Arrow"), 0);
    EXPECT_EQ(alpha("Arrow1"), 0);
    EXPECT_EQ(played("sound", "tasksound"), 1);
    EXPECT_EQ(played("particles", "Hit5"), 1);
    EXPECT_TRUE(near(o("Hit5").position(), rack));
    h.up({0, 0, 0});
    EXPECT_EQ(alpha(place(1)), 1);

    // Its place hops once on the spot; the next mould follows 0.35 s after the hop.
    h.seconds(0.5);
    EXPECT_GT(o(place(1)).position().y, rack.y + 0.5f);
    h.seconds(0.55);
    EXPECT_TRUE(near(o(place(1)).position(), Vec3{rack.x, rack.y, 0}));
    EXPECT_EQ(script().counter, 1);
    h.seconds(0.35);
    EXPECT_EQ(script().counter, 2);
}

TEST_F(Scene6Test, APlaceExactlyPointFourAwayOnOneAxisIsNotReached) {
    openDoor();
    waitForMold(1);
    Object& m = o(mold(1));
    auto* drag = m.get<s6_Drag1>();
    ASSERT_NE(drag, nullptr);
    const Vec3 t = o(place(1)).position();
    struct Case {
        float x, y;
        bool taken;
    };
    const Case cases[] = {
        {t.x + 0.4f, t.y, false}, {t.x - 0.4f, t.y, false}, {t.x, t.y + 0.4f, false}, {t.x, t.y - 0.4f, false},
        {t.x + 0.4f, t.y + 0.4f, false}, {t.x + 0.5f, t.y, false},
        {std::nextafter(t.x + 0.4f, t.x), std::nextafter(t.y - 0.4f, t.y), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at (" << c.x - t.x << ", " << c.y - t.y << ")");
        m.setPosition({c.x, c.y, 0});
        drag->place_sprites(mold(1), place(1));
        EXPECT_EQ(!m.has<s6_Drag1>(), c.taken);
    }
    EXPECT_EQ(played("sound", "tasksound"), 1);
}

TEST_F(Scene6Test, ThreeMouldsInThenTheDoorClosesAndTheNextButtonComes) {
    openDoor();
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(mold(n));
        waitForMold(n);
        EXPECT_EQ(script().counter, n);
        // Only the mould whose turn it is can be dragged.
        for (int k = n + 1; k <= 3; ++k) EXPECT_FALSE(o(mold(k)).has<s6_Drag1>());
        putIn(n);
        EXPECT_EQ(alpha(place(n)), 1);
    }
    EXPECT_EQ(alpha("Arrow3"), 0);
    ASSERT_TRUE(h.until([&] { return o("door2").button().enabled; }, 3));
    EXPECT_EQ(script().counter, 0);
    EXPECT_EQ(alpha("Arrow3"), 1);
    EXPECT_FALSE(o("door1").button().enabled);

    h.tap("door2");
    EXPECT_EQ(alpha("door1"), 1);
    EXPECT_EQ(alpha("door2"), 0);
    EXPECT_EQ(alpha("Arrow3"), 0);
    EXPECT_FALSE(o("door2").button().enabled);
    EXPECT_EQ(played("sound", "goodworksound"), 1);
    EXPECT_EQ(played("particles", "Hit1"), 1);
    h.tap("door2");  // hidden and switched off: nothing more
    EXPECT_EQ(played("sound", "goodworksound"), 1);

    ASSERT_TRUE(h.until([&] { return h.logged(" Next Button Comes in the Scene 6 .... Baking In Oven "); }, 1));
    h.seconds(2.2);
    // At its spot in the scene table, clear of the oven (door included) so it does not hide it.
    const SceneEnding& spot = SceneList::row("scene6")->ending;
    EXPECT_NEAR(o("next").position().x, spot.nextX, 1e-3);
    EXPECT_NEAR(o("next").position().y, spot.nextY, 1e-3);
    EXPECT_LT(o("next").position().x + 0.6f, o("oven").position().x - 2.5f);
    EXPECT_EQ(played("sound", "nicesound"), 1);
    // No fourth mould comes.
    EXPECT_EQ(script().counter, 0);
    EXPECT_EQ(played("sound", "tasksound"), 3);

    h.tap("next");
    h.frames(1);
    EXPECT_EQ(h.scenes().back(), SceneList::kScene7);
    EXPECT_EQ(h.world().sceneName, "scene7");
    EXPECT_EQ(interstitials().size(), 1u);
}

}  // namespace
}  // namespace sprinkle
