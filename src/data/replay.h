#pragma once
// Recorded pointer and key input as hand-writable text, one event per line:
//   0.50 down 2.1 -1.0
//   2.00 down 640 360 px     # window pixels instead of world units
//   3.0 key down back
//   4.0 key down space
// The time is game seconds; the event is applied on the first frame at or after it
// (within half a frame: frame n is at n x dt).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace sprinkle {

struct InputRecord {
    enum class Kind { Down, Move, Up, KeyDown, KeyUp };
    double t = 0;
    Kind kind = Kind::Down;
    float x = 0, y = 0;   // pointer events only
    bool pixels = false;  // x, y are window pixels rather than world units
    std::string key;      // key events only: "back", "space", "left", "pad-a"...

    bool operator==(const InputRecord&) const = default;
};

struct ReplayParse {
    std::vector<InputRecord> events;  // on error: the events before the bad line
    std::string error;                // "<file>:<line>: <what>"; empty when fine
    std::optional<unsigned> seed;     // a recording's `seed N` line: the run's random numbers
};

ReplayParse parseReplay(std::string_view text, std::string_view fileName);
// Reads and parses a file; a file that cannot be read, one that is not a
// regular file (a FIFO, a device) or one over kMaxReplayBytes is reported in `error` too.
ReplayParse loadReplay(const std::filesystem::path& file);
inline constexpr std::size_t kMaxReplayBytes = 16u << 20;  // hours of recorded dragging
inline constexpr double kLongestReplay = 24 * 60 * 60;     // seconds: the longest run there is

// One line, no newline. Times get at most 4 decimals and positions 6, so
// parse(format(r)) == r holds for any record within those (what recording writes).
std::string formatRecord(const InputRecord& record);

// The key names the format knows: the back key ("back", or a controller's
// "pad-b") and the play keys of platform/input.h.
bool isReplayKey(std::string_view name);
bool isBackKey(std::string_view name);

}  // namespace sprinkle
