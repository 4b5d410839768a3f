// SdlPlatform: sound through our own mixer on SDL's device, store links, the pointer, quitting.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#if (defined(__linux__) && !defined(__ANDROID__)) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__)
#define SPRINKLE_XDG_OPEN 1
#include <unistd.h>
#endif

#include "base/store_link.h"
#include "data/assets.h"
#include "backends/sdl/sdl_backend.h"
#include "data/log.h"

namespace sprinkle {

namespace {
#ifdef __EMSCRIPTEN__
void quietAlsa() {}  // no ALSA in a browser, and no dlopen
#else
void silentAlsa(const char*, int, const char*, int, const char*, ...) {}

// With no sound card ALSA prints a screenful while SDL probes it. SDL opens the
// same library, so a silent handler set on it here holds for SDL's use too.
void quietAlsa() {
    static void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!lib) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&silentAlsa);
}
#endif
}  // namespace

SdlPlatform::SdlPlatform() = default;

void showErrorBox(const std::string& text) {
    // Fails quietly with no display: the same line is on standard error too.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Sprinkle Lane", text.c_str(), nullptr);
}

namespace {
// SDL_mixer's volume steps, which the game was tuned by: a source's volume in
// 128ths, the master volume leaving a quarter of it for the limiter's headroom.
constexpr int kSteps = 128;
float channelGain(float v) {
    int steps = int(std::clamp(v, 0.f, 1.f) * kSteps + 0.5f);
    return float(steps * (kSteps / MixLimiter::kHeadroom) / kSteps) / kSteps;
}
float tuneGain(float v) { return float(int(std::clamp(v, 0.f, 1.f) * kSteps / float(MixLimiter::kHeadroom) + 0.5f)) / kSteps; }

// The mixer is changed only while the sound thread is out of its callback.
struct DeviceLock {
    SDL_AudioDeviceID id;
    explicit DeviceLock(SDL_AudioDeviceID d) : id(d) { if (id) SDL_LockAudioDevice(id); }
    ~DeviceLock() { if (id) SDL_UnlockAudioDevice(id); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};
}  // namespace

void SdlPlatform::fill(void* self, Uint8* stream, int len) {
    auto* p = static_cast<SdlPlatform*>(self);
    p->mixer_->mix(reinterpret_cast<float*>(stream), len / int(sizeof(float) * SoundMixer::kOutChannels));
}

void SdlPlatform::openAudio() {
    if (audio_) return;
    later_ = false;
    std::vector<Waiting> waiting = std::move(waiting_);
    waiting_.clear();
    quietAlsa();
    auto silent = [](const std::string& why) {
        notice("no sound device found; the game runs silent");
        note("sound: " + why);
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        silent(SDL_GetError());
        return;
    }
    // Mixed in float, stereo, at the rate the sounds are made at, with headroom
    // and a limiter after the mix (mix_limiter.h). SDL converts for a device that
    // wants another format, so the mix is always this one.
    mixer_ = std::make_unique<SoundMixer>(44100);
    SDL_AudioSpec want{};
    want.freq = mixer_->rate();
    want.format = AUDIO_F32SYS;
    want.channels = SoundMixer::kOutChannels;
    want.samples = 1024;
    want.callback = &SdlPlatform::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        silent(SDL_GetError());
        mixer_.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    if (const char* driver = SDL_GetCurrentAudioDriver()) note(std::string("sound: ") + driver);
    audio_ = true;
    for (const Waiting& w : waiting) playSound(w.key, w.clip, w.loop, w.volume, w.music);
    if (paused_) pauseAudio(true);
    SDL_PauseAudioDevice(device_, 0);
}

SdlPlatform::~SdlPlatform() {
    if (!audio_) return;
    // Closing waits for the sound thread: nothing reads the clips after this.
    SDL_CloseAudioDevice(device_);
    mixer_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const SoundClip& SdlPlatform::effect(const std::string& clip) {
    if (auto it = effects_.find(clip); it != effects_.end()) return it->second;
    SoundClip& e = effects_[clip];  // failures too: reported once
    if (Assets::get().checkSound(clip)) {
        std::string path = Assets::get().soundPath(clip).string();
        std::string why;
        if (!decodeOgg(path, mixer_->rate(), e, why)) fault("cannot play sound " + path + " (" + why + "); it stays silent");
    }
    return e;
}

TuneStream* SdlPlatform::tune(const std::string& clip) {
    if (auto it = tunes_.find(clip); it != tunes_.end()) return it->second.get();
    std::unique_ptr<TuneStream>& t = tunes_[clip];  // failures too: reported once
    if (Assets::get().checkSound(clip)) {
        std::string path = Assets::get().soundPath(clip).string();
        std::string why;
        t = TuneStream::open(path, why);
        if (!t) fault("cannot play sound " + path + " (" + why + "); it stays silent");
    }
    return t.get();
}

// The tune always loops, and playing it again starts it from the beginning.
void SdlPlatform::playTune(const void* key, const std::string& clip, float volume) {
    TuneStream* t = tune(clip);
    if (!t) return;
    if (tuneOwner_ && tuneOwner_ != key) channelOf_.erase(tuneOwner_);
    tuneOwner_ = key;
    tuneVolume_ = volume;
    DeviceLock lock(device_);
    mixer_->playTune(t);
    applyTuneVolume();
    if (paused_) mixer_->pauseTune(true);
}

// Under the device's lock, held by the caller.
void SdlPlatform::applyTuneVolume() { mixer_->setTuneVolume(tuneGain(audibleVolume(tuneVolume_, true))); }

void SdlPlatform::playSound(const void* key, const std::string& clip, bool loop, float volume, bool music) {
    if (!audio_ && later_) {
        // Playing again from the same source replaces what it asked for before.
        std::erase_if(waiting_, [&](const Waiting& w) { return w.key == key; });
        waiting_.push_back({key, clip, loop, volume, music});
        return;
    }
    if (!audio_) return;
    if (music) {
        playTune(key, clip, volume);
        return;
    }
    if (key == tuneOwner_) {  // the tune's source now plays an effect
        DeviceLock lock(device_);
        mixer_->haltTune();
        tuneOwner_ = nullptr;
    }
    const SoundClip& e = effect(clip);  // decoded before the lock: the sound thread never waits for it
    if (e.channels == 0) return;
    DeviceLock lock(device_);
    int ch = -1;
    if (auto it = channelOf_.find(key); it != channelOf_.end() && owner_[it->second] == key) {
        ch = it->second;  // the same source again: restart from the beginning on its channel
    } else {
        ch = mixer_->freeChannel();
        if (ch < 0) {
            // Every channel busy: cut the one playing longest.
            ch = 0;
            for (int i = 1; i < kChannels; ++i)
                if (startedAt_[i] < startedAt_[ch]) ch = i;
        }
    }
    mixer_->play(ch, e, loop);
    if (auto old = owner_[ch]; old && old != key) channelOf_.erase(old);
    owner_[ch] = key;
    channelOf_[key] = ch;
    startedAt_[ch] = SDL_GetTicks();
    volume_[ch] = volume;
    music_[ch] = music;
    applyVolume(ch);
    if (paused_) mixer_->pause(ch, true);
}

// The source's own volume, unless the grown-ups muted its kind; under the
// device's lock, held by the caller.
void SdlPlatform::applyVolume(int ch) { mixer_->setVolume(ch, channelGain(audibleVolume(volume_[ch], music_[ch]))); }

void SdlPlatform::setMuted(bool music, bool effects) {
    Platform::setMuted(music, effects);
    if (!audio_) return;
    DeviceLock lock(device_);
    applyTuneVolume();
    for (int ch = 0; ch < kChannels; ++ch)
        if (owner_[ch]) applyVolume(ch);
}

void SdlPlatform::stopSound(const void* key) {
    std::erase_if(waiting_, [&](const Waiting& w) { return w.key == key; });
    if (key && key == tuneOwner_) {
        if (audio_) {
            DeviceLock lock(device_);
            mixer_->haltTune();
        }
        tuneOwner_ = nullptr;
        return;
    }
    auto it = channelOf_.find(key);
    if (it == channelOf_.end()) return;
    if (audio_ && owner_[it->second] == key) {
        DeviceLock lock(device_);
        mixer_->halt(it->second);
        owner_[it->second] = nullptr;
    }
    channelOf_.erase(it);
}

bool SdlPlatform::soundPlaying(const void* key) {
    for (const Waiting& w : waiting_)
        if (w.key == key) return true;  // it starts as the device opens
    if (!audio_) return false;
    DeviceLock lock(device_);
    if (key && key == tuneOwner_) return mixer_->tunePlaying();
    auto it = channelOf_.find(key);
    return it != channelOf_.end() && owner_[it->second] == key && mixer_->playing(it->second);
}

// The device goes on (silence while paused), as it did: only the channels and the tune stop.
void SdlPlatform::pauseAudio(bool paused) {
    paused_ = paused;
    if (!audio_) return;
    DeviceLock lock(device_);
    mixer_->pauseAll(paused);
}

void SdlPlatform::setPointerVisible(bool on) { SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE); }

#if SPRINKLE_XDG_OPEN
namespace {
// Whether a program can be started by name (what SDL_OpenURL runs on Linux and BSD:
// it cannot tell us itself when the program is missing).
bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest = path;
    while (true) {
        auto colon = rest.find(':');
        std::string dir(rest.substr(0, colon));
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}
}  // namespace
#endif

void SdlPlatform::openUrl(const std::string& url) {
    // World::openUrl lets only store links through; the identifier is taken from
    // the link by the same rule, never handed to a shell.
    auto id = storeIdentifier(url);
    if (!id) return;
#if defined(__ANDROID__)
    const std::string page = url;  // the store app answers market: links
#else
    // A desktop has no store app for market: links: the store's web page is the same page.
    const std::string page = storeWebPage(*id);
#endif
#ifdef __EMSCRIPTEN__
    // A new tab, which cannot reach back into the game's page.
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, page.c_str());
    return;
#endif
#if SPRINKLE_XDG_OPEN
    if (!onPath("xdg-open")) {
        notice("the store page cannot be opened on this machine (no xdg-open to open " + page + ")");
        return;
    }
#endif
    if (SDL_OpenURL(page.c_str()) != 0) notice("the store page cannot be opened on this machine: " + page + " (" + SDL_GetError() + ")");
}

