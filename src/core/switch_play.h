#pragma once
// One-switch play, as a grown-up sets it in the corner: on or off, and how long
// the highlight rests on each choice before it steps on. Kept in the settings
// store with the sound choices, so starting over keeps it.
#include "engine/world.h"

namespace sprinkle {

struct SwitchPlay {
    static constexpr const char* kOn = "SwitchPlay";      // 1 on; missing or 0 off
    static constexpr const char* kStep = "SwitchStepMs";  // one of kSteps; missing: the middle one
    static constexpr int kSteps[] = {1000, 1500, 2500};

    static bool on(World& w);
    static void set(World& w, bool on);
    static double stepSeconds(World& w);
    // The next of kSteps, round again after the longest.
    static void nextStep(World& w);
};

}  // namespace sprinkle
