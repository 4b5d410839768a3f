#include "core/scene_script.h"

#include "core/advert_service.h"
#include "core/game_manager.h"
#include "core/scene_list.h"
#include "data/log.h"
#include "data/store.h"

namespace sprinkle {

namespace {
const SceneEnding kEndings[] = {
    {"scene1", nullptr, 15, -2.5f, 0.1f, "wellsound"},
    {"scene2", nullptr, 4, -0.35f, 1, "wellsound"},
    {"scene3", " Next Button Comes in the Scene 3 ... Mixing ", 4.4f, -2.33f, 1, "wellsound"},
    {"scene4", " Nexy Bitton comes in the scene 4 ... Molds  Filling with colours ", 4, -0.9f, 1, "goodsound"},
    {"scene5", " Next Button Comes in the Scene 5 .... Fill in CupCakes ", 4, -0.1f, 1, "nicesound"},
    {"scene6", " Next Button Comes in the Scene 6 .... Baking In Oven ", 4, -2, 1, "nicesound"},
    {"scene7", " Next Button Comes in the Scene 7 .... Topping 1 ", 1.85f, -2.3f, 1, "wellsound"},
    {"scene8", " Next Button Comes in thye scene 8 .... Topping 2nd wali ", 1.85f, -2.3f, 1, "goodsound"},
    {"scene99", " Next Button Comes in the scene 9 .... Packing in Boxes", 4, -2.5f, 1, "goodsound"},
    {"mini1", " Next Button Comes in the Mini Game 1 ...... Matching Cakes ", 4.085f, -0.7f, 1, "goodsound"},
    {"scene21", " Next Button Comes in the scene 21 ... place cups in molds ", 4, -2.5f, 1, "goodsound"},
    {"scene22", " Next Button Comes in the scene 22 ... Take Out Cups from  Molds ", 4, -2.5f, 1, "goodsound"},
    {"mini2", " Next Button Comes in the Mini2 .... Cutting the Waffers ", 4.05f, -2.2f, 1, "nicesound"},
    {"scene12", " Next Button Comes in The Scene 12 ... Tap wala ", 4, -2, 1, "wellsound"},
    {"scene13", " Next Button Coms in the Scene 13 ... loading in the truck ", 4, -2, 1, "nicesound"},
    {"scene10", " Next Button Comes in the Scene 10 ... Drive to Market ", 13, -2.5f, 1, "nicesound"},
    {"scene11", " Next Button Comes in the scene 11 ... Place Cake ", 4, -2.5f, 1, "wellsound"},
};
const SceneEnding kNoEnding{"", nullptr, 0, 0, 1, "wellsound"};
}  // namespace

const SceneEnding* sceneEnding(std::string_view script) {
    for (auto& e : kEndings)
        if (script == e.script) return &e;
    return nullptr;
}

const SceneEnding& SceneScript::ending() const {
    const SceneEnding* e = sceneEnding(info().name);
    return e ? *e : kNoEnding;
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
    auto step = SceneList::playStep(script);
    if (!step) {
        fault("scene script " + std::string(script) + " has no next scene");
        return;
    }
    if (step->unlockKey) {
        // Only a locked level (0 or missing) is opened; other values stay as they are.
        Store& s = world.store();
        if (s.getInt(step->unlockKey) == 0) {
            s.setInt(step->unlockKey, 1);
            GameManager::Instance().JustUnlocked = SceneList::levelOf(world.sceneIndex) + 1;
        }
    }
    world.requestScene(step->next);
}

void AdvertBreak::begin() {
    if (Obj) Obj->setActive(true);
    isOk = true;
    if (bar) bar->sprite().size = {0, 0.28f};
}

void AdvertBreak::tick(float dt) {
    if (!isOk) return;
    logLine("progress bar working..");
    if (bar) {
        Sprite& s = bar->sprite();
        if (s.size.x <= 1.8f) {
            s.size = {s.size.x + 0.5f * dt, 0.28f};
            return;
        }
    }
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
