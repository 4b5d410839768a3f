/*
 * Turns replay text into timed input records and back. loadReplay reads a regular file up to a
 * size limit and hands the text to parseReplay, which goes line by line, cuts comments, splits the
 * words and matches them against a seed line or an event. The first mistake ends the parse with
 * the file name and line number in `error`, so a caller has to look at that before using the
 * events. formatRecord writes one record in the same grammar.
 */
#include "data/replay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/number_text.h"

namespace sprinkle {

namespace {

// Shortest of "%.4f" with trailing zeros dropped: 0.5, 2, -1.25.
std::string number(double v, int decimals = 4) {
    // Sized to the value: a time of 1e300 is read, so it has to print whole.
    std::string s(std::size_t(std::snprintf(nullptr, 0, "%.*f", decimals, v)), '\0');
    // The size given counts the ending zero, which lands on the string's own terminator.
    std::snprintf(s.data(), s.size() + 1, "%.*f", decimals, v);
    // Zeros are dropped only when there is a decimal point, so 100 printed without decimals stays
    // 100. 2.5000 becomes 2.5; 2.0000 loses its zeros and then the bare point, leaving 2.
    if (auto dot = s.find('.'); dot != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // Small negative values get here: -0.00001 prints as -0.0000 and is trimmed to -0.
    if (s == "-0") s = "0";
    return s;
}

template <class T>
bool parseNumber(std::string_view word, T& out) {
    T v{};
    auto [end, ec] = fromChars(word.data(), word.data() + word.size(), v);
    // The whole word has to be used up, so 1.5s is refused rather than read as 1.5. Infinities and
    // NaN are refused too; a NaN time would slip through the range and order tests in parseReplay,
    // as its comparisons are all false. `out` is left alone on failure.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The words are views into the line and last only as long as its text. Counting \r as a space lets
// files with Windows line ends through.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (i < line.size()) {
        while (i < line.size() && space(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !space(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string quoted(std::string_view w) { return "'" + std::string(w) + "'"; }

}  // namespace

// The back names are tested apart, so they pass even where keyNamed gives no Key for them.
bool isReplayKey(std::string_view name) { return isBackKey(name) || keyNamed(name) != Key::None; }

bool isBackKey(std::string_view name) { return name == "back" || name == "pad-b"; }

ReplayParse parseReplay(std::string_view text, std::string_view fileName) {
    ReplayParse result;
    int lineNo = 0;
    int previousLine = 0;
    double previousT = 0;
    size_t pos = 0;
    // Runs up to and including text.size(): a text ending in a newline gives one more, empty line,
    // which is skipped. Without a final newline eol is the size, pos goes one past it and the loop
    // ends.
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;

        // The cut comes before the words are split, so a remark may follow an event on its line,
        // and no key name can contain "#".
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto words = splitWords(line);
        if (words.empty()) continue;

        auto fail = [&](const std::string& what) {
            // What is returned is a copy of `result` as it stands, with the events read before the
            // mistake still in it.
            result.error = std::string(fileName) + ":" + std::to_string(lineNo) + ": " + what;
            return result;
        };

        if (words[0] == "seed") {
            unsigned long long n = 0;
            // Read into a wider type first, so 4294967296 parses and is then turned down by the
            // range test instead of being cut to 0 by the cast below.
            if (words.size() < 2 || !parseNumber(words[1], n) || n > 0xFFFFFFFFull)
                return fail("expected a whole number from 0 to 4294967295 after 'seed'");
            if (words.size() > 2) return fail("unexpected " + quoted(words[2]) + " after the seed");
            if (result.seed) return fail("a second 'seed' line");
            result.seed = unsigned(n);
            continue;
        }

        InputRecord r;
        if (!parseNumber(words[0], r.t)) return fail("expected a time in seconds, got " + quoted(words[0]));
        if (r.t < 0) return fail("time " + quoted(words[0]) + " is negative");
        // The run's clock cannot count further (and a headless replay would never end).
        if (r.t > kLongestReplay) return fail("time " + quoted(words[0]) + " is beyond a day (86400 seconds)");
        // Equal times are allowed, so several events can share one moment and keep the order of
        // their lines. previousLine is 0 until the first event, which has nothing to be compared
        // with.
        if (previousLine != 0 && r.t < previousT)
            return fail("time " + quoted(words[0]) + " is earlier than " + number(previousT) +
                        " on line " + std::to_string(previousLine) + "; times must not go backwards");
        if (words.size() < 2) return fail("missing event after the time");

        std::string_view verb = words[1];
        // Counts the words taken so far. Each branch moves it past what it reads, and the test
        // after the branches refuses anything left: "0.5 down 10 20 px" has five words and takes
        // it from 2 to 5, so a sixth word would be an error.
        size_t used = 2;
        if (verb == "down" || verb == "move" || verb == "up") {
            r.kind = verb == "down" ? InputRecord::Kind::Down
                     : verb == "move" ? InputRecord::Kind::Move
                                      : InputRecord::Kind::Up;
            const char* axis[] = {"X", "Y"};
            float* out[] = {&r.x, &r.y};
            for (int i = 0; i < 2; ++i) {
                if (words.size() <= used)
                    return fail("missing " + std::string(axis[i]) + " after " + quoted(verb));
                if (!parseNumber(words[used], *out[i]))
                    return fail("expected a number for " + std::string(axis[i]) + ", got " +
                                quoted(words[used]));
                ++used;
            }
            if (words.size() > used && words[used] == "px") {
                r.pixels = true;
                ++used;
            }
        } else if (verb == "key") {
            if (words.size() <= used) return fail("missing 'down' or 'up' after 'key'");
            std::string_view dir = words[used];
            if (dir == "down")
                r.kind = InputRecord::Kind::KeyDown;
            else if (dir == "up")
                r.kind = InputRecord::Kind::KeyUp;
            else
                return fail("expected 'down' or 'up' after 'key', got " + quoted(dir));
            ++used;
            if (words.size() <= used) return fail("missing key name after " + quoted(dir));
            if (!isReplayKey(words[used])) return fail("unknown key " + quoted(words[used]));
            r.key = std::string(words[used]);
            ++used;
        } else {
            return fail("unknown event " + quoted(verb));
        }
        if (words.size() > used) return fail("unexpected " + quoted(words[used]) + " after the event");

        previousT = r.t;
        previousLine = lineNo;
        result.events.push_back(std::move(r));
    }
    return result;
}

ReplayParse loadReplay(const std::filesystem::path& file) {
    auto refuse = [&](const std::string& what) {
        ReplayParse r;
        r.error = file.string() + ": " + what;
        return r;
    };
    // Not blocking: a FIFO or a device is refused below instead of waiting in open.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse("cannot open the replay file");
    struct stat st {};
    // Asked of the open descriptor, so the answer holds for the very file that is read. If fstat
    // fails, st is still all zero and the general message is given.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(S_ISDIR(st.st_mode) ? "a folder, not a replay file" : "not a regular file, so not a replay file");
    }
    // Read in pieces up to the limit: a file growing while read is refused, not swallowed.
    std::string text;
    char piece[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return refuse("cannot read the replay file");
        }
        if (n == 0) break;
        text.append(piece, std::size_t(n));
        // Tested after each piece, so the text never passes the limit by more than one piece of
        // 65536 bytes. A file of exactly the limit is accepted.
        if (text.size() > kMaxReplayBytes) {
            ::close(fd);
            return refuse("over " + std::to_string(kMaxReplayBytes >> 20) + " MB, too big for a replay file");
        }
    }
    ::close(fd);
    return parseReplay(text, file.string());
}

// Gives a line parseReplay can read: a press in pixels at half a second comes out as "0.5 down 10
// -1.25 px", a key let go as "1.5 key up back".
std::string formatRecord(const InputRecord& r) {
    std::string s = number(r.t) + " ";
    switch (r.kind) {
    case InputRecord::Kind::Down: s += "down"; break;
    case InputRecord::Kind::Move: s += "move"; break;
    case InputRecord::Kind::Up: s += "up"; break;
    // Key events return from inside the switch because they carry no position; the pointer kinds
    // go on to have theirs added.
    case InputRecord::Kind::KeyDown: return s + "key down " + r.key;
    case InputRecord::Kind::KeyUp: return s + "key up " + r.key;
    }
    // Positions to a millionth of a unit, so a replayed drag takes exactly the same path.
    s += ' ';
    s += number(r.x, 6);
    s += ' ';
    s += number(r.y, 6);
    if (r.pixels) s += " px";
    return s;
}

}  // namespace sprinkle
