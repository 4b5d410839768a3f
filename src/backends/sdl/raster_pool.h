#pragma once
// Rasterising SVG pictures off the render thread. Worker threads read the
// picture, look in the disk cache, rasterise what is not there and hand back
// pixels; the render thread turns them into textures. Requests for the same
// picture at the same size share one job.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/raster_cache.h"
#include "base/math.h"

namespace sprinkle {

// What a picture file is, read once: its bytes, size and whether it is one flat colour.
struct PictureInfo {
    std::string path;
    bool ok = false;
    std::string error;  // why not
    std::shared_ptr<const std::string> svg;
    float w = 100, h = 100;   // SVG pixels
    std::uint64_t content = 0;
    // A picture that is one rectangle of one colour over all of it (a dimming
    // overlay) is drawn as a tinted quad: no raster at all.
    bool flat = false;
    Color flatColour{};
};
PictureInfo inspectPicture(const std::string& path, const RasterDiskCache* disk);
// A flat picture's colour, or nothing: only a lone, unstroked, untransformed
// rectangle with a plain fill over the whole picture qualifies, and a tiny
// raster must agree.
bool flatColourOf(const std::string& svg, float w, float h, Color& out);

// Pixels of an SVG at exactly w x h, on the calling thread.
bool rasteriseSvg(const std::string& svg, int w, int h, RasterPixels& out, std::string& error);

// How many workers a window's pool gets: SPRINKLE_RASTER_WORKERS from the
// environment when set (0: none), else none in a build with
// SPRINKLE_RASTER_INLINE, else three (fewer on fewer `cores`, at least two).
int rasterWorkers(int cores);

// With zero workers nothing runs by itself: runHere() makes a bounded number of
// pictures between frames, and wait() makes the one waited for on the spot.
class RasterPool {
public:
    struct Result {
        std::string path;
        int w = 0, h = 0;
        bool ok = false;
        bool fromDisk = false;
        bool unknown = false;  // wait(): no such job (any more)
        std::string error;
        RasterPixels pixels;
        bool solo = false, shared = false;  // wanted as a texture of its own / in an atlas page
    };

    RasterPool(int threads, RasterDiskCache* disk);
    // Workers run this much nicer than the thread that made the pool.
    static constexpr int kWorkerNice = 10;
    ~RasterPool();
    RasterPool(const RasterPool&) = delete;
    RasterPool& operator=(const RasterPool&) = delete;

    RasterDiskCache* disk() const { return disk_; }
    int workers() const { return int(threads_.size()); }

    // A picture at w x h; `svg` may be null (the worker reads the file). A request
    // like one still waiting or running joins it. `onDiskOnly`: made and kept in
    // the disk cache, no pixels handed back (a scene that is still to come: its
    // large pictures are read back when it starts rather than held in memory).
    void rasterise(const PictureInfo& info, int w, int h, bool solo, bool urgent, bool onDiskOnly = false);
    // Whether a job for the picture with a long side from `lo` to `hi` is waiting,
    // running or finished but not yet taken; its size is returned.
    bool pending(const std::string& path, int lo, int hi, int& w, int& h) const;
    // Waits until that job is done and returns it (take() will not return it again).
    Result wait(const std::string& path, int w, int h);
    // Finished jobs, in the order they finished.
    void take(std::vector<Result>& out);

    // Any other work for the workers (behind the rasters already asked for).
    void run(std::function<void()> task);
    // Something for the render thread to do on its next take().
    void post(std::function<void()> onRenderThread);
    void runPosted();

    std::size_t queued() const;
    // Zero workers: runs up to `maxJobs` waiting jobs (rasters or tasks) on the
    // calling thread, the most urgent first, and says how many finished. With a
    // `budgetMs`, it also stops once that much time is spent (after one step at
    // least), and where it can a large raster is made a band of rows per step,
    // going on where the last call stopped. With workers: none.
    int runHere(int maxJobs, double budgetMs = -1);
    // Rasters of at least this many pixels are the ones made in bands.
    static constexpr long kBandFrom = 256L * 256;

private:
    struct Job {
        std::string path;
        std::shared_ptr<const std::string> svg;
        std::uint64_t content = 0;
        int w = 0, h = 0;
        bool solo = false, shared = false;
        bool onDiskOnly = false;
        std::function<void()> task;  // instead of a raster
    };
    void work();
    struct Banding;
    bool startBand(const std::shared_ptr<Job>& job);
    bool stepBand(std::unique_lock<std::mutex>& lock, double ms);  // true: the banded raster is finished
    void runFront(std::unique_lock<std::mutex>& lock);  // the job at the front, with `lock` held on entry and exit
    Result runJob(const Job& job, bool onDiskOnly);

    RasterDiskCache* disk_;
    mutable std::mutex m_;
    std::condition_variable wake_, done_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::vector<std::shared_ptr<Job>> running_;
    std::vector<Result> finished_;
    std::vector<std::function<void()>> posted_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
    std::unique_ptr<Banding> band_;  // zero workers: the large raster made a band at a time
};

}  // namespace sprinkle
