// The command line: every option keeps its meaning, every bad value is named
// before the run starts, and --help, the README and the options agree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "app/runner.h"

namespace sprinkle {
namespace {

// Gathers what parseCommandLine returns and what it writes through its reference arguments, so a
// test can check all three together. The code starts at -1, which is neither the 0 expected after
// --help nor the 2 expected after a bad value, so a parser that left it unset would fail those
// checks.
struct Parsed {
    std::optional<RunOptions> options;
    std::string message;
    int code = -1;
};

// Takes the arguments by value because it puts the program name in front and hands out writable
// pointers into the strings, as a real argv would.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "sprinkle-lane");
    std::vector<char*> argv;
    // The pointers are collected only after the insert above. Inserting can move the strings, and
    // pointers taken earlier would then dangle.
    for (auto& a : args) argv.push_back(a.data());
    Parsed p;
    p.options = parseCommandLine(int(argv.size()), argv.data(), p.message, p.code);
    return p;
}

// Splits at whitespace and knows no quotes, so it can yield neither an empty argument nor one with
// a space in it. Tests that need such an argument pass a list to parse directly.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST(CommandLine, EveryOptionKeepsItsMeaning) {
    auto p = parse(words(
        "--headless --frames 120 --seconds 7.5 --fullscreen --size 800x450 --data-dir /tmp/d --offline --no-ads "
        "--ad-load-delay 2.5 --ad-fail-loads --ad-fail-shows --trace t.jsonl --record r.replay --autoplay --levels 2,3 "
        "--leave replay --scene 5 --scene-file s.json --screenshot end.png --shot 2.5=a.png --shot 0=b.png --seed 4294967295 "
        "--dt 0.02 --assets /tmp/a --quiet --verbose --mute --lang pt_BR"));
    // Stops the test here on a refusal, since the next line dereferences the options.
    ASSERT_TRUE(p.options) << p.message;
    const RunOptions& o = *p.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_DOUBLE_EQ(o.seconds, 7.5);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 450);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_TRUE(o.offline);
    EXPECT_TRUE(o.noAds);
    EXPECT_DOUBLE_EQ(o.adLoadDelay, 2.5);
    EXPECT_TRUE(o.adFailLoads);
    EXPECT_TRUE(o.adFailShows);
    EXPECT_EQ(o.trace, "t.jsonl");
    EXPECT_EQ(o.record, "r.replay");
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.autoplayLevels, (std::vector<int>{2, 3}));
    EXPECT_EQ(o.autoplayLeave, "replay");
    EXPECT_EQ(o.startScene, 5);
    EXPECT_EQ(o.sceneFile, "s.json");
    EXPECT_EQ(o.screenshot, "end.png");
    ASSERT_EQ(o.shots.size(), 2u);
    // The shots stay in the order they were given, not sorted by time: 2.5 comes before 0.
    EXPECT_EQ(o.shots[0], (std::pair<double, std::string>{2.5, "a.png"}));
    EXPECT_EQ(o.shots[1], (std::pair<double, std::string>{0, "b.png"}));
    // The largest value a 32-bit unsigned number holds, 2^32 - 1. It would not survive a detour
    // through a signed 32-bit int.
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_DOUBLE_EQ(o.dt, 0.02);
    EXPECT_EQ(o.assets, "/tmp/a");
    EXPECT_TRUE(o.quiet);
    EXPECT_TRUE(o.verbose);
    EXPECT_TRUE(o.mute);
    EXPECT_EQ(o.lang, "pt_BR");
}

TEST(CommandLine, DefaultsAndTheLastOfARepeatedOption) {
    auto p = parse({});
    ASSERT_TRUE(p.options);
    EXPECT_FALSE(p.options->headless);
    // No frame limit is stored as -1, which cannot be mistaken for a typed value because --frames
    // -1 is refused.
    EXPECT_EQ(p.options->frames, -1);
    EXPECT_EQ(p.options->seconds, -1);  // a window runs until the player quits
    EXPECT_DOUBLE_EQ(p.options->dt, 1.0 / 60);
    EXPECT_EQ(p.options->seed, 1u);
    EXPECT_EQ(p.options->width, 1280);
    EXPECT_FALSE(p.options->verbose);
    EXPECT_FALSE(p.options->fullscreen);
    EXPECT_FALSE(p.options->mute);

    // Covers both ways to attach a value, after a space and after an equals sign. Of the two seeds
    // the later one, 4, must win without an error.
    p = parse(words("--seed 3 --seed 4 --dt=0.05"));
    ASSERT_TRUE(p.options) << p.message;
    EXPECT_EQ(p.options->seed, 4u);
    EXPECT_DOUBLE_EQ(p.options->dt, 0.05);
}

