#pragma once
// Every touch gets an answer: a press on a control whose turn has not come (a
// disabled button, or an object the scene marks as waiting) plays a soft
// "boop" and gives the control a small wiggle. Nothing else changes.
#include <string>

#include "engine/behaviour.h"
#include "engine/world.h"

namespace sprinkle {

// Marks an object as a control that will be live later (a container whose lid
// is still on): a press on it that nothing answers is told "not yet". With
// `control` set, a press on it is a press on that button once the button is
// live: a child presses a jar anywhere, not only on its small lid.
class Waiting : public BehaviourOf<Waiting> {
public:
    static constexpr const char* kName = "Waiting";
    static void reflect(Reflect<Waiting>& r) { SPRINKLE_FIELDS(r, control); }
    std::string control;
};

// A short shake about z that ends where it began. If something else turns the
// object meanwhile (a tween), the wiggle leaves the turn to it at once.
class Wiggle : public BehaviourOf<Wiggle> {
public:
    static constexpr const char* kName = "Wiggle";
    static constexpr float kTime = 0.36f;
    static constexpr float kDegrees = 8;
    void start() override;
    void update() override;
    // Starts one on `o`, or starts the running one again.
    static void on(Object& o);

private:
    float clock_ = 0;
    float base_ = 0;
    float applied_ = 0;
};

// The answer to a press nothing took (World::onUnansweredPress): the control
// the child touched, if it is one, boops and wiggles.
void answerNotYet(World& world, Object* hit, Vec3 at);
// The control a press at `at` meant, if it is one whose turn has not come: the
// pressed object itself, or a disabled button drawn over it (a lid whose
// collider is off until its turn). Null for a press on scenery.
Object* controlNotYetLive(World& world, Object* hit, Vec3 at);

}  // namespace sprinkle
