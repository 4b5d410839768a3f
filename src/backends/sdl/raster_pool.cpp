#include "backends/sdl/raster_pool.h"

#include <cstdlib>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

#include "data/assets.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
// In the browser build, which has SDL_image's rasteriser (nanosvg, from the
// same source package) at hand, a large picture made on the game's thread is
// parsed once and then rasterised a band of rows at a time, so that no frame
// holds all of it.
#if defined(__EMSCRIPTEN__) && defined(__has_include)
#if __has_include(<nanosvg/nanosvgrast.h>)
#define SPRINKLE_SVG_BANDS 1
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#define NSVG_EXPORT static
#define NANOSVG_IMPLEMENTATION
#include <nanosvg/nanosvg.h>
#define NANOSVGRAST_IMPLEMENTATION
#include <nanosvg/nanosvgrast.h>
#pragma clang diagnostic pop
#endif
#endif

namespace sprinkle {

namespace {

// Pictures for later must not take the cores the frame is being drawn on: on
// Linux a nice value is the calling thread's own, so the render thread keeps its.
void yieldToTheFrame() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    id_t self = id_t(syscall(SYS_gettid));
    errno = 0;
    int now = getpriority(PRIO_PROCESS, self);  // inherited from the thread that made the pool
    if (errno == 0) setpriority(PRIO_PROCESS, self, std::min(19, now + RasterPool::kWorkerNice));
#endif
}

// The value of attribute `name` in one tag ("" when absent).
std::string_view attribute(std::string_view tag, std::string_view name, bool& found) {
    found = false;
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || !(tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\n' || tag[at - 1] == '\r')) continue;
        std::size_t i = at + name.size();
        while (i < tag.size() && tag[i] == ' ') ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && tag[i] == ' ') ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        char q = tag[i];
        std::size_t end = tag.find(q, i + 1);
        if (end == std::string_view::npos) return {};
        found = true;
        return tag.substr(i + 1, end - i - 1);
    }
    return {};
}

bool number(std::string_view v, float& out) {
    std::string s(v);
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    if (end && std::string_view(end) == "px") end += 2;
    return !s.empty() && end && *end == 0;
}

bool zeroOrAbsent(std::string_view tag, std::string_view name) {
    bool found;
    auto v = attribute(tag, name, found);
    float f;
    return !found || (number(v, f) && f == 0);
}

bool covers(std::string_view tag, std::string_view name, float full) {
    bool found;
    auto v = attribute(tag, name, found);
    float f;
    return found && (v == "100%" || (number(v, f) && std::abs(f - full) < 1e-3f));
}

}  // namespace

bool flatColourOf(const std::string& svg, float w, float h, Color& out) {
    // Every element: exactly the <svg> and one <rect>, nothing else drawn or referred to.
    std::vector<std::string_view> tags;
    for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
        if (at + 1 >= svg.size()) return false;
        char c = svg[at + 1];
        if (c == '?' || c == '/') continue;
        if (c == '!') {
            if (svg.compare(at, 4, "<!--") != 0) return false;  // doctype, CDATA: not ours
            at = svg.find("-->", at);
            if (at == std::string::npos) return false;
            continue;
        }
        std::size_t end = svg.find('>', at);
        if (end == std::string::npos) return false;
        tags.push_back(std::string_view(svg).substr(at, end + 1 - at));
        if (tags.size() > 2) return false;
    }
    if (tags.size() != 2 || tags[0].substr(0, 5) != "<svg " || tags[1].substr(0, 6) != "<rect ") return false;
    for (std::string_view t : tags)
        for (const char* bad : {"transform", "style", "class", "stroke", "filter", "mask", "clip", "url(", "href"})
            if (t.find(bad) != std::string_view::npos && !(std::string_view(bad) == "stroke" && t.find("stroke=\"none\"") != std::string_view::npos))
                return false;
    bool found;
    auto vb = attribute(tags[0], "viewBox", found);
    if (found && vb.substr(0, 4) != "0 0 ") return false;
    std::string_view rect = tags[1];
    if (!zeroOrAbsent(rect, "x") || !zeroOrAbsent(rect, "y") || !zeroOrAbsent(rect, "rx") || !zeroOrAbsent(rect, "ry"))
        return false;
    if (!covers(rect, "width", w) || !covers(rect, "height", h)) return false;
    // The rasteriser has the last word on the colour, its rounding included.
    RasterPixels px;
    std::string error;
    if (!rasteriseSvg(svg, 4, 4, px, error)) return false;
    const std::uint8_t* p = px.bytes.get();
    for (std::size_t i = 4; i < px.size(); i += 4)
        if (std::memcmp(p, p + i, 4) != 0) return false;
    out = {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
    return true;
}

