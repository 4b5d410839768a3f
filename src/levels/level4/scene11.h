#pragma once
// Cake placing at the market stall: twelve boxes hop in one after another; a
// press on the lid opens the box and the cake jumps out; dragged onto its place
// on the stand the cake appears there and hops, and the empty box drops away.
// An advert break covers the first seconds.
#include <string>

#include "core/drag.h"
#include "core/scene_script.h"

namespace sprinkle {

class scene11 : public BehaviourOf<scene11, AdvertBreakScene> {
public:
    static constexpr const char* kName = "scene11";
    static constexpr int kBoxes = 12;
    static constexpr Vec3 kBoxSpot{-1.2f, -2.25f, 0};
    static constexpr Vec3 kCakeSpot{-3.76f, -2.75f, 0};

    static void reflect(Reflect<scene11>& r) { SPRINKLE_STEPS(r, CakeIn, BoxDown, CloseButton, jump); }

    void start() override;
    void CakeIn();
    void CloseButton(int num);  // the lid's number is not needed: the box on turn opens
    void jump();
    void BoxDown();

    int counter = 0;  // the box on turn, 1..12; 0 before the first and after the last

private:
    std::string numbered(const char* prefix) const { return prefix + std::to_string(counter); }
};

// Carries the cake on turn onto its place ("cake" + n + "a").
class s11_Drag1 : public BehaviourOf<s11_Drag1, DragComponent> {
public:
    static constexpr const char* kName = "s11_Drag1";
    // The draw orders of the cake's six children, in child order.
    int sortOrder2 = 0, sortOrder3 = 0, sortOrder4 = 0, sortOrder5 = 0, sortOrder6 = 0, sortOrder7 = 0;

    void start() override;
    void onPress(const Pointer& p) override;
    void onRelease(const Pointer& p) override;
    // The drop test: the cake is taken when it lies strictly within 0.4 of its
    // place on both axes (world positions).
    void place_sprites(const std::string& first_object, const std::string& second_object);
    static bool onPlace(Vec3 cake, Vec3 place) { return within(cake, place, 0.4f, 0.4f); }

protected:
    bool draggable(const std::string& name) const override { return cakeNumber(name) > 0; }
    int dragOrder() const override { return 200; }
    Vec2 arrowTarget() override;
    std::string ownArrow() const override { return "Arrow1"; }
    void acceptanceTest() override { place_sprites(self().name, self().name + "a"); }

private:
    static int cakeNumber(const std::string& name);  // 1..12 for "cake1".."cake12", else 0
    int* childOrder(int child);
    void setChildOrders(const int (&orders)[6]);
};

}  // namespace sprinkle
