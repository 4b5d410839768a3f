// The supermarket: items dragged into the cart, kinds closing on the list, the two
// camera stops and the rolling ending.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "core/effects.h"
#include "core/game_manager.h"
#include "levels/level1/scene1.h"
#include "engine/keyed_tween.h"
#include "core/scene_list.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

using test::Harness;

constexpr int kScene = 3;

// One row for each kind of goods. The test of the whole list plays the rows in turn, and the test
// of repeated visits uses only prefix and count.
struct KindRow {
    // The row's items are named by prefix and a number from 1, so "sugar" with needed 2 gives
    // sugar1 and sugar2.
    const char* prefix;
    int needed;
    const char* tick;
    // A pointer to member, so a loop can read each kind's own counter as gm.*k.count.
    int GameManager::*count;
    const char* message;
    const char* sound;
    const char* burst;
    float slotX, slotY;  // local to the cart; cx/cy added when relative
    bool relative;
};

// The order matters: the first three kinds stand on the first shelf and the rest on the second,
// which opens only once 2 + 2 + 1 items are in the cart.
const KindRow kKinds[] = {
    {"sugar", 2, "tick1", &GameManager::SugarCount, " Cart And Sugar  Collision ", "supersound", "Hit1", -0.45f, 0.65f, true},
    {"floor", 2, "tick2", &GameManager::FloorCount, " Cart And Floor  Collision ", "awesomesound", "Hit2", 0.13f, 0.25f, false},
    {"powder", 1, "tick3", &GameManager::PowderCount, " Cart And powder  Collision ", "bestsound", "Hit3", 0, 0.7f, true},
    {"colour", 4, "tick4", &GameManager::ColourCount, " Cart And colour  Collision ", "coolsound", "Hit4", 0.12f, 0.75f, true},
    {"egg", 2, "tick5", &GameManager::EggCount, " Cart And Egg  Collision ", "tasksound", "Hit5", 0.4f, 0.7f, true},
    {"milk", 3, "tick6", &GameManager::MilkCount, " Cart And Milk  Collision ", "goodworksound", "Hit1", 0.65f, 0.7f, true},
};

// gtest builds a new fixture, and with it a new Harness, for each test. Within one test enter()
// can be called again to visit the scene a second time on the same Harness.
class Scene1Test : public ::testing::Test {
protected:
    Harness h;

    void SetUp() override { enter(); }

    // Loads the scene and waits for the first shelf to become draggable.
    void enter() {
        ASSERT_TRUE(h.load(kScene));
        ASSERT_TRUE(h.until([&] { return canDrag("sugar1"); }, 3));
    }
    // The name must belong to an object in the scene, because the pointer is dereferenced without
    // a check.
    Object& o(const std::string& name) { return *h.obj(name); }
    // Having the drag component is not enough: it must also have started before a press is worth
    // trying.
    bool canDrag(const std::string& name) {
        auto* d = o(name).get<s1_Drag1>();
        return d && d->started();
    }
    // Read afresh on each call, so a drag aims at where the cart stands at that moment.
    Vec3 cart() { return o("cart").position(); }
    // Drags an item onto the cart and lets the frame after it run.
    void putInCart(const std::string& name) {
        h.drag(name, cart());
        h.frames(2);
    }
    // Needs both a running keyed tween and the effect component; an item with just one of them
    // does not count as pulsing.
    bool pulsing(Object& item) { return h.world().keyed().count(item) > 0 && item.has<ScaleBtnEffect>(); }
    // Counts only "play" events, so a sound that is stopped adds nothing. Callers compare the
    // count before and after a step.
    int played(const std::string& type, const std::string& name) {
        int n = 0;
        for (auto& j : h.trace(type))
            if (j["name"] == name && j["action"] == "play") ++n;
        return n;
    }
    // Fills the first shelf and waits for the second one to open.
    void finishFirstShelf() {
        for (auto name : {"sugar1", "sugar2", "floor1", "floor2", "powder1"}) putInCart(name);
        ASSERT_TRUE(h.until([&] { return canDrag("colour1"); }, 4));
    }
};

