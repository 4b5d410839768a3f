#pragma once
// The World runs one scene at a time: its objects, the frame order and deferred
// destroys. Pointer routing, timed calls and routines, and triggers are parts
// of their own, which the World owns and calls in the frame's order.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/behaviour.h"
#include "engine/components.h"
#include "engine/object.h"
#include "engine/pointer_router.h"
#include "engine/timed_calls.h"
#include "engine/triggers.h"
#include "platform/input.h"
#include "platform/platform.h"

namespace sprinkle {

class TweenEngine;
class KeyedTweenEngine;
class Store;

class Random {
public:
    explicit Random(std::uint32_t seed = 1) : gen_(seed) {}
    void seed(std::uint32_t s) { gen_.seed(s); }
    float value() { return float(gen_() >> 8) / float(1u << 24); }  // [0, 1)
    float range(float a, float b) { return a + (b - a) * value(); }

private:
    std::mt19937 gen_;
};

class World {
public:
    World(Platform& platform, Store* store = nullptr);
    ~World();
    World(const World&) = delete;

    // Objects.
    Object& create(std::string name, Object* parent = nullptr);
    // A copy of `src` with all its children and components, at a world position, no rotation.
    Object& copy(Object& src, std::string newName, Vec3 worldPos);
    void rename(Object& o, std::string newName);
    void destroy(Object& o);
    // First active object with this name; a miss is an asset fault and returns the
    // null object, whose operations change nothing that is seen.
    Object& find(std::string_view name);
    Object* tryFind(std::string_view name);  // no fault
    Object* findAny(std::string_view name);   // active or not, no fault
    Object& nullObject() { return *null_; }
    const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }

    // Behaviours.
    Behaviour* attach(Object& o, std::string_view className);
    template <class T> T& attach(Object& o) { return o.add<T>(); }
    // Calls `method` on the first behaviour of `target` that has it.
    bool sendMessage(Object& target, std::string_view method, std::optional<int> arg = {});
    void invoke(Behaviour& b, std::string_view method, float delay);
    // A routine: `step(n)` runs now for n = 0 and returns the seconds to wait before
    // step n + 1; a negative result ends it. It ends with its behaviour.
    void startRoutine(Behaviour& b, std::function<float(int)> step);

    TweenEngine& tweens() { return *tweens_; }
    KeyedTweenEngine& keyed() { return *keyed_; }
    Platform& platform() { return platform_; }
    // Traced front doors to the platform.
    void openUrl(const std::string& url);
    void quit();
    Store& store();
    bool hasStore() const { return store_ != nullptr; }
    // The grown-ups' settings (music, effects): a second store beside the
    // progress, so that erasing the progress leaves them alone.
    Store& settings();
    void setSettings(Store* s) { settings_ = s; }
    Random& random() { return random_; }

    // Time.
    double time() const { return time_; }
    float deltaTime() const { return dt_; }
    long frame() const { return frame_; }
    bool paused = false;  // focus lost: the frame does nothing
    // A card over the scene (the grown-ups' pause): while a keeper is set the
    // scene stands still. No game time passes; a frame reads input, sends the
    // press, drag and release, and updates the keeper alone. Nothing else runs,
    // so the scene goes on exactly where it was once the keeper lets go.
    void standStill(Behaviour* keeper) { keeper_ = keeper; }
    bool standingStill() const { return keeper_ != nullptr; }

    // One frame, in this order: input, starts, press/drag/release, updates,
    // due timed calls, routines, tweens, keyed tweens, particles, trigger enters,
    // deferred destroys. A requested scene switch is the caller's next step.
    void step(float dt, const std::vector<InputEvent>& events = {});

    // Scenes.
    std::string sceneName;
    int sceneIndex = -1;
    void requestScene(int index) { sceneRequest_ = index; }
    std::optional<int> takeSceneRequest();
    // Discards every object that does not survive scene loads, with its tweens and calls.
    void clearScene();
    // Wakes every behaviour created by a scene load (before any start).
    void awakeAll();
    bool loading = false;  // a scene file is being read: wake-ups wait for awakeAll

