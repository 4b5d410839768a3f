/*
 * Joins the SDL window and the SDL platform into one backend for the app, and draws frames into
 * memory for checks that have no window. The backend mostly forwards calls; its own work is order:
 * open() makes the window, and the first render() shows a picture before sound and controllers are
 * started. The offscreen half runs the same 2D renderer over a software surface, whose pixels can
 * be read back after each draw. A last helper samples a PNG to tell how varied its colours are.
 */
#include "backends/sdl/sdl_entry.h"

#include <SDL.h>

#include "backends/sdl/sdl_backend.h"

namespace sprinkle {

namespace {
class SdlBackend : public WindowBackend {
public:
    Platform& platform() override { return platform_; }
    bool open(int w, int h, bool fullscreen) override {
        if (!window_.open(w, h, fullscreen)) return false;
        // Until the device opens, playSound can put requests on a waiting list, which openAudio
        // plays through once it has a device.
        if (!platform_.silent) platform_.audioLater();
        return true;
    }
    std::string openError() const override { return window_.error(); }
    explicit SdlBackend(const std::string& rasterCacheFolder) : window_(rasterCacheFolder) {
        // The callback holds this backend's address, so the object must not be copied or moved
        // once built.
        platform_.windowFullscreen = [this] { window_.toggleFullscreen(); };
    }
    void poll(std::vector<InputEvent>& out) override { window_.poll(out); }
    void render(const DrawList& list, bool quiet) override {
        window_.render(list, quiet);
        // Opening the sound device (and its libraries' first use) and looking for
        // controllers are milliseconds the first picture need not wait for.
        if (!platform_.silent && !audioOpened_) platform_.openAudio(), audioOpened_ = true;
        // Called every frame, but the window tries only once and returns at once afterwards.
        window_.openControllers();
    }
    Vec2 outputSize() const override {
        int w = 0, h = 0;
        if (window_.hasRenderer()) SDL_GetRendererOutputSize(window_.renderer().sdl(), &w, &h);
        return {float(w), float(h)};
    }
    bool screenshot(const DrawList& list, const std::string& png) override { return window_.screenshot(list, png); }
    // The platform's flag counts at once, without waiting for poll() to meet the quit event.
    bool quitRequested() const override { return window_.quitRequested() || platform_.quitRequested; }
    bool focused() const override { return window_.focused(); }
    bool takeFocusLost() override { return window_.takeFocusLost(); }
    std::optional<bool> takeFullscreenSwitch() override { return window_.takeFullscreenSwitch(); }
    bool takeRedraw() override { return window_.takeRedraw(); }
    float changedShare(const DrawList& frame) override { return window_.changedShare(frame); }
    // Called before open(), the list is kept, and open() starts on those pictures while SDL is
    // still starting.
    void prepareScenes(const std::vector<std::string>& sceneFiles) override { window_.prepareScenes(sceneFiles); }
    void sceneStarted(const std::string& sceneFile) override { window_.sceneStarted(sceneFile); }
    long picturesMadeOnTheSpot() const override { return window_.hasRenderer() ? window_.renderer().madeOnTheSpot() : 0; }
    double now() const override { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }
    void sleep(double s) override {
#ifndef __EMSCRIPTEN__  // the browser paces the frames; a wait there would only block the page
        // Cut down to whole milliseconds: 0.0167 s waits 16 ms.
        if (s > 0) SDL_Delay(Uint32(s * 1000));
#endif
    }

private:
    // Set after the first attempt even if it failed, so a machine without sound is not probed
    // again every frame.
    bool audioOpened_ = false;
    SdlPlatform platform_;
    SdlWindow window_;  // after the platform: the workers stop before sound does
};
}  // namespace

std::unique_ptr<WindowBackend> makeSdlWindow(const std::string& rasterCacheFolder) {
    return std::make_unique<SdlBackend>(rasterCacheFolder);
}

bool renderOffscreenPng(const DrawList& list, const std::string& png, int w, int h) { return renderOffscreen(list, png, w, h); }

struct OffscreenFrames::Parts {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<RasterDiskCache> disk;
    std::unique_ptr<RasterPool> pool;
    std::unique_ptr<Renderer2D> r2d;
};

OffscreenFrames::OffscreenFrames(int workers, int w, int h, const std::string& rasterCache)
    : parts_(std::make_unique<Parts>()) {
    // If the surface or its renderer cannot be made, r2d stays null: draws do nothing and the
    // counters that need it give 0. The pool exists either way.
    parts_->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    parts_->sdl = parts_->surface ? SDL_CreateSoftwareRenderer(parts_->surface) : nullptr;
    parts_->disk = openRasterCache(rasterCache);
    parts_->pool = std::make_unique<RasterPool>(workers, parts_->disk.get());
    if (parts_->sdl) parts_->r2d = std::make_unique<Renderer2D>(parts_->sdl, parts_->pool.get());
}

OffscreenFrames::~OffscreenFrames() {
    // The pool goes first, so no worker is busy for a renderer that is gone. Then the textures go
    // before the SDL renderer that owns them, and the surface it draws into goes last.
    parts_->pool.reset();
    parts_->r2d.reset();
    if (parts_->sdl) SDL_DestroyRenderer(parts_->sdl);
    if (parts_->surface) SDL_FreeSurface(parts_->surface);
}

void OffscreenFrames::prepareScenes(const std::vector<std::string>& files) {
    if (parts_->r2d) parts_->r2d->prepareScenes(files);
}
void OffscreenFrames::sceneStarted(const std::string& file) {
    if (parts_->r2d) parts_->r2d->sceneStarted(file);
}
void OffscreenFrames::draw(const DrawList& list) {
    if (!parts_->r2d) return;
    parts_->r2d->draw(list);
    // SDL batches its drawing; without the flush, pixels() could read a surface that lacks this
    // frame.
    SDL_RenderFlush(parts_->sdl);
}
float OffscreenFrames::drawChanged(const DrawList& before, const DrawList& now) {
    if (!parts_->r2d) return 0;
    SDL_Rect area{};
    float share = 1;
    if (parts_->r2d->changedArea(before, now, area)) {
        // A changed area of 320x180 in 1280x720 gives 57600 / 921600 = 0.0625.
        share = float(area.w) * float(area.h) / float(parts_->surface->w * parts_->surface->h);
        // An empty area means nothing differs: the surface is left as it is and the share is 0.
        if (area.w > 0) parts_->r2d->draw(now, &area);
    } else {
        parts_->r2d->draw(now);
    }
    SDL_RenderFlush(parts_->sdl);
    return share;
}
std::vector<std::uint32_t> OffscreenFrames::pixels() const {
    std::vector<std::uint32_t> out;
    SDL_Surface* s = parts_->surface;
    if (!s) return out;
    out.reserve(std::size_t(s->w) * std::size_t(s->h));
    for (int y = 0; y < s->h; ++y) {
        // Rows lie pitch bytes apart, which may be more than w * 4, so the step is made in bytes
        // and only w pixels are copied.
        auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        out.insert(out.end(), row, row + s->w);
    }
    return out;
}
long OffscreenFrames::picturesMade() const { return parts_->r2d ? parts_->r2d->rasterised() : 0; }
long OffscreenFrames::madeOnTheSpot() const { return parts_->r2d ? parts_->r2d->madeOnTheSpot() : 0; }
std::size_t OffscreenFrames::jobsWaiting() const { return parts_->pool->queued(); }
std::size_t OffscreenFrames::textureBytes() const { return parts_->r2d ? parts_->r2d->textureBytes() : 0; }

}  // namespace sprinkle

#include <SDL_image.h>
#include <map>

namespace sprinkle {
bool readPngStats(const std::string& png, ImageStats& out) {
    SDL_Surface* raw = IMG_Load(png.c_str());
    if (!raw) return false;
    // One known format of four bytes a pixel, whatever the PNG held, so that x * 4 below finds the
    // pixel.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return false;
    out.width = s->w;
    out.height = s->h;
    std::map<Uint32, int> counts;
    int samples = 0;
    for (int y = 0; y < s->h; y += 4)
        for (int x = 0; x < s->w; x += 4) {
            Uint32 p = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4);
            // Keeps the upper four bits of each channel, so slightly different shades count as one
            // colour: 0x12 and 0x1F both become 0x10, while 0x20 stays apart.
            ++counts[p & 0xF0F0F0F0u];
            ++samples;
        }
    SDL_FreeSurface(s);
    out.distinctColours = int(counts.size());
    int top = 0;
    for (auto& [c, n] : counts) top = std::max(top, n);
    // With 57600 samples, 14400 of the commonest colour give 0.25; an image without samples gives
    // 1, like a single flat colour.
    out.topColourShare = samples ? double(top) / samples : 1;
    return true;
}
}  // namespace sprinkle
