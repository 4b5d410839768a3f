#include "data/log.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "data/data_folder.h"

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
    gLogBytes = 0;
    int fd = openOwnFileForWriting(path);
    if (fd < 0) return false;
    gLogFile = ::fdopen(fd, "w");
    if (!gLogFile) ::close(fd);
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
    writeError_.clear();
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void Trace::captureInMemory(bool on) { capture_ = on; }

bool Trace::close() {
    if (file_ && std::fclose(file_) != 0 && writeError_.empty()) writeError_ = std::strerror(errno);
    file_ = nullptr;
    return writeError_.empty();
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
            line += '\n';
            // A trace cut short must not pass for a whole one: the first failure is kept.
            bool ok = std::fputs(line.c_str(), file_) >= 0 && std::fflush(file_) == 0;
            if (!ok && writeError_.empty()) writeError_ = std::strerror(errno);
            line.pop_back();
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