void SdlPlatform::savesWritten() {
#ifdef __EMSCRIPTEN__
    // The page's file system is memory: the shell copies the save folder to IndexedDB.
    EM_ASM({ if (Module.sprinkleSyncSaves) Module.sprinkleSyncSaves(); });
#endif
}

#ifdef __EMSCRIPTEN__
EM_JS(void, togglePageFullscreen, (), {
    var d = document;
    if (d.fullscreenElement || d.webkitFullscreenElement) {
        (d.exitFullscreen || d.webkitExitFullscreen).call(d);
        return;
    }
    var e = d.documentElement;
    var ask = e.requestFullscreen || e.webkitRequestFullscreen;
    if (!ask) return;
    var p = ask.call(e);
    if (p && p.catch) p.catch(function(err) { console.warn('[sprinkle] no full screen: ' + err); });
});
#endif

void SdlPlatform::toggleFullscreen() {
#ifdef __EMSCRIPTEN__
    // The whole page (its background letterboxes), asked for straight after the
    // tap that wanted it, while the browser still counts it as the user's.
    togglePageFullscreen();
#else
    if (windowFullscreen) windowFullscreen();
#endif
}

void SdlPlatform::quit() {
    Platform::quit();
    SDL_Event e{};
    e.type = SDL_QUIT;
    if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_PushEvent(&e);
}

}  // namespace sprinkle
