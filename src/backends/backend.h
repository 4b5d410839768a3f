#pragma once
// The window (or none) the game runs in, behind an interface free of library types.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/platform.h"
#include "engine/world.h"

namespace sprinkle {

class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    virtual Platform& platform() = 0;
    virtual bool open(int w, int h, bool fullscreen) = 0;
    // Why open() failed, and what the user can do about it.
    virtual std::string openError() const { return {}; }
    // Input since the last call, in view units; quitting and focus are handled here.
    virtual void poll(std::vector<InputEvent>& out, World& world) = 0;
    virtual void render(World& world) = 0;
    virtual bool screenshot(World& world, const std::string& png) = 0;
    virtual bool quitRequested() const = 0;
    // False while the window is in the background (advertising timers wait then).
    virtual bool focused() const { return true; }
    // Seconds since some start, for the frame clock.
    virtual double now() const = 0;
    virtual void sleep(double seconds) = 0;
    // True once after something outside the game needs the frame drawn again
    // (the window was uncovered or resized) though the game did not move on.
    virtual bool takeRedraw() { return false; }
    // Scene files that may be shown next: their pictures are made ahead of need.
    // Called before open(), the first scene's pictures are made while the window opens.
    virtual void prepareScenes(const std::vector<std::string>& sceneFiles) {}
    // A new scene is on: what it and the prepared ones do not use can go.
    virtual void sceneStarted(const std::string& sceneFile) {}
    // Pictures a frame had to wait for (each one a stall), for the run's figures.
    virtual long picturesMadeOnTheSpot() const { return 0; }
};

std::unique_ptr<WindowBackend> makeSdlWindow();
// For the headless run: draws the world into a PNG with no window or video driver.
bool renderOffscreenPng(World& world, const std::string& png, int w = 1280, int h = 720);
// The user's data folder for the store (SDL's preference path).
std::string userDataFolder();
// Rasterised pictures kept between runs in `folder` (empty: none), at most `limitBytes`.
void setRasterCacheFolder(const std::string& folder, std::uintmax_t limitBytes = 96u << 20);
// $XDG_CACHE_HOME/sprinkle-lane/rasters (else ~/.cache/...); empty when there is no home.
std::string defaultRasterCacheFolder();
// A line the user must see though the game started from a menu: a message box where there is a desktop.
void showErrorBox(const std::string& text);

}  // namespace sprinkle

namespace sprinkle {
// What a PNG holds, for tests that must tell a real picture from a blank one.
struct ImageStats {
    int width = 0, height = 0;
    int distinctColours = 0;  // counted on a coarse grid, up to a few thousand
    double topColourShare = 1; // the share of samples with the most common colour
};
bool readPngStats(const std::string& png, ImageStats& out);
}  // namespace sprinkle