bool rasteriseSvg(const std::string& svg, int w, int h, RasterPixels& out, std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) {
        error = IMG_GetError();
        if (error.empty()) error = "cannot rasterise";
        return false;
    }
    SDL_Surface* rgba = s->format->format == SDL_PIXELFORMAT_RGBA32 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    bool ok = rgba != nullptr;
    if (ok) {
        out.allocate(rgba->w, rgba->h);
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(out.bytes.get() + std::size_t(y) * std::size_t(rgba->w) * 4,
                        static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * std::size_t(rgba->pitch),
                        std::size_t(rgba->w) * 4);
        out.findOpaque();
    } else {
        error = SDL_GetError();
    }
    if (rgba && rgba != s) SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
    return ok;
}

PictureInfo inspectPicture(const std::string& path, const RasterDiskCache* disk) {
    PictureInfo info;
    info.path = path;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        info.error = "missing";
        return info;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto svg = std::make_shared<std::string>(ss.str());
    if (auto size = svgSize(*svg); size && size->x > 0 && size->y > 0) {
        info.w = size->x;
        info.h = size->y;
    }
    info.content = disk ? disk->content(*svg) : hashBytes(svg->data(), svg->size());
    info.flat = flatColourOf(*svg, info.w, info.h, info.flatColour);
    info.svg = std::move(svg);
    info.ok = true;
    return info;
}

int rasterWorkers(int cores) {
    // A host without threads (a browser build) makes its pictures between frames.
    if (const char* v = std::getenv("SPRINKLE_RASTER_WORKERS"); v && *v) {
        char* end = nullptr;
        long n = std::strtol(v, &end, 10);
        if (end && *end == 0 && n >= 0) return int(std::min(n, 16L));
    }
#ifdef SPRINKLE_RASTER_INLINE
    return 0;
#else
    // Three make a cold scene switch as soon as eight did (two are slower), and
    // leave the other cores to llvmpipe and the game; each worker costs memory.
    return std::clamp(cores - 1, 2, 3);
#endif
}

#ifdef SPRINKLE_SVG_BANDS
struct RasterPool::Banding {
    std::shared_ptr<Job> job;
    std::string text;  // nsvgParse writes into what it reads
    NSVGimage* image = nullptr;
    NSVGrasterizer* rast = nullptr;
    float scale = 1;
    int row = 0;
    double msPerRow = 0;
    Result out;
    std::vector<unsigned char> scratch;
    std::vector<NSVGshape*> shapes;  // in the picture's order; a band links only those it touches
    ~Banding() {
        if (rast) nsvgDeleteRasterizer(rast);
        if (image) {
            relink();
            nsvgDelete(image);
        }
    }
    void relink() {
        for (std::size_t i = 0; i < shapes.size(); ++i) shapes[i]->next = i + 1 < shapes.size() ? shapes[i + 1] : nullptr;
        image->shapes = shapes.empty() ? nullptr : shapes[0];
    }
    // Only the shapes that reach rows `top` to `bottom` (their stroke and a pixel around included).
    void linkRows(int top, int bottom) {
        float y0 = (top - 2) / scale, y1 = (bottom + 2) / scale;
        NSVGshape* head = nullptr;
        NSVGshape** tail = &head;
        for (NSVGshape* s : shapes) {
            float m = s->stroke.type != NSVG_PAINT_NONE ? s->strokeWidth * std::max(1.f, s->miterLimit) : 0;
            if (s->bounds[3] + m < y0 || s->bounds[1] - m > y1) continue;
            *tail = s;
            tail = &s->next;
        }
        *tail = nullptr;
        image->shapes = head;
    }
};
#else
struct RasterPool::Banding {
    std::shared_ptr<Job> job;
    Result out;
};
#endif

