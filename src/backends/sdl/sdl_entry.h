#pragma once
// What the desktop's SDL backend offers the app besides the window interface.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/window.h"

namespace sprinkle {

// The window; pictures made in earlier runs are kept in `rasterCacheFolder` (empty: nowhere).
std::unique_ptr<WindowBackend> makeSdlWindow(const std::string& rasterCacheFolder = {});
// For the headless run: draws a frame into a PNG with no window or video driver.
bool renderOffscreenPng(const DrawList& list, const std::string& png, int w = 1280, int h = 720);
// The user's data folder for the store (SDL's preference path).
std::string userDataFolder();
// $XDG_CACHE_HOME/sprinkle-lane/rasters (else ~/.cache/...); empty when there is no home.
std::string defaultRasterCacheFolder();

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
