#pragma once
// The shared behaviour of every scene's drag component: remember where the
// object stood, follow the finger, go back on release unless accepted.
#include <string>

#include "engine/behaviour.h"
#include "engine/keyed_tween.h"
#include "engine/world.h"

namespace sprinkle {

class DragComponent : public Behaviour {
public:
    Vec3 pos{};
    int sortOrder = 0;
    Vec3 offset{};

    void start() override;
    void onPress(const Pointer& p) override;
    void onDrag(const Pointer& p) override;
    void onRelease(const Pointer& p) override;

    // Re-aims the shared hint arrow "Arrow" at (pX, pY).
    void downArrow(float pX, float pY);

protected:
    // What a scene's component says about itself.
    virtual bool draggable(const std::string& name) const { return true; }
    virtual int dragOrder() const { return 100; }
    virtual Vec2 arrowTarget() { return {0, 0}; }
    virtual std::string ownArrow() const { return {}; }  // the scene's own hint arrow, if any
    virtual bool usesLocalPosition() const { return false; }
    // Runs after every drag step; call accept() when the object has arrived.
    virtual void acceptanceTest() {}

    // Accepts the object: its drag ends, the arrows hide, and `step` of the scene
    // script runs (found on the object named after it): `accept(&scene2::JumpMove)`.
    template <class S>
    void accept(void (S::*step)(), int order) {
        World& w = finishDrag(order);  // this component is gone from here on
        if (S* script = w.find(S::kName).template get<S>()) (script->*step)();
    }
    template <class S>
    void accept(void (S::*step)()) { accept(step, sortOrder); }
    static bool strictlyInside(Vec3 p, float x0, float x1, float y0, float y1) {
        return p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1;
    }
    static bool within(Vec3 a, Vec3 b, float dx, float dy) {
        return std::abs(a.x - b.x) < dx && std::abs(a.y - b.y) < dy;
    }
    Object& self() const { return object(); }
    void hideArrows();
    // The accepting half of accept(): draw order, arrows, the component removed.
    World& finishDrag(int order);

private:
    bool dragging_ = false;  // this component heard the press now held
};

}  // namespace sprinkle
