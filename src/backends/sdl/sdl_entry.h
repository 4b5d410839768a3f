#pragma once
// What the desktop's SDL backend offers the app besides the window interface.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/window.h"

namespace sprinkle {

class World;

std::unique_ptr<WindowBackend> makeSdlWindow();
// For the headless run: draws the world into a PNG with no window or video driver.
bool renderOffscreenPng(World& world, const std::string& png, int w = 1280, int h = 720);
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
