#include "app/runner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ads/mob_ads_network.h"
#include "app/autoplay.h"
#include "app/key_player.h"
#include "app/run_stats.h"
#include "base/services.h"
#include "core/game.h"
#include "core/advert_service.h"
#include "core/game_manager.h"
#include "core/parent_settings.h"
#include "core/scene_list.h"
#include "data/assets.h"
#include "backends/sdl/sdl_entry.h"
#include "data/data_folder.h"
#include "data/log.h"
#include "backends/sim_ads/sim_ad_sdk.h"
#include "data/replay.h"
#include "data/store.h"
#include "data/translate.h"
#include "engine/draw_list_builder.h"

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
                case InputRecord::Kind::KeyDown:
                case InputRecord::Kind::KeyUp: {
                    bool down = r.kind == InputRecord::Kind::KeyDown;
                    if (isBackKey(r.key)) {
                        e.kind = down ? InputEvent::Kind::BackDown : InputEvent::Kind::BackUp;
                    } else {
                        e.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
                        e.key = keyNamed(r.key);
                    }
                    break;
                }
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
    bool open(const std::string& path, unsigned seed) {
        out_.open(path);
        // The seed makes its replay the same run (the same gate question).
        if (out_) out_ << "# Sprinkle Lane input recording: T verb X Y (world units)\nseed " << seed << '\n';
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
                case InputEvent::Kind::KeyDown: r.kind = InputRecord::Kind::KeyDown, r.key = keyName(e.key); break;
                case InputEvent::Kind::KeyUp: r.kind = InputRecord::Kind::KeyUp, r.key = keyName(e.key); break;
            }
            out_ << formatRecord(r) << '\n';
        }
        out_.flush();
    }
    // "" when every line reached the file.
    std::string writeError() {
        if (!out_.is_open()) return {};
        out_.close();
        return out_ ? std::string() : std::strerror(errno);
    }

private:
    std::ofstream out_;
};

}  // namespace

unsigned runSeed(const RunOptions& o, std::optional<unsigned> recorded) {
    if (o.seedGiven) return o.seed;
    if (recorded) return *recorded;
    if (o.headless || !o.replay.empty()) return o.seed;
    std::random_device system;
    return system();
}

// One run of the game: what it holds, in the order it is set up (and so torn
// down in reverse: the autoplayer and the advertising go before the game, the
// game before its store and platform).
class Session {
public:
    // In a window the run's first frame is the dark cover alone: shown at once, before any picture is ready.
    explicit Session(const RunOptions& opt) : fade_(!opt.headless), opt_(opt) {}

    // Each step of the setup returns the error that ends the run, or "".
    void openLog();
    std::string openPlatform();
    void openStore();
    std::string openReplayAndRecording();
    std::string startGame();  // the game, its advertising and its first scene
    void startAutoplay();
    Game& game() { return *game_; }

    // Before the first frame: the shots in time order, the clocks.
    void begin();
    // One frame of the host: input, the game frames due, a picture when one is
    // needed, the figures. False once a limit, the player, the watcher or a
    // failure ends the run (`result` then says how).
    bool frame(RunResult& result);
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
    // The frame as the window draws it: the World, and the advert over it.
    const DrawList& drawList();
    void applyFocus();  // the window's focus, to the game's pause and the sound

    DrawList drawList_;
    SceneFade fade_;
    ShownFrame shown_;  // the frame on screen, to tell whether the next one differs
    double lastDrawn_ = -1e9, lastInput_ = -1e9;  // window clock
    bool focused_ = true;

    const RunOptions& opt_;
    std::unique_ptr<WindowBackend> window_;
    HeadlessPlatform headless_;
    Platform* platform_ = &headless_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Store> settings_;
    std::unique_ptr<ReplaySource> replay_;
    Recorder recorder_;
    unsigned seed_ = 1;
    std::unique_ptr<Game> game_;
    std::unique_ptr<SimulatedAdSdk> adSdk_;
    // While a full-screen ad holds the game, frames still count towards the run's limits.
    long heldFrames_ = 0;
    double heldTime_ = 0;
    std::unique_ptr<Autoplayer> autoplay_;
    std::unique_ptr<KeyPlayer> keys_;  // keys, controllers and one switch, unless autoplay plays
    std::vector<std::pair<double, std::string>> shots_;
    std::size_t nextShot_ = 0;
    std::vector<InputEvent> events_;
    double accumulator_ = 0;
    double last_ = 0;
    RunStats stats_;
    std::string shownScene_;  // the scene of the last frame, to see switches
    double replayDoneAt_ = -1;  // game time of the frame that took the replay's last event
};

