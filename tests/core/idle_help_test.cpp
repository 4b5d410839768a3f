// Idle help: a hand shows the waiting gesture after six quiet seconds, again
// every few seconds, and goes at the next touch; it only draws, so a run with
// it is the same run as without.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/autoplay.h"
#include "core/drag.h"
#include "core/idle_help.h"
#include "core/scene_list.h"
#include "data/log.h"
#include "levels/level1/scene2.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

using test::Harness;

constexpr int kShopping = 3, kCheckout = 4;

IdleHelp& help(Harness& h) { return *h.obj("idleHand")->get<IdleHelp>(); }
Object& hand(Harness& h) { return *h.obj("idleHand"); }
float handAlpha(Harness& h) { return hand(h).sprite().color.a; }
float distance(Vec3 a, Vec3 b) { return Vec3{a.x - b.x, a.y - b.y, 0}.length(); }

// Seconds until the hand shows, up to `limit`; -1 if it never does.
double untilShown(Harness& h, double limit) {
    double t0 = h.world().time();
    if (!h.until([&] { return help(h).showing(); }, limit)) return -1;
    return h.world().time() - t0;
}

void waitForScanner(Harness& h) {
    ASSERT_TRUE(h.until([&] { return h.obj("scanner")->button().enabled; }, 5));
}

TEST(IdleHelpTest, ATapOnTheLiveButtonAfterSixQuietSecondsAndAgainUntilATouch) {
    Harness h;
    ASSERT_TRUE(h.load(kCheckout));
    waitForScanner(h);
    // The wait starts once the scanner has stood still a moment.
    double shown = untilShown(h, 10);
    EXPECT_NEAR(shown, IdleHelp::kRest + IdleHelp::kIdle, 0.05);
    EXPECT_EQ(help(h).subject(), h.obj("scanner"));
    EXPECT_FALSE(help(h).showsDrag());
    // The fingertip comes onto the scanner and presses.
    h.seconds(0.4);
    EXPECT_LT(distance(hand(h).position(), h.obj("scanner")->position()), 0.05f);
    EXPECT_LT(hand(h).localScale.x, IdleHelp::kSize * 0.95f);
    // It goes, and comes back a cycle later.
    h.seconds(1.2);
    EXPECT_EQ(handAlpha(h), 0);
    EXPECT_NEAR(untilShown(h, 5), IdleHelp::kTapCycle - 1.6, 0.05);
    // A touch anywhere (here on nothing) takes it away at once; six quiet seconds bring it back.
    h.seconds(0.35);
    ASSERT_GT(handAlpha(h), 0.5f);
    h.down({0, 4.6f, 0});
    EXPECT_EQ(handAlpha(h), 0);
    EXPECT_FALSE(help(h).showing());
    h.up({0, 4.6f, 0});
    EXPECT_NEAR(untilShown(h, 10), IdleHelp::kIdle, 0.05);
    // Nothing was pressed by the hand.
    EXPECT_TRUE(h.obj("scanner")->button().enabled);
    for (auto& p : h.trace("press")) EXPECT_NE(p["name"], "scanner");
}

TEST(IdleHelpTest, ADragFromTheItemToWhereTheArrowWillPoint) {
    Harness h;
    ASSERT_TRUE(h.load(kCheckout));
    waitForScanner(h);
    h.tap("scanner");
    ASSERT_TRUE(h.until([&] { return h.obj("6")->button().enabled; }, 3));
    h.tap("6");
    h.tap("plus");
    Object& item = *h.obj("item1");
    ASSERT_TRUE(h.until([&] { return item.get<DragComponent>() && item.get<DragComponent>()->started(); }, 1));
    const Vec3 itemAt = item.position();
    Vec3 bag = h.obj("bag")->position();
    ASSERT_GT(untilShown(h, 8), 0);
    EXPECT_EQ(help(h).subject(), &item);
    EXPECT_TRUE(help(h).showsDrag());
    EXPECT_LT(distance(help(h).dropPoint(), bag), 1e-4f) << "the arrow's point over the bag, less its 0.5";
    // From the item to the bag, the hand only: the item stays, nothing is taken.
    h.seconds(0.45);
    EXPECT_LT(distance(hand(h).position(), itemAt), 0.05f);
    h.seconds(1.4);
    EXPECT_LT(distance(hand(h).position(), bag), 0.05f);
    EXPECT_EQ(item.position().x, itemAt.x);
    EXPECT_EQ(item.position().y, itemAt.y);
    EXPECT_FALSE(h.logged(" Items debug"));
    EXPECT_EQ(h.obj("Arrow")->sprite().color.a, 0) << "the shared arrow is the scene's, untouched";
    // A drag by the child: gone while held.
    h.down(itemAt);
    EXPECT_FALSE(help(h).showing());
    h.seconds(8);
    EXPECT_FALSE(help(h).showing()) << "a finger held down is not idle";
    h.up(itemAt);
}

