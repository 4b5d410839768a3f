#pragma once
// The grown-ups' settings: music and effects, each on or off, and personalised adverts. They live in
// the settings store (World::settings), not with the progress, so starting the
// game over keeps them; the platform is told at once and at every start.
#include "engine/world.h"

namespace sprinkle {

struct ParentSettings {
    static constexpr const char* kMusic = "Music";      // 1 on (or missing), 0 off
    static constexpr const char* kEffects = "Effects";  // the same for sound effects
    // The corner's choice of personalised adverts (1) or not (0). Missing: the
    // first-launch notice's answer with the progress (ConsentSet) stands. Set,
    // it wins, and starting over (which erases ConsentSet) keeps it.
    static constexpr const char* kPersonalisedAds = "PersonalisedAds";
    static constexpr const char* kFullscreen = "Fullscreen";  // 1: the window opens fullscreen (the last F11 choice)

    static bool musicOn(World& w);
    static bool effectsOn(World& w);
    static void setMusic(World& w, bool on);
    static void setEffects(World& w, bool on);
    static bool personalisedAds(World& w);
    static void setPersonalisedAds(World& w, bool on);
    // Hands the saved choices to the platform.
    static void apply(World& w);
};

}  // namespace sprinkle
