#pragma once
// The World's pointer and back key: which object a press lands on, the held
// pointer and its drag, the release, and the back key's state in a scene.
#include <vector>

#include "base/math.h"
#include "platform/input.h"

namespace sprinkle {

class Object;
class World;

class PointerRouter {
public:
    explicit PointerRouter(World& world) : world_(world) {}

    // The frame's first step: a pending let-go, then this frame's events
    // (one pointer at a time), kept for dispatch().
    void readInput(const std::vector<InputEvent>& events);
    // After the starts: press, drag while held, release.
    void dispatch();

    bool backWentDown() const { return backDown_; }
    bool backWentUp() const { return backUp_; }
    bool held() const { return held_; }
    long presses() const { return presses_; }
    void letGo() {
        if (held_) releasePending_ = true;
    }
    Object* pressed() const { return pressed_; }
    Vec2 pointer() const { return pointer_; }

    // The topmost enabled, non-trigger collider under a world point.
    Object* hitTest(Vec3 world) const;
    // An object that goes is no longer pressed.
    void forget(const Object& o) {
        if (pressed_ == &o) pressed_ = nullptr;
    }
    // A new scene: nothing held, no back key press of the last one.
    void clear();

private:
    void press(Vec2 view);
    void drag();
    void release();

    World& world_;
    bool backDown_ = false, backUp_ = false;
    bool backHeld_ = false;  // the back key went down in this scene
    bool held_ = false;
    long presses_ = 0;
    bool releasePending_ = false;
    Vec2 pointer_{};
    Object* pressed_ = nullptr;
    // This frame's pointer events, read in the input step, sent after the starts.
    bool pressNow_ = false, releaseNow_ = false;
    Vec2 pressAt_{}, releaseAt_{};
};

}  // namespace sprinkle
