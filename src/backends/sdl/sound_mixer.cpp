/*
 * Decodes Ogg Vorbis data to float frames and sums it into stereo output. Short sounds are decoded
 * whole into 16-bit clips, while a tune keeps its compressed bytes and decodes a small piece
 * whenever the mixing loop runs out of frames. Each mix call clears the buffer, adds the tune,
 * adds the voices, clamps the sum and hands it to the limiter. Clips and tunes are held as plain
 * pointers that the mixer does not own, and a null pointer is what marks a channel as free or the
 * tune as stopped.
 */
#include "backends/sdl/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace sprinkle {

namespace {

bool readFile(const std::string& path, std::vector<unsigned char>& bytes, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot be read";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        why = "cannot be read";
        return false;
    }
    return true;
}

std::string vorbisError(int error) {
    switch (error) {
    case VORBIS_outofmem: return "out of memory";
    case VORBIS_unexpected_eof: return "cut short";
    case VORBIS_too_many_channels: return "too many channels";
    case VORBIS_feature_not_supported: return "an old Vorbis kind not supported";
    default: return "not an Ogg Vorbis file (stb_vorbis error " + std::to_string(error) + ")";
    }
}

// The returned decoder reads straight from `bytes`, so the vector must stay alive and unchanged
// until stb_vorbis_close. On failure nothing is left open and `why` is set.
stb_vorbis* openVorbis(const std::vector<unsigned char>& bytes, std::string& why) {
    if (bytes.empty()) {
        why = "empty";
        return nullptr;
    }
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &error, nullptr);
    if (!v) {
        why = vorbisError(error);
        return nullptr;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    // Later code divides by the channel count and by a step made from the sample rate, so neither
    // may be zero. The upper bound also limits the work in addTo: at 44100 Hz output it pulls no
    // more than 9 source frames for one output frame.
    if (info.channels < 1 || info.sample_rate < 1000 || info.sample_rate > 384000) {
        why = "not a sound stb_vorbis can play";
        stb_vorbis_close(v);
        return nullptr;
    }
    return v;
}

// One frame of `ch` channels as one: their mean.
float downmix(const float* f, int ch) {
    float sum = 0;
    for (int c = 0; c < ch; ++c) sum += f[c];
    return sum / float(ch);
}

// Clamped before rounding, because decoded peaks can pass 1 and would not fit in 16 bits. The
// scale is symmetric: 1 gives 32767 and -1 gives -32767.
std::int16_t toSample(float f) { return std::int16_t(std::lrint(std::clamp(f, -1.f, 1.f) * 32767.f)); }

}  // namespace

bool decodeOgg(const std::string& path, int rate, SoundClip& out, std::string& why) {
    // Cleared first, so after any failure the clip has 0 channels; frames() then returns 0 and
    // play() leaves the channel free.
    out = {};
    std::vector<unsigned char> bytes;
    if (!readFile(path, bytes, why)) return false;
    stb_vorbis* v = openVorbis(bytes, why);
    if (!v) return false;
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    const int ch = info.channels;
    // Folded to at most two channels as it is decoded; more than two become one.
    const int keep = ch == 2 ? 2 : 1;
    std::vector<float> pcm;
    // The reported length only saves reallocations; push_back still grows the vector if the stream
    // holds more.
    pcm.reserve(std::size_t(stb_vorbis_stream_length_in_samples(v)) * std::size_t(keep));
    std::vector<float> piece(std::size_t(4096) * std::size_t(ch));
    while (true) {
        // The size passed is counted in floats, but the result is counted in frames: a stereo
        // piece has room for 8192 floats and yields at most 4096 frames.
        int n = stb_vorbis_get_samples_float_interleaved(v, ch, piece.data(), int(piece.size()));
        if (n <= 0) break;
        for (int i = 0; i < n; ++i) {
            const float* f = &piece[std::size_t(i) * std::size_t(ch)];
            if (keep == 2) {
                pcm.push_back(f[0]);
                pcm.push_back(f[1]);
            } else {
                pcm.push_back(downmix(f, ch));
            }
        }
    }
    stb_vorbis_close(v);
    std::size_t frames = pcm.size() / std::size_t(keep);
    if (frames == 0) {
        why = "no sound in it";
        return false;
    }
    if (int(info.sample_rate) != rate) {
        // Linear steps between the file's frames: the game's own sounds are all
        // made at the device's rate, so this is only for an odd file.
        const double step = double(info.sample_rate) / rate;
        // A 22050 Hz file at 44100 has a step of 0.5, so 100 frames become 200. The minimum of 1
        // keeps a very short sound from vanishing when the division rounds down to 0.
        std::size_t outFrames = std::max<std::size_t>(1, std::size_t(double(frames) / step));
        std::vector<float> res(outFrames * std::size_t(keep));
        for (std::size_t i = 0; i < outFrames; ++i) {
            double pos = double(i) * step;
            // With a step of 0.5, output frame 3 sits at 1.5, halfway between frames 1 and 2. Both
            // indexes stop at the last frame, so the tail holds that value instead of reading past
            // the end.
            std::size_t a = std::min(frames - 1, std::size_t(pos));
            std::size_t b = std::min(frames - 1, a + 1);
            float t = float(pos - double(a));
            for (int c = 0; c < keep; ++c)
                res[i * keep + c] = pcm[a * keep + c] + (pcm[b * keep + c] - pcm[a * keep + c]) * t;
        }
        pcm = std::move(res);
        frames = outFrames;
    }
    bool same = keep == 2;
    // Compared after rounding to 16 bits, so differences too small to be stored do not keep a
    // second channel. The loop stops at the first frame that differs.
    for (std::size_t i = 0; i < frames && same; ++i) same = toSample(pcm[i * 2]) == toSample(pcm[i * 2 + 1]);
    out.channels = same ? 1 : keep;
    out.rate = rate;
    out.samples.resize(frames * std::size_t(out.channels));
    // The source is still stepped by `keep` even when the clip became mono; then only the left
    // value of each pair is taken.
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < out.channels; ++c) out.samples[i * out.channels + c] = toSample(pcm[i * keep + c]);
    return true;
}

