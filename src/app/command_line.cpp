#include <charconv>
#include <sstream>

#include "app/runner.h"

namespace sprinkle {

namespace {
const char* kHelp = R"(Sprinkle Lane - run a little cake shop.

usage: sprinkle-lane [options]

  --headless            no window and no sound; a fixed time step (for tests)
  --frames N            stop after N frames
  --seconds S           stop after S seconds of game time
  --fullscreen          start in fullscreen (F11 switches at any time)
  --size WxH            window size (default 1280x720)
  --data-dir DIR        keep the saved unlocks in DIR instead of the user's data folder
  --offline             behave as if there were no network
  --no-ads              no advertising at all
  --ad-load-delay S     test advertisements load after S seconds (default 1)
  --ad-fail-loads       every test advertisement fails to load
  --ad-fail-shows       full-screen test advertisements fail to show
  --trace FILE          write every observable event as JSON lines
  --record FILE         write the player's input to FILE
  --stats FILE          when the game ends, write its timing and memory figures (docs/stats.md)
  --replay FILE         play input from FILE (see docs/replay.md)
  --autoplay            let the game play itself by following its hints
  --levels LIST         autoplay only these levels, e.g. 1 or 1,2
  --leave home|replay   how autoplay leaves the final screen (default home)
  --scene N             start on scene index N (development)
  --scene-file FILE     start on any scene file (development)
  --screenshot FILE     save a PNG of the last frame
  --shot S=FILE         save a PNG at S seconds of game time (repeatable)
  --seed N              seed of the random numbers (default 1)
  --dt S                the fixed time step in seconds (default 1/60)
  --assets DIR          another assets folder
  --quiet               no progress lines on standard output
  --help                this text
)";

bool number(const std::string& s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
bool integer(const std::string& s, long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

std::optional<RunOptions> parseCommandLine(int argc, char** argv, std::string& message, int& exitCode) {
    RunOptions o;
    if (argc > 0) o.argv0 = argv[0];
    auto fail = [&](const std::string& m) {
        message = "sprinkle-lane: " + m + "\n(see --help)\n";
        exitCode = 2;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            message = kHelp;
            exitCode = 0;
            return std::nullopt;
        } else if (a == "--headless") o.headless = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--offline") o.offline = true;
        else if (a == "--no-ads") o.noAds = true;
        else if (a == "--ad-fail-loads") o.adFailLoads = true;
        else if (a == "--ad-fail-shows") o.adFailShows = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--quiet") o.quiet = true;
        else if (a == "--frames") {
            long n;
            if (!value(v) || !integer(v, n) || n < 0) return fail("--frames takes a whole number");
            o.frames = n;
        } else if (a == "--seconds") {
            if (!value(v) || !number(v, o.seconds) || o.seconds < 0) return fail("--seconds takes a number of seconds");
        } else if (a == "--ad-load-delay") {
            if (!value(v) || !number(v, o.adLoadDelay) || o.adLoadDelay < 0 || o.adLoadDelay > 600)
                return fail("--ad-load-delay takes seconds between 0 and 600");
        } else if (a == "--dt") {
            if (!value(v) || !number(v, o.dt) || o.dt <= 0 || o.dt > 0.25) return fail("--dt takes seconds between 0 and 0.25");
        } else if (a == "--size") {
            if (!value(v)) return fail("--size takes WxH");
            auto x = v.find('x');
            long w, h;
            if (x == std::string::npos || !integer(v.substr(0, x), w) || !integer(v.substr(x + 1), h) || w < 160 || h < 90)
                return fail("--size takes WxH, e.g. 1280x720");
            o.width = int(w);
            o.height = int(h);
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return fail("--data-dir takes a folder");
        } else if (a == "--trace") {
            if (!value(o.trace)) return fail("--trace takes a file");
        } else if (a == "--stats") {
            if (!value(o.stats)) return fail("--stats takes a file");
        } else if (a == "--record") {
            if (!value(o.record)) return fail("--record takes a file");
        } else if (a == "--replay") {
            if (!value(o.replay)) return fail("--replay takes a file");
        } else if (a == "--scene-file") {
            if (!value(o.sceneFile)) return fail("--scene-file takes a file");
        } else if (a == "--assets") {
            if (!value(o.assets)) return fail("--assets takes a folder");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return fail("--screenshot takes a file");
        } else if (a == "--shot") {
            if (!value(v)) return fail("--shot takes S=FILE");
            auto eq = v.find('=');
            double t;
            if (eq == std::string::npos || !number(v.substr(0, eq), t) || eq + 1 >= v.size())
                return fail("--shot takes S=FILE, e.g. 2.5=menu.png");
            o.shots.push_back({t, v.substr(eq + 1)});
        } else if (a == "--scene") {
            long n;
            if (!value(v) || !integer(v, n) || n < 0 || n > 20) return fail("--scene takes an index 0 to 20");
            o.startScene = int(n);
        } else if (a == "--seed") {
            long n;
            if (!value(v) || !integer(v, n) || n < 0) return fail("--seed takes a whole number");
            o.seed = unsigned(n);
        } else if (a == "--levels") {
            if (!value(v)) return fail("--levels takes a list such as 1,2");
            std::stringstream ss(v);
            std::string part;
            while (std::getline(ss, part, ',')) {
                long n;
                if (!integer(part, n) || n < 1 || n > 4) return fail("--levels takes levels 1 to 4, e.g. 1,2");
                o.autoplayLevels.push_back(int(n));
            }
        } else if (a == "--leave") {
            if (!value(o.autoplayLeave) || (o.autoplayLeave != "home" && o.autoplayLeave != "replay"))
                return fail("--leave takes home or replay");
        } else {
            return fail("unknown option " + a);
        }
    }
    if (o.headless && o.frames < 0 && o.seconds < 0 && !o.autoplay && o.replay.empty())
        o.seconds = 10;  // a headless run always ends
    return o;
}

}  // namespace sprinkle
