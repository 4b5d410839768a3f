#include "ads/mob_ads_network.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/world.h"

namespace sprinkle {

MobAdsNetwork* MobAdsNetwork::instance = nullptr;

namespace {
void record(const char* call) { Trace::get().event("ad", {{"call", call}}); }
}  // namespace

void MobAdsNetwork::awake() {
    if (instance && instance != this) {
        world().destroy(object());
        return;
    }
    instance = this;
    object().surviveSceneLoads = true;
}

void MobAdsNetwork::onDestroy() {
    if (instance == this) instance = nullptr;
}

void MobAdsNetwork::InitializeAds() { record("InitializeAds"); }
void MobAdsNetwork::showBanner() { record("showBanner"); }
void MobAdsNetwork::HideBanner() { record("HideBanner"); }
void MobAdsNetwork::ShowInterstitial() { record("ShowInterstitial"); }

void MobAdsNetwork::ensure(World& world) {
    if (instance) return;
    Object& o = world.create("MobAdsNetwork");
    o.add<MobAdsNetwork>();
}

}  // namespace sprinkle
