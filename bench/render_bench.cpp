// Drawing and scene switches on the offscreen (software) renderer, the pieces a
// switch is made of, and sprites drawn and presented in a real window. The
// game's own figures come from the program itself: sprinkle-lane --stats FILE
// (docs/stats.md).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "allocations.h"
#include "backends/sdl/raster_cache.h"
#include "backends/sdl/raster_pool.h"
#include "backends/sdl/sdl_backend.h"
#include "data/assets.h"
#include "data/log.h"
#include "engine/draw_list_builder.h"
#include "engine/keyed_tween.h"
#include "engine/scene_file.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace sprinkle {
namespace {

namespace fs = std::filesystem;

const bool kAssets = [] {
    std::string error;
    auto root = Assets::locate({}, Assets::runningExecutable(nullptr), error);
    if (root.empty()) root = fs::path(SPRINKLE_BENCH_ASSETS);
    Assets::get().setRoot(root);
    setLogQuiet(true);
    return true;
}();

// A software renderer drawing into a 1280 x 720 surface, as the offscreen PNGs do.
struct Offscreen {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ~Offscreen() {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
};

// `n` sprites of a handful of pictures, tinted and turned, and 20 texts.
struct Sprites {
    Platform platform;
    World world{platform};
    explicit Sprites(int n, float scale = 0.3f) {
        Object& cam = world.create("cam");
        cam.localPosition = {0, 0, -10};
        cam.add<Camera>();
        const char* pictures[] = {"icon_cupcake", "icon_bowl", "icon_cart", "icon_truck", "btn_play", "glow"};
        for (int i = 0; i < n; ++i) {
            Object& o = world.create("s");
            o.localPosition = {float(i % 40) * 0.44f - 8.7f, float(i / 40 % 25) * 0.4f - 4.8f, 0};
            o.localRotation = {0, 0, float(i * 7 % 360)};
            o.localScale = {scale, scale, 1};
            Sprite& s = o.add<Sprite>();
            s.collection = "ui";
            s.setPicture(pictures[i % 6]);
            s.order = i % 5;
            s.color = {1, 0.9f, 0.8f, 0.9f};
        }
        // Some text too, long enough not to fit a short string's own room.
        for (int i = 0; i < 20; ++i) {
            Object& o = world.create("t");
            o.localPosition = {float(i % 5) * 3 - 6, float(i / 5) * 2 - 3, 0};
            TextMesh& t = o.add<TextMesh>();
            t.text = "Sprinkles for cake number " + std::to_string(i);
            t.order = 9;
        }
        world.step(1.f / 60);
    }
};

void drawSprites(benchmark::State& state) {
    Offscreen off;
    Sprites scene(int(state.range(0)));
    Renderer2D r(off.sdl);
    DrawList list;
    for (int i = 0; i < 3; ++i) {  // pictures made, caches warm
        buildDrawList(scene.world, list);
        r.draw(list);
    }
    long before = heapAllocations();
    for (auto _ : state) {
        buildDrawList(scene.world, list);
        r.draw(list);
        SDL_RenderFlush(off.sdl);
    }
    state.counters["allocs/frame"] = double(heapAllocations() - before) / double(state.iterations());
    state.counters["sprites"] = double(state.range(0));
}
BENCHMARK(drawSprites)->Name("BM_DrawPassOffscreen")->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The same sprites in a real window, drawn and presented, `moving` of them on
// tweens (so every frame looks different and is drawn). Needs a display (Xvfb
// with llvmpipe for the figures in docs/stats.md); skipped without one. Vsync
// is off, so the time per frame is what drawing and presenting it cost.
// cpu_ms/frame counts every thread of the process (llvmpipe draws on several).
void windowSprites(benchmark::State& state) {
    int n = int(state.range(0)), moving = int(state.range(1));
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    setenv("SDL_RENDER_VSYNC", "0", 1);
    SdlWindow win;  // no disk cache: pictures are made in the run
    if (!win.open(1280, 720)) {
        state.SkipWithError(win.error().c_str());
        return;
    }
    // Icons some 65 px across (their own size is 144 px here): where a raster
    // of their own size, 155 px, was once reused for them.
    Sprites scene(n, 0.45f);
    auto& objs = scene.world.objects();
    for (int i = 0; i < moving && i < int(objs.size()); ++i) {
        Object& o = *objs[std::size_t(1 + i * (n / std::max(1, moving)))];
        Vec3 at = o.localPosition;
        // Some 50 px a second: every frame moves them by about a pixel.
        float dx = i % 2 ? 40.f : -40.f, dy = i % 3 ? 20.f : -20.f;
        scene.world.tweens().moveTo(o, {at.x + dx, at.y + dy, 0}, 60.f).ease(ease::linear);
    }
    DrawList list;
    std::vector<InputEvent> input;
    auto frame = [&] {
        win.poll(input);
        input.clear();
        scene.world.step(1.f / 60);
        buildDrawList(scene.world, list);
        win.takeRedraw();
        win.render(list);
    };
    // Pictures made, settled at the size they are shown, and uploaded.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until) frame();
    long frames = 0;
    double cpu0 = cpuSeconds();
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["cpu_ms/frame"] = (cpuSeconds() - cpu0) * 1000 / double(std::max(1L, frames));
    state.counters["sprites"] = double(n);
}
BENCHMARK(windowSprites)->Name("BM_WindowSprites")->Args({500, 200})->Args({5000, 200})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// A real scene from nothing to its first frame: the file read and built, every
// picture rasterised (on worker threads, as the window does) and drawn once.
// Cold: nothing on disk; warm: the rasters are read back from the disk cache;
// prepared: forecast and made beforehand, as the game does while the scene
// before it plays, so only the load and the draw are left.
enum class Cache { Cold, Warm, Prepared };

void sceneSwitch(benchmark::State& state, const char* scene, Cache mode) {
    fs::path dir = fs::temp_directory_path() / ("sprinkle-bench-rasters-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    RasterDiskCache disk(dir, 256u << 20, "bench");
    std::string file = Assets::get().scenePath(scene).string();
    int threads = rasterWorkers(int(std::thread::hardware_concurrency()));
    if (mode != Cache::Cold) {
        // Fill the disk cache once.
        Offscreen off;
        RasterPool pool(threads, &disk);
        Renderer2D r(off.sdl, &pool);
        Platform platform;
        World world{platform};
        loadSceneFile(world, file);
        world.step(1.f / 60);
        DrawList list;
        buildDrawList(world, list);
        r.draw(list);
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (mode == Cache::Cold) fs::remove_all(dir);
        auto off = std::make_unique<Offscreen>();
        auto pool = std::make_unique<RasterPool>(threads, &disk);
        auto r = std::make_unique<Renderer2D>(off->sdl, pool.get());
        auto platform = std::make_unique<Platform>();
        auto world = std::make_unique<World>(*platform);
        if (mode == Cache::Prepared) {
            r->prepareScenes({file});
            while (pool->queued() > 0 || r->picturesResident() == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                r->pump(1000);
            }
            r->pump(1000);
        }
        state.ResumeTiming();
        loadSceneFile(*world, file);
        world->step(1.f / 60);
        DrawList list;
        buildDrawList(*world, list);
        r->draw(list);
        SDL_RenderFlush(off->sdl);
        state.PauseTiming();
        state.counters["waited"] = double(r->madeOnTheSpot());
        r.reset();
        pool.reset();
        world.reset();
        state.ResumeTiming();
    }
    fs::remove_all(dir);
}
BENCHMARK_CAPTURE(sceneSwitch, supermarket_cold, "scene1", Cache::Cold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(sceneSwitch, supermarket_warm, "scene1", Cache::Warm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(sceneSwitch, supermarket_prepared, "scene1", Cache::Prepared)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(sceneSwitch, menu_cold, "mainmenu", Cache::Cold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(sceneSwitch, menu_warm, "mainmenu", Cache::Warm)->Unit(benchmark::kMillisecond)->UseRealTime();

// One large picture, rasterised and read back from the disk cache.
void rasterOrDisk(benchmark::State& state) {
    PictureInfo info = inspectPicture(Assets::get().picturePath("level1", "market_bg_a").string(), nullptr);
    if (!info.ok) info = inspectPicture(Assets::get().picturePath("menu", "menu_bg").string(), nullptr);
    fs::path dir = fs::temp_directory_path() / ("sprinkle-bench-one-" + std::to_string(::getpid()));
    RasterDiskCache disk(dir, 64u << 20, "bench");
    RasterPixels px;
    std::string error;
    rasteriseSvg(*info.svg, 1280, 720, px, error);
    disk.store(1, px);
    for (auto _ : state) {
        RasterPixels out;
        if (state.range(0) == 0) rasteriseSvg(*info.svg, 1280, 720, out, error);
        else disk.load(1, out);
        benchmark::DoNotOptimize(out.bytes.get());
    }
    fs::remove_all(dir);
}
BENCHMARK(rasterOrDisk)->Name("BM_Background1280_RasteriseOrDisk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void pictureSizes(benchmark::State& state) {
    std::ifstream in(Assets::get().picturePath("menu", "menu_bg"), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string svg = ss.str();
    for (auto _ : state) benchmark::DoNotOptimize(svgSize(svg));
}
BENCHMARK(pictureSizes)->Name("BM_SvgSize")->Unit(benchmark::kMicrosecond);

// Starting many keyed tweens at once: each start looks for the one it replaces.
void keyedStarts(benchmark::State& state) {
    Platform platform;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>(platform);
        std::vector<Object*> objs;
        for (int i = 0; i < state.range(0); ++i) objs.push_back(&world->create("k"));
        for (Object* o : objs) world->keyed().moveTo(*o, {{"x", 5.f}, {"time", 10.f}, {"easeType", "Linear"}});
        state.ResumeTiming();
        world->keyed().update(1.f / 60);  // starts them all
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
// Few iterations: tearing down thousands of tweened objects is slow, and not what is measured.
BENCHMARK(keyedStarts)->Name("BM_KeyedStartAtOnce")->Arg(500)->Arg(5000)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sprinkle
