#pragma once
// Packing: three boxes, four cakes each. A box slides onto the packing place,
// its cakes hop in one at a time, and each one dragged to the right shrinks,
// slides into its slot and goes with the box when it leaves.
#include <string>

#include "core/drag.h"
#include "core/scene_script.h"

namespace sprinkle {

class scene99 : public BehaviourOf<scene99, SceneScript> {
public:
    static constexpr const char* kName = "scene99";
    static constexpr int kBoxes = 3;
    static constexpr int kCakesPerBox = 4;

    static void reflect(Reflect<scene99>& r) { SPRINKLE_STEPS(r, MoldIn, MoldIn2, MoldOut, MoveDown); }

    // The name prefix of box 1..3's cakes ("cake", "cake1", "cake2").
    static std::string prefixOf(int box);
    // Where cake 1..4 of box 1..3 settles.
    static Vec3 slotOf(int box, int cake);

    void start() override;
    void MoldIn();
    void MoldIn2();
    void MoveDown();
    void MoldOut();

    int counter = 0;   // the box being filled, 1..3
    int counter1 = 0;  // its cake on offer, 1..4

protected:
    void beforeStep20() override;

private:
    Object& box() { return find("box" + std::to_string(counter)); }
    Object& cake() { return find(prefixOf(counter) + std::to_string(counter1)); }
};

// Drags the waiting cake to the right, towards its box.
class s9_Drag1 : public BehaviourOf<s9_Drag1, DragComponent> {
public:
    static constexpr const char* kName = "s9_Drag1";
    // The group (0..2) and number within its box (1..4) of a cake's name; false
    // for any other name.
    static bool cakeName(const std::string& name, int& group, int& number);

protected:
    bool draggable(const std::string& name) const override;
    int dragOrder() const override { return 100; }
    Vec2 arrowTarget() override;
    std::string ownArrow() const override { return "Arrow1"; }
    void acceptanceTest() override;
};

}  // namespace sprinkle
