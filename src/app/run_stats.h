#pragma once
// The program's own figures for --stats: how soon the first picture appeared,
// what each scene switch cost, the worst frame of each scene, peak memory.
#include <string>
#include <vector>

namespace sprinkle {

class RunStats {
public:
    struct Switch {
        std::string from, to;
        double stallMs = -1;  // from the request to the next presented frame; -1: never shown
    };

    // Milliseconds since the process started (fork, as the kernel counts it).
    static double processAgeMs();
    // The most memory the process has held so far, in MB (VmHWM).
    static double peakRssMb();

    // Times are milliseconds on one steady clock (nowMs()).
    static double nowMs();
    // CPU time the process has used, all its threads, in milliseconds.
    static double cpuMs();
    void switchRequested(const std::string& from, const std::string& to, double atMs);
    // A frame is on screen; `workMs` is what it cost, from its start to the present.
    void presented(const std::string& scene, double workMs, double atMs);
    // The run is over: the time since the last frame counts for its scene.
    void ended(double atMs);

    // Pictures the frames had to wait for (made or finished on the spot).
    void setPicturesWaitedFor(long n) { waited_ = n; }

    const std::vector<Switch>& switches() const { return switches_; }

    // One JSON object: first_frame_ms, switches, worst_frame_ms, peak_rss_mb,
    // cpu_cores, frames_drawn, scenes.
    std::string json(double peakRss) const;

    // Per scene, from its first frame to the next scene's (or the end of the run).
    struct Stay {
        std::string scene;
        double wallMs = 0, cpuMs = 0;
        long frames = 0;
    };
    const std::vector<Stay>& stays() const { return stays_; }
    bool write(const std::string& path, std::string* why = nullptr) const;  // why: the cause of a failure

private:
    double firstFrameMs_ = -1;
    std::vector<Switch> switches_;
    std::vector<double> pendingSince_;  // requests not yet on screen (index into switches_)
    std::size_t pendingFrom_ = 0;
    std::vector<std::pair<std::string, double>> worst_;
    long waited_ = -1;
    void closeStay(double atMs);
    std::vector<Stay> stays_;
    long stay_ = -1;  // the scene on screen now, in stays_
    double stayWall_ = -1, stayCpu_ = 0;  // when it (or the run, for the totals) started
    double firstAt_ = -1, firstCpu_ = 0, endAt_ = -1, endCpu_ = 0;
};

}  // namespace sprinkle