std::unique_ptr<TuneStream> TuneStream::open(const std::string& path, std::string& why) {
    std::unique_ptr<TuneStream> t(new TuneStream);
    // Read into the member, not a local, since the decoder goes on using these bytes for as long
    // as the stream lives.
    if (!readFile(path, t->bytes_, why)) return nullptr;
    t->vorbis_ = openVorbis(t->bytes_, why);
    if (!t->vorbis_) return nullptr;
    const stb_vorbis_info info = stb_vorbis_get_info(t->vorbis_);
    t->channels_ = info.channels;
    t->rate_ = int(info.sample_rate);
    t->piece_.resize(std::size_t(kPiece) * std::size_t(t->channels_));
    // A file that gives nothing from its start would loop on nothing.
    if (!t->refill()) {
        why = "no sound in it";
        return nullptr;
    }
    // The test above used up the first piece, so the stream is rewound or the tune would start
    // late.
    t->restart();
    return t;
}

TuneStream::~TuneStream() {
    // Null when open() failed before the decoder existed. Closing here, in the body, comes before
    // bytes_ is destroyed.
    if (vorbis_) stb_vorbis_close(vorbis_);
}

void TuneStream::restart() {
    stb_vorbis_seek_start(vorbis_);
    // An empty piece makes the next pull() decode afresh from the start, and clearing primed_
    // drops the two frames held for interpolation.
    pieceFrames_ = pieceAt_ = 0;
    phase_ = 0;
    primed_ = false;
    broken_ = false;
}

// stb_vorbis decodes with alloca only (malloc is for opening): nothing here allocates.
bool TuneStream::refill() {
    pieceAt_ = 0;
    pieceFrames_ = stb_vorbis_get_samples_float_interleaved(vorbis_, channels_, piece_.data(), int(piece_.size()));
    if (pieceFrames_ > 0) return true;
    // The end: on from the first sample, in the same breath, so the seam has no gap.
    stb_vorbis_seek_start(vorbis_);
    pieceFrames_ = stb_vorbis_get_samples_float_interleaved(vorbis_, channels_, piece_.data(), int(piece_.size()));
    if (pieceFrames_ > 0) return true;
    pieceFrames_ = 0;
    return false;
}

bool TuneStream::pull(float& left, float& right) {
    // pieceAt_ counts frames, not floats, and a new piece is decoded only once the old one is used
    // up.
    if (pieceAt_ >= pieceFrames_ && !refill()) return false;
    const float* f = &piece_[std::size_t(pieceAt_++) * std::size_t(channels_)];
    if (channels_ == 2) {
        left = f[0];
        right = f[1];
    } else {
        left = right = downmix(f, channels_);
    }
    return true;
}

