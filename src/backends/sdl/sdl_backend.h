#pragma once
// The SDL side of the engine: drawing a World, the window with its input, and
// sound. Only src/platform sees these types; the game talks to World and Platform.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "backends/sdl/mix_limiter.h"

#include "backends/platform.h"
#include "engine/world.h"

namespace sprinkle {

// Draws a World onto any SDL_Renderer (window or software surface). Textures
// belong to that renderer, so one Renderer2D serves one SDL_Renderer.
class Renderer2D {
public:
    explicit Renderer2D(SDL_Renderer* renderer);
    ~Renderer2D();
    Renderer2D(const Renderer2D&) = delete;
    Renderer2D& operator=(const Renderer2D&) = delete;

    // Clears, draws the scene letterboxed into the output, then the overlay. No present.
    void draw(World& world);

    // The letterbox of the current output (or render target): pixels per world unit and
    // the view rectangle in output pixels. Refreshed by draw() and by refreshLayout().
    void refreshLayout(float halfHeight = 5);
    float pixelsPerUnit() const { return ppu_; }
    SDL_FRect viewRect() const { return view_; }
    // Output pixel -> view units (world units from the camera centre, y up), and back.
    Vec2 viewFromPixel(float x, float y) const;
    SDL_FPoint pixelFromView(Vec2 view) const;

    // Drawn above the scene, clip rectangle cleared (a test advertisement, for one).
    std::function<void(SDL_Renderer*, const Renderer2D&)> overlay;

    // Helpers for overlays, in view units.
    void drawPicture(const std::string& collection, const std::string& picture, Vec2 viewCentre,
                     Vec2 size, Color tint = {}) const;
    void drawText(const std::string& text, Vec2 viewAnchor, float letterHeight, Color color,
                  TextMesh::Align align = TextMesh::Align::Center, Color outline = {0, 0, 0, 0},
                  float outlineWidth = 0) const;

    SDL_Renderer* sdl() const { return r_; }
    // Counters for checks and the frame-time probe; batching joins quads that share a texture.
    bool batching() const { return batching_; }
    void setBatching(bool on) { flush(); batching_ = on; }
    long rasterised() const { return rasterised_; }
    int drawCalls() const { return drawCalls_; }
    static constexpr SDL_Color kBars{0x2b, 0x1d, 0x26, 0xff};

private:
    // A rasterised picture: a texture of its own, or a cell of a shared atlas page.
    struct Raster {
        SDL_Texture* tex = nullptr;
        SDL_Rect area{};
        float texW = 1, texH = 1;
        bool own = false;
    };
    struct Page {
        SDL_Texture* tex = nullptr;
        int x = 0, y = 0, shelf = 0;
    };
    struct Picture {
        bool loaded = false, broken = false;
        std::string svg;      // file bytes, kept to rasterise other sizes
        float w = 100, h = 100;  // SVG pixels
        std::map<int, Raster> buckets;  // long side in pixels -> raster (atlas allowed)
        std::map<int, Raster> solo;     // for repeats and scrolling: edges must not bleed
    };
    struct TextKey {
        std::string text;
        int px, outlinePx, align;
        Uint32 fill, outline;
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash {
        size_t operator()(const TextKey& k) const;
    };
    struct TextTex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0, pad = 0;
        long lastUsed = 0;
    };
    struct Quad {
        Raster ras;
        SDL_FPoint centre;   // output pixels
        float w, h;          // signed output pixels; negative flips
        float angle;         // SDL degrees (clockwise)
        Color tint;
        bool clipped = false;
        Rect clip{};
        Vec2 repeat{1, 1};   // tiles across and up
        Vec2 offset{};       // texture shift in picture sizes (wraps)
    };

    Picture& picture(const std::string& path) const;
    // The texture for a picture shown `needW` x `needH` output pixels; nullptr = broken.
    Raster pictureTexture(const std::string& path, float needW, float needH, bool solo = false) const;
    Raster rasterise(Picture& p, const std::string& path, int bucket, bool solo) const;
    Raster place(SDL_Surface* s) const;  // into an atlas page; tex null when it does not fit
    Raster placeholderRaster() const { return {placeholder_, {0, 0, 4, 4}, 4, 4, false}; }
    void drawQuad(const Quad& q) const;
    void batch(const Quad& q, const SDL_Rect& src, const SDL_FRect& dst, bool fx, bool fy) const;
    void flush() const;
    void drawSprite(World& world, const Object& o, const Sprite& s) const;
    void drawTextMesh(const Object& o, const TextMesh& t) const;
    void drawParticles(World& world, const Object& o, const ParticleSystem& ps) const;
    void drawTextAt(const std::string& text, SDL_FPoint anchor, float letterPx, Vec2 scale, float angle,
                    Color color, TextMesh::Align align, Color outline, float outlinePx) const;
    const TextTex* textTexture(const TextKey& key) const;
    TTF_Font* font(int px, int outlinePx) const;
    SDL_FPoint toPixel(Vec3 world) const;
    void trimTextCache() const;