namespace {
// A headless replay with no limit of its own runs this long past its last
// event, so the game's answer to it is in the trace and the screenshot.
constexpr double kReplayAfterglow = 1.0;
// Idle animations: once nobody has touched for a second, a change over less
// than a quarter of the screen is drawn at 15 frames a second (a gentle bob
// looks the same, and costs three quarters).
constexpr double kIdleAfter = 1.0, kIdlePace = 1.0 / 15 - 0.004;
constexpr float kSmallChange = 0.25f;
}  // namespace

std::string Session::sceneFile(int index) const {
    const char* name = SceneList::name(index);
    return name ? Assets::get().scenePath(name).string() : std::string();
}

void Session::announceScene(const std::string& file) {
    if (!window_) return;
    World& world = game_->world();
    int index = world.sceneIndex;
    window_->sceneStarted(file);
    // Where this scene may lead: the next of its level, or where the menu goes.
    std::vector<int> next = SceneList::leadsFrom(index, GameManager::Instance().Selectionnumber);
    std::vector<std::string> files;
    for (int n : next)
        if (auto f = sceneFile(n); !f.empty()) files.push_back(f);
    window_->prepareScenes(files);
}

std::string Session::openPlatform() {
    if (!opt_.headless) {
        // Rasterised pictures kept between runs, in the user's cache folder.
        window_ = makeSdlWindow(defaultRasterCacheFolder());
        window_->prepareScenes({opt_.sceneFile.empty() ? sceneFile(opt_.startScene) : opt_.sceneFile});
        window_->platform().silent = opt_.mute;
        bool fullscreen = opt_.fullscreen || settings_->getInt(ParentSettings::kFullscreen) != 0;
        if (fullscreen) note(opt_.fullscreen ? "window: fullscreen (--fullscreen)" : "window: fullscreen (the last F11 choice)");
        if (!window_->open(opt_.width, opt_.height, fullscreen)) {
            std::string why = window_->openError();
            return why.empty() ? "cannot open a window (--headless runs the game without one)" : why;
        }
        platform_ = &window_->platform();
        // A save's fsyncs take milliseconds, often in a scene switch: off the frame.
        for (Store* s : {store_.get(), settings_.get()}) s->writeInBackground();
    }
    platform_->offline = opt_.offline;
    return {};
}

// Taken (and locked) before anything was written; empty when nothing can be kept.
std::filesystem::path Session::dataDir() const { return heldDataFolder(); }

// First, so that everything the run notes (the sound device too) is in the log.
void Session::openLog() {
    auto dir = dataDir();
    if (!dir.empty() && !openLogFile((dir / kLogFileName).string()))
        notice("cannot write the debug log " + (dir / kLogFileName).string() + " (" + std::strerror(errno) +
               "); the game goes on without it");
    note(versionText() + "; assets in " + Assets::get().root().string() + "; progress in " + dir.string());
}

void Session::openStore() {
    std::filesystem::path dataDir = this->dataDir();
    store_ = std::make_unique<Store>(dataDir.empty() ? dataDir : dataDir / "prefs.json", [](std::string_view line) { engineError(line); });
    traceChanges(*store_);
    // The grown-ups' settings (sound, fullscreen), in a file of their own that erasing the progress leaves alone.
    settings_ = std::make_unique<Store>(dataDir.empty() ? dataDir : dataDir / "settings.json", [](std::string_view line) { engineError(line); });
    traceChanges(*settings_, "settings");
    for (Store* s : {store_.get(), settings_.get()}) s->onWritten = [p = platform_] { p->savesWritten(); };
}

std::string Session::openReplayAndRecording() {
    std::optional<unsigned> recordedSeed;
    if (!opt_.replay.empty()) {
        auto parsed = loadReplay(opt_.replay);
        if (!parsed.error.empty()) return parsed.error;
        replay_ = std::make_unique<ReplaySource>(std::move(parsed.events));
        recordedSeed = parsed.seed;
    }
    seed_ = runSeed(opt_, recordedSeed);
    if (!opt_.record.empty() && !recorder_.open(opt_.record, seed_)) return "cannot write the recording " + opt_.record;
    return {};
}

