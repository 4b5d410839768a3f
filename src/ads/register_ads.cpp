/*
 * Registers the three advertising classes, each through its own registerClass().
 */
#include "ads/ad_companions.h"
#include "ads/mob_ads_network.h"

namespace sprinkle {

void registerAds() {
    MobAdsNetwork::registerClass();
    ConcentAndPolicy::registerClass();
    AdsCallingScript::registerClass();
}

}  // namespace sprinkle
