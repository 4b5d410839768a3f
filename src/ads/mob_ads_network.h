#pragma once
// The advertising service the scenes call. For now it only records each call;
// the scenes rely on nothing but these four effects.
#include "platform/behaviour.h"

namespace sprinkle {

class MobAdsNetwork : public BehaviourOf<MobAdsNetwork> {
public:
    static constexpr const char* kName = "MobAdsNetwork";
    static MobAdsNetwork* instance;

    static void reflect(Reflect<MobAdsNetwork>& r) {
        r.method("InitializeAds", &MobAdsNetwork::InitializeAds);
        r.method("showBanner", &MobAdsNetwork::showBanner);
        r.method("HideBanner", &MobAdsNetwork::HideBanner);
        r.method("ShowInterstitial", &MobAdsNetwork::ShowInterstitial);
    }
    void awake() override;
    void onDestroy() override;

    void InitializeAds();
    void showBanner();
    void HideBanner();
    void ShowInterstitial();

    // Creates the service object that lives across scenes, if there is none.
    static void ensure(class World& world);
};

}  // namespace sprinkle
