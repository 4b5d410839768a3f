// SdlPlatform: sound through SDL_mixer, store links, the pointer, quitting.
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
    Mix_Init(MIX_INIT_OGG);
    // Mixed in float, with headroom and a limiter after the mix (mix_limiter.h).
    if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
        silent(Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    if (const char* driver = SDL_GetCurrentAudioDriver()) note(std::string("sound: ") + driver);
    Mix_AllocateChannels(kChannels);  // effects; the tune streams on the music stream
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) && format == AUDIO_F32SYS) {
        floatDevice_ = true;
        limiter_ = MixLimiter(rate);
        mixChannels_ = channels;
        Mix_MasterVolume(MIX_MAX_VOLUME / MixLimiter::kHeadroom);
        tuneHeadroom_ = MixLimiter::kHeadroom;  // the master volume leaves the music stream alone
        Mix_SetPostMix(
            [](void* self, Uint8* stream, int len) {
                auto* p = static_cast<SdlPlatform*>(self);
                p->limiter_.process(reinterpret_cast<float*>(stream), len / int(sizeof(float)) / p->mixChannels_, p->mixChannels_);
            },
            this);
    }
    audio_ = true;
    for (const Waiting& w : waiting) playSound(w.key, w.clip, w.loop, w.volume, w.music);
    if (paused_) pauseAudio(true);
}

SdlPlatform::~SdlPlatform() {
    if (!audio_) return;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [clip, m] : tunes_)
        if (m) Mix_FreeMusic(m);
    for (auto& [clip, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    for (Mix_Chunk* c : live_) freeLive(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlPlatform::chunk(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    if (Assets::get().checkSound(clip)) {
        std::string path = Assets::get().soundPath(clip).string();
        c = Mix_LoadWAV(path.c_str());
        if (!c) fault("cannot play sound " + path + " (" + Mix_GetError() + "); it stays silent");
    }
    chunks_[clip] = c;  // failures too: reported once
    return c;
}

const SdlPlatform::Effect& SdlPlatform::effect(const std::string& clip) {
    if (auto it = effects_.find(clip); it != effects_.end()) return it->second;
    Effect& e = effects_[clip];  // failures too: reported once
    Mix_Chunk* c = nullptr;
    if (Assets::get().checkSound(clip)) {
        std::string path = Assets::get().soundPath(clip).string();
        c = Mix_LoadWAV(path.c_str());
        if (!c) fault("cannot play sound " + path + " (" + Mix_GetError() + "); it stays silent");
    }
    if (!c) return e;
    // Decoded and converted by SDL_mixer to the device's float frames; kept as 16-bit.
    const float* f = reinterpret_cast<const float*>(c->abuf);
    const int dev = std::max(1, mixChannels_);
    const std::size_t frames = c->alen / sizeof(float) / std::size_t(dev);
    bool same = true;
    for (std::size_t i = 0; i < frames && same; ++i)
        for (int ch = 1; ch < dev && same; ++ch) same = f[i * dev + ch] == f[i * dev];
    e.channels = same ? 1 : dev;
    e.samples.resize(frames * std::size_t(e.channels));
    for (std::size_t i = 0; i < frames; ++i)
        for (int ch = 0; ch < e.channels; ++ch)
            e.samples[i * e.channels + ch] = Sint16(std::lrint(std::clamp(f[i * dev + ch], -1.f, 1.f) * 32767.f));
    Mix_FreeChunk(c);
    return e;
}

Mix_Chunk* SdlPlatform::liveChunk(const Effect& e) {
    if (e.channels == 0 || e.samples.empty()) return nullptr;
    const int dev = std::max(1, mixChannels_);
    const std::size_t frames = e.samples.size() / std::size_t(e.channels);
    auto* out = new float[frames * std::size_t(dev)];
    for (std::size_t i = 0; i < frames; ++i)
        for (int ch = 0; ch < dev; ++ch)
            out[i * dev + ch] = float(e.samples[i * e.channels + (e.channels == 1 ? 0 : ch)]) / 32767.f;
    Mix_Chunk* c = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out), Uint32(frames * std::size_t(dev) * sizeof(float)));
    if (!c) delete[] out;
    return c;
}

// A copy made by liveChunk: SDL_mixer does not own its samples.
void SdlPlatform::freeLive(Mix_Chunk* c) {
    if (!c) return;
    delete[] reinterpret_cast<float*>(c->abuf);
    Mix_FreeChunk(c);
}

// A channel that has stopped no longer reads its copy.
void SdlPlatform::letGoFinished() {
    for (int ch = 0; ch < kChannels; ++ch)
        if (live_[ch] && !Mix_Playing(ch)) {
            freeLive(live_[ch]);
            live_[ch] = nullptr;
        }
}

Mix_Music* SdlPlatform::tune(const std::string& clip) {
    if (auto it = tunes_.find(clip); it != tunes_.end()) return it->second;
    Mix_Music* m = nullptr;
    if (Assets::get().checkSound(clip)) {
        std::string path = Assets::get().soundPath(clip).string();
        m = Mix_LoadMUS(path.c_str());
        if (!m) fault("cannot play sound " + path + " (" + Mix_GetError() + "); it stays silent");
    }
    tunes_[clip] = m;  // failures too: reported once
    return m;
}

// The tune always loops, and playing it again starts it from the beginning.
void SdlPlatform::playTune(const void* key, const std::string& clip, float volume) {
    Mix_Music* m = tune(clip);
    if (!m) return;
    if (tuneOwner_ && tuneOwner_ != key) channelOf_.erase(tuneOwner_);
    Mix_HaltMusic();
    if (Mix_PlayMusic(m, -1) != 0) {
        tuneOwner_ = nullptr;
        return;
    }
    tuneOwner_ = key;
    tuneVolume_ = volume;
    applyTuneVolume();
    if (paused_) Mix_PauseMusic();
}

void SdlPlatform::applyTuneVolume() {
    float v = std::clamp(audibleVolume(tuneVolume_, true), 0.f, 1.f);
    Mix_VolumeMusic(int(v * MIX_MAX_VOLUME / float(tuneHeadroom_) + 0.5f));
}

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
        Mix_HaltMusic();
        tuneOwner_ = nullptr;
    }
    Mix_Chunk* c = nullptr;
    if (floatDevice_) {
        const Effect& e = effect(clip);
        if (e.channels == 0) return;
        letGoFinished();
        c = liveChunk(e);
    } else {
        c = chunk(clip);
    }
    if (!c) return;
    // Whichever channel it lands on, a copy that channel played before is no longer read.
    auto adopt = [&](int ch) {
        if (!floatDevice_) return;
        if (ch < 0 || ch >= kChannels) return freeLive(c);
        freeLive(live_[ch]);
        live_[ch] = c;
    };
    int ch = -1;
    if (auto it = channelOf_.find(key); it != channelOf_.end() && owner_[it->second] == key) {
        ch = it->second;  // the same source again: restart from the beginning on its channel
    }
    if (ch >= 0) {
        Mix_HaltChannel(ch);
        ch = Mix_PlayChannel(ch, c, loop ? -1 : 0);
    } else {
        ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (ch < 0) {
            // Every channel busy: cut the one playing longest.
            int oldest = -1;
            for (int i = 0; i < kChannels; ++i)
                if (oldest < 0 || startedAt_[i] < startedAt_[oldest]) oldest = i;
            Mix_HaltChannel(oldest);
            ch = Mix_PlayChannel(oldest, c, loop ? -1 : 0);
        }
    }
    adopt(ch);
    if (ch < 0 || ch >= kChannels) return;
    if (auto old = owner_[ch]; old && old != key) channelOf_.erase(old);
    owner_[ch] = key;
    channelOf_[key] = ch;
    startedAt_[ch] = SDL_GetTicks();
    volume_[ch] = volume;
    music_[ch] = music;
    applyVolume(ch);
    if (paused_) Mix_Pause(ch);
}

