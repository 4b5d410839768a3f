#pragma once
// The oven: the door opens, three moulds are dragged one after another onto
// their racks inside, and the door closes on them. The scene opens with the
// advert break, which runs on its own while the door is already offered.
#include <string>

#include "core/drag.h"
#include "core/scene_script.h"

namespace sprinkle {

class scene6 : public BehaviourOf<scene6, AdvertBreakScene> {
public:
    static constexpr const char* kName = "scene6";
    static constexpr int kMolds = 3;

    static void reflect(Reflect<scene6>& r) {
        SPRINKLE_STEPS(r, DoorTrue1, DoorButton1, MoldIn, CakeIn, DoorTrue2, DoorButton2);
    }

    void start() override;
    void DoorTrue1();
    void DoorButton1();
    void MoldIn();
    void CakeIn();
    void DoorTrue2();
    void DoorButton2();

    int counter = 0;  // the mould whose turn it is, 1..3; 0 before the first and after the last

private:
    std::string mold() const { return "mold" + std::to_string(counter); }
};

// Drags a mould onto its place in the oven, "mold2" onto "mold2a".
class s6_Drag1 : public BehaviourOf<s6_Drag1, DragComponent> {
public:
    static constexpr const char* kName = "s6_Drag1";

    // A mould let go on another rack of the oven (nearer another mould's
    // place than its own): "not yet", and its faint place blinks this long to
    // show where it goes.
    static constexpr float kHintTime = 1.5f;
    static bool inOven(Vec3 p) { return p.x > 1.5f && p.x < 5.7f && p.y > -2.3f && p.y < 2.6f; }
    bool onOtherRack(Vec3 p);

    void onPress(const Pointer& p) override;
    void onRelease(const Pointer& p) override;
    void update() override;
    bool hinting() const { return hint_ > 0; }
    // Takes the dragged mould when it lies strictly within 0.4 of its place on
    // both axes (world positions).
    void place_sprites(const std::string& first_object, const std::string& second_object);

protected:
    bool draggable(const std::string& name) const override;
    int dragOrder() const override { return 200; }
    Vec2 arrowTarget() override;
    std::string ownArrow() const override { return "Arrow1"; }
    void acceptanceTest() override { place_sprites(object().name, target()); }

private:
    std::string target() const { return object().name + "a"; }
    float hint_ = 0;  // seconds its place still blinks
};

}  // namespace sprinkle
