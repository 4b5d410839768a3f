#include "app/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ads/mob_ads_network.h"
#include "app/autoplay.h"
#include "app/run_stats.h"
#include "core/game.h"
#include "core/advert_service.h"
#include "core/game_manager.h"
#include "core/scene_list.h"
#include "data/assets.h"
#include "backends/sdl/sdl_entry.h"
#include "data/log.h"
#include "backends/sim_ads/sim_ad_sdk.h"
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
    // Frame times are whole frames times dt, and a line's time counts for the
    // nearest frame at or after it: printed times (rounded) and summed float
    // clocks can never push an event onto the next frame.
    void take(World& w, double frameTime, double dt, std::vector<InputEvent>& out) {
        while (next_ < events_.size() && events_[next_].t <= frameTime + dt * 0.5) {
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

// One run of the game: what it holds, in the order it is set up (and so torn
// down in reverse: the autoplayer and the advertising go before the game, the
// game before its store and platform).
class Session {
public:
    explicit Session(const RunOptions& opt) : opt_(opt) {}

    // Each step of the setup returns the error that ends the run, or "".
    void openLog();
    std::string openPlatform();
    void openStore();
    std::string openReplayAndRecording();
    std::string startGame();  // the game, its advertising and its first scene
    void startAutoplay();

    // Frames until a limit, the player, the watcher or a failure ends the run.
    void loop(RunResult& result);
    void finish(RunResult& result);

private:
    std::filesystem::path dataDir() const;
    bool limitReached() const;
    bool timeToStop(RunResult& result);
    int framesDue();         // window pacing; -1 once the window is closed
    bool stepFrames(int n);  // false: the watcher stopped the run
    void stepFrame();
    void routeToAd();  // a full-screen advert takes the pointer
    void takeShot(const std::string& png);
    // The window makes the pictures of the scenes that may come next while this one plays.
    std::string sceneFile(int index) const;
    void announceScene(const std::string& file);

    const RunOptions& opt_;
    std::unique_ptr<WindowBackend> window_;
    HeadlessPlatform headless_;
    Platform* platform_ = &headless_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Store> settings_;
    std::unique_ptr<ReplaySource> replay_;
    Recorder recorder_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<SimulatedAdSdk> adSdk_;
    // While a full-screen ad holds the game, frames still count towards the run's limits.
    long heldFrames_ = 0;
    double heldTime_ = 0;
    std::unique_ptr<Autoplayer> autoplay_;
    std::vector<std::pair<double, std::string>> shots_;
    std::size_t nextShot_ = 0;
    std::vector<InputEvent> events_;
    double accumulator_ = 0;
    double last_ = 0;
    RunStats stats_;
    std::string shownScene_;  // the scene of the last frame, to see switches
    double replayDoneAt_ = -1;  // game time of the frame that took the replay's last event
};

// A headless replay with no limit of its own runs this long past its last
// event, so the game's answer to it is in the trace and the screenshot.
constexpr double kReplayAfterglow = 1.0;

std::string Session::sceneFile(int index) const {
    const char* name = SceneList::name(index);
    return name ? Assets::get().scenePath(name).string() : std::string();
}

void Session::announceScene(const std::string& file) {
    if (!window_) return;
    World& world = game_->world();
    int index = world.sceneIndex;
    window_->sceneStarted(file);
    // Where this scene leads: the chain of its level, the loading bar to the chosen level.
    std::vector<int> next;
    switch (index) {
        case SceneList::kMainMenu: next = {SceneList::kSelection}; break;
        case SceneList::kSelection: next = {SceneList::kLoading}; break;
        case SceneList::kLoading:
            if (auto first = SceneList::firstSceneOfLevel(GameManager::Instance().Selectionnumber)) next = {*first};
            break;
        case SceneList::kFinal: next = {SceneList::kSelection, SceneList::kMainMenu}; break;
        default:
            if (auto step = SceneList::playStep(world.sceneName)) next = {step->next};
    }
    std::vector<std::string> files;
    for (int n : next)
        if (auto f = sceneFile(n); !f.empty()) files.push_back(f);
    window_->prepareScenes(files);
}

std::string Session::openPlatform() {
    if (!opt_.headless) {
        // Rasterised pictures kept between runs, in the user's cache folder.
        setRasterCacheFolder(defaultRasterCacheFolder());
        window_ = makeSdlWindow();
        window_->prepareScenes({opt_.sceneFile.empty() ? sceneFile(opt_.startScene) : opt_.sceneFile});
        if (!window_->open(opt_.width, opt_.height, opt_.fullscreen)) {
            std::string why = window_->openError();
            return why.empty() ? "cannot open a window (--headless runs the game without one)" : why;
        }
        platform_ = &window_->platform();
    }
    platform_->offline = opt_.offline;
    return {};
}

std::filesystem::path Session::dataDir() const {
    return opt_.dataDir.empty() ? std::filesystem::path(userDataFolder()) : std::filesystem::path(opt_.dataDir);
}

// First, so that everything the run notes (the sound device too) is in the log.
void Session::openLog() {
    auto dir = dataDir();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!openLogFile((dir / kLogFileName).string())) note("cannot write the debug log in " + dir.string());
    note(versionText() + "; assets in " + Assets::get().root().string() + "; progress in " + dir.string());
}

void Session::openStore() {
    std::filesystem::path dataDir = this->dataDir();
    store_ = std::make_unique<Store>(dataDir / "prefs.json", [](std::string_view line) { engineError(line); });
    traceChanges(*store_);
    // The grown-ups' sound settings, in a file of their own that erasing the progress leaves alone.
    settings_ = std::make_unique<Store>(dataDir / "settings.json", [](std::string_view line) { engineError(line); });
    traceChanges(*settings_, "settings");
}

std::string Session::openReplayAndRecording() {
    if (!opt_.replay.empty()) {
        auto parsed = loadReplay(opt_.replay);
        if (!parsed.error.empty()) return parsed.error;
        replay_ = std::make_unique<ReplaySource>(std::move(parsed.events));
    }
    if (!opt_.record.empty() && !recorder_.open(opt_.record)) return "cannot write the recording " + opt_.record;
    return {};
}

std::string Session::startGame() {
    game_ = std::make_unique<Game>(*platform_, store_.get(), settings_.get(), &Services::active());
    if (game_->failed()) return game_->failure();
    World& world = game_->world();
    world.random().seed(opt_.seed);
    // Advertising: the simulated SDK stands in for a phone's; --no-ads leaves none.
    if (!opt_.noAds) {
        SimulatedAdSdk::Options ao;
        ao.loadDelay = float(opt_.adLoadDelay);
        ao.failLoads = opt_.adFailLoads;
        ao.failShows = opt_.adFailShows;
        ao.offline = opt_.offline;
        adSdk_ = std::make_unique<SimulatedAdSdk>(adHostFor(world), ao);
        AdSdk::install(adSdk_.get());
    }
    world.step(0);

    bool ok = opt_.sceneFile.empty() ? game_->loadScene(opt_.startScene) : game_->loadSceneFile(opt_.sceneFile);
    if (!ok && game_->failed()) return game_->failure();
    if (!ok) return "the first scene could not be loaded";
    announceScene(opt_.sceneFile.empty() ? sceneFile(opt_.startScene) : opt_.sceneFile);
    return {};
}

void Session::startAutoplay() {
    if (opt_.autoplay) autoplay_ = std::make_unique<Autoplayer>(game_->world(), opt_.autoplayLevels, opt_.autoplayLeave);
}

bool Session::limitReached() const {
    World& world = game_->world();
    return opt_.frames >= 0 && world.frame() + heldFrames_ >= opt_.frames;
}

bool Session::timeToStop(RunResult& result) {
    World& world = game_->world();
    if (limitReached()) return true;
    if (opt_.seconds >= 0 && world.time() + heldTime_ >= opt_.seconds - 1e-9) return true;
    if (platform_->quitRequested) return true;
    bool endsWithReplay = opt_.headless && replay_ && opt_.frames < 0 && opt_.seconds < 0 && !opt_.autoplay;
    if (endsWithReplay && replayDoneAt_ >= 0 &&
        double(world.frame() + heldFrames_) * opt_.dt >= replayDoneAt_ + kReplayAfterglow - opt_.dt * 0.5)
        return true;
    if (game_->failed()) {
        result.exitCode = 2;
        result.error = game_->failure();
        return true;
    }
    return autoplay_ && autoplay_->finished();
}

int Session::framesDue() {
    if (!window_) return 1;
    World& world = game_->world();
    window_->poll(events_, world);
    if (window_->quitRequested()) return -1;
    // A replay (or the autoplay player) alone drives the game: the mouse looks on.
    if (replay_ || autoplay_) events_.clear();
    double now = window_->now();
    accumulator_ += std::min(now - last_, 0.25);  // a capped backlog after a stall
    last_ = now;
    int steps = int(accumulator_ / opt_.dt);
    accumulator_ -= steps * opt_.dt;
    bool adHolds = adSdk_ && adSdk_->holdsGame() && window_->focused();  // the ad's own clock runs on
    if (world.paused && !adHolds) steps = 0, accumulator_ = 0;
    return steps;
}

void Session::stepFrame() {
    World& world = game_->world();
    // From the frame count, not the summed clock; replays count the frames an ad held the game.
    double frameTime = double(world.frame() + heldFrames_ + 1) * opt_.dt;
    if (adSdk_) adSdk_->pump(float(opt_.dt));
    if (replay_) {
        replay_->take(world, frameTime, opt_.dt, events_);
        if (replay_->done() && replayDoneAt_ < 0) replayDoneAt_ = frameTime;
    }
    if (autoplay_) autoplay_->frame(events_);
    recorder_.write(world, frameTime, events_);
    routeToAd();
    if (world.paused) ++heldFrames_, heldTime_ += opt_.dt;
    double before = RunStats::nowMs();
    game_->frame(float(opt_.dt), events_);
    events_.clear();
    if (world.sceneName != shownScene_) {
        stats_.switchRequested(shownScene_, world.sceneName, before);
        shownScene_ = world.sceneName;
        announceScene(sceneFile(world.sceneIndex));
    }
    while (nextShot_ < shots_.size() && world.time() >= shots_[nextShot_].first - 1e-9) takeShot(shots_[nextShot_++].second);
}

void Session::routeToAd() {
    if (!adSdk_ || !adSdk_->fullScreenShowing()) return;
    std::erase_if(events_, [&](const InputEvent& e) { return adSdk_->pointer(e); });
    // The advert has the screen now: the finger the game thought was down is
    // let go, so the item goes back and the next tap after the advert counts.
    game_->world().letGo();
}

bool Session::stepFrames(int n) {
    for (int i = 0; i < n; ++i) {
        stepFrame();
        if (opt_.watch && !opt_.watch(*game_)) return false;
        if (limitReached()) break;
    }
    return true;
}

void Session::loop(RunResult& result) {
    shots_ = opt_.shots;
    std::sort(shots_.begin(), shots_.end());
    last_ = window_ ? window_->now() : 0;
    shownScene_ = game_->world().sceneName;
    bool drawn = false;
    while (!timeToStop(result)) {
        double start = RunStats::nowMs();
        int steps = framesDue();
        if (steps < 0 || !stepFrames(steps)) break;
        if (window_) {
            // A frame is drawn only when the game moved on or the window asks for
            // one: drawing the same picture again between steps only costs time.
            if (steps == 0 && drawn && !window_->takeRedraw()) {
                window_->sleep(std::clamp(opt_.dt - accumulator_, 0.001, 0.004));
                continue;
            }
            window_->render(game_->world());
            drawn = true;
        }
        // Headless, a stepped frame counts as shown: the figures keep their shape.
        double end = RunStats::nowMs();
        stats_.presented(game_->world().sceneName, end - start, end);
    }
}

void Session::takeShot(const std::string& png) {
    World& world = game_->world();
    bool done = window_ ? window_->screenshot(world, png) : renderOffscreenPng(world, png);
    if (!done) fault("could not write the screenshot " + png);
    else note("screenshot " + png);
}

void Session::finish(RunResult& result) {
    if (!opt_.screenshot.empty()) takeShot(opt_.screenshot);
    result.frames = game_->world().frame();
    result.time = game_->world().time();
    if (window_) stats_.setPicturesWaitedFor(window_->picturesMadeOnTheSpot());
    if (!opt_.stats.empty() && !stats_.write(opt_.stats)) fault("could not write the figures to " + opt_.stats);
    Trace::get().close();
    closeLogFile();
}

RunResult failure(std::string error) {
    RunResult result;
    result.exitCode = 2;
    result.error = std::move(error);
    return result;
}

// The assets folder and the trace come before anything that could report.
std::string openAssetsAndTrace(const RunOptions& opt) {
    std::string where;
    auto root = Assets::locate(opt.assets, Assets::runningExecutable(opt.argv0.c_str()), where);
    if (root.empty()) return where;
    Assets::get().setRoot(root);
    if (!opt.trace.empty() && !Trace::get().openFile(opt.trace)) return "cannot write the trace file " + opt.trace;
    return {};
}

}  // namespace

RunResult runGame(const RunOptions& opt) {
    // What this run reports and keeps (trace, log, assets, game state) is its own.
    Services run;
    Services::Scope active(run);
    setLogQuiet(opt.quiet);
    setLogVerbose(opt.verbose);
    if (auto error = openAssetsAndTrace(opt); !error.empty()) return failure(error);
    Session session(opt);
    session.openLog();
    auto stop = [](const std::string& error) {
        note("the run stops: " + error);
        closeLogFile();
        return failure(error);
    };
    if (auto error = session.openPlatform(); !error.empty()) return stop(error);
    session.openStore();
    if (auto error = session.openReplayAndRecording(); !error.empty()) return stop(error);
    if (auto error = session.startGame(); !error.empty()) return stop(error);
    session.startAutoplay();
    RunResult result;
    session.loop(result);
    session.finish(result);
    return result;
}

}  // namespace sprinkle
