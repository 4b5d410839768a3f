#pragma once
// The World as the window draws it: what shows, in what order, where.
#include <string>

#include "platform/draw_list.h"

namespace sprinkle {

class World;

// A new scene comes in from dark over a quarter of a second rather than in one
// frame. It goes by the World's frame time and only adds a quad over the frame:
// nothing the game does waits for it. With `fromLaunch` the run's first frame is
// the dark alone: a window shows it at once, before any picture or text is
// ready, and the first scene shows from the next frame. (Not a fade: on a
// software GPU fifteen whole frames at launch would double a still screen's cost.)
class SceneFade {
public:
    explicit SceneFade(bool fromLaunch = false) : launch_(fromLaunch) {}
    static constexpr double kSeconds = 0.25;
    static constexpr Color kColour{0.17f, 0.11f, 0.15f, 1};  // the letterbox's plum
    // Notes a scene switch; the host calls it after each step, so that a
    // frame that is not drawn (headless) still starts the fade on time.
    void note(World& world);
    // How dark the cover is now (0: none), noting a scene switch first.
    float cover(World& world);

private:
    std::string scene_;
    unsigned long camera_ = 0;
    double since_ = -1e9;
    bool seen_ = false;
    bool launch_ = false;  // the first scene is still the one the run started with
};

// Fills `out` (cleared first) with the frame of `world` seen through its camera,
// covered by `fade` while a scene is new.
void buildDrawList(World& world, DrawList& out, SceneFade* fade = nullptr);

}  // namespace sprinkle
