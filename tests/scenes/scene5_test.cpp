// Cupcake filling: three moulds ride in under four filler buttons; each button
// pours once per mould, in any order, and the fourth finished fill sends the
// mould away.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "levels/level2/scene5.h"
#include "core/scene_list.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

using Strings = std::vector<std::string>;

// Plays the filling scene and checks it by button states, positions and counts taken from the
// trace. Each mould follows the same path: it rides in, four buttons wake, each tap starts a fill
// and turns its button off, and the fourth fill to finish sends the mould away. Two numbers of the
// script carry the tests: counter is the mould now in play, and nn is the total of finished fills,
// which runs on from mould to mould. Every round must begin with waitForMold, because earlier taps
// are ignored.
constexpr int kScene = 7;
const Vec3 kUnder{-2.789f, -1.694f, 1};
// Indexed by button number less one, so button 2 on mould 3 fills "blue3".
const char* const kFillings[] = {"yellow", "blue", "black", "red"};

// Ten times looser than the check in the other scene tests, and without a printed position on
// failure.
bool near(Vec3 a, Vec3 b) { return (a - b).length() < 1e-3f; }

class Scene5Test : public test::SceneTest {
protected:
    void SetUp() override { load(kScene); }

    scene5& script() { return *o("scene5").get<scene5>(); }
    std::string gol(int i) { return "gol" + std::to_string(i); }
    std::string filling(int button, int mold) { return kFillings[button - 1] + std::to_string(mold); }
    float alpha(const std::string& name) { return o(name).sprite().color.a; }