// The source's own volume, unless the grown-ups muted its kind.
void SdlPlatform::applyVolume(int ch) {
    float v = audibleVolume(volume_[ch], music_[ch]);
    Mix_Volume(ch, int(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f));
}

void SdlPlatform::setMuted(bool music, bool effects) {
    Platform::setMuted(music, effects);
    if (!audio_) return;
    applyTuneVolume();
    for (int ch = 0; ch < kChannels; ++ch)
        if (owner_[ch]) applyVolume(ch);
}

void SdlPlatform::stopSound(const void* key) {
    std::erase_if(waiting_, [&](const Waiting& w) { return w.key == key; });
    if (key && key == tuneOwner_) {
        if (audio_) Mix_HaltMusic();
        tuneOwner_ = nullptr;
        return;
    }
    auto it = channelOf_.find(key);
    if (it == channelOf_.end()) return;
    if (audio_ && owner_[it->second] == key) {
        Mix_HaltChannel(it->second);
        owner_[it->second] = nullptr;
    }
    channelOf_.erase(it);
}

bool SdlPlatform::soundPlaying(const void* key) {
    for (const Waiting& w : waiting_)
        if (w.key == key) return true;  // it starts as the device opens
    if (key && key == tuneOwner_) return audio_ && Mix_PlayingMusic();
    auto it = channelOf_.find(key);
    return audio_ && it != channelOf_.end() && owner_[it->second] == key && Mix_Playing(it->second);
}

void SdlPlatform::pauseAudio(bool paused) {
    paused_ = paused;
    if (!audio_) return;
    if (paused) Mix_Pause(-1), Mix_PauseMusic();
    else Mix_Resume(-1), Mix_ResumeMusic();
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
