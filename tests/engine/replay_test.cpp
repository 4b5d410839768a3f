/*
 * Checks the text form of recorded input in both directions: parseReplay turns lines into
 * InputRecords, an optional seed and an error string, formatRecord turns one record back into a
 * line, and loadReplay does the parsing for a file on disk. Expected records are built by two
 * small helpers and compared with ==. Error texts are compared in full, so their wording is part
 * of what is fixed here. Only the last test touches the disk; the others pass strings straight to
 * the parser.
 */
#include "data/replay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace sprinkle {
namespace {

using Kind = InputRecord::Kind;

// Coordinates are world units unless px is set, which stands for the word "px" at the end of a
// line.
InputRecord pointer(double t, Kind k, float x, float y, bool px = false) {
    InputRecord r;
    r.t = t;
    r.kind = k;
    r.x = x;
    r.y = y;
    r.pixels = px;
    return r;
}

// The coordinates and the pixels flag keep their defaults, as a key line gives no value for them.
InputRecord key(double t, Kind k, const char* name) {
    InputRecord r;
    r.t = t;
    r.kind = k;
    r.key = name;
    return r;
}

TEST(Replay, ParsesTheExampleFile) {
    const char* text =
        "# comment lines and trailing comments start with '#'\n"
        "0.50 down 2.1 -1.0\n"
        "0.55 move 2.3 -0.8\n"
        "\n"
        "1.20 up 2.3 -0.8\n"
        "2.00 down 640 360 px      # window pixels instead of world units\n"
        "   \t\n"
        "3.0 key down back\n"
        "3.1 key up back";  // no newline at the end
    ReplayParse p = parseReplay(text, "drag.replay");
    ASSERT_EQ(p.error, "");
    // Nine lines give six events: the comment, the empty line and the one of spaces and tabs add
    // none, and the last event counts although no newline ends it.
    std::vector<InputRecord> want = {
        pointer(0.5, Kind::Down, 2.1f, -1.0f),  pointer(0.55, Kind::Move, 2.3f, -0.8f),
        pointer(1.2, Kind::Up, 2.3f, -0.8f),    pointer(2.0, Kind::Down, 640, 360, true),
        key(3.0, Kind::KeyDown, "back"),        key(3.1, Kind::KeyUp, "back"),
    };
    EXPECT_EQ(p.events, want);
}

TEST(Replay, AcceptsLooseButMeaningfulLines) {
    struct Case {
        const char* line;
        InputRecord want;
    };
    // Tabs separate words as well as spaces do, a '#' ends the word it touches, and a trailing
    // carriage return is dropped. Numbers may leave out the leading zero or carry an exponent, so
    // "1e1 -.25" reads as 10 and -0.25. In "key down down" the first "down" is the action and the
    // second the key's name.
    const std::vector<Case> cases = {
        {"0 down 0 0", pointer(0, Kind::Down, 0, 0)},
        {"\t1.5\tmove\t-3\t4.25\t", pointer(1.5, Kind::Move, -3, 4.25f)},
        {"2 up 1 2 px#no space before the comment", pointer(2, Kind::Up, 1, 2, true)},
        {"3 up 1 2\r", pointer(3, Kind::Up, 1, 2)},  // file saved with CRLF
        {".5 down 1e1 -.25", pointer(0.5, Kind::Down, 10, -0.25f)},
        {"7 key up back # done", key(7, Kind::KeyUp, "back")},
        // The keys that play without a pointer, and a controller's buttons.
        {"8 key down space", key(8, Kind::KeyDown, "space")},
        {"8 key up return", key(8, Kind::KeyUp, "return")},
        {"9 key down left", key(9, Kind::KeyDown, "left")},
        {"9 key down right", key(9, Kind::KeyDown, "right")},
        {"9 key down up", key(9, Kind::KeyDown, "up")},
        {"9 key down down", key(9, Kind::KeyDown, "down")},
        {"10 key down pad-a", key(10, Kind::KeyDown, "pad-a")},
        {"10 key down pad-b", key(10, Kind::KeyDown, "pad-b")},
        {"10 key up pad-start", key(10, Kind::KeyUp, "pad-start")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ReplayParse p = parseReplay(c.line, "f");
        // Both checks are fatal, so events[0] is never read from an empty list.
        ASSERT_EQ(p.error, "");
        ASSERT_EQ(p.events.size(), 1u);
        EXPECT_EQ(p.events[0], c.want);
    }
}

TEST(Replay, ReportsBadLinesWithFileLineAndTheOffendingWord) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Event and key names are case-sensitive, so 'Down' and 'Space' are unknown. 'nan' has to be
    // refused as a word, since every ordered comparison with it is false and it would slip past
    // the checks for negative, late and backward times. A seed must fit 32 bits: 4294967296 is one
    // too many and is an error, not a wrap to 0. A second seed line is refused even when it
    // repeats the same number.
    const std::vector<Case> cases = {
        {"abc down 1 2", "t.replay:1: expected a time in seconds, got 'abc'"},
        {"1.0.0 down 1 2", "t.replay:1: expected a time in seconds, got '1.0.0'"},
        {"nan down 1 2", "t.replay:1: expected a time in seconds, got 'nan'"},
        {"-1 down 1 2", "t.replay:1: time '-1' is negative"},
        {"1e308 down 1 1", "t.replay:1: time '1e308' is beyond a day (86400 seconds)"},
        {"86400.001 up 1 1", "t.replay:1: time '86400.001' is beyond a day (86400 seconds)"},
        {"1", "t.replay:1: missing event after the time"},
        {"1 # only a time", "t.replay:1: missing event after the time"},
        {"1 jump 1 2", "t.replay:1: unknown event 'jump'"},
        {"1 Down 1 2", "t.replay:1: unknown event 'Down'"},
        {"1 down", "t.replay:1: missing X after 'down'"},
        {"1 move 2", "t.replay:1: missing Y after 'move'"},
        {"1 up x 2", "t.replay:1: expected a number for X, got 'x'"},
        {"1 up 2 3,5", "t.replay:1: expected a number for Y, got '3,5'"},
        {"1 down 1 2 3", "t.replay:1: unexpected '3' after the event"},
        {"1 down 1 2 px px", "t.replay:1: unexpected 'px' after the event"},
        {"1 down 1 2 pixels", "t.replay:1: unexpected 'pixels' after the event"},
        {"1 key", "t.replay:1: missing 'down' or 'up' after 'key'"},
        {"1 key press back", "t.replay:1: expected 'down' or 'up' after 'key', got 'press'"},
        {"1 key down", "t.replay:1: missing key name after 'down'"},
        {"1 key up enter", "t.replay:1: unknown key 'enter'"},
        {"1 key down Space", "t.replay:1: unknown key 'Space'"},
        {"1 key down pad-z", "t.replay:1: unknown key 'pad-z'"},
        {"1 key down back now", "t.replay:1: unexpected 'now' after the event"},
        // The line number counts blank and comment lines; the earlier line is named too.
        {"# start\n2.0 down 1 1\n\n1.5 up 1 1\n",
         "t.replay:4: time '1.5' is earlier than 2 on line 2; times must not go backwards"},
        {"1 down 1 1\n1 move 2 2\n1 oops", "t.replay:3: unknown event 'oops'"},
        {"seed", "t.replay:1: expected a whole number from 0 to 4294967295 after 'seed'"},
        {"seed -1", "t.replay:1: expected a whole number from 0 to 4294967295 after 'seed'"},
        {"seed 4294967296", "t.replay:1: expected a whole number from 0 to 4294967295 after 'seed'"},
        {"seed 1.5", "t.replay:1: expected a whole number from 0 to 4294967295 after 'seed'"},
        {"seed 7 8", "t.replay:1: unexpected '8' after the seed"},
        {"seed 7\n1 down 1 1\nseed 7", "t.replay:3: a second 'seed' line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseReplay(c.text, "t.replay").error, c.error);
    }
}

// A recording names the seed of its run; a hand-written file need not.
TEST(Replay, ASeedLineGivesTheRunsSeedAndIsNoEvent) {
    auto r = parseReplay("# recorded\nseed 4294967295\n0.5 down 1 2\n", "t.replay");
    ASSERT_EQ(r.error, "");
    // This is the largest seed accepted; the unsigned suffix keeps the comparison between unsigned
    // values.
    EXPECT_EQ(r.seed, 4294967295u);
    EXPECT_EQ(r.events, std::vector<InputRecord>{pointer(0.5, Kind::Down, 1, 2)});
    // The seed is an optional, so a file without one can be told from a file that says "seed 0".
    EXPECT_FALSE(parseReplay("0.5 down 1 2\n", "t.replay").seed.has_value());
}

TEST(Replay, KeepsTheEventsBeforeABadLine) {
    // Parsing stops at the first bad line: the valid "4 up" after it is not read, which leaves two
    // events. A caller therefore gets events and an error together and must look at the error to
    // know that the list is cut short.
    ReplayParse p = parseReplay("1 down 0 0\n2 move 1 1\n3 fly\n4 up 1 1\n", "f");
    EXPECT_EQ(p.error, "f:3: unknown event 'fly'");
    EXPECT_EQ(p.events.size(), 2u);
}

TEST(Replay, EqualTimesAreFine) {
    // Times may stand still but not go back, so a press and its release can share one instant and
    // both are kept.
    ReplayParse p = parseReplay("1 down 0 0\n1 up 0 0\n", "f");
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.events.size(), 2u);
}

TEST(Replay, EmptyTextHasNoEvents) {
    // A text without events is a valid replay, not an error.
    for (const char* text : {"", "\n\n", "# nothing yet\n"}) {
        ReplayParse p = parseReplay(text, "f");
        EXPECT_EQ(p.error, "");
        EXPECT_TRUE(p.events.empty());
    }
}

TEST(Replay, FormatReadsBackToTheSameRecord) {
    // Times here have at most four decimals, because formatRecord rounds to four and a finer time
    // would not read back equal. The -0.0f case may lose its sign on the way, since == holds
    // between -0 and 0. 86400 is the last time the parser accepts, and 3e38 lies near the top of
    // the float range: written without an exponent it takes 39 digits, which a short buffer would
    // cut.
    const std::vector<InputRecord> records = {
        pointer(0.5, Kind::Down, 2.1f, -1.0f),
        pointer(0.0001, Kind::Move, -0.0001f, 1234.5678f),
        pointer(12.75, Kind::Up, 0, 0),
        pointer(3, Kind::Down, 640, 360, true),
        pointer(3, Kind::Move, -0.0f, 7.1f, true),
        pointer(36000.125, Kind::Up, 1e6f, -2.5f),
        pointer(86400, Kind::Down, 3e38f, -3e38f),  // far wider than any usual line
        key(3.0, Kind::KeyDown, "back"),
        key(3.1, Kind::KeyUp, "back"),
    };
    for (const InputRecord& r : records) {
        std::string line = formatRecord(r);
        SCOPED_TRACE(line);
        // The line comes without its newline, so code that writes several records has to add one
        // after each.
        EXPECT_EQ(line.find('\n'), std::string::npos);
        ReplayParse p = parseReplay(line, "f");
        ASSERT_EQ(p.error, "");
        ASSERT_EQ(p.events.size(), 1u);
        EXPECT_EQ(p.events[0], r);
    }
}

TEST(Replay, FormatIsShortAndReadable) {
    struct Case {
        InputRecord r;
        const char* line;
    };
    // Times are rounded to four decimals and coordinates to six, and trailing zeros are dropped:
    // 1.23456 becomes 1.2346 and 0.123456789 becomes 0.123457. A small negative that rounds to
    // nothing is written as 0, not -0.
    const std::vector<Case> cases = {
        {pointer(0.5, Kind::Down, 2.1f, -1.0f), "0.5 down 2.1 -1"},
        {pointer(2, Kind::Move, 640, 360, true), "2 move 640 360 px"},
        {pointer(1.23456, Kind::Up, 0.0000004f, -0.0000004f), "1.2346 up 0 0"},
        {pointer(1, Kind::Move, 0.123456789f, -2.5f), "1 move 0.123457 -2.5"},
        {key(3, Kind::KeyDown, "back"), "3 key down back"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatRecord(c.r), c.line);
}

TEST(Replay, LoadReplayReadsAFileAndNamesItInErrors) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "sprinkle-replay-XXXXXX").string();
    // mkdtemp replaces the six X's in the string itself, so it needs a writable buffer, and dir
    // can be taken from tmpl only after the call.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    std::filesystem::path dir = tmpl;
    std::filesystem::path file = dir / "drag.replay";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before loadReplay opens it.
    std::ofstream(file) << "0.5 down 1 1\n0.6 hop\n";

    ReplayParse p = loadReplay(file);
    EXPECT_EQ(p.error, file.string() + ":2: unknown event 'hop'");
    EXPECT_EQ(p.events.size(), 1u);

    // A file that cannot be opened is named without a line number, as no line was reached.
    EXPECT_EQ(loadReplay(dir / "missing.replay").error,
              (dir / "missing.replay").string() + ": cannot open the replay file");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sprinkle
