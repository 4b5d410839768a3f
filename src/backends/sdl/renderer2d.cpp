// Renderer2D: pictures, text and rectangles of a draw list, letterboxed 16:9.
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_set>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "backends/sdl/raster_pool.h"
#include "backends/sdl/sdl_backend.h"
#include "data/assets.h"
#include "data/log.h"
#include "data/scene_pictures.h"

namespace sprinkle {

namespace {

constexpr float kAspect = 16.f / 9.f;
constexpr int kMaxBucket = 2048;
// Above this many pixels a picture is rasterised at exactly the size it is shown
// (a 1280 px background no longer comes out at 1453 px); below it, in steps.
constexpr int kExactFrom = 256;
constexpr const char* kFonts[] = {
    "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

// Raster sizes: 32 px and then 1.25 times the step before, up to 2048. Coarse steps
// keep a growing or shrinking picture from being rasterised on every frame.
int bucketFor(float px) {
    int b = 32;
    while (b < px && b < kMaxBucket) b = std::min(kMaxBucket, int(std::ceil(b * 1.25f)));
    return b;
}

// Font sizes text is rendered at; the texture is then scaled to the exact size.
int textBucketFor(float px) {
    static const int steps[] = {8, 10, 12, 14, 16, 18, 20, 24, 28, 32, 36, 40, 48, 56, 64, 72, 80,
                                96, 112, 128, 144, 160, 192, 224, 256, 320, 400};
    for (int s : steps)
        if (s >= px) return s;
    return 400;
}

// The long side a raster is made at for a picture shown `px` pixels long.
int sideFor(float px) {
    if (px <= kExactFrom) return bucketFor(px);
    return std::min(kMaxBucket, int(std::ceil(px - 0.05f)));
}
// The smallest cached side that serves `px` (a hair under is as good as equal).
int neededSide(float px) { return std::max(1, int(std::ceil(px - 0.05f))); }

Uint8 byte(float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
Uint32 packRgba(Color c) {
    return Uint32(byte(c.r)) << 24 | Uint32(byte(c.g)) << 16 | Uint32(byte(c.b)) << 8 | byte(c.a);
}
Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Broken pictures are reported once per run, however many renderers meet them.
void reportPicture(const std::string& path, const std::string& why) {
    static std::set<std::string> told;
    if (told.insert(path).second) fault("cannot draw picture " + path + " (" + why + "); a placeholder box is drawn");
}

float frac(float v) { return v - std::floor(v); }

struct Seg {
    float p0, p1;  // along the drawn area, in picture repeats
    float t0, t1;  // in the texture, 0..1
};

// Splits [lo, hi] wherever the shifted texture coordinate wraps.
void splitAxis(float lo, float hi, float off, std::vector<Seg>& out) {
    out.clear();
    float p = lo;
    while (p < hi - 1e-5f && out.size() < 64) {
        float t = frac(p + off);
        if (t > 1 - 1e-5f) t = 0;
        float len = std::min(hi - p, 1 - t);
        out.push_back({p, p + len, t, t + len});
        p += len;
    }
}

std::atomic<unsigned> gRendererIds{0};

}  // namespace

std::unique_ptr<RasterDiskCache> openRasterCache(const std::string& folder, std::uintmax_t limitBytes) {
    if (folder.empty()) return nullptr;
    // What made the pixels is part of every key: another rasteriser, other files.
    std::string salt = "SDL_image " + std::to_string(SDL_IMAGE_MAJOR_VERSION) + "." + std::to_string(SDL_IMAGE_MINOR_VERSION) +
                       "." + std::to_string(SDL_IMAGE_PATCHLEVEL);
    return std::make_unique<RasterDiskCache>(folder, limitBytes, salt);
}
std::string defaultRasterCacheFolder() { return RasterDiskCache::defaultFolder().string(); }

// A picture file and its rasters at the sizes it has been shown.
struct Renderer2D::Picture {
    std::string collection, name, path;
    bool loaded = false, broken = false;
    PictureInfo info;
    std::map<int, Raster> buckets;  // long side in pixels -> raster (atlas allowed)
    std::map<int, Raster> solo;     // for repeats and scrolling: edges must not bleed
    long lastDrawn = -1;
};

struct Renderer2D::Forecast {
    std::string scene;
    float ppu = 0;
    struct Item {
        PictureInfo info;
        int w = 0, h = 0;
        bool solo = false;
    };
    std::vector<Item> items;
};

size_t Renderer2D::TextKeyHash::operator()(const TextKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    auto mix = [&](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(size_t(k.px));
    mix(size_t(k.outlinePx));
    mix(size_t(k.align));
    mix(k.fill);
    mix(k.outline);
    return h;
}

Renderer2D::Renderer2D(SDL_Renderer* renderer, RasterPool* pool, RasterDiskCache* disk)
    : r_(renderer), pool_(pool), disk_(pool ? pool->disk() : disk), id_(++gRendererIds) {
    if (!TTF_WasInit() && TTF_Init() != 0) fault(std::string("text is off: ") + TTF_GetError());
    // The missing-picture box: magenta and white checks, drawn with sharp edges.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    if (s) {
        auto* px = static_cast<Uint32*>(s->pixels);
        Uint32 magenta = SDL_MapRGBA(s->format, 255, 0, 255, 255);
        Uint32 white = SDL_MapRGBA(s->format, 255, 255, 255, 255);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) px[y * (s->pitch / 4) + x] = ((x / 2 + y / 2) % 2) ? white : magenta;
        placeholder_ = SDL_CreateTextureFromSurface(r_, s);
        if (placeholder_) SDL_SetTextureScaleMode(placeholder_, SDL_ScaleModeNearest);
        SDL_FreeSurface(s);
    }
    // GPU renderers batch; the software renderer (offscreen PNGs) keeps plain
    // per-quad copies, where batching buys nothing.
    SDL_RendererInfo info{};
    batching_ = SDL_GetRendererInfo(r_, &info) == 0 && std::string_view(info.name) != "software";
    verts_.reserve(4096);
    indices_.reserve(6144);
    textKey_.text.reserve(64);
    refreshLayout();
}

Renderer2D::~Renderer2D() {
    for (auto& [path, p] : pictures_)
        for (auto* m : {&p->buckets, &p->solo})
            for (auto& [b, t] : *m)
                if (t.own) SDL_DestroyTexture(t.tex);
    for (auto& pg : pages_)
        if (pg.tex) SDL_DestroyTexture(pg.tex);
    for (auto& r : spare_) SDL_DestroyTexture(r.tex);
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (placeholder_) SDL_DestroyTexture(placeholder_);
    if (white_) SDL_DestroyTexture(white_);
}

// ---------------------------------------------------------------- layout

void Renderer2D::refreshLayout(float halfHeight) {
    int w = 0, h = 0;
    if (SDL_Texture* target = SDL_GetRenderTarget(r_)) SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    else SDL_GetRendererOutputSize(r_, &w, &h);
    if (w <= 0 || h <= 0) w = 1280, h = 720;
    outW_ = w;
    outH_ = h;
    float viewH = 2 * halfHeight, viewW = viewH * kAspect;
    ppu_ = std::min(w / viewW, h / viewH);
    float vw = viewW * ppu_, vh = viewH * ppu_;
    view_ = {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

Vec2 Renderer2D::viewFromPixel(float x, float y) const {
    return {(x - (view_.x + view_.w / 2)) / ppu_, ((view_.y + view_.h / 2) - y) / ppu_};
}

SDL_FPoint Renderer2D::pixelFromView(Vec2 v) const {
    return {view_.x + view_.w / 2 + v.x * ppu_, view_.y + view_.h / 2 - v.y * ppu_};
}

// ---------------------------------------------------------------- pictures

Renderer2D::Picture& Renderer2D::pictureAt(const std::string& path) const {
    auto it = pictures_.find(path);
    if (it != pictures_.end()) return *it->second;
    auto p = std::make_unique<Picture>();
    p->path = path;
    return *pictures_.emplace(path, std::move(p)).first->second;
}

Renderer2D::Picture& Renderer2D::pictureNamed(std::string_view collection, std::string_view name) const {
    // "collection/name" on the stack: looking a picture up allocates nothing.
    char buf[256];
    std::string_view key;
    std::string big;
    if (collection.size() + name.size() + 1 <= sizeof buf) {
        std::memcpy(buf, collection.data(), collection.size());
        buf[collection.size()] = '/';
        std::memcpy(buf + collection.size() + 1, name.data(), name.size());
        key = std::string_view(buf, collection.size() + 1 + name.size());
    } else {
        big = std::string(collection) + "/" + std::string(name);
        key = big;
    }
    if (auto it = byName_.find(key); it != byName_.end()) return *it->second;
    Picture& p = pictureAt(Assets::get().picturePath(std::string(collection), std::string(name)).string());
    if (p.name.empty()) p.collection = collection, p.name = name;
    byName_.emplace(std::string(key), &p);
    return p;
}

Renderer2D::Picture& Renderer2D::pictureOf(const DrawItem& d) const {
    if (d.collection.empty() && !d.path.empty()) return pictureAt(std::string(d.path));
    const PictureSlot* slot = d.slot;
    if (!slot) return pictureNamed(d.collection, d.name);
    // The sprite keeps the picture it was last drawn with; names are checked, as
    // scripts change them freely.
    if (slot->owner == id_ && slot->at) {
        auto* p = static_cast<Picture*>(const_cast<void*>(slot->at));
        if (p->name == d.name && p->collection == d.collection) return *p;
    }
    Picture& p = pictureNamed(d.collection, d.name);
    slot->at = &p;
    slot->owner = id_;
    return p;
}

bool Renderer2D::load(Picture& p) const {
    if (!p.loaded) {
        p.loaded = true;
        p.info = inspectPicture(p.path, disk_);
        if (!p.info.ok) {
            p.broken = true;
            reportPicture(p.path, p.info.error);
        }
    }
    return !p.broken;
}

void Renderer2D::pixelSize(const Picture& p, int side, int& w, int& h) const {
    float k = side / std::max(p.info.w, p.info.h);
    w = std::max(1, int(std::lround(p.info.w * k)));
    h = std::max(1, int(std::lround(p.info.h * k)));
}

std::size_t Renderer2D::picturesResident() const {
    std::size_t n = 0;
    for (auto& [path, p] : pictures_) n += !p->buckets.empty() || !p->solo.empty();
    return n;
}

Renderer2D::Raster Renderer2D::whiteRaster() const {
    if (!white_) {
        Uint32 px[16];
        std::fill(std::begin(px), std::end(px), 0xffffffffu);
        white_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 4, 4);
        if (white_) {
            SDL_UpdateTexture(white_, nullptr, px, 16);
            SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
        }
    }
    Raster r;
    r.tex = white_;
    r.area = {1, 1, 2, 2};  // the middle: filtering never reaches an edge
    r.texW = r.texH = 4;
    return r;
}

constexpr int kPage = 512, kCellMax = 256, kPad = 2;

// Shelf packing: small pictures share pages so neighbouring quads can batch.
// A page whose cells have all been let go is freed.
Renderer2D::Raster Renderer2D::place(const RasterPixels& px) const {
    Raster out;
    if (!batching_ || px.w > kCellMax || px.h > kCellMax) return out;
    auto fits = [&](Page& pg) {
        if (pg.x + px.w + kPad > kPage) {
            pg.y += pg.shelf + kPad;
            pg.x = kPad;
            pg.shelf = 0;
        }
        return pg.y + px.h + kPad <= kPage;
    };
    if (openPage_ < 0 || !pages_[std::size_t(openPage_)].tex || !fits(pages_[std::size_t(openPage_)])) {
        if (openPage_ >= 0 && pages_[std::size_t(openPage_)].tex && pages_[std::size_t(openPage_)].live <= 0) {
            SDL_DestroyTexture(pages_[std::size_t(openPage_)].tex);
            pages_[std::size_t(openPage_)].tex = nullptr;
            textureBytes_ -= std::size_t(kPage) * kPage * 4;
        }
        Page fresh;
        fresh.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kPage, kPage);
        if (!fresh.tex) return out;
        std::vector<Uint32> clear(size_t(kPage) * kPage, 0);
        SDL_UpdateTexture(fresh.tex, nullptr, clear.data(), kPage * 4);
        SDL_SetTextureBlendMode(fresh.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(fresh.tex, SDL_ScaleModeLinear);
        fresh.x = fresh.y = kPad;
        textureBytes_ += std::size_t(kPage) * kPage * 4;
        auto slot = std::find_if(pages_.begin(), pages_.end(), [](const Page& pg) { return !pg.tex; });
        if (slot == pages_.end()) slot = pages_.insert(pages_.end(), fresh);
        else *slot = fresh;
        openPage_ = int(slot - pages_.begin());
    }
    Page& pg = pages_[std::size_t(openPage_)];
    SDL_Rect at{pg.x, pg.y, px.w, px.h};
    SDL_UpdateTexture(pg.tex, &at, px.bytes.get(), px.w * 4);
    pg.x += px.w + kPad;
    pg.shelf = std::max(pg.shelf, px.h);
    pg.live += long(px.w) * px.h;
    out.tex = pg.tex;
    out.area = at;
    out.texW = out.texH = float(kPage);
    out.page = openPage_;
    return out;
}

void Renderer2D::release(Raster& r) const {
    if (r.own && r.tex) {
        std::size_t bytes = std::size_t(r.area.w) * std::size_t(r.area.h) * 4;
        if (keepSpares_ && bytes >= (1u << 20) && spareBytes_ + bytes <= kSpareBytes) {
            spare_.push_back(r);
            spareBytes_ += bytes;
        } else {
            SDL_DestroyTexture(r.tex);
            textureBytes_ -= bytes;
        }
    } else if (r.page >= 0 && std::size_t(r.page) < pages_.size()) {
        Page& pg = pages_[std::size_t(r.page)];
        pg.live -= long(r.area.w) * r.area.h;
        if (pg.live <= 0 && pg.tex && r.page != openPage_) {
            SDL_DestroyTexture(pg.tex);
            pg.tex = nullptr;
            textureBytes_ -= std::size_t(kPage) * kPage * 4;
        }
    }
    r = {};
}

void Renderer2D::dropSpare(const Raster& r) const {
    std::size_t bytes = std::size_t(r.area.w) * std::size_t(r.area.h) * 4;
    SDL_DestroyTexture(r.tex);
    textureBytes_ -= bytes;
    spareBytes_ -= bytes;
}

void Renderer2D::releasePicture(Picture& p) const {
    for (auto* m : {&p.buckets, &p.solo}) {
        for (auto& [side, r] : *m) release(r);
        m->clear();
    }
}

void Renderer2D::upload(Picture& p, RasterPixels& px, int side, bool solo, bool shared) const {
    auto own = [&]() {
        Raster r;
        // A large texture of the scene that just ended, of the same size: refilled.
        // Making a new one costs more than its pixels (the memory is fresh).
        auto spare = std::find_if(spare_.begin(), spare_.end(), [&](const Raster& t) { return t.area.w == px.w && t.area.h == px.h; });
        if (spare != spare_.end()) {
            r = *spare;
            spare_.erase(spare);
            spareBytes_ -= px.size();
            SDL_UpdateTexture(r.tex, nullptr, px.bytes.get(), px.w * 4);
            return r;
        }
        r.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, px.w, px.h);
        if (!r.tex) return r;
        SDL_UpdateTexture(r.tex, nullptr, px.bytes.get(), px.w * 4);
        SDL_SetTextureBlendMode(r.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(r.tex, SDL_ScaleModeLinear);
        r.own = true;
        r.area = {0, 0, px.w, px.h};
        r.texW = float(px.w);
        r.texH = float(px.h);
        textureBytes_ += px.size();
        return r;
    };
    if (shared && !p.buckets.count(side)) {
        Raster r = place(px);
        if (!r.tex) r = own();
        if (r.tex) p.buckets[side] = r, ++rasterised_;
    }
    if (solo && !p.solo.count(side)) {
        Raster r = own();
        if (r.tex) p.solo[side] = r, ++rasterised_;
    }
}

void Renderer2D::adopt(RasterPool::Result& r, bool wantSolo, bool wantShared) const {
    Picture& p = pictureAt(r.path);
    if (!r.ok) {
        if (p.loaded && !p.broken) {
            p.broken = true;
            reportPicture(p.path, r.error);
        }
        return;
    }
    if (!load(p)) return;
    upload(p, r.pixels, std::max(r.w, r.h), r.solo || wantSolo, r.shared || wantShared);
}

// A picture the frame needs now and has no raster of: made (or waited for) on the spot.
Renderer2D::Raster Renderer2D::makeNow(Picture& p, int side, int minSide, bool solo) const {
    int w, h;
    pixelSize(p, side, w, h);
    if (pool_) {
        // Finished and waiting for its upload: that one, now.
        for (std::size_t i = 0; i < ready_.size(); ++i) {
            RasterPool::Result& r = ready_[i];
            if (r.path != p.path || std::max(r.w, r.h) < minSide) continue;
            int key = std::max(r.w, r.h);
            adopt(r, solo, !solo);
            ready_.erase(ready_.begin() + long(i));
            auto& cache = solo ? p.solo : p.buckets;
            if (auto it = cache.find(key); it != cache.end()) return it->second;
            return cache.empty() ? Raster{} : cache.rbegin()->second;
        }
        int pw, ph;
        // One already on its way (a forecast, or the draw's own look ahead) is waited for.
        if (pool_->pending(p.path, minSide, INT_MAX, pw, ph)) w = pw, h = ph;
        else pool_->rasterise(p.info, w, h, solo, true), ++onTheSpot_;
        RasterPool::Result r = pool_->wait(p.path, w, h);
        if (r.unknown) {  // it went to the disk only, just now: once more, for its pixels
            pool_->rasterise(p.info, w, h, solo, true);
            r = pool_->wait(p.path, w, h);
        }
        if (!r.ok) {
            p.broken = true;
            reportPicture(p.path, r.error);
            return {};
        }
        adopt(r, solo, !solo);
    } else {
        ++onTheSpot_;
        RasterPixels px;
        std::uint64_t key = RasterDiskCache::key(p.info.content, w, h);
        bool ok = disk_ && disk_->load(key, px);
        std::string error;
        if (!ok) {
            ok = p.info.svg && rasteriseSvg(*p.info.svg, w, h, px, error);
            if (ok && disk_) disk_->store(key, px);
        }
        if (!ok) {
            p.broken = true;
            reportPicture(p.path, error);
            return {};
        }
        upload(p, px, std::max(w, h), solo, !solo);
    }
    auto& cache = solo ? p.solo : p.buckets;
    if (auto it = cache.find(std::max(w, h)); it != cache.end()) return it->second;
    return cache.empty() ? Raster{} : cache.rbegin()->second;
}

// Asks the workers for a size the picture will need; drawn meanwhile with what it has.
void Renderer2D::ask(Picture& p, int side, int lo, int hi, bool solo) const {
    for (auto& r : ready_)
        if (r.path == p.path && std::max(r.w, r.h) >= lo && std::max(r.w, r.h) <= hi) {
            (solo ? r.solo : r.shared) = true;
            return;
        }
    int w, h;
    if (pool_->pending(p.path, lo, hi, w, h)) {
        pool_->rasterise(p.info, w, h, solo, false);  // joins it, and says what it is for
        return;
    }
    pixelSize(p, side, w, h);
    pool_->rasterise(p.info, w, h, solo, true);
}

Renderer2D::Raster Renderer2D::pictureTexture(Picture& p, float needW, float needH, bool solo, bool mayWait) const {
    if (!load(p)) return {};
    p.lastDrawn = frame_;
    if (p.info.flat) {
        Raster r = whiteRaster();
        r.colour = p.info.flatColour;
        return r;
    }
    auto& cache = solo ? p.solo : p.buckets;
    float longSide = std::max(p.info.w, p.info.h);
    // Long side wanted, in raster pixels, for the picture as shown.
    float want = std::max(std::abs(needW) / p.info.w, std::abs(needH) / p.info.h) * longSide;
    int need = std::min(neededSide(want), kMaxBucket);
    if (cache.empty()) {
        // First sight: at least the picture's own size in this view, so a sprite that
        // pops in from scale 0 does not climb through every size on the way up.
        float natural = longSide / 100.f * ppu_;
        // Without workers a frame makes a few pictures itself and leaves the rest
        // for the frames after it, rather than stop until a whole scene is made.
        bool inlineFull = pool_ && pool_->workers() == 0 && madeHere_ >= kMadeHerePerFrame;
        if ((!mayWait || inlineFull) && pool_ && !patient_) {
            ask(p, sideFor(std::max(want, natural)), need, INT_MAX, solo);
            Raster later;
            later.coming = true;
            return later;
        }
        if (pool_ && pool_->workers() == 0) ++madeHere_;
        return makeNow(p, sideFor(std::max(want, natural)), need, solo);
    }
    auto it = cache.lower_bound(need);
    if (it == cache.end()) {  // larger than ever
        if (!pool_) return makeNow(p, sideFor(want), need, solo);
        int side = sideFor(want);
        // Growing: some room to grow into, so a scaling picture is not made every frame.
        if (side > kExactFrom) side = std::min(kMaxBucket, std::max(side, int(cache.rbegin()->first * 1.25f)));
        ask(p, side, need, INT_MAX, solo);
        return cache.rbegin()->second;
    }
    if (it->first <= want * 2.5f || cache.size() >= 8) return it->second;  // close enough
    if (!pool_) return makeNow(p, sideFor(want), need, solo);                // much smaller, kept
    ask(p, sideFor(want), need, int(want * 2.5f), solo);
    return it->second;
}

// ---------------------------------------------------------------- ahead of need

std::shared_ptr<const Renderer2D::Forecast> Renderer2D::forecast(std::string name, const std::vector<PictureUse>& uses,
                                                                 float ppu, const RasterDiskCache* disk) {
    auto f = std::make_shared<Forecast>();
    f->scene = std::move(name);
    f->ppu = ppu;
    std::vector<std::pair<std::string, PictureInfo>> seen;
    for (const PictureUse& u : uses) {
        std::string path = Assets::get().picturePath(u.collection, u.picture).string();
        auto known = std::find_if(seen.begin(), seen.end(), [&](auto& s) { return s.first == path; });
        if (known == seen.end()) known = seen.insert(seen.end(), {path, inspectPicture(path, disk)});
        Forecast::Item item;
        item.info = known->second;
        item.solo = u.solo;
        if (item.info.ok && !item.info.flat) {
            float W = item.info.w, H = item.info.h, L = std::max(W, H);
            float k = u.size.x > 0 || u.size.y > 0 ? std::max(u.size.x * ppu / W, u.size.y * ppu / H)
                                                   : std::max(u.scale.x, u.scale.y) * ppu / 100.f;
            float want = k * L, natural = L / 100.f * ppu;
            // Something placed at (almost) nothing pops in: its own size then.
            int side = sideFor(want < natural * 0.2f ? natural : want);
            float to = side / L;
            item.w = std::max(1, int(std::lround(W * to)));
            item.h = std::max(1, int(std::lround(H * to)));
        }
        f->items.push_back(std::move(item));
    }
    return f;
}

std::shared_ptr<const Renderer2D::Forecast> Renderer2D::forecast(const std::string& sceneFile, float ppu,
                                                                 const RasterDiskCache* disk) {
    std::ifstream in(sceneFile, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return forecast(sceneFile, scenePicturesOfText(Assets::get().root(), ss.str(), sceneFile), ppu, disk);
}

void Renderer2D::askFor(RasterPool& pool, const Forecast& f) {
    for (const Forecast::Item& item : f.items)
        if (item.info.ok && !item.info.flat && item.w > 0) pool.rasterise(item.info, item.w, item.h, item.solo, false);
}

void Renderer2D::awaitForecasts(const std::vector<std::string>& sceneFiles) {
    prepared_ = sceneFiles;
    for (const auto& f : sceneFiles)
        if (std::find(asked_.begin(), asked_.end(), f) == asked_.end()) asked_.push_back(f);
}

void Renderer2D::adoptForecast(const std::shared_ptr<const Forecast>& f) {
    std::erase(asked_, f->scene);
    auto old = std::find_if(forecasts_.begin(), forecasts_.end(), [&](auto& g) { return g->scene == f->scene; });
    if (old != forecasts_.end()) *old = f;
    else forecasts_.push_back(f);
    // A scene still to come keeps its large pictures on disk, not in memory: they
    // are read back (a millisecond or so each) when it starts.
    bool current = f->scene == scene_;
    for (const Forecast::Item& item : f->items) {
        Picture& p = pictureAt(item.info.path);
        if (!p.loaded && item.info.ok) {
            p.loaded = true;
            p.info = item.info;
        }
        if (!pool_ || p.broken || !p.loaded || p.info.flat || item.w <= 0) continue;
        int side = std::max(item.w, item.h);
        auto& cache = item.solo ? p.solo : p.buckets;
        auto it = cache.lower_bound(side);
        if (it != cache.end() && it->first <= side * 2.5f) continue;  // already there
        bool later = !current && disk_ && side > kExactFrom;
        pool_->rasterise(p.info, item.w, item.h, item.solo, current, later);
    }
}

void Renderer2D::prepareScenes(const std::vector<std::string>& sceneFiles) {
    prepared_ = sceneFiles;
    if (!pool_) return;
    float ppu = std::min(outW_ / (10 * kAspect), outH_ / 10.f);
    for (const std::string& file : sceneFiles) {
        if (std::find(asked_.begin(), asked_.end(), file) != asked_.end()) continue;
        auto known = std::find_if(forecasts_.begin(), forecasts_.end(), [&](auto& g) { return g->scene == file; });
        if (known != forecasts_.end() && std::abs((*known)->ppu - ppu) < 1e-3f) {
            adoptForecast(*known);  // asks again for what has been let go since
            continue;
        }
        asked_.push_back(file);
        RasterPool* pool = pool_;
        const RasterDiskCache* disk = disk_;
        pool_->run([this, pool, disk, file, ppu] {
            auto f = forecast(file, ppu, disk);
            pool->post([this, f] { adoptForecast(f); });
        });
    }
}

void Renderer2D::sceneStarted(const std::string& sceneFile) {
    scene_ = sceneFile;
    sceneFrame_ = frame_;
    if (!pool_) return;
    auto known = std::find_if(forecasts_.begin(), forecasts_.end(), [&](auto& g) { return g->scene == sceneFile; });
    if (known == forecasts_.end()) {
        if (std::find(asked_.begin(), asked_.end(), sceneFile) == asked_.end()) {
            auto keepPrepared = prepared_;
            prepareScenes({sceneFile});
            prepared_ = keepPrepared;
        }
        return;
    }
    // Known: what it does not show goes before its first frame (so two scenes'
    // large pictures are never held at once), and what it shows is asked for now.
    std::unordered_set<std::string_view> keep;
    for (const auto& item : (*known)->items) keep.insert(item.info.path);
    keepSpares_ = true;
    for (auto& [path, p] : pictures_)
        if (!keep.count(path)) releasePicture(*p);
    keepSpares_ = false;
    // Only a spare the new scene will refill is worth holding: the others would
    // sit beside its new textures until its first frames are over.
    std::vector<std::pair<int, int>> wanted;
    for (const auto& item : (*known)->items) wanted.emplace_back(item.w, item.h);
    for (auto it = spare_.begin(); it != spare_.end();) {
        auto use = std::find(wanted.begin(), wanted.end(), std::pair(it->area.w, it->area.h));
        if (use != wanted.end()) {
            wanted.erase(use);
            ++it;
            continue;
        }
        dropSpare(*it);
        it = spare_.erase(it);
    }
    adoptForecast(*known);
}

void Renderer2D::pump(double budgetMs) {
    if (!pool_) return;
    pool_->runHere(kInlineJobsPerPump);  // no workers: a few pictures between frames
    pool_->runPosted();
    pool_->take(ready_);
    Uint64 start = SDL_GetPerformanceCounter();
    // Uploads of a scene still to come share the frame with the game; over the budget, the next frame.
    double perMs = double(SDL_GetPerformanceFrequency()) / 1000;
    std::size_t done = 0;
    while (done < ready_.size()) {
        adopt(ready_[done++], false, false);
        if (double(SDL_GetPerformanceCounter() - start) / perMs > budgetMs) break;
    }
    ready_.erase(ready_.begin(), ready_.begin() + long(done));
    // Once the new scene has shown a frame and every forecast it waits on is in.
    if (sceneFrame_ >= 0 && frame_ > sceneFrame_ + 1) {
        bool waiting = std::find(asked_.begin(), asked_.end(), scene_) != asked_.end();
        for (const auto& s : prepared_) waiting |= std::find(asked_.begin(), asked_.end(), s) != asked_.end();
        if (!waiting) {
            releaseUnused();
            sceneFrame_ = -1;
        }
    }
}

// What the scene that just started will not show, and the scenes after it will not either.
void Renderer2D::releaseUnused() {
    std::unordered_set<std::string_view> keep;
    for (const auto& f : forecasts_) {
        bool wanted = f->scene == scene_ || std::find(prepared_.begin(), prepared_.end(), f->scene) != prepared_.end();
        if (!wanted) continue;
        for (const auto& item : f->items) keep.insert(item.info.path);
    }
    for (auto& [path, p] : pictures_) {
        if (p->lastDrawn > sceneFrame_ || keep.count(path)) continue;
        releasePicture(*p);
    }
    // A font at every size a scene once used adds up (each is a face of its own).
    for (auto it = fonts_.begin(); it != fonts_.end();) {
        if (it->second && fontUsed_[it->first] <= sceneFrame_) {
            TTF_CloseFont(it->second);
            fontUsed_.erase(it->first);
            it = fonts_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Raster& r : spare_) dropSpare(r);
    spare_.clear();
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.lastUsed <= sceneFrame_) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
#ifdef __GLIBC__
    malloc_trim(0);  // what the old scene held goes back to the system, not just to the heap
#endif
}

// One picture as a rotated quad: clip part, repeats, and a wrapping texture shift.
// Picture space has x right and y up, both 0..1 across the drawn area.
void Renderer2D::drawQuad(const Quad& q) const {
    float aw = std::abs(q.w), ah = std::abs(q.h);
    if (aw < 0.01f || ah < 0.01f || !q.ras.tex) return;
    SDL_Texture* tex = q.ras.tex;
    const SDL_Rect& cell = q.ras.area;
    float a = q.tint.a;
    if (a <= 0.002f) return;
    if (!batching_) {
        SDL_SetTextureColorMod(tex, byte(q.tint.r), byte(q.tint.g), byte(q.tint.b));
        SDL_SetTextureAlphaMod(tex, byte(a));
    }

    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (q.clipped) {
        u0 = std::clamp(q.clip.x, 0.f, 1.f);
        u1 = std::clamp(q.clip.x + q.clip.w, 0.f, 1.f);
        v0 = std::clamp(q.clip.y, 0.f, 1.f);
        v1 = std::clamp(q.clip.y + q.clip.h, 0.f, 1.f);
        if (u1 <= u0 || v1 <= v0) return;
    }
    bool fx = q.w < 0, fy = q.h < 0;
    static thread_local std::vector<Seg> us, vs;
    splitAxis(u0 * q.repeat.x, u1 * q.repeat.x, q.offset.x, us);
    splitAxis(v0 * q.repeat.y, v1 * q.repeat.y, q.offset.y, vs);
    int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
    for (const Seg& sv : vs) {
        for (const Seg& su : us) {
            SDL_Rect src;
            src.x = int(std::floor(su.t0 * cell.w));
            src.w = std::max(1, int(std::ceil(su.t1 * cell.w)) - src.x);
            int top = int(std::floor((1 - sv.t1) * cell.h));
            src.y = top;
            src.h = std::max(1, int(std::ceil((1 - sv.t0) * cell.h)) - top);
            src.x += cell.x;
            src.y += cell.y;
            // Local pixels around the centre, y up; a flip mirrors the whole area.
            float x0 = (su.p0 / q.repeat.x - 0.5f) * aw, x1 = (su.p1 / q.repeat.x - 0.5f) * aw;
            float y0 = (sv.p0 / q.repeat.y - 0.5f) * ah, y1 = (sv.p1 / q.repeat.y - 0.5f) * ah;
            if (fx) std::tie(x0, x1) = std::pair(-x1, -x0);
            if (fy) std::tie(y0, y1) = std::pair(-y1, -y0);
            SDL_FRect dst{q.centre.x + x0, q.centre.y - y1, x1 - x0, y1 - y0};
            if (batching_) {
                batch(q, src, dst, fx, fy);
                continue;
            }
            SDL_FPoint pivot{q.centre.x - dst.x, q.centre.y - dst.y};
            SDL_RenderCopyExF(r_, tex, &src, &dst, q.angle, &pivot, SDL_RendererFlip(flip));
            ++drawCalls_;
        }
    }
}

// Quads in a row that share a texture go out as one geometry call: a burst of
// 400 particles is one draw instead of 400. Tints ride on the vertex colours.
void Renderer2D::batch(const Quad& q, const SDL_Rect& src, const SDL_FRect& dst, bool fx, bool fy) const {
    if (q.ras.tex != batchTex_) {
        flush();
        batchTex_ = q.ras.tex;
    }
    float tw = q.ras.texW, th = q.ras.texH;
    float u0 = src.x / tw, u1 = (src.x + src.w) / tw, v0 = src.y / th, v1 = (src.y + src.h) / th;
    if (fx) std::swap(u0, u1);
    if (fy) std::swap(v0, v1);
    float rad = q.angle / kRadToDeg, c = std::cos(rad), s = std::sin(rad);
    SDL_Color col{byte(q.tint.r), byte(q.tint.g), byte(q.tint.b), byte(q.tint.a)};
    auto corner = [&](float x, float y, float u, float v) {
        float dx = x - q.centre.x, dy = y - q.centre.y;
        verts_.push_back({{q.centre.x + dx * c - dy * s, q.centre.y + dx * s + dy * c}, col, {u, v}});
    };
    int base = int(verts_.size());
    corner(dst.x, dst.y, u0, v0);
    corner(dst.x + dst.w, dst.y, u1, v0);
    corner(dst.x + dst.w, dst.y + dst.h, u1, v1);
    corner(dst.x, dst.y + dst.h, u0, v1);
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

void Renderer2D::flush() const {
    if (batchTex_ && !indices_.empty()) {
        SDL_SetTextureColorMod(batchTex_, 255, 255, 255);
        SDL_SetTextureAlphaMod(batchTex_, 255);
        SDL_RenderGeometry(r_, batchTex_, verts_.data(), int(verts_.size()), indices_.data(), int(indices_.size()));
        ++drawCalls_;
    }
    verts_.clear();
    indices_.clear();
    batchTex_ = nullptr;
}

// The output pixels a picture covers, and whether it needs a texture of its own.
void Renderer2D::pictureNeed(const DrawItem& d, Quad& q, float& needW, float& needH) const {
    q.w = d.size.x * ppu_;
    q.h = d.size.y * ppu_;
    q.repeat = d.repeat;
    q.offset = d.offset;
    needW = q.w / q.repeat.x;
    needH = q.h / q.repeat.y;
}

void Renderer2D::drawPictureItem(const DrawItem& d) const {
    Quad q{};
    float needW, needH;
    pictureNeed(d, q, needW, needH);
    q.centre = pixelFromView(d.centre);
    if (d.pivot.x != 0.5f || d.pivot.y != 0.5f) {
        // Pixel y runs down; the shift turns with the picture.
        float dx = (0.5f - d.pivot.x) * std::abs(q.w), dy = -(0.5f - d.pivot.y) * std::abs(q.h);
        float a = -d.angle / kRadToDeg, c = std::cos(a), sn = std::sin(a);
        q.centre.x += dx * c - dy * sn;
        q.centre.y += dx * sn + dy * c;
    }
    q.angle = -d.angle;
    q.tint = d.tint;
    q.clipped = d.clipped;
    q.clip = d.clip;
    Picture& p = pictureOf(d);
    q.ras = pictureTexture(p, needW, needH, d.ownTexture, !d.late);
    if (!q.ras.tex) {
        if (q.ras.coming) return;  // shown once it is made
        q.ras = placeholderRaster();
        q.tint = {1, 1, 1, 1};
        q.offset = {};
    }
    q.tint = times(q.tint, q.ras.colour);
    drawQuad(q);
    if (d.late) flush();
}

void Renderer2D::drawParticles(const DrawList& list, const DrawItem& d) const {
    if (d.count == 0) return;
    Picture& pic = pictureOf(d);
    load(pic);
    float aspectW = pic.info.w / std::max(pic.info.w, pic.info.h), aspectH = pic.info.h / std::max(pic.info.w, pic.info.h);
    // One raster for the whole system, at its largest particle.
    float biggest = d.largest * ppu_;
    Raster ras = pictureTexture(pic, biggest * aspectW, biggest * aspectH);
    if (!ras.tex && ras.coming) return;
    if (!ras.tex) ras = placeholderRaster();
    for (std::size_t i = d.first; i < d.first + d.count && i < list.particles.size(); ++i) {
        const DrawParticle& p = list.particles[i];
        float size = p.size * ppu_;
        Quad q{};
        q.ras = ras;
        q.centre = pixelFromView(p.centre);
        q.w = size * aspectW;
        q.h = size * aspectH;
        q.angle = -p.angle;
        q.tint = times(p.tint, ras.colour);
        drawQuad(q);
    }
}

void Renderer2D::drawRect(const DrawItem& d) const {
    flush();
    SDL_FPoint at = pixelFromView(d.centre);
    SDL_FRect r{at.x, at.y, d.size.x * ppu_, d.size.y * ppu_};
    if (d.spanX) r.x = 0, r.w = view_.w + 2 * view_.x;
    if (d.spanY) r.y = 0, r.h = view_.h + 2 * view_.y;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, byte(d.tint.r), byte(d.tint.g), byte(d.tint.b), byte(d.tint.a));
    SDL_RenderFillRectF(r_, &r);
}

// ---------------------------------------------------------------- text

TTF_Font* Renderer2D::font(int px, int outlinePx) const {
    auto key = std::pair(px, outlinePx);
    fontUsed_[key] = frame_;
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (!fontLooked_) {
        fontLooked_ = true;
        for (const char* f : kFonts) {
            std::error_code ec;
            if (std::filesystem::exists(f, ec)) {
                fontPath_ = f;
                break;
            }
        }
        if (fontPath_.empty()) fault("no font found (fonts-comic-neue or fonts-dejavu-core); text is not drawn");
    }
    TTF_Font* f = nullptr;
    if (!fontPath_.empty() && TTF_WasInit()) {
        f = TTF_OpenFont(fontPath_.c_str(), px);
        if (!f) {
            fault("cannot open font " + fontPath_ + ": " + TTF_GetError() + "; text is not drawn");
            fontPath_.clear();
        } else if (outlinePx > 0) {
            TTF_SetFontOutline(f, outlinePx);
        }
    }
    fonts_[key] = f;
    return f;
}

const Renderer2D::TextTex* Renderer2D::textTexture(const TextKey& k) const {
    if (auto it = texts_.find(k); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.tex ? &it->second : nullptr;
    }
    TextTex out;
    out.lastUsed = frame_;
    TTF_Font* fill = font(k.px, 0);
    if (fill) {
        auto colour = [](Uint32 v) { return SDL_Color{Uint8(v >> 24), Uint8(v >> 16), Uint8(v >> 8), Uint8(v)}; };
        bool multiLine = k.text.find('\n') != std::string::npos;
        int wrapAlign = k.align == int(TextAlign::Left)    ? TTF_WRAPPED_ALIGN_LEFT
                        : k.align == int(TextAlign::Right) ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_CENTER;
        auto render = [&](TTF_Font* f, SDL_Color c) -> SDL_Surface* {
            TTF_SetFontWrappedAlign(f, wrapAlign);
            return multiLine ? TTF_RenderUTF8_Blended_Wrapped(f, k.text.c_str(), c, 0)
                             : TTF_RenderUTF8_Blended(f, k.text.c_str(), c);
        };
        SDL_Surface* body = render(fill, colour(k.fill));
        SDL_Surface* result = body;
        if (body && k.outlinePx > 0) {
            if (TTF_Font* ring = font(k.px, k.outlinePx)) {
                if (SDL_Surface* under = render(ring, colour(k.outline))) {
                    SDL_Surface* canvas = SDL_ConvertSurfaceFormat(under, SDL_PIXELFORMAT_ARGB8888, 0);
                    SDL_FreeSurface(under);
                    if (canvas) {
                        SDL_SetSurfaceBlendMode(body, SDL_BLENDMODE_BLEND);
                        SDL_Rect at{k.outlinePx, k.outlinePx, body->w, body->h};
                        SDL_BlitSurface(body, nullptr, canvas, &at);
                        SDL_FreeSurface(body);
                        result = canvas;
                        out.pad = k.outlinePx;
                    }
                }
            }
        }
        if (result) {
            out.tex = SDL_CreateTextureFromSurface(r_, result);
            out.w = result->w;
            out.h = result->h;
            SDL_FreeSurface(result);
            if (out.tex) {
                SDL_SetTextureBlendMode(out.tex, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(out.tex, SDL_ScaleModeLinear);
            }
        }
    }
    auto [it, _] = texts_.emplace(k, out);
    return it->second.tex ? &it->second : nullptr;
}

// Text changes often (scores, timers): forget what has not been drawn for a while.
void Renderer2D::trimTextCache() const {
    if (texts_.size() < 256) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer2D::drawTextAt(std::string_view text, SDL_FPoint anchor, float letterPx, Vec2 scale, float angle,
                            Color color, TextAlign align, Color outline, float outlinePx) const {
    if (text.empty() || color.a <= 0.002f || letterPx < 1) return;
    float shown = letterPx * std::max(std::abs(scale.x), std::abs(scale.y));
    if (shown < 1) return;
    TextKey& k = textKey_;  // kept: its text's room is reused frame after frame
    k.text.assign(text);
    k.px = textBucketFor(shown);
    k.outlinePx = outlinePx > 0 && outline.a > 0 ? std::max(1, int(std::lround(outlinePx / letterPx * k.px))) : 0;
    k.align = int(align);
    k.fill = packRgba({color.r, color.g, color.b, 1});
    k.outline = k.outlinePx ? packRgba(outline) : 0;
    const TextTex* t = textTexture(k);
    if (!t) return;
    float f = letterPx / k.px;
    float w = t->w * f * scale.x, h = t->h * f * scale.y;
    float aw = std::abs(w), ah = std::abs(h);
    // The anchor sits on the left edge, the middle or the right edge, halfway up.
    float ax = align == TextAlign::Left ? t->pad * f * std::abs(scale.x)
             : align == TextAlign::Right ? aw - t->pad * f * std::abs(scale.x)
                                               : aw / 2;
    if (w < 0) ax = aw - ax;
    SDL_FRect dst{anchor.x - ax, anchor.y - ah / 2, aw, ah};
    SDL_FPoint pivot{ax, ah / 2};
    int flip = (w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (h < 0 ? SDL_FLIP_VERTICAL : 0);
    flush();
    SDL_SetTextureColorMod(t->tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(t->tex, byte(color.a));
    SDL_RenderCopyExF(r_, t->tex, nullptr, &dst, angle, &pivot, SDL_RendererFlip(flip));
    ++drawCalls_;
}

void Renderer2D::drawTextItem(const DrawItem& d) const {
    drawTextAt(d.text, pixelFromView(d.centre), d.letterHeight * ppu_, d.scale, -d.angle, d.tint, d.align, d.outline,
               d.outlineWidth * ppu_);
}

// ---------------------------------------------------------------- the frame

void Renderer2D::draw(const DrawList& list) {
    ++frame_;
    drawCalls_ = 0;
    madeHere_ = 0;
    pump();
    refreshLayout(list.halfHeight > 0 ? list.halfHeight : 5);

    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, kBars.r, kBars.g, kBars.b, 255);
    SDL_RenderClear(r_);
    Color bg = list.background;
    SDL_SetRenderDrawColor(r_, byte(bg.r), byte(bg.g), byte(bg.b), 255);
    SDL_RenderFillRectF(r_, &view_);
    SDL_Rect clip{int(std::lround(view_.x)), int(std::lround(view_.y)), int(std::lround(view_.w)),
                  int(std::lround(view_.h))};
    SDL_RenderSetClipRect(r_, &clip);

    if (pool_) {
        // A look ahead: pictures this frame shows that have no raster at all are all
        // asked for at once, so the workers make them side by side while the frame
        // waits on the first. (Forecasts make this rare.)
        for (const DrawItem& d : list.items) {
            if (d.kind != DrawItem::Kind::Picture || d.late) continue;
            Picture& p = pictureOf(d);
            if (!load(p) || p.info.flat) continue;
            Quad q{};
            float needW, needH;
            pictureNeed(d, q, needW, needH);
            bool solo = d.ownTexture;
            if (!(solo ? p.solo : p.buckets).empty()) continue;
            float longSide = std::max(p.info.w, p.info.h);
            float want = std::max(std::abs(needW) / p.info.w, std::abs(needH) / p.info.h) * longSide;
            float natural = longSide / 100.f * ppu_;
            int w, h, lo = std::min(neededSide(want), kMaxBucket);
            if (std::any_of(ready_.begin(), ready_.end(), [&](auto& r) { return r.path == p.path && std::max(r.w, r.h) >= lo; }))
                continue;
            if (pool_->pending(p.path, lo, INT_MAX, w, h)) continue;
            pixelSize(p, sideFor(std::max(want, natural)), w, h);
            pool_->rasterise(p.info, w, h, solo, true);
            ++onTheSpot_;
        }
    }
    bool clipped = true;
    for (const DrawItem& d : list.items) {
        if (d.clipToView != clipped) {
            flush();
            clipped = d.clipToView;
            SDL_RenderSetClipRect(r_, clipped ? &clip : nullptr);
        }
        switch (d.kind) {
            case DrawItem::Kind::Picture: drawPictureItem(d); break;
            case DrawItem::Kind::Text: drawTextItem(d); break;
            case DrawItem::Kind::Particles: drawParticles(list, d); break;
            case DrawItem::Kind::Rect: drawRect(d); break;
        }
    }
    flush();
    SDL_RenderSetClipRect(r_, nullptr);
    trimTextCache();
}

}  // namespace sprinkle