TEST(CommandLine, AHeadlessRunEndsByItselfAndAReplayEndsIt) {
    // With no other end in sight, a headless run gets a limit of 10 seconds in place of the -1
    // that a windowed run keeps.
    EXPECT_EQ(parse({"--headless"}).options->seconds, 10);
    EXPECT_EQ(parse({"--headless", "--autoplay"}).options->seconds, -1);  // autoplay ends when it is done
    // A replay ends the run once it is played (the run loop's job), not after 10 s.
    auto replay = std::filesystem::path(SPRINKLE_TEST_DIR) / "fixtures" / "drag.replay";
    // The replay has to be a real file, because a missing path is refused while parsing.
    EXPECT_EQ(parse({"--headless", "--replay", replay.string()}).options->seconds, -1);
    // A limit the user typed still holds during a replay; only the implied 10 seconds are dropped.
    EXPECT_EQ(parse({"--headless", "--replay", replay.string(), "--seconds", "3"}).options->seconds, 3);
}

TEST(CommandLine, BadValuesAreRefusedWithAClearMessage) {
    auto dir = std::filesystem::temp_directory_path();
    // The process id keeps test runs going on at the same time from sharing one pipe.
    auto fifo = dir / ("sprinkle-cli-fifo-" + std::to_string(::getpid()));
    // mkfifo fails if the name already exists, so a leftover from an interrupted run has to go
    // first.
    std::filesystem::remove(fifo);
    // Opening a pipe for reading normally blocks until a writer appears, so the parser has to look
    // at the file type before opening it, or this test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string args, says;
    };
    // Each `says` is a piece of the expected message. Some rows spell out the range and the quoted
    // value, while the others check just the start. Several values sit right past a limit:
    // 4294967296 is one above the largest seed, 601 one above the longest ad delay, and 1e-300 is
    // positive and finite but still below 0.001.
    const std::vector<Case> cases = {
        {"--dt nan", "--dt takes seconds from 0.001 to 0.25, not 'nan'"},
        {"--dt inf", "--dt takes seconds"},
        {"--dt 1e-300", "--dt takes seconds from 0.001 to 0.25, not '1e-300'"},
        {"--dt 0", "--dt takes seconds"},
        {"--dt 0.3", "--dt takes seconds"},
        {"--dt 1/60", "--dt takes seconds"},
        {"--seconds nan", "--seconds takes seconds from 0 to 86400, not 'nan'"},
        {"--seconds -1", "--seconds takes seconds"},
        {"--seconds 1e300", "--seconds takes seconds"},
        {"--seconds -inf", "--seconds takes seconds"},
        {"--shot nan=F", "--shot takes S=FILE"},
        {"--shot inf=a.png", "--shot takes S=FILE"},
        {"--shot 2", "--shot takes S=FILE"},
        {"--shot 2=", "--shot takes S=FILE"},
        {"--shot -1=a.png", "--shot takes S=FILE"},
        {"--ad-load-delay nan", "--ad-load-delay takes seconds from 0 to 600, not 'nan'"},
        {"--ad-load-delay 601", "--ad-load-delay takes seconds"},
        {"--seed 4294967296", "--seed takes a whole number from 0 to 4294967295, not '4294967296'"},
        {"--seed -1", "--seed takes a whole number"},
        {"--seed 1.5", "--seed takes a whole number"},
        {"--seed 99999999999999999999999", "--seed takes a whole number"},
        {"--frames -1", "--frames takes a whole number"},
        {"--frames 2.5", "--frames takes a whole number"},
        {"--scene 21", "--scene takes an index 0 to 20"},
        {"--scene -1", "--scene takes an index 0 to 20"},
        {"--levels 1,5", "--levels takes levels 1 to 4"},
        {"--levels 1,", "--levels takes levels 1 to 4"},
        {"--leave nowhere", "--leave takes home or replay"},
        {"--lang ../../etc", "--lang takes a language code"},
        {"--size 100x100", "--size takes WxH"},
        {"--size 1280", "--size takes WxH"},
        {"--size 99999x720", "--size takes WxH"},
        {"--replay " + dir.string(), "is a folder, not a file"},
        {"--replay " + (dir / "sprinkle-no-such.replay").string(), "no such file"},
        {"--replay " + fifo.string(), "is not a regular file"},
        {"--replay /dev/zero", "is not a regular file"},
        {"--data-dir /dev/null", "--data-dir /dev/null is not a folder"},
        {"--data-dir " + fifo.string(), "is not a folder"},
        {"--frames", "--frames"},  // no value
        {"--bogus", "--bogus"},
        {"stray", "stray"},
    };
    for (const auto& c : cases) {
        auto p = parse(words(c.args));
        EXPECT_FALSE(p.options) << c.args;
        EXPECT_EQ(p.code, 2) << c.args;
        // Searching backwards from position 0 can match only at the very start, so this means
        // "begins with".
        EXPECT_EQ(p.message.rfind("sprinkle-lane: ", 0), 0u) << c.args << ": " << p.message;
        EXPECT_NE(p.message.find(c.says), std::string::npos) << c.args << ": " << p.message;
        EXPECT_NE(p.message.find("(see --help)"), std::string::npos) << c.args;
    }
    // The rows above need the pipe, so it goes only now. The checks in the loop are EXPECT, which
    // do not leave the test, so a failing row still reaches this line.
    std::filesystem::remove(fifo);
    // An empty folder name would quietly mean the real progress folder.
    auto p = parse({"--data-dir", ""});
    EXPECT_FALSE(p.options);
    EXPECT_EQ(p.code, 2);
    EXPECT_NE(p.message.find("--data-dir takes a folder, not an empty name"), std::string::npos) << p.message;
}

