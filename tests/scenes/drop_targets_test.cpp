// Every drop a child is asked for counts where the child aims: the item held
// with its middle on the plate, slot or box under the hint arrow's tip is taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/drag.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

bool taken(test::Harness& h, const std::string& name) {
    Object* o = h.obj(name);
    return !o || o->pendingDestroy() || !o->get<DragComponent>();
}

DragComponent* live(test::Harness& h, const std::string& name) {
    Object* o = h.obj(name);
    auto* d = o ? o->get<DragComponent>() : nullptr;
    return d && d->takesDrag() ? d : nullptr;
}

// Holds the item so that its middle is at `aim`, the finger still down.
void holdAt(test::Harness& h, const std::string& name, Vec3 aim) {
    h.drag(name, aim, 12, 2, false);
    auto presses = h.trace("press");
    ASSERT_FALSE(presses.empty());
    EXPECT_EQ(presses.back()["name"], name) << "the press did not reach the item";
}

// The arrow's tip: it stands 0.55 above its own middle, where the drag aims it.
struct ArrowDrop {
    int scene;
    const char* item;
};

TEST(DropTargets, AnItemHeldAtTheArrowsTipIsTaken) {
    const std::vector<ArrowDrop> drops = {
        {3, "sugar1"}, {8, "back11"}, {11, "moving"}, {12, "back11"}, {14, "cake1"}, {15, "machine"}, {17, "boxa1"},
        {20, "cake1"},
    };
    for (const ArrowDrop& d : drops) {
        SCOPED_TRACE(std::string("scene ") + std::to_string(d.scene) + ", " + d.item);
        test::Harness h;
        ASSERT_TRUE(h.load(d.scene));
        ASSERT_TRUE(h.until([&] { return live(h, d.item) != nullptr; }, 12));
        Vec3 tip = live(h, d.item)->dropPoint() - Vec3{0, 0.05f, 0};
        holdAt(h, d.item, tip);
        EXPECT_TRUE(taken(h, d.item));
    }
}

// Cake placing: a cake held with its middle over its plate on the stand counts,
// and so does one standing on the plate as it will be shown; the arrow's tip is
// on the plate. Plates as the stall picture draws them.
TEST(DropTargets, ACakeOverItsPlateOrStandingOnItIsTaken) {
    constexpr int kScene = 19;
    const float columns[] = {1.5f, 3.3f, 5.1f, 6.9f};
    const float planks[] = {2.0f, 0.25f, -1.5f};  // the plates' tops
    test::Harness h;
    ASSERT_TRUE(h.load(kScene));
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE("cake " + std::to_string(n));
        Vec3 plate{columns[(n - 1) % 4], planks[(n - 1) / 4], 0};
        std::string cake = "cake" + std::to_string(n), lid = "close" + std::to_string(n);
        ASSERT_TRUE(h.until([&] { return h.obj(lid)->button().enabled; }, 8));
        h.tap(lid);
        ASSERT_TRUE(h.until([&] { return live(h, cake) != nullptr; }, 4));
        Vec3 tip = live(h, cake)->dropPoint() - Vec3{0, 0.05f, 0};
        EXPECT_NEAR(tip.x, plate.x, 0.01f);
        EXPECT_NEAR(tip.y, plate.y + 0.2f, 0.01f);  // at the plate's rim, bobbing onto it
        // Standing on it: the cake's middle 0.35 above (board on the plate) is still in.
        Vec3 aim = n % 2 ? plate : plate + Vec3{0, 0.35f, 0};
        holdAt(h, cake, aim);
        EXPECT_TRUE(taken(h, cake));
        h.up(aim);
    }
}

}  // namespace
}  // namespace sprinkle
