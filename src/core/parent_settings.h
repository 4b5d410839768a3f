#pragma once
// The grown-ups' sound settings: music and effects, each on or off. They live in
// the settings store (World::settings), not with the progress, so starting the
// game over keeps them; the platform is told at once and at every start.
#include "engine/world.h"

namespace sprinkle {

struct ParentSettings {
    static constexpr const char* kMusic = "Music";      // 1 on (or missing), 0 off
    static constexpr const char* kEffects = "Effects";  // the same for sound effects
    static constexpr const char* kFullscreen = "Fullscreen";  // 1: the window opens fullscreen (the last F11 choice)

    static bool musicOn(World& w);
    static bool effectsOn(World& w);
    static void setMusic(World& w, bool on);
    static void setEffects(World& w, bool on);
    // Hands the saved choices to the platform.
    static void apply(World& w);
};

}  // namespace sprinkle
