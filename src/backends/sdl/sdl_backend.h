#pragma once
// The desktop's SDL backend: drawing a draw list, the window with its input, and
// sound. Only src/backends sees these types; the game talks to WindowBackend and
// Platform (src/platform) through sdl_entry.h.
#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backends/sdl/sound_mixer.h"

#include "platform/draw_list.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "backends/sdl/picture_store.h"
#include "backends/sdl/raster_pool.h"
#include "backends/sdl/text_cache.h"

namespace sprinkle {

class PartPresent;

// Draws a draw list onto any SDL_Renderer (window or software surface). Textures
// belong to that renderer, so one Renderer2D serves one SDL_Renderer. It is
// three parts: the picture store (rasters, their jobs, the disk cache, atlas
// pages, spares, forecasts), the text cache (fonts, text textures), and the
// drawing here (letterbox, quads, batching).
//
// Pictures: with a raster pool (the window's), SVGs are rasterised on worker
// threads (or, with zero workers, a few between frames and a few by a frame that
// needs them), ahead of need for the scenes announced by prepareScenes(), and
// what a new scene does not use is let go as it starts. Without one (offscreen
// PNGs) every picture is rasterised on the spot, as it is first drawn. Either
// way a disk cache, when there is one, saves rasterising what an earlier run made.
class Renderer2D {
public:
    using Forecast = PictureStore::Forecast;
    // `disk`: the disk cache when there is no pool (a pool brings its own).
    explicit Renderer2D(SDL_Renderer* renderer, RasterPool* pool = nullptr, RasterDiskCache* disk = nullptr);
    ~Renderer2D();
    Renderer2D(const Renderer2D&) = delete;
    Renderer2D& operator=(const Renderer2D&) = delete;

    // Clears and draws the list letterboxed into the output. No present.
    // `only`: just that part of the output (output pixels) is drawn again.
    void draw(const DrawList& list, const SDL_Rect* only = nullptr);
    // Where `now` looks different from `before` (output pixels, empty when
    // nowhere), for drawing only that part; false when all of it must be drawn.
    bool changedArea(const DrawList& before, const DrawList& now, SDL_Rect& area);

    // The letterbox of the current output (or render target): pixels per world unit and
    // the view rectangle in output pixels. Refreshed by draw() and by refreshLayout().
    void refreshLayout(float halfHeight = 5);
    float pixelsPerUnit() const { return ppu_; }
    SDL_FRect viewRect() const { return view_; }
    // Output pixel -> view units (world units from the camera centre, y up), and back.
    Vec2 viewFromPixel(float x, float y) const;
    SDL_FPoint pixelFromView(Vec2 view) const;

    // Scene files that may come next: their pictures are made ahead, off this thread.
    void prepareScenes(const std::vector<std::string>& sceneFiles) { store_.prepareScenes(sceneFiles, outW_, outH_); }
    // A new scene is on: pictures its forecast does not name go at once, and after
    // its first frame whatever neither it nor the prepared scenes use.
    void sceneStarted(const std::string& sceneFile) { store_.sceneStarted(sceneFile, frame_); }
    // Screenshots wait for every picture; the window's frames let an overlay's come late.
    void setPatient(bool on) { store_.setPatient(on); }
    // Takes pictures the workers have finished (at most `budgetMs` of uploads) and
    // lets go of what the scene no longer needs. draw() calls it.
    void pump(double budgetMs = 3);
    // Between drawn frames: takes what the workers finished; true when the last
    // frame lacked a picture (or its size) and a new raster has come since.
    bool pumpBetweenFrames();
    // What a scene file will show, at what pixel sizes (made on a worker thread).
    static std::shared_ptr<const Forecast> forecast(const std::filesystem::path& assets, const std::string& sceneFile,
                                                    float ppu, const RasterDiskCache* disk) {
        return PictureStore::forecast(assets, sceneFile, ppu, disk);
    }
    // Asks for every raster of a forecast that is not there yet.
    static void askFor(RasterPool& pool, const Forecast& f) { PictureStore::askFor(pool, f); }
    void adoptForecast(const std::shared_ptr<const Forecast>& f) { store_.adoptForecast(f); }
    // Forecasts asked for before this renderer existed (the window's first scene).
    void awaitForecasts(const std::vector<std::string>& sceneFiles) { store_.awaitForecasts(sceneFiles); }

