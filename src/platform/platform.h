#pragma once
// What the game asks of the machine it runs on: sound, links, network, quitting.
// The SDL backend serves it for real; the headless backend records and stays quiet.
#include <string>
#include <string_view>

namespace sprinkle {

class Platform {
public:
    virtual ~Platform() = default;
    // Sound: a channel per sound source (key), looping or not.
    virtual void playSound(const void* key, const std::string& clip, bool loop, float volume, bool music) {}
    virtual void stopSound(const void* key) {}
    virtual bool soundPlaying(const void* key) { return false; }
    virtual void pauseAudio(bool paused) {}
    // The grown-ups' choice: muted music or effects are still asked for (and
    // traced), only not heard. A backend applies it to what is playing and to
    // what starts later; this base only remembers it.
    virtual void setMuted(bool music, bool effects) { musicMuted = music, effectsMuted = effects; }
    // The volume a sound is really played at, after the mute: every way a backend
    // plays sound (channels, a streamed tune) takes its volume through this.
    float audibleVolume(float volume, bool music) const { return (music ? musicMuted : effectsMuted) ? 0.f : volume; }

    virtual void requestLandscape() {}
    virtual void setMultiTouch(bool on) { multiTouch = on; }
    virtual void setPointerVisible(bool on) {}
    virtual bool networkReachable() { return !offline; }
    // Gets only store links, market://details?id=<identifier>: World::openUrl
    // refuses anything else (base/store_link.h).
    virtual void openUrl(const std::string& url) {}
    virtual void quit() { quitRequested = true; }
    // Full screen on or off (a desktop's F11; in a browser, the page).
    virtual void toggleFullscreen() {}
    // The progress or settings file was just written: a machine that keeps files
    // elsewhere (a browser's IndexedDB) makes the write last before the game goes on.
    virtual void savesWritten() {}

    bool offline = false;
    bool silent = false;  // nothing is heard this run: a backend opens no sound device
    bool multiTouch = true;
    bool quitRequested = false;
    bool musicMuted = false;
    bool effectsMuted = false;
};

}  // namespace sprinkle
