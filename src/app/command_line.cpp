// The command line, on CLI11: every value is checked when it is read, so a run
// never starts with a time step, a limit or a seed it cannot honour.
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include <CLI/CLI.hpp>

#include "app/runner.h"
#include "app/version.h"
#include "base/number_text.h"
#include "data/data_folder.h"

namespace sprinkle {

namespace {

// Longer than a day of game time is no limit the clock can keep: it is summed
// frame by frame and would stop advancing long before a float time ran out.
constexpr double kLongestRun = 24 * 60 * 60;

// The whole text has to be a number: "1.5s" fails because reading stops before the end. isfinite()
// also turns away infinities and NaN, which would slip past or upset the range checks.
bool number(const std::string& s, double& out) {
    auto r = fromChars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}
// As number(), for whole numbers: "12x", " 12" and "+12" fail, and so does a value too big for
// long long, which from_chars reports through ec.
bool integer(const std::string& s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string shown(const std::string& v) { return "'" + v + "'"; }

// Validators have no description of their own: the option's help says the range.
CLI::Validator seconds(double lo, double hi, bool loOpen, std::string what) {
    // CLI11 takes an empty string as approval and any other as the error text. The lambda copies
    // its captures because it runs during parsing, long after this function has returned. With
    // loOpen the lower bound itself is refused too. The value read here is only checked; CLI11
    // converts the text into the bound option afterwards.
    return CLI::Validator(
        [=](std::string& v) -> std::string {
            double x;
            // number() comes first, so x is compared only once it has been set. For --dt, 0.3
            // gives "--dt takes seconds from 0.001 to 0.25, not '0.3'".
            if (!number(v, x) || x < lo || (loOpen && x == lo) || x > hi) return what + ", not " + shown(v);
            return {};
        },
        "");
}
CLI::Validator whole(long long lo, long long hi, std::string what) {
    // Works as seconds() does, with both bounds included.
    return CLI::Validator(
        [=](std::string& v) -> std::string {
            long long n;
            if (!integer(v, n) || n < lo || n > hi) return what + ", not " + shown(v);
            return {};
        },
        "");
}

// Splits at the first '=', so the file name may hold more of them: "2.5=a=b.png" gives 2.5 and
// "a=b.png". An empty time or an empty name fails, and out is written only on success.
bool parseShot(const std::string& v, std::pair<double, std::string>& out) {
    auto eq = v.find('=');
    double t;
    if (eq == std::string::npos || eq + 1 >= v.size() || !number(v.substr(0, eq), t) || t < 0 || t > kLongestRun)
        return false;
    out = {t, v.substr(eq + 1)};
    return true;
}

// Splits at the first 'x'; "1280x720x2" fails because integer() must use up all that follows it. w
// and h are written only on success, so a caller's defaults survive a refusal.
bool parseSize(const std::string& v, int& w, int& h) {
    auto x = v.find('x');
    long long a, b;
    if (x == std::string::npos || !integer(v.substr(0, x), a) || !integer(v.substr(x + 1), b)) return false;
    // This check comes before the casts below, so both values are known to fit an int.
    if (a < 160 || b < 90 || a > 16384 || b > 16384) return false;
    w = int(a), h = int(b);
    return true;
}

// Order and duplicates are kept: "2,1,2" gives 2, 1, 2. An empty part, as in "1,,2", fails in
// integer(). Unlike the other parsers this one clears out first and may leave it half filled when
// it returns false.
bool parseLevels(const std::string& v, std::vector<int>& out) {
    out.clear();
    std::stringstream ss(v);
    std::string part;
    while (std::getline(ss, part, ',')) {
        long long n;
        if (!integer(part, n) || n < 1 || n > 4) return false;
        out.push_back(int(n));
    }
    // getline() yields no empty part after a final comma, so "1," would pass without the second
    // test. The first test also keeps back() from being called on an empty string.
    return !out.empty() && v.back() != ',';
}

// Makes a validator from a yes-or-no test. The parameter is a plain function pointer, so the
// lambdas handed in can't capture anything; they parse into locals that are thrown away.
CLI::Validator checkedBy(bool (*ok)(const std::string&), std::string what) {
    return CLI::Validator([=](std::string& v) -> std::string { return ok(v) ? std::string() : what + ", not " + shown(v); }, "");
}

// A file to read: a folder or a missing file is named before the run starts.
CLI::Validator readableFile() {
    return CLI::Validator(
        [](std::string& v) -> std::string {
            std::error_code ec;
            auto st = std::filesystem::status(v, ec);
            // status() follows symbolic links, so a link to a regular file is accepted. With ec it
            // reports trouble without throwing, and a path that can't be examined counts as
            // missing.
            if (ec || !std::filesystem::exists(st)) return "no such file: " + v;
            if (std::filesystem::is_directory(st)) return v + " is a folder, not a file";
            // A FIFO or a device would block the start or never end.
            if (!std::filesystem::is_regular_file(st)) return v + " is not a regular file";
            return {};
        },
        "");
}

// A file the run writes: a folder in its place or a missing folder is named before it starts.
CLI::Validator writableFile() {
    return CLI::Validator([](std::string& v) { return outputFileProblem(v); }, "");
}

// Values that need a second look once the whole line is read.
struct Unparsed {
    // Empty text or an empty list means the option was not given. finishOptions() turns the rest
    // into values.
    std::string size, levels;
    std::vector<std::string> shots;
};

// What a player (or a parent) may want: listed first, under the plain heading.
void addPlayerOptions(CLI::App& app, RunOptions& o, Unparsed& u) {
    app.add_flag("-f,--fullscreen", o.fullscreen, "start in fullscreen (F11 switches at any time, and the game remembers it)");
    app.add_option("--size", u.size, "window size (default 1280x720)")
        ->type_name("WxH")
        ->check(checkedBy([](const std::string& v) { int w, h; return parseSize(v, w, h); },
                          "--size takes WxH from 160x90 to 16384x16384, e.g. 1280x720"));
    app.add_flag("--mute", o.mute, "no sound at all for this run (the grown-ups' sound settings stay as they are)");
    app.add_option("--data-dir", o.dataDir, "keep the saved progress and the debug log in DIR instead of the user's data folder")
        ->type_name("DIR")
        ->check(CLI::Validator([](std::string& v) { return dataDirProblem(v); }, ""));
    app.add_option("--lang", o.lang, "the grown-ups' texts in LANG (de, fr, pl, ...) instead of the system's language")
        ->type_name("LANG")
        ->check(checkedBy([](const std::string& v) {
                              // At most 31 characters, and no slash or space: "pt_BR" and
                              // "de_DE.UTF-8" pass, "../de" does not.
                              return !v.empty() && v.size() < 32 && v.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_@.-0123456789") == std::string::npos;
                          },
                          "--lang takes a language code such as de or pt_BR"));
    app.add_flag("--offline", o.offline, "behave as if there were no network");
    app.add_flag("--no-ads", o.noAds, "no advertising at all");
    app.add_flag("--switch-play", o.switchPlay, "one-switch play for this run: the highlight steps by itself, any key or press chooses");
    app.add_flag("--quiet", o.quiet, "nothing but errors on the terminal");
    app.add_flag("--verbose", o.verbose, "progress lines on standard output, notes on standard error");
}

// For testing and development: their own heading, after the player's.
void addTestingOptions(CLI::App& app, RunOptions& o, Unparsed& u) {
    const std::string group = "Testing and development";
    // Hands the option back after setting its group, so that type_name() and check() can be
    // chained on it.
    auto in = [&](CLI::Option* opt) { return opt->group(group); };
    in(app.add_flag("--headless", o.headless, "no window and no sound; a fixed time step"));
    in(app.add_option("--frames", o.frames, "stop after N frames"))
        ->type_name("N")
        ->check(whole(0, 1'000'000'000'000LL, "--frames takes a whole number of frames"));
    in(app.add_option("--seconds", o.seconds, "stop after S seconds of game time (at most a day)"))
        ->type_name("S")
        ->check(seconds(0, kLongestRun, false, "--seconds takes seconds from 0 to 86400"));
    in(app.add_option("--ad-load-delay", o.adLoadDelay, "test advertisements load after S seconds (default 1)"))
        ->type_name("S")
        ->check(seconds(0, 600, false, "--ad-load-delay takes seconds from 0 to 600"));
    in(app.add_flag("--ad-fail-loads", o.adFailLoads, "every test advertisement fails to load"));
    in(app.add_flag("--ad-fail-shows", o.adFailShows, "full-screen test advertisements fail to show"));
    in(app.add_option("--trace", o.trace, "write every observable event as JSON lines"))->type_name("FILE")->check(writableFile());
    in(app.add_option("--record", o.record, "write the player's input to FILE"))->type_name("FILE")->check(writableFile());
    in(app.add_option("--stats", o.stats, "when the game ends, write its timing and memory figures to FILE (docs/stats.md)"))
        ->type_name("FILE")
        ->check(writableFile());
    in(app.add_option("--replay", o.replay, "play input recorded with --record from FILE; headless, the run ends with it"))
        ->type_name("FILE")
        ->check(readableFile());
    in(app.add_flag("--autoplay", o.autoplay, "let the game play itself by following its hints"));
    in(app.add_option("--levels", u.levels, "autoplay only these levels, e.g. 1 or 1,2"))
        ->type_name("LIST")
        ->check(checkedBy([](const std::string& v) { std::vector<int> l; return parseLevels(v, l); },
                          "--levels takes levels 1 to 4, e.g. 1,2"));
    in(app.add_option("--leave", o.autoplayLeave, "how autoplay leaves the final screen (default home)"))
        ->type_name("home|replay")
        ->check(checkedBy([](const std::string& v) { return v == "home" || v == "replay"; }, "--leave takes home or replay"));
    in(app.add_option("--scene", o.startScene, "start on scene index N"))
        ->type_name("N")
        ->check(whole(0, 20, "--scene takes an index 0 to 20"));
    in(app.add_option("--scene-file", o.sceneFile, "start on any scene file"))->type_name("FILE");
    in(app.add_option("--screenshot", o.screenshot, "save a PNG of the last frame"))->type_name("FILE")->check(writableFile());
    // Every --shot is kept, whereas for the single-value options the last one on the line wins.
    in(app.add_option("--shot", u.shots, "save a PNG at S seconds of game time (repeatable)"))
        ->type_name("S=FILE")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(checkedBy([](const std::string& v) { std::pair<double, std::string> s; return parseShot(v, s); },
                          "--shot takes S=FILE with S from 0 to 86400, e.g. 2.5=menu.png"));
    // The upper limit is the largest unsigned value, 4294967295 where unsigned has 32 bits.
    in(app.add_option("--seed", o.seed, "seed of the random numbers (default: a replay's, 1 headless, else a fresh one)"))
        ->type_name("N")
        ->check(whole(0, std::numeric_limits<unsigned>::max(), "--seed takes a whole number from 0 to 4294967295"));
    in(app.add_option("--dt", o.dt, "the fixed time step in seconds (default 1/60)"))
        ->type_name("S")
        ->check(seconds(0.001, 0.25, false, "--dt takes seconds from 0.001 to 0.25"));
    in(app.add_option("--assets", o.assets, "another assets folder"))->type_name("DIR");
}

// The checked values that were kept as text, into their options.
void finishOptions(const Unparsed& u, RunOptions& o) {
    // The results of the parsers are not looked at here, because the validators have already run
    // the same functions on the same text. Without the option, the defaults in RunOptions stay.
    if (!u.size.empty()) parseSize(u.size, o.width, o.height);
    if (!u.levels.empty()) parseLevels(u.levels, o.autoplayLevels);
    // Shots keep the order of the command line; they are not sorted by time.
    for (auto& s : u.shots) {
        std::pair<double, std::string> shot;
        parseShot(s, shot);
        o.shots.push_back(shot);
    }
    // A negative limit stands for "not given", since the validators accept nothing below 0. So
    // --headless alone gets 10 seconds, while --headless --frames 0 keeps its own limit, and
    // autoplay gets no limit from here.
    if (o.headless && o.frames < 0 && o.seconds < 0 && !o.autoplay && o.replay.empty())
        o.seconds = 10;  // a headless run always ends; with a replay, when the replay does
}

}  // namespace

std::string versionText() { return std::string("sprinkle-lane ") + kSprinkleVersion; }

// Returns the options, or nothing when the program should stop at once; then message holds the
// text to print and exitCode is 0 for help and version, 2 for a bad command line. On success
// neither is touched.
std::optional<RunOptions> parseCommandLine(int argc, char** argv, std::string& message, int& exitCode) {
    RunOptions o;
    if (argc > 0) o.argv0 = argv[0];

    CLI::App app("Sprinkle Lane - run a little cake shop.", "sprinkle-lane");
    // Has to come before the options are added, as each copies these defaults when it is created.
    // With TakeLast, "--dt 0.01 --dt 0.02" means 0.02; CLI11 would otherwise report an error.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.get_formatter()->column_width(24);
    app.get_formatter()->label("OPTIONS", "options");
    app.set_help_flag("-h,--help", "show this help and stop");
    app.set_version_flag("-v,--version", versionText(), "the version of the game");
    app.footer(
        "Saved progress, the grown-ups' settings and the debug log (sprinkle-lane.log) are kept in\n"
        "~/.local/share/SprinkleLane/sprinkle-lane/ (under $XDG_DATA_HOME when it is set, or in --data-dir);\n"
        "deleting that folder starts the game over.\n"
        "Test advertisements show unless --no-ads is given.\n"
        "Keys: Escape goes back (on the main menu it asks whether to quit); F11 switches fullscreen.");

    // CLI11 holds references to the fields of o and unparsed and fills them in during parse(), so
    // both must outlive that call.
    Unparsed unparsed;
    addPlayerOptions(app, o, unparsed);
    addTestingOptions(app, o, unparsed);

    try {
        // Help and version arrive as exceptions derived from ParseError, so their handlers must
        // stand before the general one, or --help would end as an error with code 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        message = app.help();
        exitCode = 0;
        return std::nullopt;
    } catch (const CLI::CallForVersion& e) {
        message = std::string(e.what()) + "\n";
        exitCode = 0;
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        // "--dt: --dt takes ..." from a validator reads better once.
        std::string what = e.what();
        // For "--dt: --dt takes ..." the colon is at 4, and the 5 characters from 6 on are "--dt
        // ", the same name and a space, so the first 6 characters go. A message that doesn't
        // repeat the name keeps its prefix. As ": " was found, colon + 2 is never past the end,
        // and compare() can't throw.
        if (auto colon = what.find(": "); colon != std::string::npos && what.compare(colon + 2, colon + 1, what.substr(0, colon) + " ") == 0)
            what.erase(0, colon + 2);
        message = "sprinkle-lane: " + what + "\n(see --help)\n";
        exitCode = 2;
        return std::nullopt;
    }

    // The value of o.seed can't tell a typed seed from the default, so the count is kept as well.
    o.seedGiven = app.count("--seed") > 0;
    // Only after parsing, since the default limit for headless runs depends on which options were
    // given.
    finishOptions(unparsed, o);
    return o;
}

// Points out choices that are valid but won't work as expected. Nothing is refused here: the lines
// are handed to the caller, and an empty list means there is nothing to say. With --scene-file,
// the value of --scene is not looked at.
std::vector<std::string> commandLineWarnings(const RunOptions& o) {
    std::vector<std::string> lines;
    // The loading screen opens the level chosen on the level selection; started
    // straight away it has none and would wait for ever.
    if (o.sceneFile.empty() && o.startScene == 1)
        lines.push_back(
            "--scene 1 is the loading screen, and no level was chosen: it waits for ever. "
            "Start on a level's first scene instead (--scene 3, 5, 12 or 17) or on the menu.");
    return lines;
}

}  // namespace sprinkle
