#include "app/runner.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ads/mob_ads_network.h"
#include "app/autoplay.h"
#include "core/game.h"
#include "core/game_manager.h"
#include "core/scene_list.h"
#include "data/assets.h"
#include "backends/backend.h"
#include "data/log.h"
#include "ads/sim_ad_sdk.h"
#include "data/replay.h"
#include "data/store.h"

namespace sprinkle {

namespace {

// The machine of a headless run: silent, no window, every request only traced.
class HeadlessPlatform : public Platform {
public:
    void playSound(const void* key, const std::string&, bool, float, bool) override { playing_[key] = true; }
    void stopSound(const void* key) override { playing_.erase(key); }
    bool soundPlaying(const void* key) override { return playing_.count(key) > 0; }

private:
    std::map<const void*, bool> playing_;
};

// Turns recorded lines into input for the frame that reaches their time.
class ReplaySource {
public:
    explicit ReplaySource(std::vector<InputRecord> events) : events_(std::move(events)) {}
    void take(World& w, double frameTime, std::vector<InputEvent>& out) {
        while (next_ < events_.size() && events_[next_].t <= frameTime + 1e-9) {
            const InputRecord& r = events_[next_++];
            InputEvent e;
            Vec2 view = r.pixels ? World::screenToView({r.x, r.y}) : w.worldToView({r.x, r.y, 0});
            e.view = view;
            switch (r.kind) {
                case InputRecord::Kind::Down: e.kind = InputEvent::Kind::Down; break;
                case InputRecord::Kind::Move: e.kind = InputEvent::Kind::Move; break;
                case InputRecord::Kind::Up: e.kind = InputEvent::Kind::Up; break;
                case InputRecord::Kind::KeyDown: e.kind = InputEvent::Kind::BackDown; break;
                case InputRecord::Kind::KeyUp: e.kind = InputEvent::Kind::BackUp; break;
            }
            out.push_back(e);
        }
    }
    bool done() const { return next_ >= events_.size(); }

private:
    std::vector<InputRecord> events_;
    std::size_t next_ = 0;
};

// Writes what the player did, in world units at the moment it happened.
class Recorder {
public:
    bool open(const std::string& path) {
        out_.open(path);
        if (out_) out_ << "# Sprinkle Lane input recording: T verb X Y (world units)\n";
        return bool(out_);
    }
    void write(World& w, double t, const std::vector<InputEvent>& events) {
        if (!out_) return;
        for (const auto& e : events) {
            InputRecord r;
            r.t = t;
            Vec3 p = w.viewToWorld(e.view);
            r.x = p.x;
            r.y = p.y;
            switch (e.kind) {
                case InputEvent::Kind::Down: r.kind = InputRecord::Kind::Down; break;
                case InputEvent::Kind::Move: r.kind = InputRecord::Kind::Move; break;
                case InputEvent::Kind::Up: r.kind = InputRecord::Kind::Up; break;
                case InputEvent::Kind::BackDown: r.kind = InputRecord::Kind::KeyDown, r.key = "back"; break;
                case InputEvent::Kind::BackUp: r.kind = InputRecord::Kind::KeyUp, r.key = "back"; break;
            }
            out_ << formatRecord(r) << '\n';
        }
        out_.flush();
    }

private:
    std::ofstream out_;
};

}  // namespace

RunResult runGame(const RunOptions& opt) {
    RunResult result;
    setLogQuiet(opt.quiet);
    {
        std::string where;
        auto root = Assets::locate(opt.assets, Assets::runningExecutable(opt.argv0.c_str()), where);
        if (root.empty()) {
            result.exitCode = 2;
            result.error = where;
            return result;
        }
        Assets::get().setRoot(root);
    }
    if (!opt.trace.empty() && !Trace::get().openFile(opt.trace)) {
        result.exitCode = 2;
        result.error = "cannot write the trace file " + opt.trace;
        return result;
    }

    std::unique_ptr<WindowBackend> window;
    HeadlessPlatform headless;
    Platform* platform = &headless;
    if (!opt.headless) {
        window = makeSdlWindow();
        if (!window->open(opt.width, opt.height, opt.fullscreen)) {
            result.exitCode = 2;
            result.error = "cannot open a window (try --headless)";
            return result;
        }
        platform = &window->platform();
    }
    platform->offline = opt.offline;

    std::filesystem::path dataDir = opt.dataDir.empty() ? std::filesystem::path(userDataFolder()) : std::filesystem::path(opt.dataDir);
    Store store(dataDir / "prefs.json", [](std::string_view line) { engineError(line); });
    store.onChange = [](std::string_view key, std::optional<int> value) {
        if (key.empty()) Trace::get().event("store", {{"action", "erase"}});
        else Trace::get().event("store", {{"key", std::string(key)}, {"value", value.value_or(0)}});
    };

    std::unique_ptr<ReplaySource> replay;
    if (!opt.replay.empty()) {
        auto parsed = loadReplay(opt.replay);
        if (!parsed.error.empty()) {
            result.exitCode = 2;
            result.error = parsed.error;
            return result;
        }
        replay = std::make_unique<ReplaySource>(std::move(parsed.events));
    }
    Recorder recorder;
    if (!opt.record.empty() && !recorder.open(opt.record)) {
        result.exitCode = 2;
        result.error = "cannot write the recording " + opt.record;
        return result;
    }

    Game game(*platform, &store);
    if (game.failed()) {
        result.exitCode = 2;
        result.error = game.failure();
        return result;
    }
    World& world = game.world();
    world.random().seed(opt.seed);
    // Advertising: the simulated SDK stands in for a phone's; --no-ads leaves none.
    std::unique_ptr<SimulatedAdSdk> adSdk;
    if (!opt.noAds) {
        SimulatedAdSdk::Options ao;
        ao.loadDelay = float(opt.adLoadDelay);
        ao.failLoads = opt.adFailLoads;
        ao.failShows = opt.adFailShows;
        ao.offline = opt.offline;
        adSdk = std::make_unique<SimulatedAdSdk>(world, ao);
        AdSdk::install(adSdk.get());
    }
    // While a full-screen ad holds the game, frames still count towards the run's limits.
    long heldFrames = 0;
    double heldTime = 0;
    auto routeToAd = [&](std::vector<InputEvent>& ev) {
        if (!adSdk || !adSdk->fullScreenShowing()) return;
        std::erase_if(ev, [&](const InputEvent& e) { return adSdk->pointer(e); });
        // The advert has the screen now: the finger the game thought was down is
        // let go, so the item goes back and the next tap after the advert counts.
        world.letGo();
    };
    world.step(0);

    bool ok = opt.sceneFile.empty() ? game.loadScene(opt.startScene) : game.loadSceneFile(opt.sceneFile);
    if (!ok && game.failed()) {
        result.exitCode = 2;
        result.error = game.failure();
        return result;
    }
    if (!ok) {
        result.exitCode = 2;
        result.error = "the first scene could not be loaded";
        return result;
    }

    std::unique_ptr<Autoplayer> autoplay;
    if (opt.autoplay) autoplay = std::make_unique<Autoplayer>(world, opt.autoplayLevels, opt.autoplayLeave);

    auto shots = opt.shots;
    std::sort(shots.begin(), shots.end());
    std::size_t nextShot = 0;
    auto takeShot = [&](const std::string& png) {
        bool done = window ? window->screenshot(world, png) : renderOffscreenPng(world, png);
        if (!done) fault("could not write the screenshot " + png);
        else note("screenshot " + png);
    };

    std::vector<InputEvent> events;
    double accumulator = 0;
    double last = window ? window->now() : 0;
    for (;;) {
        if (opt.frames >= 0 && world.frame() + heldFrames >= opt.frames) break;
        if (opt.seconds >= 0 && world.time() + heldTime >= opt.seconds - 1e-9) break;
        if (platform->quitRequested) break;
        if (game.failed()) {
            result.exitCode = 2;
            result.error = game.failure();
            break;
        }
        if (autoplay && autoplay->finished()) break;

        int steps = 1;
        if (window) {
            window->poll(events, world);
            if (window->quitRequested()) break;
            // A replay (or the autoplay player) alone drives the game: the mouse looks on.
            if (replay || autoplay) events.clear();
            double now = window->now();
            accumulator += std::min(now - last, 0.25);  // a capped backlog after a stall
            last = now;
            steps = int(accumulator / opt.dt);
            accumulator -= steps * opt.dt;
            bool adHolds = adSdk && adSdk->holdsGame() && window->focused();  // the ad's own clock runs on
            if (world.paused && !adHolds) steps = 0, accumulator = 0;
        }
        for (int i = 0; i < steps; ++i) {
            double frameTime = world.time() + heldTime + opt.dt;  // replays count the time an ad held the game
            if (adSdk) adSdk->pump(float(opt.dt));
            if (replay) replay->take(world, frameTime, events);
            if (autoplay) autoplay->frame(events);
            recorder.write(world, frameTime, events);
            routeToAd(events);
            if (world.paused) ++heldFrames, heldTime += opt.dt;
            game.frame(float(opt.dt), events);
            events.clear();
            while (nextShot < shots.size() && world.time() >= shots[nextShot].first - 1e-9) takeShot(shots[nextShot++].second);
            if (opt.watch && !opt.watch(game)) goto done;
            if (opt.frames >= 0 && world.frame() + heldFrames >= opt.frames) break;
        }
        if (window) {
            window->render(world);
            if (steps == 0) window->sleep(0.002);
        }
    }
done:
    if (!opt.screenshot.empty()) takeShot(opt.screenshot);
    result.frames = world.frame();
    result.time = world.time();
    Trace::get().close();
    return result;
}

}  // namespace sprinkle
