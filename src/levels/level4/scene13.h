#pragma once
// Truck loading: eight boxes slide to the pickup spot one after another; each
// is dragged into the loading zone, slides into the truck and rides with it.
// Then the truck drives off and the next button comes in.
#include <string>

#include "core/drag.h"
#include "core/scene_script.h"

namespace sprinkle {

class scene13 : public BehaviourOf<scene13, SceneScript> {
public:
    static constexpr const char* kName = "scene13";
    static constexpr int kBoxes = 8;
    static constexpr Vec3 kPickup{-2.8f, -2.124f, 0};
    static constexpr Vec3 kInTruck{1.5f, -0.67f, 0};

    static void reflect(Reflect<scene13>& r) { SPRINKLE_STEPS(r, BoxIn, InTruck, TruckOut); }

    void start() override;
    void BoxIn();
    void InTruck();
    void TruckOut();

    int counter = 0;  // the box on turn, 1..8; 0 before the first and after the last

protected:
    void beforeStep20() override;

private:
    Object& box() { return find("boxa" + std::to_string(counter)); }
};

// Carries the box on turn from the pickup spot into the truck's loading zone.
class s13_Drag1 : public BehaviourOf<s13_Drag1, DragComponent> {
public:
    static constexpr const char* kName = "s13_Drag1";
    // The loading zone, bounds excluded.
    static bool inLoadingZone(Vec3 p) { return strictlyInside(p, -0.94f, 4.4f, -2.96f, 2.1f); }

protected:
    bool draggable(const std::string& name) const override { return boxNumber(name) > 0; }
    int dragOrder() const override { return 100; }
    // At the open rear door over the tail lift, just inside the zone: the truck's
    // side is a closed wall.
    Vec2 arrowTarget() override { return {-0.75f, -0.2f}; }
    std::string ownArrow() const override { return "Arrow1"; }
    void acceptanceTest() override;

private:
    static int boxNumber(const std::string& name);  // 1..8 for "boxa1".."boxa8", else 0
};

}  // namespace sprinkle
