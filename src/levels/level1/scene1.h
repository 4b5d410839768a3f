#pragma once
// The supermarket: drag the listed ingredients from two shelves into the cart.
#include <string>

#include "core/drag.h"
#include "core/scene_script.h"

namespace sprinkle {

class scene1 : public BehaviourOf<scene1, SceneScript> {
public:
    static constexpr const char* kName = "scene1";
    // Where the full cart rolls to at the end: in front of the second shelf,
    // between its posts and clear of where the next button lands.
    static constexpr Vec3 kCartLeaves{12.6f, -1.90001f, 0};
    static constexpr Vec3 kNextLands{15.6f, -2.5f, 0};  // the scene list's ending has the same spot
    static void reflect(Reflect<scene1>& r) {
        SPRINKLE_STEPS(r, booleanTue, CameraMove1, CameraMove2);
    }

    // A kind is still open while its count has not been reached.
    bool sugar = true, floor = true, powder = true, colour = true, egg = true, milk = true;
    bool Next1 = true;  // the pan to the second shelf is not scheduled yet
    bool Next2 = true;  // the ending is not scheduled yet

    void start() override;
    void tick() override;

    void booleanTue();
    void CameraMove1();
    void CameraMove2();
    void Step20() override;

private:
    void makeDraggable(int firstKind, int lastKind);
};

// Carries an item from its shelf to the cart; the cart's trigger takes it in.
class s1_Drag1 : public BehaviourOf<s1_Drag1, DragComponent> {
public:
    static constexpr const char* kName = "s1_Drag1";

protected:
    bool draggable(const std::string& name) const override;
    int dragOrder() const override { return 100; }
    Vec2 arrowTarget() override;
};

// The cart's trigger area: an item of a listed kind that enters it jumps into the basket.
class CartCollider : public BehaviourOf<CartCollider> {
public:
    static constexpr const char* kName = "CartCollider";
    void onTriggerEnter(Object& item) override;
};

}  // namespace sprinkle