    Strings liveButtons() {
        Strings out;
        for (auto& up : h.world().objects())
            if (auto* b = up->get<Button>(); b && b->enabled && up->activeInHierarchy() && up->name != "next")
                out.push_back(up->name);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Counts matching trace entries since the scene was loaded, so expected values are running
    // totals, not counts for one mould.
    int played(const std::string& kind, const std::string& name, const std::string& action = "play") {
        int n = 0;
        for (auto& j : h.trace(kind)) n += j["name"] == name && j["action"] == action;
        return n;
    }
    // Four live buttons are the sign that a mould has arrived. After a full round all four are
    // off, so this can't be satisfied by the mould before.
    void waitForMold() { ASSERT_TRUE(h.until([&] { return liveButtons().size() == 4; }, 6)); }
    // The game went on to the scene of `index`.
    bool wentTo(int index) {
        // The list may be empty, and back() on an empty vector is undefined, so that is tested
        // first. Both the requested scene and the loaded one must agree.
        auto scenes = h.scenes();
        return !scenes.empty() && scenes.back() == index && h.world().sceneIndex == index;
    }
};

TEST_F(Scene5Test, TheFirstMouldRidesInOnTheRunningBeltThenTheButtonsWake) {
    h.frames(1);
    EXPECT_EQ(liveButtons(), Strings{});
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(alpha("Arrow" + std::to_string(i)), 0);
    // Taps before the mould is there do nothing.
    for (int i = 1; i <= 4; ++i) h.tap(gol(i));
    h.seconds(0.6);
    // The mould is already counted while it rides, before any button wakes.
    EXPECT_EQ(script().counter, 1);
    EXPECT_EQ(o("layer").animator().state, "Belt5");
    EXPECT_EQ(played("sound", "awesomesound"), 1);
    EXPECT_EQ(played("particles", "Hit3"), 1);
    EXPECT_EQ(liveButtons(), Strings{});

    waitForMold();
    EXPECT_TRUE(near(o("mold1").position(), kUnder));
    EXPECT_EQ(o("layer").animator().state, "BeltIdle5");
    EXPECT_EQ(liveButtons(), (Strings{"gol1", "gol2", "gol3", "gol4"}));
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(alpha("Arrow" + std::to_string(i)), 1);
    EXPECT_EQ(script().nn, 0);
    // The sound plays once for each accepted tap, so zero shows that the early taps were dropped
    // and not kept for later.
    EXPECT_EQ(played("sound", "bestsound"), 0);
}

TEST_F(Scene5Test, ButtonsTakeAnyOrderAndEachPoursOnlyOnce) {
    // The last order repeats 3 and 1: six taps, but still only four pours.
    const std::vector<std::vector<int>> orders = {{1, 2, 3, 4}, {4, 2, 1, 3}, {3, 3, 1, 4, 1, 2}};
    int mold = 0, pours = 0;
    for (const auto& order : orders) {
        ++mold;
        SCOPED_TRACE("mould " + std::to_string(mold));
        waitForMold();
        ASSERT_EQ(script().counter, mold);
        std::vector<int> tapped;
        for (int b : order) {
            bool again = std::count(tapped.begin(), tapped.end(), b) > 0;
            h.tap(gol(b));
            if (!again) {
                tapped.push_back(b);
                ++pours;
                // The burst goes off at the button pressed.
                EXPECT_TRUE(near(o("Hit5").position(), o(gol(b)).position()));
            }
            // A repeated tap leaves pours as it was, so an extra sound would show up here.
            EXPECT_EQ(played("sound", "bestsound"), pours) << "button " << b;
            EXPECT_FALSE(o(gol(b)).button().enabled);
            EXPECT_EQ(alpha("Arrow" + std::to_string(b)), 0);
            EXPECT_TRUE(o("Blue" + std::to_string(b)).particles().isPlaying());
            // Shorter than the 1.7 s a fill needs, so the fills overlap.
            h.seconds(0.3);
        }
        // Each colour grows in its own cup of this mould only.
        ASSERT_TRUE(h.until([&] { return script().nn == 4 * mold; }, 3));
        for (int b = 1; b <= 4; ++b) {
            EXPECT_TRUE(near(o(filling(b, mold)).localScale, Vec3{1, 1, 1})) << filling(b, mold);
            // Mould 3 has no successor to compare with.
            if (mold < 3) {
                EXPECT_LT(o(filling(b, mold + 1)).localScale.y, 0.5f);
            }
        }
        EXPECT_EQ(script().nn, 4 * mold);
    }
    EXPECT_EQ(pours, 12);
    EXPECT_EQ(played("particles", "Hit5"), 12);
}

TEST_F(Scene5Test, TheFourthFinishedFillNotTheFourthTapSendsTheMouldOn) {
    waitForMold();
    // Three fills finished and a long wait: the mould stays.
    for (int b : {2, 3, 4}) h.tap(gol(b));
    // Far longer than three fills need, so only the missing fourth can be holding the mould back.
    h.seconds(5);
    EXPECT_EQ(script().nn, 3);
    EXPECT_TRUE(near(o("mold1").position(), kUnder));
    EXPECT_EQ(liveButtons(), Strings{"gol1"});

    h.tap(gol(1));
    const double tapped = h.world().time();
    // The fill starts 0.2 s late and takes 1.5 s; the mould waits 0.35 s more.
    ASSERT_TRUE(h.until([&] { return script().nn == 4; }, 3));
    // 0.2 s of delay and 1.5 s of growth make 1.7 s.
    EXPECT_NEAR(h.world().time() - tapped, 1.7, 0.05);
    // 0.3 s falls just short of the 0.35 s wait, and the further 0.1 s below takes it past.
    h.seconds(0.3);
    EXPECT_TRUE(near(o("mold1").position(), kUnder));
    EXPECT_TRUE(o("Blue1").particles().isPlaying());
    EXPECT_EQ(played("sound", "tasksound"), 0);
    h.seconds(0.1);
    EXPECT_EQ(played("sound", "tasksound"), 1);
    EXPECT_EQ(played("particles", "Hit1"), 1);
    // The streams don't stop with their own fills; all four stop together when the mould leaves.
    for (int b = 1; b <= 4; ++b) EXPECT_EQ(played("particles", "Blue" + std::to_string(b), "stop"), 1);
    EXPECT_EQ(o("layer").animator().state, "Belt5");
    h.frames(2);
    EXPECT_GT(o("mold1").position().x, kUnder.x);

    // While it rides out and the next rides in, no button answers.
    for (int b = 1; b <= 4; ++b) h.tap(gol(b));
    EXPECT_EQ(script().nn, 4);
    EXPECT_EQ(played("sound", "bestsound"), 4);
    ASSERT_TRUE(h.until([&] { return script().counter == 2; }, 3));
    EXPECT_TRUE(near(o("mold1").position(), Vec3{13, -1.694f, 1}));
    waitForMold();
    EXPECT_TRUE(near(o("mold2").position(), kUnder));
}

TEST_F(Scene5Test, FourQuickTapsOverlapAndStillSendTheMouldOnce) {
    waitForMold();
    for (int b : {4, 3, 2, 1}) h.tap(gol(b));
    // With the 0.2 s delay, each filling has had about 0.8 s of its 1.5 s, so all must be partly
    // grown.
    h.seconds(1.0);
    // All four are growing at once.
    for (int b = 1; b <= 4; ++b) {
        float y = o(filling(b, 1)).localScale.y;
        EXPECT_GT(y, 0.3f);
        EXPECT_LT(y, 1.0f);
    }
    ASSERT_TRUE(h.until([&] { return script().counter == 2; }, 4));
    // Fills that end close together must still trigger one departure, not several.
    EXPECT_EQ(played("sound", "tasksound"), 1);
    EXPECT_EQ(script().nn, 4);
}

TEST_F(Scene5Test, AfterTheThirdMouldTheNextButtonComesInInsteadOfAFourth) {
    for (int mold = 1; mold <= 3; ++mold) {
        waitForMold();
        for (int b = 1; b <= 4; ++b) h.tap(gol(b));
        ASSERT_TRUE(h.until([&] { return script().nn == 4 * mold; }, 3));
    }
    EXPECT_FALSE(h.logged(" Next Button Comes in the Scene 5 .... Fill in CupCakes "));
    // Out (0.35 s + 2 s) and 0.25 s later the ending: no mould comes back.
    ASSERT_TRUE(h.until([&] { return h.logged(" Next Button Comes in the Scene 5 .... Fill in CupCakes "); }, 4));
    // The count stays at 3 after the last mould instead of going on or starting over.
    EXPECT_EQ(script().counter, 3);
    EXPECT_EQ(o("layer").animator().state, "BeltIdle5");
    EXPECT_EQ(played("sound", "awesomesound"), 3);
    h.seconds(2.5);
    // The z is compared with itself, so only x and y are tested.
    EXPECT_TRUE(near(o("next").position(), Vec3{4, -0.1f, o("next").position().z}));
    EXPECT_EQ(played("sound", "nicesound"), 1);
    EXPECT_EQ(played("particles", "spiral10"), 1);
    EXPECT_EQ(liveButtons(), Strings{});
    EXPECT_EQ(script().counter, 3);

    h.tap("next");
    h.frames(1);
    EXPECT_TRUE(wentTo(SceneList::kScene6));
}

TEST_F(Scene5Test, AFillerNumberOutsideOneToFourIsRefused) {
    // Announced before the bad calls, since this test causes faults on purpose.
    h.expectFaults();
    waitForMold();
    // 0 and 5 are the nearest numbers outside the range and -1 covers negatives. Each must add one
    // fault, play no sound and leave all four buttons on.
    for (int bad : {0, 5, -1}) script().GolButton(bad);
    EXPECT_EQ(h.faults(), 3);
    EXPECT_EQ(played("sound", "bestsound"), 0);
    EXPECT_EQ(liveButtons().size(), 4u);
}

}  // namespace
}  // namespace sprinkle
