#pragma once
// The mix never clips: the mixer adds the channels with a quarter of their
// volume (so its clamp at full scale is never reached), and this limiter
// brings the sum back up and holds it under a ceiling. Attack is instant (the
// gain follows the peak envelope, which is never below the sample), release
// smooth, so the output can never pass the ceiling and a loud moment only dips
// the mix for a moment.
#include <algorithm>
#include <cmath>

namespace sprinkle {

class MixLimiter {
public:
    static constexpr int kHeadroom = 4;       // the channels are mixed at 1 / kHeadroom
    static constexpr float kGain = 2.8f;      // then brought to about -3 dB of their own level
    static constexpr float kCeiling = 0.891f; // -1 dBFS
    explicit MixLimiter(int rate = 44100, float releaseSeconds = 0.08f)
        : release_(std::exp(-1.f / (releaseSeconds * float(rate)))) {}

    // Interleaved float frames, in place.
    void process(float* samples, int frames, int channels) {
        for (int f = 0; f < frames; ++f) {
            float* s = samples + f * channels;
            float peak = 0;
            for (int c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(s[c] * kGain));
            env_ = std::max(peak, env_ * release_);
            float g = env_ > kCeiling ? kGain * kCeiling / env_ : kGain;
            for (int c = 0; c < channels; ++c) s[c] *= g;
        }
    }

private:
    float release_;
    float env_ = 0;
};

}  // namespace sprinkle
