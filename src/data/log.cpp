/*
 * Sends messages to the terminal, to a log file of limited size and to a trace of JSON events. The
 * functions at the end choose the places and the prefix; toFile writes the log file and
 * Trace::event the trace. The sink and the Trace both come from the active Services, so a call
 * reaches the state of the run active on its thread and needs no handle. Both files are flushed
 * after each line, so a crash loses little.
 */
#include "data/log.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "base/services.h"
#include "data/data_folder.h"

namespace sprinkle {

namespace {
// The log of one run: where its lines go and how many faults it has seen.
struct LogSink {
    long faults = 0;
    bool quiet = false;
    bool verbose = false;
    FILE* file = nullptr;
    long bytes = 0;
    LogSink() = default;
    // A copy would close the same file a second time in its destructor.
    LogSink(const LogSink&) = delete;
    ~LogSink() {
        if (file) std::fclose(file);
    }
};
LogSink& sink() { return Services::active().get<LogSink>(); }

// A demo left looping for days must not fill the disk.
constexpr long kLogFileLimit = 8L << 20;

void toFile(std::string_view prefix, std::string_view text) {
    LogSink& s = sink();
    if (!s.file || s.bytes > kLogFileLimit) return;
    // Counted before writing, so the line that would cross the limit is dropped and the closing
    // remark takes its place. `bytes` then stays above the limit and the test at the top turns
    // later lines away, so the remark appears once per file.
    s.bytes += long(prefix.size() + text.size() + 1);
    if (s.bytes > kLogFileLimit) {
        std::fputs("[sprinkle] the log is full; later lines are left out\n", s.file);
        std::fflush(s.file);
        return;
    }
    std::fwrite(prefix.data(), 1, prefix.size(), s.file);
    std::fwrite(text.data(), 1, text.size(), s.file);
    std::fputc('\n', s.file);
    std::fflush(s.file);
}
}  // namespace

bool openLogFile(const std::string& path) {
    closeLogFile();
    LogSink& s = sink();
    s.bytes = 0;
    int fd = openOwnFileForWriting(path);
    if (fd < 0) return false;
    s.file = ::fdopen(fd, "w");
    // fdopen takes the descriptor over only when it succeeds; otherwise it is still ours to close.
    if (!s.file) ::close(fd);
    return s.file != nullptr;
}

void closeLogFile() {
    LogSink& s = sink();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

Trace& Trace::get() { return Services::active().get<Trace>(); }

Trace::~Trace() { close(); }

bool Trace::openFile(const std::string& path) {
    close();
    writeError_.clear();
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void Trace::captureInMemory(bool on) { capture_ = on; }

// writeError_ outlives the file and is cleared only by openFile, so a second close still tells of
// the failure.
bool Trace::close() {
    if (file_ && std::fclose(file_) != 0 && writeError_.empty()) writeError_ = std::strerror(errno);
    file_ = nullptr;
    return writeError_.empty();
}

void Trace::event(std::string_view type, const nlohmann::json& fields) {
    if (!file_ && !capture_ && !listener) return;
    // The ordered kind keeps t, frame and type in front. `fields` has to be an object, since key()
    // throws for an array.
    nlohmann::ordered_json j;
    // Four decimals: 1.23456 is written as 1.2346.
    j["t"] = std::round(t_ * 10000.0) / 10000.0;
    j["frame"] = frame_;
    j["type"] = type;
    for (auto it = fields.begin(); it != fields.end(); ++it) j[it.key()] = it.value();
    if (file_ || capture_) {
        // Text that is not valid UTF-8 would make dump throw by default; with `replace` the bad
        // bytes become U+FFFD and the event is kept.
        std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (file_) {
            line += '\n';
            // A trace cut short must not pass for a whole one: the first failure is kept.
            bool ok = std::fputs(line.c_str(), file_) >= 0 && std::fflush(file_) == 0;
            if (!ok && writeError_.empty()) writeError_ = std::strerror(errno);
            line.pop_back();
        }
        if (capture_) memory_.push_back(std::move(line));
    }
    // Comes last, so with capture on a listener that reads lines() already finds this event there.
    if (listener) listener(nlohmann::json(j));
}

void logLine(std::string_view text) {
    if (sink().verbose && !sink().quiet) std::cout << text << '\n' << std::flush;
    toFile("", text);
    Trace::get().event("log", {{"text", std::string(text)}});
}

void fault(std::string_view text) {
    ++sink().faults;
    std::cerr << "[asset fault] " << text << '\n' << std::flush;
    toFile("[asset fault] ", text);
    Trace::get().event("fault", {{"text", std::string(text)}});
}

void engineError(std::string_view text) {
    ++sink().faults;
    std::cerr << "[error] " << text << '\n' << std::flush;
    toFile("[error] ", text);
    Trace::get().event("fault", {{"text", std::string(text)}});
}

void note(std::string_view text) {
    if (sink().verbose && !sink().quiet) std::cerr << "[sprinkle] " << text << '\n' << std::flush;
    toFile("[sprinkle] ", text);
}

void notice(std::string_view text) {
    if (!sink().quiet) std::cerr << "sprinkle-lane: " << text << '\n' << std::flush;
    toFile("[sprinkle] ", text);
}

long faultCount() { return sink().faults; }
void setLogQuiet(bool quiet) { sink().quiet = quiet; }
void setLogVerbose(bool verbose) { sink().verbose = verbose; }

}  // namespace sprinkle
