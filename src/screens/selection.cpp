#include "screens/selection.h"

#include <string>

#include "ads/mob_ads_network.h"
#include "core/game_manager.h"
#include "core/scene_list.h"
#include "data/store.h"

namespace sprinkle {

namespace {
struct LevelLock {
    const char* button;
    const char* lock;
    const char* key;
};
const LevelLock kLocks[] = {
    {"Button2", "lock1", AppConstants::Level2Lock},
    {"Button3", "lock2", AppConstants::Level3Lock},
    {"Button4", "lock3", AppConstants::Level4Lock},
};
}  // namespace

void selection::start() {
    Store& store = world().store();
    // A key holding anything but 0 or 1 leaves the card as the scene file made it.
    for (const LevelLock& l : kLocks) {
        if (store.getInt(l.key) != 0) continue;
        Object& b = find(l.button);
        b.button().enabled = false;
        b.collider().enabled = false;
        find(l.lock).sprite().setAlpha(1);
    }
    for (const LevelLock& l : kLocks) {
        if (store.getInt(l.key) != 1) continue;
        Object& b = find(l.button);
        b.button().enabled = true;
        b.collider().enabled = true;
        find(l.lock).sprite().setAlpha(0);
    }
    invoke(&selection::PopUp, 0.3f);
    if (auto* ads = MobAdsNetwork::instance) ads->showBanner();
}

void selection::tick() {
    if (world().backWentDown()) loadScene(SceneList::kMainMenu);
}

void selection::PopUp() { tweens().scaleTo(find("text"), {1, 1, 1}, 0.75f).ease(ease::outBounce); }

void selection::Button(int num) {
    GameManager::Instance().Selectionnumber = num;
    loadScene(SceneList::kLoading);
    if (auto* ads = MobAdsNetwork::instance) ads->HideBanner();
}

SPRINKLE_REGISTER(selection);

}  // namespace sprinkle