    // Camera: the first active object with a Camera component.
    Object* camera();
    Vec3 cameraPosition();
    Vec3 viewToWorld(Vec2 view);
    Vec2 worldToView(Vec3 world);
    static Vec2 viewToScreen(Vec2 view) { return {view.x * kPixelsPerUnit + kViewWidth / 2, kViewHeight / 2 - view.y * kPixelsPerUnit}; }
    // Whether a point relative to the camera lies within the 17.78 x 10 view.
    static bool inView(Vec2 view);
    static Vec2 screenToView(Vec2 px) { return {(px.x - kViewWidth / 2) / kPixelsPerUnit, (kViewHeight / 2 - px.y) / kPixelsPerUnit}; }

    // Input seen this frame.
    bool backWentDown() const { return pointer_.backWentDown(); }
    bool backWentUp() const { return pointer_.backWentUp(); }
    bool pointerHeld() const { return pointer_.held(); }
    // Presses so far, on anything or nothing (a tap may come and go within a frame).
    long presses() const { return pointer_.presses(); }
    // Something else took the screen (a full-screen advert): the next frame sees
    // the held pointer released where it was, as if the finger went up.
    void letGo() { pointer_.letGo(); }
    Object* pressedObject() const { return pointer_.pressed(); }
    // The topmost enabled, non-trigger collider under a world point (buttons included).
    Object* hitTest(Vec3 world) { return pointer_.hitTest(world); }
    static int drawOrderOf(const Object& o);

    // Shared texture offsets of scrolling materials.
    std::unordered_map<std::string, Vec2> materialOffsets;

    // Hooks for the observer (autoplay, tests).
    std::function<void(Object&)> onPress;
    // A press that no enabled button and no behaviour answered, on `hit` (or on
    // nothing) at a world point: the game answers it with a gentle "not yet".
    std::function<void(Object* hit, Vec3 at)> onUnansweredPress;

    // Internal: called by Object.
    void indexName(Object& o);
    void unindexName(Object& o);
    void componentAdded(Component& c);
    void componentRemoved(Component& c);

private:
    void runParticles(float dt);
    void stepStill(const std::vector<InputEvent>& events);
    void flushDestroys();
    void releaseObject(Object& o);
    template <class F> void forEachBehaviour(F&& f);

    Platform& platform_;
    Store* store_;
    std::unique_ptr<Store> memoryStore_;  // when given none: kept in memory only
    Store* settings_ = nullptr;
    std::unique_ptr<Store> memorySettings_;
    std::unique_ptr<TweenEngine> tweens_;
    std::unique_ptr<KeyedTweenEngine> keyed_;
    Random random_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::unique_ptr<Object> null_;
    std::unordered_map<std::string, std::vector<Object*>> byName_;
    unsigned long nextId_ = 1;
    std::vector<Object*> destroyQueue_;

    PointerRouter pointer_{*this};
    TimedCalls timed_;
    Triggers triggers_;

    double time_ = 0;
    float dt_ = 0;
    long frame_ = 0;
    std::optional<int> sceneRequest_;
    Behaviour* keeper_ = nullptr;
    // Components by kind, rebuilt when components come or go, so that a frame
    // walks only what it needs and allocates nothing.
    void refreshLists();
    bool listsDirty_ = true;
    std::vector<Behaviour*> behaviours_;
    std::vector<Animator*> animators_;
    std::vector<SpriteAnimator*> spriteAnimators_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<BoxCollider*> colliders_;
    std::vector<Camera*> cameras_;
    bool garbage_ = false;  // some component was removed
    std::vector<Behaviour*> scratch_;
};

// Keepers that live across scenes (the music, the advertising service): the
// first one is kept and marked to survive scene loads; a later one removes its
// whole object at once. False for the later one.
template <class T>
bool keepFirstAcrossScenes(T*& instance, T& self) {
    if (instance && instance != &self) {
        self.world().destroy(self.object());
        return false;
    }
    instance = &self;
    self.object().surviveSceneLoads = true;
    return true;
}

}  // namespace sprinkle
