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
    void switchRequested(const std::string& from, const std::string& to, double atMs);
    // A frame is on screen; `workMs` is what it cost, from its start to the present.
    void presented(const std::string& scene, double workMs, double atMs);

    // Pictures the frames had to wait for (made or finished on the spot).
    void setPicturesWaitedFor(long n) { waited_ = n; }

    bool firstPresented() const { return firstFrameMs_ >= 0; }
    double firstFrameMs() const { return firstFrameMs_; }
    const std::vector<Switch>& switches() const { return switches_; }

    // One JSON object: first_frame_ms, switches, worst_frame_ms, peak_rss_mb.
    std::string json(double peakRss) const;
    bool write(const std::string& path, std::string* why = nullptr) const;  // why: the cause of a failure

private:
    double firstFrameMs_ = -1;
    std::vector<Switch> switches_;
    std::vector<double> pendingSince_;  // requests not yet on screen (index into switches_)
    std::size_t pendingFrom_ = 0;
    std::vector<std::pair<std::string, double>> worst_;
    long waited_ = -1;
};

}  // namespace sprinkle