TEST_F(Scene1Test, KindClosesOnTheItemThatFillsItWhileOtherKindsStayOpen) {
    GameManager& gm = GameManager::Instance();
    putInCart("sugar1");
    EXPECT_EQ(gm.SugarCount, 1);
    EXPECT_EQ(o("tick1").sprite().color.a, 0);
    EXPECT_TRUE(o("sugar2").has<s1_Drag1>());

    putInCart("sugar2");
    EXPECT_EQ(gm.SugarCount, 2);
    EXPECT_EQ(o("tick1").sprite().color.a, 1);
    // These three were never dragged. Closing the kind must reach them too, taking away drag,
    // pulse and collider.
    for (auto name : {"sugar3", "sugar4", "sugar5"}) {
        Object& s = o(name);
        EXPECT_FALSE(s.has<s1_Drag1>()) << name;
        EXPECT_FALSE(pulsing(s)) << name;
        EXPECT_FALSE(s.collider().enabled) << name;
    }
    for (auto name : {"floor1", "powder5"}) {
        EXPECT_TRUE(o(name).has<s1_Drag1>()) << name;
        EXPECT_TRUE(pulsing(o(name))) << name;
    }

    // A closed kind cannot be picked up any more: the press finds nothing to hold.
    Vec3 at = o("sugar3").position();
    h.drag("sugar3", cart());
    h.frames(2);
    EXPECT_EQ(gm.SugarCount, 2);
    EXPECT_EQ(o("sugar3").position().x, at.x);
    EXPECT_EQ(o("sugar3").position().y, at.y);
    EXPECT_EQ(o("sugar3").parent(), nullptr);

    // The kind's items that made it ride in the cart, out of play.
    Object& in = o("sugar2");
    EXPECT_EQ(in.parent(), &o("cart"));
    EXPECT_EQ(in.tag, "Untagged");
    EXPECT_FALSE(in.collider().enabled);
    // Each item taken raises SortCount by one and gets the new value as its draw order, so the
    // later sugar2 is drawn above sugar1.
    EXPECT_EQ(in.sprite().order, gm.SortCount);
    EXPECT_EQ(o("sugar1").sprite().order, gm.SortCount - 1);
    EXPECT_EQ(h.faults(), 0);
}

TEST_F(Scene1Test, CountersStartEmptyOnEveryVisitWhileDrawOrderKeepsRising) {
    GameManager& gm = GameManager::Instance();
    putInCart("sugar1");
    putInCart("floor1");
    int orderAfterFirstVisit = gm.SortCount;
    // Two items add one each, so 14 means the count stood at 12 before the first.
    EXPECT_EQ(orderAfterFirstVisit, 14);
    // No egg has been taken, so this plants a leftover value that the next visit has to clear.
    gm.EggCount = 5;

    enter();
    for (auto& k : kKinds) EXPECT_EQ(gm.*k.count, 0) << k.prefix;
    EXPECT_EQ(gm.SortCount, orderAfterFirstVisit);
    putInCart("sugar1");
    EXPECT_EQ(gm.SugarCount, 1);
    // SortCount was not reset, so the first item of the second visit gets 14 + 1 = 15.
    EXPECT_EQ(o("sugar1").sprite().order, orderAfterFirstVisit + 1);
    EXPECT_EQ(o("tick1").sprite().color.a, 0);
    EXPECT_EQ(h.faults(), 0);
}

TEST_F(Scene1Test, ReleasedOutsideTheCartAnItemGoesBackAndPulsesAgain) {
    Object& flour = o("floor2");
    Vec3 home = flour.position();
    int order = flour.sprite().order;

    // The last argument keeps the finger down, so the held state can be checked before h.up() lets
    // go at the same point.
    h.drag("floor2", {2.5f, -3.5f, 0}, 10, 2, false);
    EXPECT_EQ(flour.sprite().order, 100);
    Object& arrow = o("Arrow");
    EXPECT_EQ(arrow.sprite().color.a, 1);
    EXPECT_NEAR(arrow.position().x, cart().x, 1e-4);
    EXPECT_NEAR(arrow.position().y, cart().y + 0.5f, 0.21f);  // bobbing down from there
    // Taken while the item is held; the same value serves twice, first to show the scale is
    // frozen, then that it changes again after the return.
    Vec3 held = flour.localScale;
    h.frames(10);
    EXPECT_EQ(flour.localScale.x, held.x);  // the pulse waits while it is held

    h.up({2.5f, -3.5f, 0});
    EXPECT_EQ(flour.sprite().order, order);
    EXPECT_EQ(arrow.sprite().color.a, 0);
    h.slideHome();  // past the cart on its way, and not taken by it
    EXPECT_EQ(flour.position().x, home.x);
    EXPECT_EQ(flour.position().y, home.y);
    EXPECT_TRUE(flour.has<s1_Drag1>());
    h.frames(5);
    EXPECT_NE(flour.localScale.x, held.x);
    EXPECT_EQ(GameManager::Instance().FloorCount, 0);
    EXPECT_EQ(h.faults(), 0);
}

TEST_F(Scene1Test, SecondShelfOpensOnlyAfterTheFirstIsDone) {
    for (auto name : {"colour1", "egg1", "milk1"}) EXPECT_FALSE(o(name).has<s1_Drag1>()) << name;
    putInCart("sugar1");
    putInCart("sugar2");
    putInCart("floor1");
    putInCart("floor2");
    // Sugar and floor are full but powder is not. Three seconds is about twice the delay measured
    // below, so silence here means the scene is waiting for the powder.
    h.seconds(3);
    EXPECT_FALSE(h.logged(" Sugar DONE "));
    EXPECT_FALSE(o("colour1").has<s1_Drag1>());

    putInCart("powder1");
    // The two waits bracket the message: it must come between about 1.4 and 1.6 s after the last
    // item goes in.
    h.seconds(1.4);
    EXPECT_FALSE(h.logged(" Sugar DONE "));
    h.seconds(0.2);
    EXPECT_TRUE(h.logged(" Sugar DONE "));
    EXPECT_FALSE(o("colour1").has<s1_Drag1>());  // not before the camera has arrived
    h.seconds(0.6);
    EXPECT_NEAR(o("stageCamera").position().x, 11.2f, 1e-4);
    // These numbers lie beyond the 4, 2 and 3 items needed, which shows that spare items open as
    // well.
    for (auto name : {"colour8", "egg6", "milk8"}) {
        EXPECT_TRUE(o(name).has<s1_Drag1>()) << name;
        EXPECT_TRUE(o(name).has<ScaleBtnEffect>()) << name;
    }
    EXPECT_EQ(h.faults(), 0);
}

