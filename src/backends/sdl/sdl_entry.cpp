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
        platform_.openAudio();
        return true;
    }
    std::string openError() const override { return window_.error(); }
    explicit SdlBackend(const std::string& rasterCacheFolder) : window_(rasterCacheFolder) {}
    void poll(std::vector<InputEvent>& out) override { window_.poll(out); }
    void render(const DrawList& list) override { window_.render(list); }
    bool screenshot(const DrawList& list, const std::string& png) override { return window_.screenshot(list, png); }
    bool quitRequested() const override { return window_.quitRequested() || platform_.quitRequested; }
    bool focused() const override { return window_.focused(); }
    bool takeFocusLost() override { return window_.takeFocusLost(); }
    bool takeRedraw() override { return window_.takeRedraw(); }
    void prepareScenes(const std::vector<std::string>& sceneFiles) override { window_.prepareScenes(sceneFiles); }
    void sceneStarted(const std::string& sceneFile) override { window_.sceneStarted(sceneFile); }
    long picturesMadeOnTheSpot() const override { return window_.hasRenderer() ? window_.renderer().madeOnTheSpot() : 0; }
    double now() const override { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }
    void sleep(double s) override {
        if (s > 0) SDL_Delay(Uint32(s * 1000));
    }

private:
    SdlPlatform platform_;
    SdlWindow window_;  // after the platform: the workers stop before sound does
};
}  // namespace

std::unique_ptr<WindowBackend> makeSdlWindow(const std::string& rasterCacheFolder) {
    return std::make_unique<SdlBackend>(rasterCacheFolder);
}

bool renderOffscreenPng(const DrawList& list, const std::string& png, int w, int h) { return renderOffscreen(list, png, w, h); }

std::string userDataFolder() {
    char* p = SDL_GetPrefPath("SprinkleLane", "sprinkle-lane");
    if (!p) return ".";
    std::string s = p;
    SDL_free(p);
    return s;
}

}  // namespace sprinkle

#include <SDL_image.h>
#include <map>

namespace sprinkle {
bool readPngStats(const std::string& png, ImageStats& out) {
    SDL_Surface* raw = IMG_Load(png.c_str());
    if (!raw) return false;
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
            ++counts[p & 0xF0F0F0F0u];
            ++samples;
        }
    SDL_FreeSurface(s);
    out.distinctColours = int(counts.size());
    int top = 0;
    for (auto& [c, n] : counts) top = std::max(top, n);
    out.topColourShare = samples ? double(top) / samples : 1;
    return true;
}
}  // namespace sprinkle
