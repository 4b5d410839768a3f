#pragma once
// The shared behaviour of every scene's drag component: remember where the
// object stood, follow the finger, slide back home on release unless accepted.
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
    void update() override;
    void onDestroy() override;
    bool answersPress() const override { return dragging_ && draggable(object().name); }

    // Re-aims the shared hint arrow "Arrow" at (pX, pY).
    void downArrow(float pX, float pY);

    // What the idle help may show: whether the object can be taken now, and the
    // point it is dropped on (the arrow stands 0.5 above it). Neither changes anything.
    bool takesDrag() const { return started() && enabled && !sliding_ && draggable(object().name); }
    Vec3 dropPoint() {
        Vec2 t = arrowTarget();
        return {t.x, t.y - 0.5f, 0};
    }
    // Seconds the item must stay over its target before it is taken (a spoon
    // stirring); 0 when a drop takes it at once.
    virtual double holdSeconds() const { return 0; }
    bool slidingHome() const { return sliding_; }
    static constexpr float kSlideTime = 0.25f;

protected:
    // What a scene's component says about itself.
    virtual bool draggable(const std::string& name) const { return true; }
    virtual int dragOrder() const { return 100; }
    // Where the shared arrow points while the object is held. It must change
    // nothing: the idle help asks it too, without a press.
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
    void putHome();
    bool dragging_ = false;  // this component heard the press now held
    // A missed drop slides home instead of jumping there.
    bool sliding_ = false;
    float slideClock_ = 0;
    Vec3 slideFrom_{};
};

}  // namespace sprinkle
