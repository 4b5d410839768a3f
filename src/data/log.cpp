#include "data/log.h"

#include <cmath>
#include <iostream>

#include <nlohmann/json.hpp>

namespace sprinkle {

namespace {
long gFaults = 0;
bool gQuiet = false;
bool gVerbose = false;
FILE* gLogFile = nullptr;
// A demo left looping for days must not fill the disk.
constexpr long kLogFileLimit = 8L << 20;
long gLogBytes = 0;

void toFile(std::string_view prefix, std::string_view text) {
    if (!gLogFile || gLogBytes > kLogFileLimit) return;
    gLogBytes += long(prefix.size() + text.size() + 1);
    if (gLogBytes > kLogFileLimit) {
        std::fputs("[sprinkle] the log is full; later lines are left out\n", gLogFile);
        std::fflush(gLogFile);
        return;
    }
    std::fwrite(prefix.data(), 1, prefix.size(), gLogFile);
    std::fwrite(text.data(), 1, text.size(), gLogFile);
    std::fputc('\n', gLogFile);
    std::fflush(gLogFile);
}
}  // namespace

bool openLogFile(const std::string& path) {
    closeLogFile();
    gLogFile = std::fopen(path.c_str(), "w");
    gLogBytes = 0;
    return gLogFile != nullptr;
}

void closeLogFile() {
    if (gLogFile) std::fclose(gLogFile);
    gLogFile = nullptr;
}

Trace& Trace::get() {
    static Trace t;
    return t;
}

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
    if (gVerbose && !gQuiet) std::cout << text << '\n' << std::flush;
    toFile("", text);
    Trace::get().event("log", {{"text", std::string(text)}});
}

void fault(std::string_view text) {
    ++gFaults;
    std::cerr << "[asset fault] " << text << '\n' << std::flush;
    toFile("[asset fault] ", text);
    Trace::get().event("fault", {{"text", std::string(text)}});
}

void engineError(std::string_view text) {
    ++gFaults;
    std::cerr << "[error] " << text << '\n' << std::flush;
    toFile("[error] ", text);
    Trace::get().event("fault", {{"text", std::string(text)}});
}

void note(std::string_view text) {
    if (gVerbose && !gQuiet) std::cerr << "[sprinkle] " << text << '\n' << std::flush;
    toFile("[sprinkle] ", text);
}

void notice(std::string_view text) {
    if (!gQuiet) std::cerr << "sprinkle-lane: " << text << '\n' << std::flush;
    toFile("[sprinkle] ", text);
}

long faultCount() { return gFaults; }
void setLogQuiet(bool quiet) { gQuiet = quiet; }
void setLogVerbose(bool verbose) { gVerbose = verbose; }

}  // namespace sprinkle
