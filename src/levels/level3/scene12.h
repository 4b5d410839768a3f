#pragma once
// The tap scene: eight boxes of wafer cups come in one after another; the child
// drags the tap machine onto each box, and it glides along filling the cups with
// cream from left to right. The next button opens level 4.
#include <string>

#include "core/drag.h"
#include "core/scene_script.h"

namespace sprinkle {

class scene12 : public BehaviourOf<scene12, SceneScript> {
public:
    static constexpr const char* kName = "scene12";
    static constexpr int kBoxes = 8;

    static void reflect(Reflect<scene12>& r) {
        SPRINKLE_STEPS(r, BoxIn, MachineMove, MachineOut);
        SPRINKLE_FIELDS(r, isOk);
    }

    void start() override;
    void tick() override;  // the fill of the box on turn

    void BoxIn();
    void MachineMove();
    void MachineOut();

    int counter = 0;
    bool isOk = false;

private:
    Object& box() { return find("boxa" + std::to_string(counter)); }
};

// Drags the machine onto the box on turn; it is taken inside the drop zone.
class s12_Drag1 : public BehaviourOf<s12_Drag1, DragComponent> {
public:
    static constexpr const char* kName = "s12_Drag1";

protected:
    bool draggable(const std::string& name) const override { return name == "machine"; }
    int dragOrder() const override { return 60; }
    Vec2 arrowTarget() override;
    std::string ownArrow() const override { return "Arrow1"; }
    void acceptanceTest() override;
};

}  // namespace sprinkle
