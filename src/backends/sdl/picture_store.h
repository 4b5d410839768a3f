#pragma once
// The pictures of one SDL_Renderer: which rasters exist at which sizes, the jobs
// that make them (on the pool's workers, or on the spot), the disk cache, the
// atlas pages small ones share, the spare textures a scene switch refills, and
// the forecasts of what the next scenes will show.
#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backends/sdl/raster_pool.h"
#include "backends/sdl/raster_sizes.h"
#include "data/scene_pictures.h"
#include "platform/draw_list.h"

namespace sprinkle {

class PictureStore {
public:
    // A rasterised picture: a texture of its own, or a cell of a shared atlas page.
    struct Raster {
        SDL_Texture* tex = nullptr;
        SDL_Rect area{};
        SDL_Rect shows{};  // the part of `area` that is not wholly transparent (w 0: all of it)
        float texW = 1, texH = 1;
        bool own = false;
        int page = -1;
        Color colour{1, 1, 1, 1};  // multiplies the tint: a flat picture is white times its colour
        bool coming = false;       // no texture yet: asked for, drawn once it is there
        bool opaque = false;       // a texture of its own with no alpha below 255: may be drawn unblended
        long used = -1;            // the frame it last served (-1: not yet)
    };
    // A picture file and its rasters at the sizes it has been shown.
    struct Picture {
        std::string collection, name, path;
        bool loaded = false, broken = false;
        PictureInfo info;
        std::map<int, Raster> buckets;  // long side in pixels -> raster (atlas allowed)
        std::map<int, Raster> solo;     // for repeats and scrolling: edges must not bleed
        long lastDrawn = -1;
    };
    // What a scene file will show, at what pixel sizes (made on a worker thread).
    struct Forecast {
        std::string scene;
        float ppu = 0;
        struct Item {
            PictureInfo info;
            int w = 0, h = 0;
            bool solo = false;
            bool hidden = false;  // off at the start: kept on disk until shown
        };
        std::vector<Item> items;
    };

    // `atlas`: small pictures share pages (GPU renderers, where quads batch).
    PictureStore(SDL_Renderer* renderer, RasterPool* pool, RasterDiskCache* disk, bool atlas);
    ~PictureStore();
    PictureStore(const PictureStore&) = delete;
    PictureStore& operator=(const PictureStore&) = delete;

    // Each frame, before anything is drawn.
    void startFrame(long frame);
    // Between drawn frames: a picture the last frame drew from a raster too large
    // for it, at a size it has kept long enough, is asked for at that size.
    void settle();
    // The output: pixels per world unit, and its size (forecasts are made for it).
    void setLayout(float ppu, int w, int h) { ppu_ = ppu, outW_ = w, outH_ = h; }
    // Takes what the workers finished (at most `budgetMs` of uploads); true once
    // after a new scene's first frames, when what it does not use has just gone:
    // `settledFrom` is the frame it started on.
    bool pump(double budgetMs, long& settledFrom);
    // Pictures of a frame with no raster at all: asked for together, so workers make them side by side.
    // True when some picture of the list has no raster yet.
    bool lookAhead(const DrawList& list);

    Picture& pictureOf(const DrawItem& d) const;
    bool load(Picture& p) const;
    // The texture for a picture shown `needW` x `needH` output pixels; tex null = broken
    // (or `coming`). `mayWait` false: nothing yet is drawn as nothing, and asked for.
    Raster texture(Picture& p, float needW, float needH, bool solo = false, bool mayWait = true) const;
    Raster placeholder() const { return {placeholder_, {0, 0, 4, 4}, {}, 4, 4, false}; }

    void prepareScenes(const std::vector<std::string>& sceneFiles, int outW, int outH);
    void sceneStarted(const std::string& sceneFile, long frame);
    void setPatient(bool on) { patient_ = on; }
    // `assets`: the run's folder, taken on the game's thread (a worker has no run of its own).
    static std::shared_ptr<const Forecast> forecast(const std::filesystem::path& assets, const std::string& sceneFile,
                                                    float ppu, const RasterDiskCache* disk);
    static std::shared_ptr<const Forecast> forecast(const std::filesystem::path& assets, std::string name,
                                                    const std::vector<PictureUse>& uses, float ppu,
                                                    const RasterDiskCache* disk);
    static void askFor(RasterPool& pool, const Forecast& f);
    void adoptForecast(const std::shared_ptr<const Forecast>& f);
    void awaitForecasts(const std::vector<std::string>& sceneFiles);

