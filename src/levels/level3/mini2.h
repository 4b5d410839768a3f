#pragma once
// The wafer-cutting mini-game: five wafer shapes are cut in turn. The knife
// hops to its rest spot; dragged onto the shape on turn it snaps into place and
// saws through it, the cut shape slides into the tin, and the knife hops back.
#include <string>

#include "core/drag.h"
#include "core/scene_script.h"

namespace sprinkle {

class mini2 : public BehaviourOf<mini2, SceneScript> {
public:
    static constexpr const char* kName = "mini2";
    static constexpr int kShapes = 5;

    static void reflect(Reflect<mini2>& r) {
        SPRINKLE_STEPS(r, MovingIn, MovingBack, ShapeOut, MovingOut, CrumbsOn, CrumbsOff);
    }

    // How long shape n (1..5) takes to cut, counted from the contact; 0 for any other n.
    static float cuttingTime(int shape);
    // Where the knife rig is put when shape n is cut (local position, z 0).
    static Vec3 snapPosition(int shape);

    void start() override;

    void MovingIn();
    void MovingBack();
    void ShapeOut();
    void MovingOut();
    // Crumbs fall from the blade while it saws (the look of the cut only).
    void CrumbsOn();
    void CrumbsOff();

    int counter = 0;

private:
    Object& shape() { return find("shape" + std::to_string(counter)); }
};

// Drags the knife rig "moving" onto the shape on turn; the cut itself is
// decided by KnifeCollider, so the drag step tests nothing.
class mini2_Drag1 : public BehaviourOf<mini2_Drag1, DragComponent> {
public:
    static constexpr const char* kName = "mini2_Drag1";
    void onPress(const Pointer& p) override;
    void onRelease(const Pointer& p) override;

protected:
    bool draggable(const std::string& name) const override { return name == "moving"; }
    Vec2 arrowTarget() override;
    std::string ownArrow() const override { return "Arrow1"; }
};

// On the knife's trigger: a contact with the shape on turn cuts it.
class KnifeCollider : public BehaviourOf<KnifeCollider> {
public:
    static constexpr const char* kName = "KnifeCollider";
    void onTriggerEnter(Object& other) override;
};

}  // namespace sprinkle
