#pragma once
// Code-driven tweens: move, jump, rotate and scale an object over time.
// Starters return a builder for delay / ease / completion; a tween reads its start
// value when it starts (after its delay), so chained motions line up.
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/ease.h"
#include "base/math.h"

namespace sprinkle {

class Object;

enum class RotateMode {
    Fast,          // to the given angles, the shortest way on each axis
    WorldAxisAdd,  // world rotation + the given angles (several turns allowed)
    LocalAxisAdd,  // local rotation + the given angles (same turn as world for z in 2D)
};

class TweenEngine;

// One running tween, and the builder the starters hand back. The reference stays
// valid while the tween runs, however many others start meanwhile, and at least
// until the next update.
class Tween {
public:
    Tween& delay(float seconds);
    Tween& ease(EaseFn f);                 // nullptr keeps the current ease
    Tween& onComplete(std::function<void()> f);

private:
    friend class TweenEngine;
    enum class Kind { Move, LocalMove, Jump, LocalJump, Rotate, Scale };

    TweenEngine* engine_ = nullptr;
    Object* object_ = nullptr;  // null once finished or forgotten
    Kind kind_ = Kind::Move;
    RotateMode mode_ = RotateMode::Fast;
    Vec3 target_{};
    Vec3 from_{}, to_{};
    float power_ = 0;
    int hops_ = 1;
    float duration_ = 0;
    float delay_ = 0;
    float elapsed_ = 0;  // time since creation, delay included
    bool started_ = false;
    // Made during a frame, before the tween step: the clock starts on the next
    // frame, so the tween runs its whole duration on screen.
    bool fresh_ = false;
    EaseFn ease_ = ease::outQuad;
    std::function<void()> done_;
};

class TweenEngine {
public:
    // `fault` hears about unknown ease names (optional).
    explicit TweenEngine(std::function<void(std::string_view)> fault = {});

    Tween& moveTo(Object& o, Vec3 worldTarget, float duration);
    Tween& localMoveTo(Object& o, Vec3 localTarget, float duration);
    // `hops` arcs of height `power` (world units) on y while x/y/z travel to the target.
    Tween& jumpTo(Object& o, Vec3 worldTarget, float power, int hops, float duration);
    Tween& localJumpTo(Object& o, Vec3 localTarget, float power, int hops, float duration);
    Tween& rotateTo(Object& o, Vec3 angles, float duration, RotateMode mode = RotateMode::Fast);
    Tween& scaleTo(Object& o, Vec3 localScale, float duration);

    // Advances every tween; completions run here, in the order the tweens finish
    // (creation order within a frame). Tweens started during it begin next update.
    void update(float dt);
    // A frame has begun: tweens started from now until update() wait for the
    // next frame's update, so none loses the frame it was started in.
    void beginFrame() { frameOpen_ = true; }
    // The object is going away: its tweens end without completion.
    void forget(const Object& o);
    std::size_t activeCount() const;

private:
    friend class Tween;
    Tween& add(Object& o, Tween::Kind kind, Vec3 target, float duration);
    void begin(Tween& t);
    void apply(Tween& t, float progress);  // progress: time fraction 0..1
    void report(std::string_view what) const;

    Tween& acquire();
    void release(Tween& t);

    std::function<void(std::string_view)> fault_;
    // Tweens live in fixed blocks that never move, so a held builder survives
    // any number of starts; ended ones are recycled by update, so a steady frame
    // allocates nothing.
    static constexpr std::size_t kBlock = 64;
    std::vector<std::unique_ptr<Tween[]>> blocks_;
    std::vector<Tween*> free_;
    std::vector<Tween*> running_;   // in creation order
    bool updating_ = false;
    bool frameOpen_ = false;  // between beginFrame() and this frame's update
    std::vector<Tween*> incoming_;  // created since the last update began
};

}  // namespace sprinkle
