#pragma once
// A pointer or back-key event as the window hands it to the game.
#include "base/math.h"

namespace sprinkle {

// The reference view: 1280 x 720 pixels show 17.78 x 10 world units.
constexpr float kViewWidth = 1280, kViewHeight = 720;
constexpr float kPixelsPerUnit = 72;  // of the reference view


struct InputEvent {
    enum class Kind { Down, Move, Up, BackDown, BackUp };
    Kind kind = Kind::Move;
    Vec2 view{};  // world units relative to the camera centre (x right, y up)
};

}  // namespace sprinkle