    long rasterised() const { return rasterised_; }
    // The frame drew something with less than its own raster (none yet, or
    // another size while the right one is made): it is worth drawing again
    // once a raster comes.
    bool wanting() const { return wanting_; }
    long madeOnTheSpot() const { return onTheSpot_; }
    std::size_t textureBytes() const { return textureBytes_; }
    std::size_t picturesResident() const;

private:
    struct Page {
        SDL_Texture* tex = nullptr;
        int x = 0, y = 0, shelf = 0;
        long live = 0;  // pixels of cells still in use
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };

    Picture& pictureAt(const std::string& path) const;
    Picture& pictureNamed(std::string_view collection, std::string_view name) const;
    void pixelSize(const Picture& p, int side, int& w, int& h) const;
    Raster makeNow(Picture& p, int side, int minSide, bool solo) const;
    void ask(Picture& p, int side, int lo, int hi, bool solo) const;
    // Cached under `side`, the long side asked for (the rasteriser may come out a pixel short).
    void upload(Picture& p, RasterPixels& px, int side, bool solo, bool shared) const;
    void adopt(RasterPool::Result& r, bool wantSolo, bool wantShared) const;
    Raster place(const RasterPixels& px) const;  // into an atlas page; tex null when it does not fit
    void release(Raster& r) const;
    void dropSpare(const Raster& r) const;  // destroyed, and out of both byte counts
    void releasePicture(Picture& p) const;
    void releaseUnused();
    void compactPages();
    Raster whiteRaster() const;
    // Rasters larger than `side` that have not served for a while.
    void forgetLarger(std::map<int, Raster>& cache, int side) const;
    mutable SettlingSizes settling_;

    SDL_Renderer* r_;
    RasterPool* pool_;
    RasterDiskCache* disk_;
    bool atlas_;
    unsigned id_;
    float ppu_ = 72;
    int outW_ = 1280, outH_ = 720;
    long frame_ = 0;
    mutable long rasterised_ = 0;
    mutable bool wanting_ = false;
    mutable long onTheSpot_ = 0;
    mutable std::size_t textureBytes_ = 0;
    mutable std::unordered_map<std::string, std::unique_ptr<Picture>, NameHash, std::equal_to<>> pictures_;
    mutable std::unordered_map<std::string, Picture*, NameHash, std::equal_to<>> byName_;
    mutable std::vector<RasterPool::Result> ready_;  // finished, not yet uploaded
    std::vector<std::shared_ptr<const Forecast>> forecasts_;
    std::vector<std::string> prepared_;      // the scenes that may come next
    std::vector<std::string> asked_;         // forecasts on their way
    bool patient_ = false;
    // Large textures let go at a scene switch, kept for the new scene's pictures of
    // the same size until its first frame is drawn.
    mutable std::vector<Raster> spare_;
    mutable std::size_t spareBytes_ = 0;
    mutable bool keepSpares_ = false;
    static constexpr std::size_t kSpareBytes = 24u << 20;
    std::string scene_;
    long sceneFrame_ = -1;                   // the frame the scene started on; -1: nothing to let go
    mutable std::vector<Page> pages_;
    mutable int openPage_ = -1;
    SDL_Texture* placeholder_ = nullptr;
    mutable SDL_Texture* white_ = nullptr;   // flat pictures: white times their colour
    // A pool without workers: a frame makes a few pictures it needs itself (the
    // first always, more while it is under kInlineMs), and a large one comes a
    // band at a time after the run's first frame; between frames each pump runs a
    // few jobs, all pumps of a frame within kInlineMs together (the frame's window
    // opens at its first pump, or its draw when none came before), and none in the
    // frame that loaded a scene.
    mutable int madeHere_ = 0;
    double frameStart_ = 0;  // ms, steady clock
    double inlineSpentMs_ = 0;
    bool drawing_ = false, pumpedSinceDraw_ = false, switched_ = false;
    static constexpr int kMadeHerePerFrame = 3, kInlineJobsPerPump = 2;
    static constexpr double kInlineMs = 6;
    void forecastInPieces(const std::string& sceneFile, float ppu);
};

// The output pixels a picture item covers, and the size its raster must serve.
void pictureNeed(const DrawItem& d, float ppu, float& w, float& h, float& needW, float& needH);


}  // namespace sprinkle
