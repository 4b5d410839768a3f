#pragma once
// A pointer, back-key or play-key event as the window hands it to the game.
#include <string_view>

#include "base/math.h"

namespace sprinkle {

// The reference view: 1280 x 720 pixels show 17.78 x 10 world units.
constexpr float kViewWidth = 1280, kViewHeight = 720;
constexpr float kPixelsPerUnit = 72;  // of the reference view

// Keys that play without a pointer: the arrows (a controller's d-pad and stick
// arrive as these too), the keys that choose, and the controller's other buttons.
// A controller's B is the back key, like Escape.
enum class Key { None, Left, Right, Up, Down, Space, Return, PadA, PadX, PadY, PadStart };

struct InputEvent {
    enum class Kind { Down, Move, Up, BackDown, BackUp, KeyDown, KeyUp };
    Kind kind = Kind::Move;
    Vec2 view{};  // world units relative to the camera centre (x right, y up)
    Key key = Key::None;  // KeyDown, KeyUp
};

// "left", "space", "pad-a"...; "" for None.
constexpr std::string_view keyName(Key k) {
    switch (k) {
        case Key::None: return "";
        case Key::Left: return "left";
        case Key::Right: return "right";
        case Key::Up: return "up";
        case Key::Down: return "down";
        case Key::Space: return "space";
        case Key::Return: return "return";
        case Key::PadA: return "pad-a";
        case Key::PadX: return "pad-x";
        case Key::PadY: return "pad-y";
        case Key::PadStart: return "pad-start";
    }
    return "";
}

// The key of a name, None when there is none.
constexpr Key keyNamed(std::string_view name) {
    for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::Space, Key::Return, Key::PadA, Key::PadX, Key::PadY,
                  Key::PadStart})
        if (keyName(k) == name) return k;
    return Key::None;
}

}  // namespace sprinkle
