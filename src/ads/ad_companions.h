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
        r.field("consentPanel", &ConcentAndPolicy::consentPanel);
        r.field("privacyPanel", &ConcentAndPolicy::privacyPanel);
        r.method("Accept", &ConcentAndPolicy::Accept);
        r.method("Decline", &ConcentAndPolicy::Decline);
        r.method("ShowPrivacy", &ConcentAndPolicy::ShowPrivacy);
        r.method("PrivacyOkay", &ConcentAndPolicy::PrivacyOkay);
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
        r.field("successCount", &AdsCallingScript::successCount);
        r.field("failCOunt", &AdsCallingScript::failCOunt);
        r.method("InitializeAds", &AdsCallingScript::InitializeAds);
        r.method("ShowIntersitial", &AdsCallingScript::ShowIntersitial);
        r.method("ShowBanner", &AdsCallingScript::ShowBanner);
        r.method("HideBanner", &AdsCallingScript::HideBanner);
        r.method("ShowRewardedAd", &AdsCallingScript::ShowRewardedAd);
        r.method("RewardSuccessfull", &AdsCallingScript::RewardSuccessfull);
        r.method("RewardFailed", &AdsCallingScript::RewardFailed);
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
