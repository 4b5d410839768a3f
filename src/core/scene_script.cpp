/*
 * Drives a scene's frame and its ending, and moves the game on to the next scene. Each update asks
 * for landscape, runs the base's parts and then the scene's own tick. The ending is a chain:
 * Step20 logs the message and schedules next1, which starts the cheer and brings in the next
 * button, and play leaves through playNext. AdvertBreak is a small frame-driven timer that
 * AdvertBreakScene runs from parts.
 */
#include "core/scene_script.h"

#include "core/advert_service.h"
#include "core/game_manager.h"
#include "core/scene_list.h"
#include "data/log.h"
#include "data/store.h"

namespace sprinkle {

namespace {
const SceneEnding kNoEnding{nullptr, 0, 0, 1, "wellsound"};
}  // namespace

const SceneEnding& SceneScript::ending() const {
    const SceneRow* row = SceneList::row(info().name);
    return row ? row->ending : kNoEnding;
}

AdHost adHostFor(World& world) {
    return {[&world] { return world.paused; },
            [&world](bool on) {
                world.paused = on;
                world.platform().pauseAudio(on);
            }};
}

void SceneScript::update() {
    world().platform().requestLandscape();
    parts();
    tick();
}

void SceneScript::Step20() {
    beforeStep20();
    if (const char* m = ending().message) logLine(m);
    invoke("next1", 1);
}

void SceneScript::next1() {
    particles();
    const SceneEnding& e = ending();
    Object& next = find("next");
    keyed().moveTo(next, {{"x", e.nextX}, {"y", e.nextY}, {"time", e.time}, {"easeType", "OutBounce"}});
    keyed().scaleTo(next, {{"x", 1.1f}, {"y", 1.1f}, {"time", 0.5f}, {"easeType", "InBounce"}, {"loopType", "pingPong"}});
}

void SceneScript::particles() {
    find(ending().sound).sound().play();
    find("spiral10").particles().play();
}

void SceneScript::play() { playNext(world(), info().name); }

void playNext(World& world, std::string_view script) {
    const SceneRow* row = SceneList::row(script);
    if (!row || row->next == SceneList::kNone) {
        fault("scene script " + std::string(script) + " has no next scene");
        return;
    }
    if (row->unlockKey) {
        // Only a locked level (0 or missing) is opened; other values stay as they are.
        Store& s = world.store();
        if (s.getInt(row->unlockKey) == 0) {
            s.setInt(row->unlockKey, 1);
            // The level after the row's own: scene2 belongs to level 1, so this stores 2. A replay
            // finds the key already set and skips it.
            GameManager::Instance().JustUnlocked = row->level + 1;
        }
    }
    world.requestScene(row->next);
}

void AdvertBreak::begin() {
    if (Obj) Obj->setActive(true);
    isOk = true;
    if (bar) bar->sprite().size = {0, 0.28f};
}

void AdvertBreak::tick(float dt) {
    if (!isOk) return;
    logLine("progress bar working..");
    // From 0 at 0.5 a second the bar passes 1.8 after about 3.6 s. Without a bar the break ends on
    // its first tick.
    if (bar) {
        Sprite& s = bar->sprite();
        if (s.size.x <= 1.8f) {
            s.size = {s.size.x + 0.5f * dt, 0.28f};
            return;
        }
    }
    // Cleared before the advert is asked for, so later ticks return at the top and one break asks
    // once.
    isOk = false;
    logLine("in else");
    if (Obj) Obj->setActive(false);
    if (auto* ads = AdvertService::current()) ads->ShowInterstitial();
}

void AdvertBreakScene::parts() {
    // The break begins with the scene: the first frame, before any step of its own.
    if (!begun_) begun_ = true, AdvertBreak::begin();
    AdvertBreak::tick(deltaTime());
}

}  // namespace sprinkle
