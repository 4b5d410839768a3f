#pragma once
// Runs the game from the command line's options, in a window or headless.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"

namespace sprinkle {

class Game;
class KeyPlayer;
class Services;

struct RunOptions {
    bool headless = false;
    long frames = -1;       // headless: stop after this many frames
    double seconds = -1;    // stop after this much game time
    double dt = 1.0 / 60;   // fixed time step
    std::string trace, record, replay;
    std::string stats;      // --stats: the run's figures as JSON when it ends (docs/stats.md)
    std::string dataDir;    // empty: the user's data folder
    bool offline = false;
    std::string sceneFile;  // start on any scene file
    int startScene = 0;
    unsigned seed = 1;
    bool seedGiven = false;  // --seed: otherwise a replay's, 1 headless, or the system's
    std::string screenshot;                                // at the end
    std::vector<std::pair<double, std::string>> shots;     // at game times
    bool fullscreen = false;  // this run; the last F11 choice is kept in the settings
    bool mute = false;        // no sound this run (no sound device is opened)
    std::string lang;         // the grown-ups' texts in this language instead of the system's
    int width = 1280, height = 720;
    bool quiet = false;     // nothing but errors on the terminal
    bool verbose = false;   // progress lines on stdout, notes on stderr
    std::string assets;     // another assets folder
    std::string argv0;      // how the program was started (finds the assets beside it)
    // Autoplay.
    bool autoplay = false;
    std::vector<int> autoplayLevels;   // empty: every level in order from 1
    std::string autoplayLeave = "home";  // or "replay"
    bool noAds = false;
    // One-switch play for this run, whatever the grown-ups corner says.
    bool switchPlay = false;
    // The simulated advertising SDK (testing).
    double adLoadDelay = 1.0;  // seconds until a test advertisement has loaded
    bool adFailLoads = false, adFailShows = false;
    // Tests: looks at the game after every frame; return false to stop.
    std::function<bool(Game&)> watch;
    // Tests: input for the coming frame, as if from the window, given the keyboard
    // player's state (none while the autoplay player plays).
    std::function<void(Game&, const KeyPlayer*, std::vector<InputEvent>&)> feed;
};

struct RunResult {
    int exitCode = 0;
    std::string error;
    long frames = 0;
    double time = 0;
};

class Session;

// One run, a frame at a time, for a host that owns the loop: the desktop's
// `while`, a browser's animation frame, a test.
//   GameRun run; if (run.start(options)) while (run.frame()) {} return run.finish();
class GameRun {
public:
    GameRun();
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Sets the run up to its first scene; false when it cannot (finish() says why).
    bool start(const RunOptions& options);
    // Polls the window, steps the game frames that are due, draws when needed.
    // False once the run is over; then call finish().
    bool frame();
    // The last screenshot, the figures, the trace and the log closed; how the run ended.
    RunResult finish();
    // The running game (nullptr before start or after finish).
    Game* game();

private:
    RunOptions opt_;
    std::unique_ptr<Services> services_;  // before the session: it ends last
    std::unique_ptr<Session> session_;
    RunResult result_;
    bool running_ = false;
};

// start(), frame() until the run is over, finish().
RunResult runGame(const RunOptions& options);
// The debug log, beside the saved progress.
inline constexpr const char* kLogFileName = "sprinkle-lane.log";
// Parses argv; on --help, --version or a bad option fills `message` and
// `exitCode` (0, or 2 for a bad command line) and returns nullopt.
std::optional<RunOptions> parseCommandLine(int argc, char** argv, std::string& message, int& exitCode);
// Lines for standard error about options that parse but cannot do what they seem to.
std::vector<std::string> commandLineWarnings(const RunOptions& options);
// The seed of a run's random numbers (the parental gate's question, sparkles):
// --seed; else the one a replayed recording names; else 1 for a headless run or
// a replay without one (checks stay reproducible); else a fresh one from the system.
unsigned runSeed(const RunOptions& options, std::optional<unsigned> recorded);
// "sprinkle-lane X.Y.Z".
std::string versionText();

}  // namespace sprinkle