bool TuneStream::addTo(float* out, int frames, int outRate, float gain) {
    if (broken_) return false;
    if (!primed_) {
        // Interpolation needs a frame at each end, so two are pulled before the first output. The
        // assignment yields true, so the negation marks the stream broken and returns false at
        // once; it stays so until restart().
        if (!pull(curL_, curR_) || !pull(nextL_, nextR_)) return !(broken_ = true);
        primed_ = true;
    }
    const double step = double(rate_) / outRate;
    for (int i = 0; i < frames; ++i) {
        // At the same rate the phase stays 0: the tune's own samples, untouched.
        const float t = float(phase_);
        out[i * 2] += (curL_ + (nextL_ - curL_) * t) * gain;
        out[i * 2 + 1] += (curR_ + (nextR_ - curR_) * t) * gain;
        phase_ += step;
        // At a step of 0.5 each source frame lasts for two outputs, the second halfway to the
        // next. At a step of 2 this loop runs twice per output and skips a frame.
        while (phase_ >= 1) {
            phase_ -= 1;
            curL_ = nextL_;
            curR_ = nextR_;
            if (!pull(nextL_, nextR_)) return !(broken_ = true);
        }
    }
    return true;
}

int SoundMixer::freeChannel() const {
    for (int ch = 0; ch < kChannels; ++ch)
        if (!voices_[ch].clip) return ch;
    return -1;
}

void SoundMixer::play(int ch, const SoundClip& clip, bool loop) {
    if (ch < 0 || ch >= kChannels) return;
    Voice& v = voices_[ch];
    // An empty clip leaves the channel free; looped, it would make mix() read a sample that is not
    // there. The channel's gain is not reset, so the last setVolume() still holds.
    v.clip = clip.frames() > 0 ? &clip : nullptr;
    v.at = 0;
    v.loop = loop;
    v.paused = false;
}

void SoundMixer::halt(int ch) {
    if (ch >= 0 && ch < kChannels) voices_[ch].clip = nullptr;
}

void SoundMixer::setVolume(int ch, float gain) {
    if (ch >= 0 && ch < kChannels) voices_[ch].gain = gain;
}

void SoundMixer::pause(int ch, bool paused) {
    if (ch >= 0 && ch < kChannels) voices_[ch].paused = paused;
}

// Sets each flag outright: resuming also wakes channels and a tune that were paused one by one.
void SoundMixer::pauseAll(bool paused) {
    for (Voice& v : voices_) v.paused = paused;
    tunePaused_ = paused;
}

// Starts over even when the same tune is already playing. The tune volume is kept, and the stream
// must outlive its use here.
void SoundMixer::playTune(TuneStream* tune) {
    tune_ = tune;
    tunePaused_ = false;
    if (tune_) tune_->restart();
}

void SoundMixer::mix(float* out, int frames) {
    // Tune and voices both add to the buffer, so it has to start at zero.
    std::fill(out, out + std::size_t(frames) * kOutChannels, 0.f);
    // A broken tune stops, as a channel that has ended does.
    if (tune_ && !tunePaused_ && !tune_->addTo(out, frames, rate_, tuneGain_)) tune_ = nullptr;
    for (Voice& v : voices_) {
        if (!v.clip || v.paused) continue;
        const std::int16_t* s = v.clip->samples.data();
        const std::size_t n = v.clip->frames();
        const float k = v.gain / 32767.f;
        const bool mono = v.clip->channels == 1;
        for (int i = 0; i < frames; ++i) {
            // Checked before each read, so a loop wraps inside the buffer without a gap: a
            // 100-frame clip in a 256-frame buffer restarts at output frames 100 and 200.
            if (v.at >= n) {
                if (!v.loop) {
                    v.clip = nullptr;
                    break;
                }
                v.at = 0;
            }
            if (mono) {
                float x = float(s[v.at]) * k;
                out[i * 2] += x;
                out[i * 2 + 1] += x;
            } else {
                out[i * 2] += float(s[v.at * 2]) * k;
                out[i * 2 + 1] += float(s[v.at * 2 + 1]) * k;
            }
            ++v.at;
        }
        // The last frame played: the channel is free at once, not a callback later.
        if (v.clip && !v.loop && v.at >= n) v.clip = nullptr;
    }
    // The headroom keeps the sum far under full scale; the clamp is the last word.
    for (std::size_t i = 0; i < std::size_t(frames) * kOutChannels; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
    limiter_.process(out, frames, kOutChannels);
}

}  // namespace sprinkle
