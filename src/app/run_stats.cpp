/*
 * Collects the timing, CPU and memory figures of a run and writes them as one JSON object. Each
 * presented() call credits a frame to its scene, settles the switches waiting for a picture and
 * updates that scene's worst frame. ended() must come before json() or write(), or the last
 * scene's time is missing and the overall CPU figure is null. A negative time means not measured
 * yet.
 */
#include "app/run_stats.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace sprinkle {

namespace {
double round1(double v) { return std::round(v * 10) / 10; }
}  // namespace

double RunStats::processAgeMs() {
    // Field 22 of /proc/self/stat: the start in clock ticks since boot. It is
    // truncated to a tick (10 ms), so the age read here is never too short.
    std::ifstream in("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last parenthesis is the one to find, because the name may contain some itself; two
    // characters on, the state field begins.
    auto close = text.rfind(')');  // the command name may hold spaces
    if (close == std::string::npos) return -1;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    // After the name: state is field 3, so start time is the 20th from here.
    for (int i = 3; i <= 22 && rest >> field; ++i) {
        if (i != 22) continue;
        long ticks = sysconf(_SC_CLK_TCK);
        timespec now{};
        // This clock also counts time spent suspended, as the start ticks do. A start of 12345
        // ticks at 100 a second is 123.45 s, so at 125 s the age is 1550 ms.
        clock_gettime(CLOCK_BOOTTIME, &now);
        double started = std::stod(field) / double(ticks > 0 ? ticks : 100);
        return (double(now.tv_sec) + now.tv_nsec * 1e-9 - started) * 1000;
    }
    return -1;
}

// The kernel gives this figure in kB, hence the division; -1 means the line was not found.
double RunStats::peakRssMb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return -1;
}

double RunStats::nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double RunStats::cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) * 1e-6;
}

// Adds the wall and CPU time since the last mark to the current scene, then moves the marks so
// nothing is counted twice. Does nothing when no scene is open.
void RunStats::closeStay(double atMs) {
    if (stay_ < 0) return;
    double cpu = cpuMs();
    stays_[std::size_t(stay_)].wallMs += atMs - stayWall_;
    stays_[std::size_t(stay_)].cpuMs += cpu - stayCpu_;
    stayWall_ = atMs;
    stayCpu_ = cpu;
}

void RunStats::ended(double atMs) {
    // Without a presented frame there is nothing to close, and a second call must not move the
    // end.
    if (firstAt_ < 0 || endAt_ >= 0) return;
    closeStay(atMs);
    stay_ = -1;
    endAt_ = atMs;
    endCpu_ = cpuMs();
}

void RunStats::switchRequested(const std::string& from, const std::string& to, double atMs) {
    switches_.push_back({from, to, -1});
    pendingSince_.push_back(atMs);
}

void RunStats::presented(const std::string& scene, double workMs, double atMs) {
    if (firstFrameMs_ < 0) firstFrameMs_ = processAgeMs();
    if (firstAt_ < 0) firstAt_ = atMs, firstCpu_ = cpuMs();
    // The time up to this frame belongs to the scene before it. A scene seen again adds to its old
    // entry, so A, B, A gives two stays.
    if (stay_ < 0 || stays_[std::size_t(stay_)].scene != scene) {
        closeStay(atMs);
        auto it = std::find_if(stays_.begin(), stays_.end(), [&](const Stay& s) { return s.scene == scene; });
        if (it == stays_.end()) it = stays_.insert(stays_.end(), Stay{scene});
        stay_ = it - stays_.begin();
        stayWall_ = atMs;
        stayCpu_ = cpuMs();
    }
    ++stays_[std::size_t(stay_)].frames;
    for (std::size_t i = 0; i < pendingSince_.size(); ++i)
        switches_[pendingFrom_ + i].stallMs = atMs - pendingSince_[i];
    // Waiting requests line up with the tail of switches_: with 3 settled and 2 waiting, entries 3
    // and 4 get their stall and the next start is 5. Several requests before one frame are all
    // settled by it.
    pendingFrom_ += pendingSince_.size();
    pendingSince_.clear();
    for (auto& [name, worst] : worst_)
        if (name == scene) {
            worst = std::max(worst, workMs);
            return;
        }
    worst_.emplace_back(scene, workMs);
}

std::string RunStats::json(double peakRss) const {
    nlohmann::ordered_json j;
    // A figure that was never measured is written as null, so it can't be taken for a real zero.
    j["first_frame_ms"] = firstFrameMs_ < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(round1(firstFrameMs_));
    j["switches"] = nlohmann::ordered_json::array();
    for (const Switch& s : switches_)
        j["switches"].push_back({{"from", s.from},
                                 {"to", s.to},
                                 {"stall_ms", s.stallMs < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(round1(s.stallMs))}});
    j["worst_frame_ms"] = nlohmann::ordered_json::object();
    for (const auto& [name, worst] : worst_) j["worst_frame_ms"][name] = round1(worst);
    j["peak_rss_mb"] = round1(peakRss);
    if (waited_ >= 0) j["pictures_waited_for"] = waited_;
    // CPU seconds per second (cores busy), from the first frame on.
    auto cores = [](double cpu, double wall) {
        // 1500 ms of CPU in 1000 ms of wall time gives 1.5; with no wall time the result is null
        // instead of a division by zero.
        return wall > 0 ? nlohmann::ordered_json(std::round(cpu / wall * 1000) / 1000) : nlohmann::ordered_json();
    };
    long frames = 0;
    for (const Stay& s : stays_) frames += s.frames;
    j["cpu_cores"] = endAt_ >= 0 ? cores(endCpu_ - firstCpu_, endAt_ - firstAt_) : nlohmann::ordered_json();
    j["frames_drawn"] = frames;
    j["scenes"] = nlohmann::ordered_json::object();
    for (const Stay& s : stays_)
        j["scenes"][s.scene] = {{"seconds", std::round(s.wallMs) / 1000}, {"cpu_cores", cores(s.cpuMs, s.wallMs)}, {"frames_drawn", s.frames}};
    return j.dump();
}

bool RunStats::write(const std::string& path, std::string* why) const {
    std::string text = json(peakRssMb()) + '\n';
    // Cleared so that an older error is not reported as the cause.
    errno = 0;
    std::FILE* out = std::fopen(path.c_str(), "w");
    bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
    // Saved before fclose(), which may change errno. The file is closed even after a failed write,
    // and a failed close counts as a failure too, since buffered data can be lost there.
    int err = errno;
    if (out && std::fclose(out) != 0 && ok) ok = false, err = errno;
    if (!ok && why) *why = err ? std::strerror(err) : "not written";
    return ok;
}

}  // namespace sprinkle
