#include "data/log.h"

#include <cmath>
#include <iostream>

#include <nlohmann/json.hpp>

#include "base/services.h"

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
    s.file = std::fopen(path.c_str(), "w");
    s.bytes = 0;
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
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void Trace::captureInMemory(bool on) { capture_ = on; }

void Trace::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void Trace::event(std::string_view type, const nlohmann::json& fields) {
    if (!file_ && !capture_ && !listener) return;
    nlohmann::ordered_json j;
    j["t"] = std::round(t_ * 10000.0) / 10000.0;
    j["frame"] = frame_;
    j["type"] = type;
    for (auto it = fields.begin(); it != fields.end(); ++it) j[it.key()] = it.value();
    if (file_ || capture_) {
        std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (file_) {
            std::fputs(line.c_str(), file_);
            std::fputc('\n', file_);
            std::fflush(file_);
        }
        if (capture_) memory_.push_back(std::move(line));
    }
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