TEST(CommandLine, HelpAndVersionAnswerAndStop) {
    auto help = parse({"--help"});
    // Empty options mean "do not start the game", not "something went wrong"; the code tells the
    // two apart, 0 here and 2 for a bad value.
    EXPECT_FALSE(help.options);
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.message.find("--replay FILE"), std::string::npos) << help.message;
    EXPECT_EQ(parse({"-h"}).message, help.message);
    auto version = parse({"--version"});
    EXPECT_FALSE(version.options);
    EXPECT_EQ(version.code, 0);
    // regex_match must cover the whole message, so "sprinkle-lane 1.2.3" with its closing newline
    // passes and any extra text fails.
    EXPECT_TRUE(std::regex_match(version.message, std::regex("sprinkle-lane [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.message;
    EXPECT_EQ(parse({"-v"}).message, version.message);
    EXPECT_EQ(parse({"-v"}).code, 0);
}

TEST(CommandLine, ShortFormsMeanTheirLongOnes) {
    auto p = parse({"-f"});
    ASSERT_TRUE(p.options) << p.message;
    EXPECT_TRUE(p.options->fullscreen);
}

// The player's options come first; the testing ones follow under a heading of
// their own, and none of them is among the player's.
TEST(CommandLine, HelpListsThePlayersOptionsBeforeTheTestingOnes) {
    std::string help = parse({"--help"}).message;
    auto heading = help.find("\nTesting and development:\n");
    ASSERT_NE(heading, std::string::npos) << help;
    auto end = help.find("\n\n", heading + 1);  // then the footer
    // If no blank line follows the testing options, `end` is npos and the count is larger than
    // what remains, so the section simply runs to the end of the help.
    std::string player = help.substr(0, heading), testing = help.substr(heading, end - heading);
    for (const char* o : {"-h,--help", "-v,--version", "-f,--fullscreen", "--mute", "--size WxH", "--data-dir DIR", "--no-ads",
                          "--offline", "--quiet", "--verbose"}) {
        // Each option is looked up in both halves, so one that is missing and one that is listed
        // in the wrong place both fail.
        EXPECT_NE(player.find(o), std::string::npos) << o << " is not among the player's options:\n" << help;
        EXPECT_EQ(testing.find(o), std::string::npos) << o << " is among the testing options:\n" << help;
    }
    // The value names are part of the search: "--scene N" cannot be satisfied by the "--scene-file
    // FILE" line.
    for (const char* o : {"--headless", "--frames N", "--seconds S", "--autoplay", "--trace FILE", "--record FILE", "--replay FILE",
                          "--stats FILE", "--scene N", "--scene-file FILE", "--shot S=FILE", "--seed N", "--dt S", "--assets DIR",
                          "--ad-load-delay S", "--ad-fail-loads"}) {
        EXPECT_NE(testing.find(o), std::string::npos) << o << " is not under the testing heading:\n" << help;
        EXPECT_EQ(player.find(o), std::string::npos) << o << " is among the player's options:\n" << help;
    }
}

// Returns a set, so neither the order of the options nor how often a text repeats them affects the
// comparison.
std::set<std::string> optionsIn(const std::string& text) {
    std::set<std::string> found;
    // The character before the dashes must be neither a dash nor a word character, and a letter
    // must follow them. So "-f,--fullscreen" yields --fullscreen, while a table rule such as
    // "|---|" yields nothing. The second group leaves that leading character out.
    static const std::regex option("(^|[^-\\w])(--[a-z][a-z-]*[a-z])");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        found.insert((*it)[2].str());
    return found;
}

// The README's tables of options and --help list the same options.
TEST(CommandLine, TheReadmeTableAndHelpAgree) {
    std::ifstream in(std::filesystem::path(SPRINKLE_TEST_DIR) / ".." / "README.md");
    ASSERT_TRUE(in);
    std::string table, line;
    bool inTable = false;
    while (std::getline(in, line)) {
        // A header row switches collecting on and the first line without a leading bar switches it
        // off. A later table with the same header switches it on again, so several tables add up.
        if (line.rfind("| option |", 0) == 0) inTable = true;
        else if (inTable && line.rfind("|", 0) != 0) inTable = false;
        if (inTable) table += line + "\n";
    }
    ASSERT_FALSE(table.empty()) << "README.md has no table starting with \"| option |\"";
    std::string help = parse({"--help"}).message;
    // If the footer text is not found, the whole help is kept, and options named in the footer
    // would then count as listed.
    help = help.substr(0, help.find("\nSaved progress"));  // the option lines, not the footer
    auto readme = optionsIn(table), listed = optionsIn(help);
    // Checked in both directions, so that a failure names the option and the side that lacks it.
    for (auto& o : listed) EXPECT_TRUE(readme.count(o)) << o << " is in --help but not in README.md's table";
    for (auto& o : readme) EXPECT_TRUE(listed.count(o)) << o << " is in README.md's table but not in --help";
}

TEST(CommandLine, TheLoadingScreenAloneIsCalledOut) {
    auto warned = commandLineWarnings(*parse({"--scene", "1"}).options);
    // Must stop the test on a mismatch, since the next line reads the first warning.
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_NE(warned[0].find("no level was chosen"), std::string::npos) << warned[0];
    EXPECT_TRUE(commandLineWarnings(*parse({"--scene", "3"}).options).empty());
    EXPECT_TRUE(commandLineWarnings(*parse({}).options).empty());
}

// --seed fixes the run; a recording's seed replays it; headless runs are
// reproducible; a played game asks the system, so every launch differs.
TEST(RunSeed, ComesFromTheOptionTheRecordingOrTheSystem) {
    RunOptions o;
    // The flag is set by hand because these options do not come from the parser. With it set, 9
    // beats the recording's 5.
    o.seed = 9, o.seedGiven = true;
    EXPECT_EQ(runSeed(o, 5u), 9u);
    RunOptions played;
    // Without the flag, the default seed of 1 in the options must not hide the recording's 5.
    EXPECT_EQ(runSeed(played, 5u), 5u);
    RunOptions headless;
    headless.headless = true;
    EXPECT_EQ(runSeed(headless, std::nullopt), 1u);
    RunOptions oldReplay;
    oldReplay.replay = "old.replay";  // recorded before recordings named their seed
    EXPECT_EQ(runSeed(oldReplay, std::nullopt), 1u);
    std::set<unsigned> launches;
    for (int i = 0; i < 4; ++i) launches.insert(runSeed(played, std::nullopt));
    // A set drops duplicates, so four entries mean that all four launches got different seeds.
    EXPECT_EQ(launches.size(), 4u);
    // The typed seed equals the default here, so the number alone cannot show that it was given;
    // only the flag can.
    EXPECT_EQ(parse({"--headless", "--seed", "1"}).options->seedGiven, true);
    EXPECT_EQ(parse({"--headless"}).options->seedGiven, false);
}

}  // namespace
}  // namespace sprinkle