std::string Session::startGame() {
    game_ = std::make_unique<Game>(*platform_, store_.get(), settings_.get(), &Services::active());
    if (game_->failed()) return game_->failure();
    World& world = game_->world();
    world.random().seed(seed_);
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
    if (!ok) return game_->loadError();
    announceScene(opt_.sceneFile.empty() ? sceneFile(opt_.startScene) : opt_.sceneFile);
    return {};
}

void Session::startAutoplay() {
    if (opt_.autoplay) autoplay_ = std::make_unique<Autoplayer>(game_->world(), opt_.autoplayLevels, opt_.autoplayLeave);
    else keys_ = std::make_unique<KeyPlayer>(game_->world(), opt_.switchPlay);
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
    for (Store* s : {store_.get(), settings_.get()}) s->deliver();  // saves that reached the disk are told
    window_->poll(events_);
    if (auto full = window_->takeFullscreenSwitch()) settings_->setInt(ParentSettings::kFullscreen, *full ? 1 : 0);
    applyFocus();
    if (window_->quitRequested()) {
        if (!platform_->quitRequested) world.quit();  // the player closed the window
        return -1;
    }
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
    if (opt_.feed) opt_.feed(*game_, keys_.get(), events_);
    // What the player did is kept as it came: a replay of keys goes through the keyboard player again.
    recorder_.write(world, frameTime, events_);
    if (window_ && !events_.empty()) lastInput_ = window_->now();
    if (keys_) keys_->frame(events_);
    routeToAd();
    if (world.paused) ++heldFrames_, heldTime_ += opt_.dt;
    double before = RunStats::nowMs();
    game_->frame(float(opt_.dt), events_);
    fade_.note(world);
    events_.clear();
    if (world.sceneName != shownScene_) {
        stats_.switchRequested(shownScene_, world.sceneName, before);
        shownScene_ = world.sceneName;
        announceScene(sceneFile(world.sceneIndex));
    }
    while (nextShot_ < shots_.size() && world.time() >= shots_[nextShot_].first - 1e-9) takeShot(shots_[nextShot_++].second);
}

const DrawList& Session::drawList() {
    buildDrawList(game_->world(), drawList_, &fade_);
    if (window_) drawList_.output = window_->outputSize();  // the banner's room beside the view
    if (adSdk_) adSdk_->appendOverlay(drawList_);
    if (keys_) keys_->appendHighlight(drawList_);
    return drawList_;
}