TEST(IdleHelpTest, NothingWhileNothingWaitsOrWhileTheAdvertBreakCovers) {
    Harness h;
    ASSERT_TRUE(h.load(kCheckout));
    // The scan's lamps run and the belt brings the goods: nothing waits meanwhile,
    // and the wait starts only once something does.
    waitForScanner(h);
    h.tap("scanner");
    double t0 = h.world().time();
    ASSERT_GT(untilShown(h, 12), 0);
    EXPECT_GT(h.world().time() - t0, IdleHelp::kIdle + 0.9) << "counted from the lit key, a second after the scan";
    EXPECT_EQ(help(h).subject(), h.obj("6"));

    Harness h2;
    ASSERT_TRUE(h2.load(kCheckout));
    waitForScanner(h2);
    h2.seconds(1);
    h2.obj("adBreak")->setActive(true);
    EXPECT_EQ(untilShown(h2, 10), -1);
    h2.obj("adBreak")->setActive(false);
    EXPECT_NEAR(untilShown(h2, 10), IdleHelp::kIdle, 0.05);
}

// Never a link out or the parental gate: on the final screen the hand shows the
// feeding and the ways on, never rate; and nothing while the gate is open.
TEST(IdleHelpTest, NeverShowsAGrownUpsButtonNorTheGate) {
    Harness h;
    ASSERT_TRUE(h.load(SceneList::kFinal));
    ASSERT_TRUE(h.until([&] { return h.obj("rateUs")->button().enabled; }, 8));
    // Rate alone is left with the cakes: still never shown.
    h.obj("replay")->button().enabled = false;
    h.obj("home")->button().enabled = false;
    int shown = 0;
    for (int i = 0; i < int(20 / Harness::kDt); ++i) {
        h.frames(1);
        if (!help(h).showing()) continue;
        ++shown;
        Object* s = help(h).subject();
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->name, "rateUs");
    }
    h.tap("rateUs");
    ASSERT_TRUE(h.obj("gatePanel")->activeInHierarchy());
    EXPECT_EQ(untilShown(h, 15), -1) << "the gate is for grown-ups: no hand shows it";
}

// ---------------------------------------------------------------- it changes nothing

std::vector<std::string> traceLines() { return Trace::get().lines(); }

// The checkout with long pauses at each step: the hand shows many times.
std::vector<std::string> patientCheckout(bool withHelp, int* shownFrames) {
    IdleHelp::enabled = withHelp;
    Harness h;
    EXPECT_TRUE(h.load(kCheckout));
    int shown = 0;
    auto wait = [&](double s) {
        for (int i = 0; i < int(s / Harness::kDt); ++i) {
            h.frames(1);
            if (help(h).showing()) ++shown;
        }
    };
    for (int n = 1; n <= 3; ++n) {
        std::string item = "item" + std::to_string(n);
        EXPECT_TRUE(h.until([&] { return h.obj("scanner")->button().enabled; }, 5));
        wait(8);
        h.tap("scanner");
        EXPECT_TRUE(h.until([&] { return h.obj(std::to_string(scene2::priceOf(n)))->button().enabled; }, 3));
        wait(7.5);
        h.tap(std::to_string(scene2::priceOf(n)));
        wait(6.5);
        h.tap("plus");
        wait(9);
        h.drag(item, {1.37f, -0.6f, 0});
    }
    wait(3);
    *shownFrames = shown;
    IdleHelp::enabled = true;
    return traceLines();
}

TEST(IdleHelpTest, ARunWithTheHandIsTheSameRunAsWithout) {
    int shownWith = 0, shownWithout = 0;
    auto with = patientCheckout(true, &shownWith);
    auto without = patientCheckout(false, &shownWithout);
    EXPECT_GT(shownWith, 200) << "the hand did show";
    EXPECT_EQ(shownWithout, 0);
    ASSERT_EQ(with.size(), without.size());
    for (std::size_t i = 0; i < with.size(); ++i) ASSERT_EQ(with[i], without[i]) << "line " << i;
}

// Level 1 as the autoplay player plays it, from the shop to the level selection.
std::vector<std::string> autoplayLevel1(bool withHelp) {
    IdleHelp::enabled = withHelp;
    Harness h;
    EXPECT_TRUE(h.load(kShopping));
    Autoplayer player(h.world(), {1}, "home");
    for (int i = 0; i < 60 * 240 && !player.finished(); ++i) {
        std::vector<InputEvent> events;
        player.frame(events);
        h.game().frame(Harness::kDt, events);
    }
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(h.game().sceneIndex(), SceneList::kSelection);
    IdleHelp::enabled = true;
    return traceLines();
}

TEST(IdleHelpTest, AnAutoplayTraceIsUnchanged) {
    auto with = autoplayLevel1(true);
    auto without = autoplayLevel1(false);
    ASSERT_EQ(with.size(), without.size());
    for (std::size_t i = 0; i < with.size(); ++i) ASSERT_EQ(with[i], without[i]) << "line " << i;
}

}  // namespace
}  // namespace sprinkle
