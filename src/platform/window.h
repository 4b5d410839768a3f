#pragma once
// The window (or none) the game runs in, behind an interface free of library types.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "platform/platform.h"
#include "platform/input.h"

namespace sprinkle {

class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    virtual Platform& platform() = 0;
    virtual bool open(int w, int h, bool fullscreen) = 0;
    // Why open() failed, and what the user can do about it.
    virtual std::string openError() const { return {}; }
    // Input since the last call, in view units (of the view last drawn). Quitting
    // and focus are noted for the caller: quitRequested(), focused().
    virtual void poll(std::vector<InputEvent>& out) = 0;
    // `quiet`: nobody has played for a while and the change is small (an idle
    // bob, a pulse), so it may be shown on its own, as cheaply as the output can.
    virtual void render(const DrawList& frame, bool quiet) = 0;
    // The output's size in pixels as it is now (zero: none), for what is drawn
    // beside the view.
    virtual Vec2 outputSize() const { return {}; }
    virtual bool screenshot(const DrawList& frame, const std::string& png) = 0;
    virtual bool quitRequested() const = 0;
    // False while the window is in the background: the caller pauses the game and its sound.
    virtual bool focused() const { return true; }
    // True once after the window lost focus, though it may be back by now: what
    // was held is let go.
    virtual bool takeFocusLost() { return false; }
    // The player's switch to fullscreen (true) or back to a window (false) since
    // the last call, if there was one: the choice is kept for the next start.
    virtual std::optional<bool> takeFullscreenSwitch() { return std::nullopt; }
    // Seconds since some start, for the frame clock.
    virtual double now() const = 0;
    virtual void sleep(double seconds) = 0;
    // True once after something outside the game needs the frame drawn again
    // (the window was uncovered or resized) though the game did not move on.
    virtual bool takeRedraw() { return false; }
    // The share of the output (0..1) that drawing `frame` would change, against
    // the frame on screen: 1 when unknown.
    virtual float changedShare(const DrawList& frame) { return 1; }
    // Scene files that may be shown next: their pictures are made ahead of need.
    // Called before open(), the first scene's pictures are made while the window opens.
    virtual void prepareScenes(const std::vector<std::string>& sceneFiles) {}
    // A new scene is on: what it and the prepared ones do not use can go.
    virtual void sceneStarted(const std::string& sceneFile) {}
    // Pictures a frame had to wait for (each one a stall), for the run's figures.
    virtual long picturesMadeOnTheSpot() const { return 0; }
};

}  // namespace sprinkle
