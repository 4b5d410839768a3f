#pragma once
// Idle help: when something has waited for the child for a while and nothing
// was touched, an animated hand shows the gesture: a tap on the live button, or
// a drag from the live item to where the shared arrow will point. It repeats
// every few seconds and goes at the next touch. It only draws: it presses
// nothing, moves nothing but itself, plays no sound and asks no random number,
// so a run with it is the same run as without.
#include <algorithm>
#include <memory>

#include "core/next_moves.h"
#include "engine/behaviour.h"
#include "engine/world.h"


namespace sprinkle {

class IdleHelp : public BehaviourOf<IdleHelp> {
public:
    static constexpr const char* kName = "IdleHelp";
    static constexpr double kIdle = 6;         // seconds of waiting before the hand comes
    static constexpr double kTapCycle = 3;     // one tap shown, then a rest
    static constexpr double kDragCycle = 4.2;  // one drag shown, then a rest
    static constexpr float kSize = 1.2f;       // the hand's scale
    static constexpr double kRest = NextMoves::kRest;  // a button waits once it has stood still this long
    // Off in a test that compares runs with and without it.
    static bool enabled;

    void start() override;
    void update() override;

    bool showing() const;
    // What it is showing now (none: nothing).
    Object* subject() const;
    bool showsDrag() const { return drag_; }
    // How long the hand holds the item at its drop point (a stir of the mould).
    double holdShown() const { return std::max(kHoldShort, hold_); }
    static constexpr double kHoldShort = 0.3;  // a plain drop: a moment there
    Vec3 dropPoint() const { return to_; }

private:
    void reset();
    bool pick();  // chooses what to show; false when nothing waits
    bool liveButton(Object& o);
    bool liveDraggable(Object& o);
    void pose(double t);

    double idle_ = 0;     // seconds something has waited untouched
    long presses_ = -1;   // the world's press count last seen
    double cycle_ = -1;   // the cycle's start on the idle clock; < 0: no cycle
    unsigned long subject_ = 0;
    bool drag_ = false;
    double hold_ = 0;  // seconds the item must be held at the drop point
    Vec3 to_{};
    // What waits; it keeps when each button came to rest.
    std::unique_ptr<NextMoves> moves_;
};

}  // namespace sprinkle
