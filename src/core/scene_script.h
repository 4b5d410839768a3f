#pragma once
// The base of every scene script: the landscape request each frame and the
// shared ending (Step20 -> next1 -> particles -> play).
#include <string>

#include "engine/behaviour.h"
#include "engine/keyed_tween.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace sprinkle {

// How a level scene ends: its message, where the next button goes, the cheer.
struct SceneEnding {
    const char* script;
    const char* message;  // nullptr: the scene logs its own
    float nextX, nextY, time;
    const char* sound;
};
const SceneEnding* sceneEnding(std::string_view script);

class SceneScript : public Behaviour {
public:
    // Runs the per-frame rules, then the scene's own frame work.
    void update() final;
    virtual void tick() {}

    // The shared ending.
    virtual void Step20();
    virtual void next1();
    virtual void particles();
    virtual void play();

    template <class T>
    static void reflectEnding(Reflect<T>& r) {
        r.method("Step20", &T::Step20);
        r.method("next1", &T::next1);
        r.method("particles", &T::particles);
        r.method("play", &T::play);
    }

protected:
    // Something to do in Step20 before the message (a belt stops, a sound ends).
    virtual void beforeStep20() {}
    virtual const SceneEnding& ending() const;
    TweenEngine& tweens() { return world().tweens(); }
    KeyedTweenEngine& keyed() { return world().keyed(); }
    void loadScene(int index) { world().requestScene(index); }
};

// What `play` does for a scene script: the unlock on a level's last scene, then
// the next scene of the level.
void playNext(World& world, std::string_view script);

// The waiting overlay some scenes open with, ending in a full-screen advert.
struct AdvertBreak {
    Object* Obj = nullptr;  // the overlay
    Object* bar = nullptr;  // a bar sprite drawn at a set size
    bool isOk = false;
    void begin();
    void tick(float dt);
};

}  // namespace sprinkle
