#include "ads/mob_ads_network.h"

namespace sprinkle {

void registerAds() { MobAdsNetwork::registerClass(); }

}  // namespace sprinkle
