#pragma once
// What the desktop's SDL backend offers the app besides the window interface.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

namespace sprinkle {

// The window; pictures made in earlier runs are kept in `rasterCacheFolder` (empty: nowhere).
std::unique_ptr<WindowBackend> makeSdlWindow(const std::string& rasterCacheFolder = {});
// For the headless run: draws a frame into a PNG with no window or video driver.
bool renderOffscreenPng(const DrawList& list, const std::string& png, int w = 1280, int h = 720);
// Frames drawn one after another into memory by the software renderer, with a
// picture pool of `workers` threads as a window has (0: pictures made on this
// thread, a few a frame): for checks of what a window's frames show.
class OffscreenFrames {
public:
    // `rasterCache`: a folder for the disk cache of rasters, as a window keeps (none when empty).
    explicit OffscreenFrames(int workers, int w = 1280, int h = 720, const std::string& rasterCache = {});
    ~OffscreenFrames();
    OffscreenFrames(const OffscreenFrames&) = delete;
    OffscreenFrames& operator=(const OffscreenFrames&) = delete;
    void prepareScenes(const std::vector<std::string>& sceneFiles);
    void sceneStarted(const std::string& sceneFile);
    void draw(const DrawList& list);
    // Draws `now` again only where it differs from `before`, the frame drawn
    // last, as a window does. The share of the output drawn (1: all of it).
    float drawChanged(const DrawList& before, const DrawList& now);
    // Each frame's pixels, 0xAARRGGBB row by row.
    std::vector<std::uint32_t> pixels() const;
    long picturesMade() const;      // rasters turned into textures so far
    long madeOnTheSpot() const;     // of them, asked for by a frame that needed them
    std::size_t jobsWaiting() const;
    std::size_t textureBytes() const;  // what the pictures' textures hold now

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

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
