#pragma once
// The base of every scene script: the landscape request each frame and the
// shared ending (Step20 -> next1 -> particles -> play).
#include <string>

#include "core/scene_list.h"
#include "engine/behaviour.h"
#include "engine/keyed_tween.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace sprinkle {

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

    // Every scene script's table starts with the shared ending. The class ties
    // itself to its row of the scene list here; a script for a scene file of its
    // own (a test's) says `kNotInTheList` and brings its own ending.
    template <class T>
    static void reflectBase(Reflect<T>& r) {
        SPRINKLE_STEPS(r, Step20, next1, particles, play);
        if constexpr (!requires { T::kNotInTheList; }) SceneList::noteScriptClass(T::kName);
    }

protected:
    // Frame work of a part the script takes from its base (the advert break).
    virtual void parts() {}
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

// The waiting overlay some scenes open with: a bar grows for about 3.6 s while
// the scene's own first steps run behind it, then a full-screen advert.
struct AdvertBreak {
    Object* Obj = nullptr;  // the overlay
    Object* bar = nullptr;  // a bar sprite drawn at a set size
    bool isOk = false;
    void begin();
    void tick(float dt);
};

// A scene script that opens with the advert break takes this base instead of
// SceneScript; `Obj`, `bar` and `isOk` are set from the scene file.
class AdvertBreakScene : public SceneScript, public AdvertBreak {
public:
    template <class T>
    static void reflectBase(Reflect<T>& r) {
        SceneScript::reflectBase(r);
        SPRINKLE_FIELDS(r, Obj, bar, isOk);
    }

protected:
    void parts() override;

private:
    bool begun_ = false;
};

}  // namespace sprinkle