    SDL_Renderer* sdl() const { return r_; }
    // Counters for checks and the frame-time probe; batching joins quads that share a texture.
    bool batching() const { return batching_; }
    long rasterised() const { return store_.rasterised(); }
    // Pictures a frame needed that nothing had asked for ahead: each one waited for, a stall.
    long madeOnTheSpot() const { return store_.madeOnTheSpot(); }
    int drawCalls() const { return drawCalls_; }
    std::size_t picturesResident() const { return store_.picturesResident(); }
    std::size_t textureBytes() const { return store_.textureBytes(); }
    static constexpr SDL_Color kBars{0x2b, 0x1d, 0x26, 0xff};

private:
    using Raster = PictureStore::Raster;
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

    struct TextPlace {
        SDL_Texture* tex = nullptr;
        SDL_FRect dst{};
        SDL_FPoint pivot{};
        int flip = 0;
    };
    bool placeText(std::string_view text, SDL_FPoint anchor, float letterPx, Vec2 scale, Color color, TextAlign align,
                   Color outline, float outlinePx, Vec2 boxPx, TextPlace& out) const;
    SDL_FPoint pictureCentre(const DrawItem& d, float w, float h) const;
    // The output pixels an item covers (a box around it); false: none.
    bool bounds(const DrawList& list, const DrawItem& d, SDL_FRect& out) const;
    void drawQuad(const Quad& q) const;
    void batch(const Quad& q, const SDL_Rect& src, const SDL_FRect& dst, bool fx, bool fy) const;
    void flush() const;
    // An item's quad with its raster (none yet: tex null; a broken picture: the placeholder).
    Quad quadOf(const DrawItem& d) const;
    void drawPictureItem(const DrawItem& d) const;
    void drawBackdropEdges(const DrawItem& d) const;
    // The window is wider or taller than the view: there are letterbox bars.
    bool hasBars() const { return view_.x >= 1 || view_.y >= 1; }
    // The list starts with an opaque picture over the whole view.
    bool backdropCovers(const DrawList& list) const;
    void drawTextItem(const DrawItem& d) const;
    void drawParticles(const DrawList& list, const DrawItem& d) const;
    void drawRect(const DrawItem& d) const;
    void drawTextAt(std::string_view text, SDL_FPoint anchor, float letterPx, Vec2 scale, float angle,
                    Color color, TextAlign align, Color outline, float outlinePx, Vec2 boxPx = {}) const;

    SDL_Renderer* r_;
    PictureStore store_;
    TextCache text_;
    float ppu_ = 72;
    SDL_FRect view_{0, 0, 1280, 720};
    int outW_ = 1280, outH_ = 720;
    long frame_ = 0;
    long rasterisedAtDraw_ = 0;
    mutable int drawCalls_ = 0;
    // Drawing what lies under a nearly opaque cover (a new scene's first
    // frames): a picture still on its way is left out, not waited for.
    mutable bool underCover_ = false;
    static constexpr float kCoverHides = 0.95f;
    bool batching_ = false;
    // The batch being gathered: quads in a row on one texture.
    mutable SDL_Texture* batchTex_ = nullptr;
    mutable bool batchSolid_ = false;  // every quad opaque: drawn without blending
    mutable std::vector<SDL_Vertex> verts_;
    mutable std::vector<int> indices_;
};

// Sound, links and quitting on a desktop or phone: our own mixer on SDL's sound
// device, links and quitting through SDL.
class SdlPlatform : public Platform {
public:
    SdlPlatform();
    ~SdlPlatform() override;
    // After the window: a run that cannot open one never touches the sound device.
    void openAudio();
    // The device is opened later (after the first frame is shown): what is played
    // until then waits and starts as it opens.
    void audioLater() { later_ = true; }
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
    void savesWritten() override;
    void toggleFullscreen() override;
    // What toggles the window's full screen (the window is the backend's).
    std::function<void()> windowFullscreen;


private:
    static constexpr int kChannels = SoundMixer::kChannels;
    static void fill(void* self, Uint8* stream, int len);
    // An effect as it was made, decoded once as it is first played (a failure too: said once).
    // The channels play from these samples: kept until the platform goes.
    const SoundClip& effect(const std::string& clip);
    // The tune is streamed: decoding all of it held up the first frame.
    TuneStream* tune(const std::string& clip);
    void playTune(const void* key, const std::string& clip, float volume);
    void applyTuneVolume();
    void applyVolume(int ch);
    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<SoundMixer> mixer_;  // touched under the device's lock
    bool audio_ = false;
    bool later_ = false;
    struct Waiting {
        const void* key;
        std::string clip;
        bool loop;
        float volume;
        bool music;
    };
    std::vector<Waiting> waiting_;  // played before the device was open, in order
    bool paused_ = false;
    std::map<std::string, SoundClip> effects_;
    std::map<std::string, std::unique_ptr<TuneStream>> tunes_;
    const void* tuneOwner_ = nullptr;
    float tuneVolume_ = 1;
    std::unordered_map<const void*, int> channelOf_;
    const void* owner_[kChannels] = {};
    Uint32 startedAt_[kChannels] = {};
    float volume_[kChannels] = {};  // each source's own volume, kept for unmuting
    bool music_[kChannels] = {};    // whether the channel plays the tune (the music mute) or an effect
};

// The window, its renderer and the input that comes through it.
class SdlWindow {
public:
    // Pictures made in earlier runs are kept in `rasterCacheFolder` (empty: nowhere).
    explicit SdlWindow(const std::string& rasterCacheFolder = {});
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False with error() saying why and what to do.
    bool open(int w = 1280, int h = 720, bool fullscreen = false);
    const std::string& error() const { return error_; }
    // SDL events -> InputEvents in view units; also quitting, focus and fullscreen.
    void poll(std::vector<InputEvent>& out);
    void render(const DrawList& list, bool quiet = false);
    // The share of the output the next render() would draw again, for `list`
    // (1: all of it), from what changed since the frame on screen.
    float changedShare(const DrawList& list);
    // The frame drawn at 1280 x 720 into a PNG.
    bool screenshot(const DrawList& list, const std::string& png);

