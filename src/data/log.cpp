#include "data/log.h"

#include <cmath>
#include <iostream>

#include <nlohmann/json.hpp>

namespace sprinkle {

namespace {
long gFaults = 0;
bool gQuiet = false;
}  // namespace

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
    if (!gQuiet) std::cout << text << '\n' << std::flush;
    Trace::get().event("log", {{"text", std::string(text)}});
}

void fault(std::string_view text) {
    ++gFaults;
    std::cerr << "[asset fault] " << text << '\n' << std::flush;
    Trace::get().event("fault", {{"text", std::string(text)}});
}

void engineError(std::string_view text) {
    ++gFaults;
    std::cerr << "[error] " << text << '\n' << std::flush;
    Trace::get().event("fault", {{"text", std::string(text)}});
}

void note(std::string_view text) {
    if (!gQuiet) std::cerr << "[sprinkle] " << text << '\n' << std::flush;
}

long faultCount() { return gFaults; }
void setLogQuiet(bool quiet) { gQuiet = quiet; }

}  // namespace sprinkle
