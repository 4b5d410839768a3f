// PictureStore: rasters of SVG pictures as textures, made ahead of need.
#include "backends/sdl/picture_store.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "data/assets.h"
#include "data/log.h"

namespace sprinkle {

namespace {

constexpr float kAspect = 16.f / 9.f;
constexpr int kMaxBucket = 2048;
// Above this many pixels a picture is rasterised at exactly the size it is shown.
constexpr int kExactFrom = 256;

// Rasters larger than the one serving, unused for this many drawn frames, go.
constexpr long kKeepLarger = 300;
constexpr std::size_t kRastersPerPicture = 8;

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Broken pictures are reported once per run, however many renderers meet them.
void reportPicture(const std::string& path, const std::string& why) {
    static std::set<std::string> told;
    if (told.insert(path).second) fault("cannot draw picture " + path + " (" + why + "); a placeholder box is drawn");
}

std::atomic<unsigned> gStoreIds{0};

}  // namespace

std::unique_ptr<RasterDiskCache> openRasterCache(const std::string& folder, std::uintmax_t limitBytes) {
    if (folder.empty()) return nullptr;
    // What made the pixels is part of every key: another rasteriser, other files.
    std::string salt = "SDL_image " + std::to_string(SDL_IMAGE_MAJOR_VERSION) + "." + std::to_string(SDL_IMAGE_MINOR_VERSION) +
                       "." + std::to_string(SDL_IMAGE_PATCHLEVEL);
    return std::make_unique<RasterDiskCache>(folder, limitBytes, salt);
}
std::string defaultRasterCacheFolder() {
#ifdef __EMSCRIPTEN__
    return {};  // in a page the files would only fill memory, and be gone on reload
#else
    return RasterDiskCache::defaultFolder().string();
#endif
}

void pictureNeed(const DrawItem& d, float ppu, float& w, float& h, float& needW, float& needH) {
    w = d.size.x * ppu;
    h = d.size.y * ppu;
    needW = w / d.repeat.x;
    needH = h / d.repeat.y;
}

PictureStore::PictureStore(SDL_Renderer* renderer, RasterPool* pool, RasterDiskCache* disk, bool atlas)
    : r_(renderer), pool_(pool), disk_(pool ? pool->disk() : disk), atlas_(atlas), id_(++gStoreIds) {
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
}

PictureStore::~PictureStore() {
    for (auto& [path, p] : pictures_)
        for (auto* m : {&p->buckets, &p->solo})
            for (auto& [b, t] : *m)
                if (t.own) SDL_DestroyTexture(t.tex);
    for (auto& pg : pages_)
        if (pg.tex) SDL_DestroyTexture(pg.tex);
    for (auto& r : spare_) SDL_DestroyTexture(r.tex);
    if (placeholder_) SDL_DestroyTexture(placeholder_);
    if (white_) SDL_DestroyTexture(white_);
}

void PictureStore::startFrame(long frame) {
    frame_ = frame;
    madeHere_ = 0;
    frameStart_ = nowMs();
    if (!std::exchange(pumpedSinceDraw_, false)) inlineSpentMs_ = 0;
    drawing_ = true;
    wanting_ = false;
    settling_.startFrame(frame);
}

void PictureStore::settle() {
    if (!pool_ || settling_.size() == 0) return;
    std::vector<SettlingSizes::Ask> asks;
    settling_.settled(frame_, nowMs(), asks);
    for (const auto& a : asks) {
        auto* p = static_cast<Picture*>(const_cast<void*>(a.picture));
        ask(*p, a.side, a.side, std::max(a.hi, a.side), a.solo);
        wanting_ = true;
    }
}

void PictureStore::forgetLarger(std::map<int, Raster>& cache, int side) const {
    // Not drawn this frame (a batch may hold it) nor lately; a forecast's, never drawn yet, stays.
    for (auto it = cache.upper_bound(side); it != cache.end();) {
        if (it->second.used >= 0 && it->second.used < frame_ - kKeepLarger) {
            release(it->second);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

bool PictureStore::lookAhead(const DrawList& list) {
    if (!pool_) return false;
    bool missing = false;
    for (const DrawItem& d : list.items) {
        // Scenery for the bars is asked for when it is drawn: most windows have none.
        if (d.kind != DrawItem::Kind::Picture || d.late || d.beyondView) continue;
        Picture& p = pictureOf(d);
        if (!load(p) || p.info.flat) continue;
        float shownW, shownH, needW, needH;
        pictureNeed(d, ppu_, shownW, shownH, needW, needH);
        bool solo = d.ownTexture;
        if (!(solo ? p.solo : p.buckets).empty()) continue;
        missing = true;
        float longSide = std::max(p.info.w, p.info.h);
        float want = std::max(std::abs(needW) / p.info.w, std::abs(needH) / p.info.h) * longSide;
        float natural = longSide / 100.f * ppu_;
        int w, h, lo = std::min(neededSide(want), kMaxBucket);
        if (std::any_of(ready_.begin(), ready_.end(), [&](auto& r) { return r.path == p.path && std::max(r.w, r.h) >= lo; }))
            continue;
        if (pool_->pending(p.path, lo, INT_MAX, w, h)) continue;
        pixelSize(p, exactSide(firstSight(want, natural)), w, h);
        pool_->rasterise(p.info, w, h, solo, true);
        ++onTheSpot_;
    }
    return missing;
}

PictureStore::Picture& PictureStore::pictureAt(const std::string& path) const {
    auto it = pictures_.find(path);
    if (it != pictures_.end()) return *it->second;
    auto p = std::make_unique<Picture>();
    p->path = path;
    return *pictures_.emplace(path, std::move(p)).first->second;
}

PictureStore::Picture& PictureStore::pictureNamed(std::string_view collection, std::string_view name) const {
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

PictureStore::Picture& PictureStore::pictureOf(const DrawItem& d) const {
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

bool PictureStore::load(Picture& p) const {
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

void PictureStore::pixelSize(const Picture& p, int side, int& w, int& h) const {
    float k = side / std::max(p.info.w, p.info.h);
    w = std::max(1, int(std::lround(p.info.w * k)));
    h = std::max(1, int(std::lround(p.info.h * k)));
}

std::size_t PictureStore::picturesResident() const {
    std::size_t n = 0;
    for (auto& [path, p] : pictures_) n += !p->buckets.empty() || !p->solo.empty();
    return n;
}

PictureStore::Raster PictureStore::whiteRaster() const {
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
    r.opaque = true;
    return r;
}

constexpr int kPage = 512, kCellMax = 256, kPad = 2;

// Shelf packing: small pictures share pages so neighbouring quads can batch.
// A page whose cells have all been let go is freed.
PictureStore::Raster PictureStore::place(const RasterPixels& px) const {
    Raster out;
    if (!atlas_ || px.w > kCellMax || px.h > kCellMax) return out;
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
    out.shows = {at.x + px.showX, at.y + px.showY, px.showW, px.showH};
    out.texW = out.texH = float(kPage);
    out.page = openPage_;
    return out;
}

void PictureStore::release(Raster& r) const {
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

// Pages fill only at their end, so the cells an old scene let go stay holes.
// A page mostly holes is emptied at a switch: what the new scene still shows
// of it is read back from the disk (small pictures, under the switch's cover)
// into the open page, and the page's memory goes.
void PictureStore::compactPages() {
    if (!disk_ || !pool_) return;
    constexpr double kMostlyHoles = 0.35;
    std::vector<bool> empty(pages_.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        const Page& pg = pages_[i];
        empty[i] = pg.tex && int(i) != openPage_ && pg.live > 0 && double(pg.live) < kMostlyHoles * kPage * kPage;
        any |= empty[i];
    }
    if (!any) return;
    for (auto& [path, p] : pictures_)
        for (auto* m : {&p->buckets, &p->solo})
            for (auto it = m->begin(); it != m->end();) {
                if (it->second.page >= 0 && std::size_t(it->second.page) < empty.size() && empty[std::size_t(it->second.page)]) {
                    release(it->second);
                    it = m->erase(it);
                } else {
                    ++it;
                }
            }
}

void PictureStore::dropSpare(const Raster& r) const {
    std::size_t bytes = std::size_t(r.area.w) * std::size_t(r.area.h) * 4;
    SDL_DestroyTexture(r.tex);
    textureBytes_ -= bytes;
    spareBytes_ -= bytes;
}

void PictureStore::releasePicture(Picture& p) const {
    for (auto* m : {&p.buckets, &p.solo}) {
        for (auto& [side, r] : *m) release(r);
        m->clear();
    }
}

void PictureStore::upload(Picture& p, RasterPixels& px, int side, bool solo, bool shared) const {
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
            r.opaque = px.opaque;
            r.shows = {px.showX, px.showY, px.showW, px.showH};
            r.used = -1;
            return r;
        }
        r.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, px.w, px.h);
        if (!r.tex) return r;
        SDL_UpdateTexture(r.tex, nullptr, px.bytes.get(), px.w * 4);
        SDL_SetTextureBlendMode(r.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(r.tex, SDL_ScaleModeLinear);
        r.own = true;
        r.opaque = px.opaque;
        r.area = {0, 0, px.w, px.h};
        r.shows = {px.showX, px.showY, px.showW, px.showH};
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

void PictureStore::adopt(RasterPool::Result& r, bool wantSolo, bool wantShared) const {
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
PictureStore::Raster PictureStore::makeNow(Picture& p, int side, int minSide, bool solo) const {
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
void PictureStore::ask(Picture& p, int side, int lo, int hi, bool solo) const {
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

PictureStore::Raster PictureStore::texture(Picture& p, float needW, float needH, bool solo, bool mayWait) const {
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
        float natural = longSide / 100.f * ppu_;
        int side = exactSide(firstSight(want, natural));
        // Without workers a frame makes a few pictures itself and leaves the rest
        // for the frames after it, rather than stop until a whole scene is made.
        bool inlineFull = false;
        if (pool_ && pool_->workers() == 0) {
            int w, h;
            pixelSize(p, rasterSideFor(std::max(want, natural)), w, h);
            double spent = nowMs() - frameStart_;
            bool large = long(w) * h >= RasterPool::kBandFrom;
            // The run's first frame has nothing to show meanwhile: its first few, large or not.
            inlineFull = madeHere_ >= kMadeHerePerFrame || (frame_ > 1 && (large || (madeHere_ > 0 && spent >= kInlineMs)));
            int pw, ph;  // one on its way already goes first: this frame wants it
            if (inlineFull && pool_->pending(p.path, need, INT_MAX, pw, ph)) pool_->rasterise(p.info, pw, ph, solo, true);
        }
        if ((!mayWait || inlineFull) && pool_ && !patient_) {
            ask(p, side, need, INT_MAX, solo);
            Raster later;
            later.coming = true;
            wanting_ = true;
            return later;
        }
        if (pool_ && pool_->workers() == 0) ++madeHere_;
        Raster r = makeNow(p, side, need, solo);
        if (auto it = cache.lower_bound(need); it != cache.end()) it->second.used = frame_;
        return r;
    }
    auto it = cache.lower_bound(need);
    if (it == cache.end()) {  // larger than ever
        if (!pool_) return makeNow(p, exactSide(want), need, solo);
        int side = rasterSideFor(want);
        // Growing: some room to grow into, so a scaling picture is not made every frame.
        if (side > kExactFrom) side = std::min(kMaxBucket, std::max(side, int(cache.rbegin()->first * 1.25f)));
        ask(p, side, need, INT_MAX, solo);
        wanting_ = true;
        cache.rbegin()->second.used = frame_;
        return cache.rbegin()->second;
    }
    it->second.used = frame_;
    int hi = largestServing(want);
    if (it->first <= hi) {  // its own size, near enough
        if (cache.size() > 1 && (frame_ & 63) == 0) forgetLarger(cache, it->first);
        return it->second;
    }
    if (cache.size() >= kRastersPerPicture) return it->second;
    if (!pool_) return makeNow(p, exactSide(want), need, solo);  // one frame, drawn at once: its size now
    SettlingSizes::Ask a;
    if (settling_.shown(&p, solo, want, frame_, nowMs(), a)) {
        ask(p, a.side, a.side, a.hi, solo);
        wanting_ = true;
    }
    return it->second;
}

// ---------------------------------------------------------------- ahead of need

std::shared_ptr<const PictureStore::Forecast> PictureStore::forecast(const std::filesystem::path& assets, std::string name,
                                                                 const std::vector<PictureUse>& uses, float ppu,
                                                                 const RasterDiskCache* disk) {
    auto f = std::make_shared<Forecast>();
    f->scene = std::move(name);
    f->ppu = ppu;
    std::vector<std::pair<std::string, PictureInfo>> seen;
    for (const PictureUse& u : uses) {
        std::string path = Assets::picturePath(assets, u.collection, u.picture).string();
        auto known = std::find_if(seen.begin(), seen.end(), [&](auto& s) { return s.first == path; });
        if (known == seen.end()) known = seen.insert(seen.end(), {path, inspectPicture(path, disk)});
        Forecast::Item item;
        item.info = known->second;
        item.solo = u.solo;
        item.hidden = u.hidden;
        if (item.info.ok && !item.info.flat) {
            float W = item.info.w, H = item.info.h, L = std::max(W, H);
            float k = u.size.x > 0 || u.size.y > 0 ? std::max(u.size.x * ppu / W, u.size.y * ppu / H)
                                                   : std::max(u.scale.x, u.scale.y) * ppu / 100.f;
            float want = k * L, natural = L / 100.f * ppu;
            // Something placed at (almost) nothing pops in: its own size then.
            int side = exactSide(firstSight(want, natural));
            float to = side / L;
            item.w = std::max(1, int(std::lround(W * to)));
            item.h = std::max(1, int(std::lround(H * to)));
        }
        f->items.push_back(std::move(item));
    }
    return f;
}

std::shared_ptr<const PictureStore::Forecast> PictureStore::forecast(const std::filesystem::path& assets,
                                                                 const std::string& sceneFile, float ppu,
                                                                 const RasterDiskCache* disk) {
    return forecast(assets, sceneFile, scenePicturesOfFile(assets, sceneFile), ppu, disk);
}

void PictureStore::askFor(RasterPool& pool, const Forecast& f) {
    for (const Forecast::Item& item : f.items)
        if (item.info.ok && !item.info.flat && item.w > 0)
            pool.rasterise(item.info, item.w, item.h, item.solo, false, item.hidden && pool.disk());
}

void PictureStore::awaitForecasts(const std::vector<std::string>& sceneFiles) {
    prepared_ = sceneFiles;
    for (const auto& f : sceneFiles)
        if (std::find(asked_.begin(), asked_.end(), f) == asked_.end()) asked_.push_back(f);
}

void PictureStore::adoptForecast(const std::shared_ptr<const Forecast>& f) {
    std::erase(asked_, f->scene);
    auto old = std::find_if(forecasts_.begin(), forecasts_.end(), [&](auto& g) { return g->scene == f->scene; });
    if (old != forecasts_.end()) *old = f;
    else forecasts_.push_back(f);
    // A scene still to come keeps its pictures on disk, not in memory: they are
    // read back when it starts, while the switch's dark cover hides them. What
    // its objects switched off show (a dialog) is read back when first drawn.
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
        if (it != cache.end() && it->first <= largestServing(float(side))) continue;  // already there
        bool later = (!current || item.hidden) && disk_;
        pool_->rasterise(p.info, item.w, item.h, item.solo, current, later);
    }
}

void PictureStore::prepareScenes(const std::vector<std::string>& sceneFiles, int outW, int outH) {
    prepared_ = sceneFiles;
    if (!pool_) return;
    float ppu = std::min(outW / (10 * kAspect), outH / 10.f);
    for (const std::string& file : sceneFiles) {
        if (std::find(asked_.begin(), asked_.end(), file) != asked_.end()) continue;
        auto known = std::find_if(forecasts_.begin(), forecasts_.end(), [&](auto& g) { return g->scene == file; });
        if (known != forecasts_.end() && std::abs((*known)->ppu - ppu) < 1e-3f) {
            adoptForecast(*known);  // asks again for what has been let go since
            continue;
        }
        asked_.push_back(file);
        if (pool_->workers() == 0) {
            forecastInPieces(file, ppu);
            continue;
        }
        RasterPool* pool = pool_;
        const RasterDiskCache* disk = disk_;
        pool_->run([this, pool, disk, file, ppu, assets = Assets::get().root()] {
            auto f = forecast(assets, file, ppu, disk);
            pool->post([this, f] { adoptForecast(f); });
        });
    }
}

// Without workers a forecast is made between frames like any job, so in pieces:
// the scene file, then its pictures a few at a time (the same picture in one piece).
void PictureStore::forecastInPieces(const std::string& file, float ppu) {
    RasterPool* pool = pool_;
    const RasterDiskCache* disk = disk_;
    pool_->run([this, pool, disk, file, ppu, assets = Assets::get().root()] {
        auto uses = std::make_shared<std::vector<PictureUse>>(scenePicturesOfFile(assets, file));
        std::stable_sort(uses->begin(), uses->end(), [](const PictureUse& a, const PictureUse& b) {
            return std::tie(a.collection, a.picture) < std::tie(b.collection, b.picture);
        });
        auto whole = std::make_shared<Forecast>();
        whole->scene = file;
        whole->ppu = ppu;
        constexpr std::size_t kPerPiece = 4;
        if (uses->empty()) pool->post([this, whole] { adoptForecast(whole); });
        for (std::size_t from = 0; from < uses->size(); from += kPerPiece) {
            pool->run([this, pool, disk, file, ppu, uses, whole, from, assets] {
                auto again = [&](std::size_t i) {
                    return i > 0 && i < uses->size() && (*uses)[i].collection == (*uses)[i - 1].collection &&
                           (*uses)[i].picture == (*uses)[i - 1].picture;
                };
                std::size_t begin = from, to = std::min(uses->size(), from + kPerPiece);
                while (again(begin)) ++begin;  // the piece before took these
                while (again(to)) ++to;
                if (begin >= to) return;
                std::vector<PictureUse> some(uses->begin() + long(begin), uses->begin() + long(to));
                auto part = forecast(assets, file, some, ppu, disk);
                whole->items.insert(whole->items.end(), part->items.begin(), part->items.end());
                if (to >= uses->size()) pool->post([this, whole] { adoptForecast(whole); });
            });
        }
    });
}

void PictureStore::sceneStarted(const std::string& sceneFile, long frame) {
    switched_ = true;
    scene_ = sceneFile;
    sceneFrame_ = frame;
    if (!pool_) return;
    auto known = std::find_if(forecasts_.begin(), forecasts_.end(), [&](auto& g) { return g->scene == sceneFile; });
    if (known == forecasts_.end()) {
        if (std::find(asked_.begin(), asked_.end(), sceneFile) == asked_.end()) {
            auto keepPrepared = prepared_;
            prepareScenes({sceneFile}, outW_, outH_);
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
    compactPages();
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

bool PictureStore::pump(double budgetMs, long& settledFrom) {
    if (!pool_) return false;
    // No workers: pictures and forecasts between frames, a few milliseconds a frame.
    bool inDraw = std::exchange(drawing_, false);
    if (pool_->workers() == 0) {
        if (!inDraw) inlineSpentMs_ = 0, pumpedSinceDraw_ = true;
        if (switched_) {
            switched_ = !inDraw;  // the frame that loaded a scene has had its time
        } else if (inlineSpentMs_ < kInlineMs) {
            double t0 = nowMs();
            pool_->runHere(kInlineJobsPerPump, kInlineMs - inlineSpentMs_);
            inlineSpentMs_ += nowMs() - t0;
        }
    }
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
            settledFrom = sceneFrame_;
            sceneFrame_ = -1;
            return true;
        }
    }
    return false;
}

// What the scene that just started will not show, and the scenes after it will not either.
void PictureStore::releaseUnused() {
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
    for (const Raster& r : spare_) dropSpare(r);
    spare_.clear();
}

}  // namespace sprinkle
