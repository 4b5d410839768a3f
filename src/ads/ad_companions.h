#pragma once
// Two small helpers of the advertising service: a consent panel with accept
// and decline buttons, and test buttons that call the service and count
// rewarded-advertisement outcomes.
#include "engine/behaviour.h"

namespace sprinkle {

class ConcentAndPolicy : public BehaviourOf<ConcentAndPolicy> {
public:
    static constexpr const char* kName = "ConcentAndPolicy";
    static void reflect(Reflect<ConcentAndPolicy>& r) {
        SPRINKLE_FIELDS(r, consentPanel, privacyPanel);
        SPRINKLE_STEPS(r, Accept, Decline, ShowPrivacy, PrivacyOkay);
    }
    Object* consentPanel = nullptr;
    Object* privacyPanel = nullptr;

    void start() override;
    void Accept();
    void Decline();
    void ShowPrivacy();
    void PrivacyOkay();

private:
    void answer(int consent);
};

class AdsCallingScript : public BehaviourOf<AdsCallingScript> {
public:
    static constexpr const char* kName = "AdsCallingScript";
    static void reflect(Reflect<AdsCallingScript>& r) {
        SPRINKLE_FIELDS(r, successCount, failCOunt);
        SPRINKLE_STEPS(r, InitializeAds, ShowIntersitial, ShowBanner, HideBanner, ShowRewardedAd,
                       RewardSuccessfull, RewardFailed);
    }
    int success = 0;
    int fails = 0;
    Object* successCount = nullptr;  // text labels
    Object* failCOunt = nullptr;

    void InitializeAds();
    void ShowIntersitial();
    void ShowBanner();
    void HideBanner();
    void ShowRewardedAd();
    void RewardSuccessfull();
    void RewardFailed();
};

}  // namespace sprinkle
