/*
 * Waits a second, widens the bar a little each tick, then opens the chosen level's first scene,
 * with a banner asked for meanwhile and an interstitial at the end.
 */
#include "screens/loading.h"

#include "core/advert_service.h"
#include "core/game_manager.h"
#include "core/scene_list.h"

namespace sprinkle {

void loading::start() {
    isOk = false;
    invoke(&loading::MaskMove, 1);
    if (auto* ads = AdvertService::current()) ads->showBanner();
}

void loading::MaskMove() { isOk = true; }

void loading::tick() {
    if (!isOk) return;
    Sprite& bar = find("bar").sprite();
    if (bar.clip.w <= 1) {
        bar.clip = {0, 0, bar.clip.w + 0.3f * deltaTime(), 1};
        return;
    }
    // Cleared before leaving, so later ticks do not ask for the scene or the interstitial again.
    isOk = false;
    // Only levels 1 to 4 lead anywhere; any other choice leaves the bar full.
    if (auto first = SceneList::firstSceneOfLevel(GameManager::Instance().Selectionnumber)) loadScene(*first);
    if (auto* ads = AdvertService::current()) {
        ads->HideBanner();
        ads->ShowInterstitial();
    }
}

SPRINKLE_REGISTER(loading);

}  // namespace sprinkle
