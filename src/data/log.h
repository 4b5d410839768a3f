#pragma once
// The debug log and the trace. The log carries the game's own progress lines to
// the character; the trace is one JSON object per line for every observable event.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sprinkle {

// One per run (see base/services.h): get() is the trace of the run active on this thread.
class Trace {
public:
    static Trace& get();
    Trace() = default;
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;
    ~Trace();

    // Where the trace goes; a file (--trace), memory (tests) or nowhere.
    bool openFile(const std::string& path);
    void captureInMemory(bool on);
    // False when a line could not be written to the file (a full disk): `writeError` says why.
    bool close();
    const std::string& writeError() const { return writeError_; }
    const std::vector<std::string>& lines() const { return memory_; }
    void clear() { memory_.clear(); }

    // Game clock, set by the World each frame.
    void setClock(double t, long frame) { t_ = t; frame_ = frame; }

    // Writes {"t":..,"frame":..,"type":type, ...fields}.
    void event(std::string_view type, const nlohmann::json& fields);
    bool active() const { return file_ != nullptr || capture_ || listener; }
    // Lets tests and the autoplay player see events as they happen.
    std::function<void(const nlohmann::json&)> listener;

private:
    FILE* file_ = nullptr;
    std::string writeError_;
    bool capture_ = false;
    std::vector<std::string> memory_;
    double t_ = 0;
    long frame_ = 0;
};

// Where the log's lines go (each run has its own). Every line goes to the debug log file when one is
// open; progress lines also go to the trace. On the terminal: errors and faults
// on stderr always, a few notices for the user unless quiet, and with verbose
// the progress lines on stdout and the notes on stderr too.
// Truncates; never through a link or into anything but the log's own regular file.
// False (errno set) if it cannot be written.
bool openLogFile(const std::string& path);
void closeLogFile();

// Progress lines of the game, exactly as given.
void logLine(std::string_view text);
// Asset faults and engine errors, clearly marked in the log and traced as "fault".
void fault(std::string_view text);
// Problems of the machine rather than the assets (a damaged save file, a full
// disk): marked as errors in the log, traced as "fault" too.
void engineError(std::string_view text);
// Engine notes that are neither (start-up, file paths): the log only.
void note(std::string_view text);
// One line the user should see on the terminal (the game runs silent): stderr
// unless quiet, and the log.
void notice(std::string_view text);

// Counts faults since the run started; tests fail on any.
long faultCount();
void setLogQuiet(bool quiet);      // nothing but errors and faults on the terminal
void setLogVerbose(bool verbose);  // progress lines on stdout, notes on stderr

}  // namespace sprinkle