    bool quitRequested() const { return quit_; }
    bool focused() const { return focused_; }
    // True once after focus was lost, though it may be back by now (the game lets go).
    bool takeFocusLost() { bool r = focusLost_; focusLost_ = false; return r; }
    // Exposed, resized, restored, or a picture the last frame lacked has come:
    // the last frame must be drawn again though nothing moved.
    bool takeRedraw();
    void toggleFullscreen();
    // After the first frame: looking for controllers need not hold up the first picture.
    void openControllers();
    // Fullscreen (true) or windowed (false) after the player's last switch, once.
    std::optional<bool> takeFullscreenSwitch() { return std::exchange(fullscreenSwitch_, std::nullopt); }
    // Pictures ahead of need (see Renderer2D); before open() they start at once,
    // at the size the window will have, while the window and its renderer are made.
    void prepareScenes(const std::vector<std::string>& sceneFiles);
    void sceneStarted(const std::string& sceneFile);
    Renderer2D& renderer() { return *r2d_; }
    const Renderer2D& renderer() const { return *r2d_; }
    bool hasRenderer() const { return r2d_ != nullptr; }
    // Window coordinates (mouse) -> view units.
    Vec2 viewFromWindow(float x, float y);

private:
    void setFocus(bool on);
    std::unique_ptr<RasterDiskCache> disk_;
    std::unique_ptr<RasterPool> pool_;
    std::vector<std::string> early_;  // scenes asked for before the window was open
    std::string error_;
    SDL_Window* win_ = nullptr;
    SDL_Renderer* ren_ = nullptr;
    std::unique_ptr<Renderer2D> r2d_;
    // The frame on screen, kept in a texture of its own so that a frame where a
    // little moved draws only that part again (null: straight to the output).
    // A frame where most of it changed goes straight to the output instead:
    // copying the canvas out would cost about what drawing into it saved.
    SDL_Texture* canvas_ = nullptr;
    int canvasW_ = 0, canvasH_ = 0;
    bool canvasTried_ = false;
    ShownFrame onScreen_;
    bool canvasHolds_ = false;  // the canvas has what is on screen
    static constexpr float kStraightFrom = 0.5f;  // of the output changed: drawn straight to it
    bool wholeNext_ = false;  // the next frame is drawn whole
    // Where the driver can, a quiet frame's change is presented alone.
    std::unique_ptr<PartPresent> partPresent_;
    bool redraw_ = false;
    bool controllersTried_ = false;
    bool quit_ = false;
    bool focused_ = true;
    bool focusLost_ = false;
    std::optional<bool> fullscreenSwitch_;
    bool mouseHeld_ = false;
    bool fingerHeld_ = false;
    SDL_FingerID finger_ = 0;
    float halfHeight_ = 5;
    // Game controllers, opened as they are attached; each stick's arrow now held (None: centred).
    void controllerEvent(const SDL_Event& e, std::vector<InputEvent>& out);
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    std::map<std::pair<SDL_JoystickID, int>, Key> stick_;
};

// The cache of rasterised pictures in `folder` for this SDL_image (empty folder: none).
std::unique_ptr<RasterDiskCache> openRasterCache(const std::string& folder, std::uintmax_t limitBytes = 96u << 20);

// Draws a list into a PNG with the software renderer; needs no video driver.
bool renderOffscreen(const DrawList& list, const std::string& png, int w = 1280, int h = 720,
                     RasterDiskCache* disk = nullptr);

}  // namespace sprinkle