void Session::applyFocus() {
    World& world = game_->world();
    auto pause = [&](bool on) {
        focused_ = !on;
        world.paused = on;
        world.platform().pauseAudio(on);
    };
    if (window_->takeFocusLost()) {
        if (focused_) pause(true);
        // The release may never come: let go now, so what was dragged goes back
        // home when the game is back and the next touch counts.
        world.letGo();
    }
    if (window_->focused() && !focused_) pause(false);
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

void Session::begin() {
    shots_ = opt_.shots;
    std::sort(shots_.begin(), shots_.end());
    last_ = window_ ? window_->now() : 0;
    shownScene_ = game_->world().sceneName;
}

bool Session::frame(RunResult& result) {
    if (timeToStop(result)) return false;
    double start = RunStats::nowMs();
    int steps = framesDue();
    if (steps < 0 || !stepFrames(steps)) return false;
    if (window_) {
        // A frame is drawn only when it would look different or the window asks
        // for one: drawing the same picture again only costs time (and a battery).
        // (The wait is the window's: one that a host paces returns at once.)
        bool redraw = window_->takeRedraw() || !shown_.has();
        auto idle = [&] {
            window_->sleep(std::clamp(opt_.dt - accumulator_, 0.001, 0.004));
            return true;
        };
        if (steps == 0 && !redraw) return idle();
        const DrawList& list = drawList();
        if (!redraw && shown_.same(list)) return idle();
        // A small idle animation (a pulse, a bob) is drawn at its own pace while
        // nobody plays; from the first touch every frame is drawn again.
        double now = window_->now();
        bool quiet = !redraw && now - lastInput_ > kIdleAfter && window_->changedShare(list) < kSmallChange;
        if (quiet && now - lastDrawn_ < kIdlePace) return idle();
        window_->render(list, quiet);
        shown_.keep(list);
        lastDrawn_ = now;
    }
    // Headless, a stepped frame counts as shown: the figures keep their shape.
    double end = RunStats::nowMs();
    stats_.presented(game_->world().sceneName, end - start, end);
    return true;
}

void Session::takeShot(const std::string& png) {
    bool done = window_ ? window_->screenshot(drawList(), png) : renderOffscreenPng(drawList(), png);
    shown_.forget();  // the window drew elsewhere: what it knows of the screen is the shot's
    if (!done) fault("could not write the screenshot " + png);
    else note("screenshot " + png);
}

void Session::finish(RunResult& result) {
    // An output that could not be written fails the run: a cut trace must not pass a check.
    std::vector<std::string> unwritten;
    if (!opt_.screenshot.empty()) {
        errno = 0;
        if (!(window_ ? window_->screenshot(drawList(), opt_.screenshot) : renderOffscreenPng(drawList(), opt_.screenshot)))
            unwritten.push_back("cannot write the screenshot " + opt_.screenshot + (errno ? ": " + std::string(std::strerror(errno)) : ""));
    }
    for (Store* s : {store_.get(), settings_.get()}) s->deliver(true);
    result.frames = game_->world().frame();
    result.time = game_->world().time();
    if (window_) stats_.setPicturesWaitedFor(window_->picturesMadeOnTheSpot());
    stats_.ended(RunStats::nowMs());
    std::string why;
    if (!opt_.stats.empty() && !stats_.write(opt_.stats, &why)) unwritten.push_back("cannot write the figures " + opt_.stats + ": " + why);
    if (auto e = recorder_.writeError(); !e.empty()) unwritten.push_back("cannot write the recording " + opt_.record + ": " + e);
    if (!Trace::get().close()) unwritten.push_back("cannot write the trace file " + opt_.trace + ": " + Trace::get().writeError());
    for (auto& line : unwritten) note(line);
    closeLogFile();
    releaseDataFolder();
    if (!unwritten.empty() && result.exitCode == 0) {
        result.exitCode = 2;
        result.error = unwritten.front();
    }
}

namespace {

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
    // The catalogues: built beside the executable, installed in <share>/locale beside <share>/sprinkle-lane.
    std::filesystem::path locale = Assets::runningExecutable(opt.argv0.c_str()).parent_path() / "locale";
    std::error_code ec;
    if (!std::filesystem::is_directory(locale, ec)) locale = root.parent_path() / "locale";
    chooseLanguage(opt.lang, locale);
    // One game at a time on a data folder: the second says so before it writes anything.
    bool busy = false;
    if (auto error = takeDataFolderForRun(opt.dataDir, busy); !error.empty()) {
        if (busy && !opt.headless) showErrorBox(error);
        return error;
    }
    if (!opt.trace.empty() && !Trace::get().openFile(opt.trace)) return "cannot write the trace file " + opt.trace;
    return {};
}

}  // namespace

GameRun::GameRun() = default;
GameRun::~GameRun() {
    // The session's parts report as they end: with this run's services.
    if (services_) {
        Services::Scope active(*services_);
        session_.reset();
    }
}

bool GameRun::start(const RunOptions& options) {
    opt_ = options;
    const RunOptions& opt = opt_;
    // What this run reports and keeps (trace, log, assets, game state) is its own.
    services_ = std::make_unique<Services>();
    Services::Scope active(*services_);
    setLogQuiet(opt.quiet);
    setLogVerbose(opt.verbose);
    if (auto error = openAssetsAndTrace(opt); !error.empty()) {
        result_ = failure(error);
        return false;
    }
    session_ = std::make_unique<Session>(opt);
    Session& session = *session_;
    session.openLog();
    auto stop = [this](const std::string& error) {
        note("the run stops: " + error);
        closeLogFile();
        releaseDataFolder();
        session_.reset();
        result_ = failure(error);
        return false;
    };
    session.openStore();  // before the window: it opens as the settings say
    if (auto error = session.openPlatform(); !error.empty()) return stop(error);
    if (auto error = session.openReplayAndRecording(); !error.empty()) return stop(error);
    if (auto error = session.startGame(); !error.empty()) return stop(error);
    session.startAutoplay();
    session.begin();
    running_ = true;
    return true;
}

bool GameRun::frame() {
    if (!running_) return false;
    Services::Scope active(*services_);
    running_ = session_->frame(result_);
    return running_;
}

RunResult GameRun::finish() {
    if (session_) {
        Services::Scope active(*services_);
        session_->finish(result_);
        session_.reset();
    }
    running_ = false;
    return result_;
}

Game* GameRun::game() { return session_ ? &session_->game() : nullptr; }

RunResult runGame(const RunOptions& opt) {
    GameRun run;
    if (run.start(opt))
        while (run.frame()) {
        }
    return run.finish();
}

}  // namespace sprinkle
