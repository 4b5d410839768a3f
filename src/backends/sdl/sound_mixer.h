#pragma once
// The game's own mixer: effects straight from their 16-bit samples on a few
// channels, and one looping tune decoded a little at a time, summed in float
// with headroom and brought back up by the limiter. Nothing here knows SDL:
// the platform hands mix() to the sound device and holds the device's lock
// whenever it changes a channel, so mix() never waits and never allocates.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/mix_limiter.h"

struct stb_vorbis;

namespace sprinkle {

// An effect as it was made: 16-bit, one channel when the file's are all the same.
struct SoundClip {
    std::vector<std::int16_t> samples;
    int channels = 0;  // 1 or 2; 0: it could not be loaded
    int rate = 0;
    std::size_t frames() const { return channels ? samples.size() / std::size_t(channels) : 0; }
};

// A whole Ogg Vorbis file at `rate` (resampled if the file has another rate).
// False, with `why` in a few words, when it cannot be read or holds no sound.
bool decodeOgg(const std::string& path, int rate, SoundClip& out, std::string& why);

// A tune that loops for ever, decoded piece by piece from the file's bytes,
// which are read once: the sound thread never waits for a disk.
class TuneStream {
public:
    // Null, with `why`, when the file cannot be read or decoded.
    static std::unique_ptr<TuneStream> open(const std::string& path, std::string& why);
    ~TuneStream();
    TuneStream(const TuneStream&) = delete;
    TuneStream& operator=(const TuneStream&) = delete;

    int channels() const { return channels_; }
    int rate() const { return rate_; }
    // Back to the first sample.
    void restart();
    // Adds `frames` stereo frames at `outRate`, times `gain`, to `out`. The end
    // of the file runs straight into its start. False once nothing more can be
    // decoded (a broken file): the rest is silence.
    bool addTo(float* out, int frames, int outRate, float gain);

private:
    TuneStream() = default;
    bool pull(float& left, float& right);
    bool refill();

    std::vector<unsigned char> bytes_;  // stb_vorbis reads from these
    stb_vorbis* vorbis_ = nullptr;
    int channels_ = 0;
    int rate_ = 0;
    static constexpr int kPiece = 1024;  // frames decoded at a time
    std::vector<float> piece_;
    int pieceFrames_ = 0, pieceAt_ = 0;
    // Between two source frames when the tune's rate is not the device's.
    float curL_ = 0, curR_ = 0, nextL_ = 0, nextR_ = 0;
    double phase_ = 0;
    bool primed_ = false;
    bool broken_ = false;
};

class SoundMixer {
public:
    static constexpr int kChannels = 32;
    static constexpr int kOutChannels = 2;  // the device is opened stereo
    explicit SoundMixer(int rate = 44100) : rate_(rate), limiter_(rate) {}
    int rate() const { return rate_; }

    // The first channel not playing, -1 when all are.
    int freeChannel() const;
    // From the beginning, not paused; the clip must outlive its playing.
    void play(int ch, const SoundClip& clip, bool loop);
    void halt(int ch);
    // Paused channels still count as playing.
    bool playing(int ch) const { return ch >= 0 && ch < kChannels && voices_[ch].clip; }
    void setVolume(int ch, float gain);
    void pause(int ch, bool paused);
    void pauseAll(bool paused);

    // The tune (one at a time), from its start.
    void playTune(TuneStream* tune);
    void haltTune() { tune_ = nullptr; }
    bool tunePlaying() const { return tune_ != nullptr; }
    void setTuneVolume(float gain) { tuneGain_ = gain; }
    void pauseTune(bool paused) { tunePaused_ = paused; }

    // Interleaved stereo float frames, written over whatever `out` held.
    void mix(float* out, int frames);

private:
    struct Voice {
        const SoundClip* clip = nullptr;  // null: free
        std::size_t at = 0;
        bool loop = false;
        bool paused = false;
        float gain = 1;
    };
    int rate_;
    Voice voices_[kChannels];
    TuneStream* tune_ = nullptr;
    float tuneGain_ = 1;
    bool tunePaused_ = false;
    MixLimiter limiter_;
};

}  // namespace sprinkle
