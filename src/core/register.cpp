#include "ads/mob_ads_network.h"
#include "core/effects.h"
#include "core/game.h"

namespace sprinkle {

void registerDevBehaviours();

void registerGameBehaviours() {
    static bool done = false;
    if (done) return;
    done = true;
    registerEffects();
    registerDevBehaviours();
    MobAdsNetwork::registerClass();
}

}  // namespace sprinkle