namespace {
double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}
}  // namespace

RasterPool::RasterPool(int threads, RasterDiskCache* disk) : disk_(disk) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] {
        yieldToTheFrame();
        work();
    });
}

RasterPool::~RasterPool() {
    {
        std::lock_guard lock(m_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void RasterPool::rasterise(const PictureInfo& info, int w, int h, bool solo, bool urgent, bool onDiskOnly) {
    std::unique_lock lock(m_);
    auto same = [&](const std::string& path, int jw, int jh) { return jw == w && jh == h && path == info.path; };
    for (auto it = queue_.begin(); it != queue_.end(); ++it)
        if (!(*it)->task && same((*it)->path, (*it)->w, (*it)->h)) {
            (solo ? (*it)->solo : (*it)->shared) = true;
            (*it)->onDiskOnly &= onDiskOnly;
            if (urgent && it != queue_.begin()) {
                auto job = *it;
                queue_.erase(it);
                queue_.push_front(std::move(job));
            }
            return;
        }
    for (auto& j : running_)
        if (!j->task && same(j->path, j->w, j->h)) {
            (solo ? j->solo : j->shared) = true;
            j->onDiskOnly &= onDiskOnly;
            return;
        }
    for (auto& r : finished_)
        if (same(r.path, r.w, r.h)) {
            (solo ? r.solo : r.shared) = true;
            return;
        }
    auto job = std::make_shared<Job>();
    job->path = info.path;
    job->svg = info.svg;
    job->content = info.content;
    job->w = w;
    job->h = h;
    job->onDiskOnly = onDiskOnly;
    (solo ? job->solo : job->shared) = true;
    if (urgent) queue_.push_front(std::move(job));
    else queue_.push_back(std::move(job));
    lock.unlock();
    wake_.notify_one();
}

bool RasterPool::pending(const std::string& path, int lo, int hi, int& w, int& h) const {
    std::lock_guard lock(m_);
    auto check = [&](const std::string& p, int jw, int jh) {
        int side = std::max(jw, jh);
        if (side < lo || side > hi || p != path) return false;
        w = jw;
        h = jh;
        return true;
    };
    // Jobs only for the disk do not count: nothing of them comes back.
    for (auto& j : queue_)
        if (!j->task && !j->onDiskOnly && check(j->path, j->w, j->h)) return true;
    for (auto& j : running_)
        if (!j->task && !j->onDiskOnly && check(j->path, j->w, j->h)) return true;
    for (auto& r : finished_)
        if (check(r.path, r.w, r.h)) return true;
    return false;
}

RasterPool::Result RasterPool::wait(const std::string& path, int w, int h) {
    std::unique_lock lock(m_);
    // Still waiting: to the front of the queue.
    for (auto it = queue_.begin(); it != queue_.end(); ++it)
        if (!(*it)->task && (*it)->path == path && (*it)->w == w && (*it)->h == h) {
            auto job = *it;
            queue_.erase(it);
            queue_.push_front(job);
            break;
        }
    for (;;) {
        for (auto it = finished_.begin(); it != finished_.end(); ++it)
            if (it->path == path && it->w == w && it->h == h) {
                Result r = std::move(*it);
                finished_.erase(it);
                return r;
            }

        bool known = false;
        for (auto& j : queue_) known |= !j->task && !j->onDiskOnly && j->path == path && j->w == w && j->h == h;
        for (auto& j : running_) known |= !j->task && !j->onDiskOnly && j->path == path && j->w == w && j->h == h;
        if (!known) {
            Result r;
            r.path = path;
            r.w = w;
            r.h = h;
            r.unknown = true;
            r.error = "not asked for";
            return r;
        }
        // No workers: the job waited for is made here, at once (a banded one: its
        // other bands), or it is at the front (see above).
        if (threads_.empty() && band_ && band_->job->path == path && band_->job->w == w && band_->job->h == h) {
            while (!stepBand(lock, 1e9)) {
            }
            continue;
        }
        if (threads_.empty() && !queue_.empty()) {
            runFront(lock);
            continue;
        }
        done_.wait(lock);
    }
}

void RasterPool::take(std::vector<Result>& out) {
    std::lock_guard lock(m_);
    for (auto& r : finished_) out.push_back(std::move(r));
    finished_.clear();
}

void RasterPool::run(std::function<void()> task) {
    auto job = std::make_shared<Job>();
    job->task = std::move(task);
    {
        std::lock_guard lock(m_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void RasterPool::post(std::function<void()> f) {
    std::lock_guard lock(m_);
    posted_.push_back(std::move(f));
}

void RasterPool::runPosted() {
    std::vector<std::function<void()>> now;
    {
        std::lock_guard lock(m_);
        now.swap(posted_);
    }
    for (auto& f : now) f();
}

std::size_t RasterPool::queued() const {
    std::lock_guard lock(m_);
    return queue_.size() + running_.size();
}

RasterPool::Result RasterPool::runJob(const Job& job, bool onDiskOnly) {
    Result r;
    r.path = job.path;
    r.w = job.w;
    r.h = job.h;
    std::shared_ptr<const std::string> svg = job.svg;
    std::uint64_t content = job.content;
    if (!svg) {
        PictureInfo info = inspectPicture(job.path, disk_);
        if (!info.ok) {
            r.error = info.error;
            return r;
        }
        svg = info.svg;
        content = info.content;
    }
    // The rasteriser may come out a pixel short of the size asked for; the key is the size asked for.
    std::uint64_t key = RasterDiskCache::key(content, job.w, job.h);
    if (onDiskOnly && disk_ && disk_->has(key)) {
        r.ok = r.fromDisk = true;
        return r;
    }
    if (disk_ && disk_->load(key, r.pixels)) {
        r.ok = r.fromDisk = true;
        return r;
    }
    r.ok = rasteriseSvg(*svg, job.w, job.h, r.pixels, r.error);
    if (r.ok && disk_) disk_->store(key, r.pixels);
    return r;
}

bool RasterPool::startBand(const std::shared_ptr<Job>& job) {
#ifdef SPRINKLE_SVG_BANDS
    // The disk cache's own path reads what it has; a job that only fills it is not worth bands.
    if (disk_ || job->task || job->onDiskOnly || !job->svg || long(job->w) * job->h < kBandFrom) return false;
    band_ = std::make_unique<Banding>();
    band_->job = job;
    band_->out.path = job->path;
    band_->out.w = job->w;
    band_->out.h = job->h;
    return true;
#else
    (void)job;
    return false;
#endif
}

bool RasterPool::stepBand(std::unique_lock<std::mutex>& lock, double ms) {
    Banding& b = *band_;
    lock.unlock();
    bool done = false;
#ifdef SPRINKLE_SVG_BANDS
    const Job& job = *b.job;
    if (!b.image) {
        // As IMG_LoadSizedSVG_RW does it: the same units, the same scale, the same size.
        b.text = *job.svg;
        b.image = nsvgParse(b.text.data(), "px", 96.0f);
        b.rast = b.image ? nsvgCreateRasterizer() : nullptr;
        if (!b.rast || b.image->width <= 0 || b.image->height <= 0) {
            b.out = runJob(job, false);  // SDL_image has the last word on what it cannot read
            done = true;
        } else {
            for (NSVGshape* s = b.image->shapes; s; s = s->next) b.shapes.push_back(s);
            b.scale = std::min(float(job.w) / b.image->width, float(job.h) / b.image->height);
            b.out.pixels.allocate(int(std::ceil(b.image->width * b.scale)), int(std::ceil(b.image->height * b.scale)));
        }
    } else {
        // Rows for about `ms`, going by the rows before; two rows more on each side,
        // since the rasteriser's edge fix looks at the rows next to each pixel.
        RasterPixels& px = b.out.pixels;
        double want = b.msPerRow > 0 ? ms / b.msPerRow : 32;
        int rows = std::min(std::max(want < px.h ? int(want) : px.h, 16), px.h - b.row);
        int top = std::max(0, b.row - 2), bottom = std::min(px.h, b.row + rows + 2);
        std::size_t stride = std::size_t(px.w) * 4;
        b.scratch.resize(stride * std::size_t(bottom - top));
        auto t0 = std::chrono::steady_clock::now();
        b.linkRows(top, bottom);
        nsvgRasterize(b.rast, b.image, 0, float(-top), b.scale, b.scratch.data(), px.w, bottom - top, int(stride));
        b.relink();
        std::memcpy(px.bytes.get() + stride * std::size_t(b.row), b.scratch.data() + stride * std::size_t(b.row - top),
                    stride * std::size_t(rows));
        double took = msSince(t0) / rows;
        b.msPerRow = b.msPerRow > 0 ? (b.msPerRow + took) / 2 : took;
        b.row += rows;
        if (b.row >= px.h) {
            px.findOpaque();  // as a whole picture's: drawn without blending when it can be
            b.out.ok = true;
            done = true;
        }
    }
#else
    (void)ms;
    b.out = runJob(*b.job, false);
    done = true;
#endif
    lock.lock();
    if (!done) return false;
    std::shared_ptr<Job> made = b.job;
    Result r = std::move(b.out);
    band_.reset();
    std::erase(running_, made);
    r.solo = made->solo;
    r.shared = made->shared;
    finished_.push_back(std::move(r));
    done_.notify_all();
    return true;
}

int RasterPool::runHere(int maxJobs, double budgetMs) {
    if (!threads_.empty()) return 0;
    auto start = std::chrono::steady_clock::now();
    std::unique_lock lock(m_);
    int n = 0, steps = 0;
    while (n < maxJobs) {
        double left = budgetMs - msSince(start);
        if (budgetMs >= 0 && steps > 0 && left <= 0) break;
        ++steps;
        if (band_) {
            n += stepBand(lock, budgetMs >= 0 ? std::max(left, 1.0) : 1e9);
            continue;
        }
        if (queue_.empty()) break;
        // Only a caller with a time budget gets bands: one without waits for whole pictures.
        if (budgetMs >= 0 && startBand(queue_.front())) {
            running_.push_back(queue_.front());
            queue_.pop_front();
            continue;
        }
        runFront(lock);
        ++n;
    }
    return n;
}

void RasterPool::work() {
    std::unique_lock lock(m_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        runFront(lock);
    }
}

void RasterPool::runFront(std::unique_lock<std::mutex>& lock) {
    {
        auto job = queue_.front();
        queue_.pop_front();
        running_.push_back(job);
        bool onDiskOnly = job->onDiskOnly && disk_;
        lock.unlock();
        Result r;
        if (job->task) job->task();
        else r = runJob(*job, onDiskOnly);
        lock.lock();
        if (!job->task && onDiskOnly && !job->onDiskOnly) {
            // Someone came to need the pixels meanwhile: read them back.
            lock.unlock();
            r = runJob(*job, false);
            lock.lock();
        }
        std::erase(running_, job);
        if (!job->task && !(onDiskOnly && job->onDiskOnly)) {
            r.solo = job->solo;
            r.shared = job->shared;
            finished_.push_back(std::move(r));
        }
        done_.notify_all();
    }
}

}  // namespace sprinkle