    SDL_Renderer* r_;
    float ppu_ = 72;
    SDL_FRect view_{0, 0, 1280, 720};
    int outW_ = 1280, outH_ = 720;
    Vec3 cam_{};
    mutable long rasterised_ = 0;
    mutable int drawCalls_ = 0;
    mutable long frame_ = 0;
    mutable std::unordered_map<std::string, Picture> pictures_;
    mutable std::unordered_map<TextKey, TextTex, TextKeyHash> texts_;
    mutable std::map<std::pair<int, int>, TTF_Font*> fonts_;
    mutable std::vector<Page> pages_;
    mutable std::string fontPath_;
    mutable bool fontLooked_ = false;
    SDL_Texture* placeholder_ = nullptr;
    bool batching_ = false;
    mutable SDL_Texture* batchTex_ = nullptr;
    mutable std::vector<SDL_Vertex> verts_;
    mutable std::vector<int> indices_;
};

// Sound, links and quitting on a desktop or phone, through SDL_mixer and SDL.
class SdlPlatform : public Platform {
public:
    SdlPlatform();
    ~SdlPlatform() override;
    // After the window: a run that cannot open one never touches the sound device.
    void openAudio();
    void playSound(const void* key, const std::string& clip, bool loop, float volume, bool music) override;
    void stopSound(const void* key) override;
    bool soundPlaying(const void* key) override;
    void pauseAudio(bool paused) override;
    void setMuted(bool music, bool effects) override;
    void requestLandscape() override {}
    void setPointerVisible(bool on) override;
    bool networkReachable() override { return !offline; }
    // A store link: the store app on a phone, the store's web page on a desktop.
    void openUrl(const std::string& url) override;
    void quit() override;

    bool audioOpen() const { return audio_; }

private:
    Mix_Chunk* chunk(const std::string& clip);
    void applyVolume(int ch);
    bool audio_ = false;
    bool paused_ = false;
    MixLimiter limiter_;
    int mixChannels_ = 2;
    static constexpr int kChannels = 32;
    static constexpr int kMusicChannel = 0;  // reserved: never picked for effects
    std::map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<const void*, int> channelOf_;
    const void* owner_[kChannels] = {};
    Uint32 startedAt_[kChannels] = {};
    float volume_[kChannels] = {};  // each source's own volume, kept for unmuting
    bool music_[kChannels] = {};    // whether the channel plays the tune (the music mute) or an effect
};

// The window, its renderer and the input that comes through it.
class SdlWindow {
public:
    SdlWindow();
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False with error() saying why and what to do.
    bool open(int w = 1280, int h = 720, bool fullscreen = false);
    const std::string& error() const { return error_; }
    // SDL events -> InputEvents in view units; also quitting, focus and fullscreen.
    void poll(std::vector<InputEvent>& out, World& world);
    void render(World& world);
    // The current frame drawn at 1280 x 720 into a PNG.
    bool screenshot(World& world, const std::string& png);

    bool quitRequested() const { return quit_; }
    bool focused() const { return focused_; }
    void toggleFullscreen();
    Renderer2D& renderer() { return *r2d_; }
    SDL_Window* sdlWindow() const { return win_; }
    SDL_Renderer* sdlRenderer() const { return ren_; }
    bool accelerated() const { return accelerated_; }
    // Window coordinates (mouse) -> view units.
    Vec2 viewFromWindow(float x, float y);

private:
    void setFocus(bool on, World& world);
    std::string error_;
    SDL_Window* win_ = nullptr;
    SDL_Renderer* ren_ = nullptr;
    std::unique_ptr<Renderer2D> r2d_;
    bool accelerated_ = false;
    bool quit_ = false;
    bool focused_ = true;
    bool mouseHeld_ = false;
    bool fingerHeld_ = false;
    SDL_FingerID finger_ = 0;
    float halfHeight_ = 5;
};

// Advertising: lets a renderer draw what the simulated ad SDK shows (ad_overlay.cpp).
void installAdOverlay(Renderer2D& renderer);

// Draws the World into a PNG with the software renderer; needs no video driver.
bool renderOffscreen(World& world, const std::string& png, int w = 1280, int h = 720);

}  // namespace sprinkle