TEST_F(Scene1Test, WholeListThenTheCartRollsAwayAndNextLeadsToCheckout) {
    GameManager& gm = GameManager::Instance();
    // The offset added to the slots of relative rows: milk lands at (0.65 + c.x, 0.7 + c.y), while
    // floor lands at (0.13, 0.25) as written.
    Vec3 c = o("CartCollider").localPosition;
    for (auto& k : kKinds) {
        if (std::string(k.prefix) == "colour") {
            // Egg and milk open together with colour, so this one wait serves all three rows.
            ASSERT_TRUE(h.until([&] { return canDrag("colour1"); }, 4));
        }
        for (int n = 1; n <= k.needed; ++n) {
            std::string name = k.prefix + std::to_string(n);
            // Counts are taken before the drop because Hit1 belongs to both sugar and milk, and a
            // kind's sound and burst repeat for each item. Only the rise by one is meaningful.
            int sounds = played("sound", k.sound), bursts = played("particles", k.burst);
            putInCart(name);
            // Checked before the 1.5 s wait below, since after the powder another log line can
            // follow in that time and would then be the last.
            EXPECT_EQ(h.logLines().back(), k.message) << name;
            EXPECT_EQ(played("sound", k.sound), sounds + 1) << name;
            EXPECT_EQ(played("particles", k.burst), bursts + 1) << name;
            EXPECT_EQ(gm.*k.count, n) << name;
            h.seconds(1.5);  // the hop into the basket
            Vec3 slot = o(name).localPosition;
            EXPECT_NEAR(slot.x, k.slotX + (k.relative ? c.x : 0), 1e-4) << name;
            EXPECT_NEAR(slot.y, k.slotY + (k.relative ? c.y : 0), 1e-4) << name;
        }
        EXPECT_EQ(o(k.tick).sprite().color.a, 1) << k.prefix;
    }

    ASSERT_TRUE(h.until([&] { return h.logged(" List Close "); }, 3));
    // The first "wellsound" marks the end of the roll, so the list and the cart are checked at
    // their final state from here on.
    ASSERT_TRUE(h.until([&] { return played("sound", "wellsound") > 0; }, 5));
    EXPECT_EQ(o("List").localScale.x, 0);
    EXPECT_NEAR(o("cart").position().x, scene1::kCartLeaves.x, 1e-4);
    EXPECT_NEAR(o("cart").position().y, -1.90001f, 1e-5);
    EXPECT_EQ(played("sound", "bestsound"), 2);  // the powder, then the finale
    EXPECT_EQ(played("particles", "spiral10"), 1);
    h.seconds(0.5);
    EXPECT_NEAR(o("next").position().x, scene1::kNextLands.x, 1e-3);
    EXPECT_NEAR(o("next").position().y, -2.5f, 1e-3);
    // The landing spot is held both in the scene's constant and in the scene list; the two must
    // stay equal.
    EXPECT_EQ(SceneList::row(SceneList::kScene1)->ending.nextX, scene1::kNextLands.x);
    {  // the cart stands between the second shelf's posts, clear of the next button
        // Gives the left and right edge in world units, taking the sprite as centred on its
        // position: a drawn width of 4 at scale 0.5 and x = 10 gives 9 and 11.
        auto box = [&](const char* name) {
            Object& b = o(name);
            Vec2 d = b.sprite().drawnSize();
            Vec3 s = b.lossyScale(), p = b.position();
            return std::array<float, 2>{p.x - d.x * s.x / 2, p.x + d.x * s.x / 2};
        };
        auto cartX = box("cart"), shelf = box("shelf2"), next = box("next");
        const float post = 0.5f;  // a post's width at the shelf's ends
        EXPECT_GT(cartX[0], shelf[0] + post);
        EXPECT_LT(cartX[1], shelf[1] - post);
        EXPECT_LT(cartX[1], next[0]);
    }

    auto lines = h.logLines();
    EXPECT_EQ(lines.back(), " List Close ");
    // The first shelf's message must not repeat when the later kinds close.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), " Sugar DONE "), 1);

    h.tap("next");
    h.frames(2);
    // Checks the last scene asked for, then the name of the scene the world actually holds.
    EXPECT_EQ(h.scenes().back(), SceneList::kScene2);
    EXPECT_EQ(h.world().sceneName, "scene2");
    EXPECT_EQ(h.faults(), 0);
}

}  // namespace
}  // namespace sprinkle
