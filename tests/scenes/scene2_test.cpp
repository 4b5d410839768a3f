// The checkout: scan, price, plus and bag for each of the fourteen goods, then
// three notes and the next button that opens level 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/effects.h"
#include "core/game_manager.h"
#include "levels/level1/scene2.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

using test::Harness;
using Strings = std::vector<std::string>;

constexpr int kScene = 4;
// Where each item comes to rest for scanning, and where a missed drop must slide back to.
const Vec3 kBelt{-3.04f, -1.909f, 0};
// A drop point the bag accepts. At the same x, the miss test uses y -0.95 and y 2.6 as points
// outside the opening, so this one has to stay between them.
const Vec3 kIntoBag{1.37f, -0.6f, 0};
// Entry n - 1 belongs to item n, and each value is also the name of the key that lights for it.
// The sum is 6+6+7+7 + 5*8 + 5 + 3*4 + 5 = 88, the total the till must end on.
const int kPrices[14] = {6, 6, 7, 7, 8, 8, 8, 8, 8, 5, 4, 4, 4, 5};

::testing::AssertionResult at(Vec3 p, Vec3 want) {
    // The distance covers all three axes, so a wrong z fails too, even with x and y exact.
    if ((p - want).length() < 1e-4f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << p.x << ", " << p.y << ", " << p.z << ")";
}

class Scene2Test : public ::testing::Test {
protected:
    Harness h;

    void SetUp() override { ASSERT_TRUE(h.load(kScene)); }

    // The name must exist in the scene, since the pointer is dereferenced unchecked.
    Object& o(const std::string& name) { return *h.obj(name); }
    scene2& script() { return *o("scene2").get<scene2>(); }
    bool enabled(const std::string& name) { return o(name).button().enabled; }
    float alpha(const std::string& name) { return o(name).sprite().color.a; }
    std::string till() { return o("sum").text().text; }
    std::string item(int n) { return "item" + std::to_string(n); }
    // Having the component is not enough: it must also have started before a press is tried.
    // live() lists the item as soon as the component is attached, which can be earlier.
    bool canDrag(const std::string& name) {
        auto* d = o(name).get<s2_Drag1>();
        return d && d->started();
    }

    // Every control a child could use right now: enabled buttons and draggable
    // goods. The next button is enabled all along but waits off screen.
    Strings live() {
        Strings out;
        for (auto& up : h.world().objects()) {
            Object& ob = *up;
            if (!ob.activeInHierarchy() || ob.name == "next") continue;
            if (auto* b = ob.get<Button>(); b && b->enabled) out.push_back(ob.name);
            if (ob.has<s2_Drag1>()) out.push_back(ob.name + " drag");
        }
        // Sorted so that comparisons do not depend on the order in which the world keeps its
        // objects.
        std::sort(out.begin(), out.end());
        return out;
    }

    void waitForScanner() { ASSERT_TRUE(h.until([&] { return enabled("scanner"); }, 5)); }
    // Scanner pressed: the lamps run for a second and one price key lights.
    void scan() {
        h.tap("scanner");
        // Ruling out the scanner stops the wait from ending on the scanner itself, and testing the
        // size first keeps [0] off an empty list.
        ASSERT_TRUE(h.until([&] { return live().size() == 1 && live()[0] != "scanner"; }, 3));
    }
    // Acceptance is read from the hierarchy: the item counts as bagged once its parent is the bag,
    // not when the finger lifts.
    void toBag(int n) {
        ASSERT_TRUE(h.until([&] { return canDrag(item(n)); }, 1));
        h.drag(item(n), kIntoBag);
        ASSERT_TRUE(h.until([&] { return o(item(n)).parent() == &o("bag"); }, 3));
    }
};

TEST_F(Scene2Test, EachStepOpensOnlyTheNextControl) {
    EXPECT_FALSE(o("machine2").activeSelf());
    EXPECT_FALSE(o("wallet").activeSelf());
    h.frames(1);
    EXPECT_TRUE(o("layer").animator().enabled);
    EXPECT_EQ(till(), "0");
    EXPECT_EQ(live(), Strings{});

    // Nothing answers before its turn.
    for (const char* k : {"scanner", "4", "5", "6", "7", "8", "plus"}) h.tap(k);
    waitForScanner();
    EXPECT_EQ(live(), Strings{"scanner"});
    EXPECT_TRUE(at(o(item(1)).position(), kBelt));
    EXPECT_EQ(GameManager::Instance().Counter, 1);
    EXPECT_EQ(o("layer").animator().state, "BeltIdle1");
    EXPECT_EQ(alpha("Arrow1"), 1);

    h.tap("scanner");
    EXPECT_EQ(live(), Strings{});
    EXPECT_EQ(alpha("Arrow1"), 0);
    EXPECT_EQ(alpha("light1"), 1);
    // The lamps are sampled at 0.55 s and 1.1 s after the press, a little past each half second:
    // first light1 has handed over to light2, then both are out and the key is lit.
    h.seconds(0.55);
    EXPECT_EQ(alpha("light1"), 0);
    EXPECT_EQ(alpha("light2"), 1);
    h.seconds(0.55);
    EXPECT_EQ(alpha("light2"), 0);
    EXPECT_EQ(live(), Strings{"6"});
    EXPECT_TRUE(o("6").has<ButtonEffect>());

    h.tap("7");  // a key that is not lit
    EXPECT_EQ(till(), "0");
    h.tap("6");
    EXPECT_EQ(live(), Strings{"plus"});
    EXPECT_FALSE(o("6").has<ButtonEffect>());
    // The key must be left upright once its effect is removed.
    EXPECT_EQ(o("6").localRotation, (Vec3{0, 0, 0}));
    EXPECT_TRUE(o("plus").has<ButtonEffect>());

    h.tap("plus");
    h.frames(1);
    EXPECT_EQ(live(), Strings{"item1 drag"});
    EXPECT_FALSE(o("plus").has<ButtonEffect>());
    EXPECT_EQ(alpha("Arrow2"), 1);

    toBag(1);
    EXPECT_TRUE(h.logged(" Items debug"));
    // The bagged item takes its own place in the bag instead of staying at the drop point.
    EXPECT_TRUE(at(o(item(1)).position(), Vec3{0.7796f, 0.5266f, 1}));
    EXPECT_EQ(alpha("Arrow2"), 0);
    EXPECT_EQ(alpha("Arrow"), 0);
    waitForScanner();
    EXPECT_EQ(live(), Strings{"scanner"});
    EXPECT_EQ(GameManager::Instance().Counter, 2);
    EXPECT_EQ(h.faults(), 0);
}

TEST_F(Scene2Test, TheSixLightsForBothSugars) {
    waitForScanner();
    scan();
    h.tap("6");
    EXPECT_FALSE(enabled("6"));
    h.tap("plus");
    toBag(1);

    waitForScanner();
    // The key used for item 1 must stay off while item 2 waits, and light again only through the
    // scan.
    EXPECT_FALSE(enabled("6"));
    scan();
    EXPECT_EQ(live(), Strings{"6"});
    EXPECT_TRUE(o("6").has<ButtonEffect>());
    h.tap("6");
    // A key shows the bare price and plus then shows the running total, so the second sugar reads
    // 6 and then 6 + 6 = 12.
    EXPECT_EQ(till(), "6");
    h.tap("plus");
    EXPECT_EQ(till(), "12");
    EXPECT_EQ(h.faults(), 0);
}

TEST_F(Scene2Test, ADropShortOfTheBagGoesBackToTheBelt) {
    waitForScanner();
    scan();
    h.tap("6");
    h.tap("plus");
    ASSERT_TRUE(h.until([&] { return canDrag(item(1)); }, 1));

    // Paths that stay outside the bag's opening all the way: left of it, under
    // it, right of it, over it.
    const std::vector<std::vector<Vec3>> misses = {
        {{-0.3f, 0.5f, 0}},
        {{1.37f, -0.95f, 0}},
        {{3.05f, -1.9f, 0}, {3.05f, 0.5f, 0}},
        {{-3.04f, 2.6f, 0}, {1.37f, 2.6f, 0}},
    };
    // Some paths need a corner. A straight line from the belt to (3.05, 0.5) would cross x 1.37 at
    // about y -0.17, between the misses below and above the opening, so that path goes along the
    // belt first and then up.
    for (const auto& path : misses) {
        h.down(o(item(1)).position());
        for (Vec3 p : path) h.move(p);
        EXPECT_EQ(alpha("Arrow"), 1);
        EXPECT_EQ(alpha("Arrow2"), 0);
        EXPECT_EQ(o(item(1)).sprite().order, 300);
        h.up(path.back());
        // The draw order drops back on release, before the slide home; the arrows are checked only
        // after it.
        EXPECT_EQ(o(item(1)).sprite().order, 20);
        h.slideHome();
        EXPECT_TRUE(at(o(item(1)).position(), kBelt));
        EXPECT_EQ(alpha("Arrow"), 0);
        EXPECT_EQ(alpha("Arrow2"), 1);
        EXPECT_TRUE(canDrag(item(1)));
    }
    EXPECT_FALSE(h.logged(" Items debug"));

    toBag(1);
    EXPECT_TRUE(h.logged(" Items debug"));
    EXPECT_EQ(o(item(1)).sprite().order, 20);
    EXPECT_EQ(h.faults(), 0);
}

TEST_F(Scene2Test, FourteenGoodsComeToEightyEightAndThreeNotesPay) {
    int total = 0;
    for (int n = 1; n <= 14; ++n) {
        SCOPED_TRACE("item " + std::to_string(n));
        waitForScanner();
        scan();
        std::string key = std::to_string(kPrices[n - 1]);
        ASSERT_EQ(live(), Strings{key});
        h.tap(key);
        // The price replaces the total on the display, so the sum has to survive elsewhere: for
        // item 3 the till reads 7, then 6 + 6 + 7 = 19.
        EXPECT_EQ(till(), key);
        h.tap("plus");
        total += kPrices[n - 1];
        EXPECT_EQ(till(), std::to_string(total));
        toBag(n);
    }
    EXPECT_EQ(till(), "88");

    // The receipt slides out, the wallet and the card machine come in.
    ASSERT_TRUE(h.until([&] { return o("wallet").activeSelf(); }, 4));
    EXPECT_TRUE(at(o("slip").position(), Vec3{1.7519f, -0.1998f, 1}));
    EXPECT_TRUE(o("machine2").activeSelf());
    // The goods' count is back at zero before the notes begin.
    EXPECT_EQ(script().counter, 0);
    for (const char* n : {"note1", "note2", "note3"}) EXPECT_EQ(o(n).parent(), nullptr);

    for (int n = 1; n <= 3; ++n) {
        std::string note = "note" + std::to_string(n);
        ASSERT_TRUE(h.until([&] { return enabled(note); }, 2));
        EXPECT_EQ(live(), Strings{note});
        EXPECT_TRUE(at(o(note).position(), Vec3{-1.909f, -1.875f, 1}));
        EXPECT_EQ(alpha("Arrow3"), 1);
        h.tap(note);
        h.tap(note);  // a second tap finds it switched off
        EXPECT_EQ(live(), Strings{});
        EXPECT_FALSE(o(note).collider().enabled);
        EXPECT_EQ(alpha("Arrow3"), 0);
        // The note has faded out by the time it is checked at its end position.
        ASSERT_TRUE(h.until([&] { return alpha(note) == 0; }, 2));
        EXPECT_TRUE(at(o(note).position(), Vec3{0.254f, -0.602f, 1}));
    }

    // No fourth note: the count starts over and the scene ends.
    ASSERT_TRUE(h.until([&] { return !o("wallet").activeSelf(); }, 2));
    EXPECT_EQ(script().counter, 0);
    EXPECT_FALSE(o("machine2").activeSelf());
    ASSERT_TRUE(h.until([&] { return o("next").position().y < 0; }, 3));
    // Dropping below zero only shows that the button is on its way; the extra time lets it reach
    // its resting place.
    h.seconds(1.5);
    EXPECT_NEAR(o("next").position().x, 4, 1e-4);
    EXPECT_NEAR(o("next").position().y, -0.35, 1e-4);
    EXPECT_EQ(h.trace("sound").back()["name"], "wellsound");
    // Nothing may have switched scenes before the button is tapped.
    EXPECT_EQ(h.scenes(), (std::vector<int>{kScene}));

    h.tap("next");
    h.frames(1);
    EXPECT_EQ(h.scenes().back(), 2);
    EXPECT_EQ(h.store().getInt("Level2Lock"), 1);
    EXPECT_EQ(h.faults(), 0);
}

TEST(Scene2Play, OpensLevelTwoOnlyWhenItIsLocked) {
    struct Case {
        int before, after;
    };
    // Only a stored 0 turns into 1; the 7 shows that another value is left alone instead of being
    // overwritten with 1.
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{7, 7}}) {
        Harness run;
        ASSERT_TRUE(run.load(kScene));
        // For 0 the key is not written, so that case covers a player with no stored entry.
        if (c.before) run.store().setInt("Level2Lock", c.before);
        run.frames(1);
        // Sending the message directly reaches the end of the scene without playing through the
        // fourteen goods.
        run.world().sendMessage(*run.obj("scene2"), "play");
        run.frames(1);
        EXPECT_EQ(run.store().getInt("Level2Lock"), c.after) << "was " << c.before;
        EXPECT_EQ(run.scenes().back(), 2);
        EXPECT_EQ(run.faults(), 0);
    }
}

}  // namespace
}  // namespace sprinkle
