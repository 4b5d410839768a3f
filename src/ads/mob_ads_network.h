#pragma once
// The advertising service: starts the SDK once with the player's consent, keeps
// a banner, a full-screen and a rewarded advertisement loaded, reloads them
// after use or failure, and shows them when the scenes ask. With no SDK
// installed (--no-ads, tests of the flow) it only records the calls it gets.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/services.h"
#include "platform/ad_sdk.h"
#include "core/advert_service.h"
#include "engine/behaviour.h"

namespace sprinkle {

class MobAdsNetwork : public BehaviourOf<MobAdsNetwork>, public AdvertService {
public:
    static constexpr const char* kName = "MobAdsNetwork";

    static void reflect(Reflect<MobAdsNetwork>& r) {
        SPRINKLE_FIELDS(r, BannerID, RewardedVideoId, PackageName, InterstitialIds, bannerUsed,
                       intersitialUsed, rewardedAdUsed);
        // RateUs is no button step: a store link opens only behind the parental gate.
        SPRINKLE_STEPS(r, InitializeAds, showBanner, HideBanner, ShowInterstitial, loadBanner);
        r.method("LoadInterstitial", static_cast<void (MobAdsNetwork::*)(int)>(&MobAdsNetwork::LoadInterstitial));
        SPRINKLE_STEPS(r, CreateAndLoadRewardedAd);
    }

    // Set with the scene assets; the defaults are the network's public test units.
    std::string BannerID = "ca-app-pub-3940256099942544/6300978111";
    std::string RewardedVideoId = "ca-app-pub-3940256099942544/5224354917";
    std::string PackageName = "org.sprinklelane.game";
    std::vector<std::string> InterstitialIds = {"ca-app-pub-3940256099942544/1033173712"};
    int interstitialCounter = -1;  // the unit of InterstitialIds used last
    bool initialized = false;
    bool bannerUsed = true;
    bool intersitialUsed = true;
    bool rewardedAdUsed = true;
    std::function<void()> successAction, failAction;

    // Class-wide, for the running game: the live service and the SDK objects it holds.
    struct Held {
        MobAdsNetwork* instance = nullptr;
        std::shared_ptr<BannerView> bannerView;
        std::shared_ptr<InterstitialAd> interstitial;
        std::shared_ptr<RewardedAd> rewardedAd;
    };
    static constexpr RunField<Held, &Held::instance> instance{};
    static constexpr RunField<Held, &Held::bannerView> bannerView{};
    static constexpr RunField<Held, &Held::interstitial> interstitial{};
    static constexpr RunField<Held, &Held::rewardedAd> rewardedAd{};

    void awake() override;
    void start() override;
    void onDestroy() override;

    AdRequest CreateAdRequest() const;
    void InitializeAds() override;
    void loadBanner();
    void LoadInterstitial(int id);
    void LoadInterstitial();
    void CreateAndLoadRewardedAd();
    void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
    void showBanner() override;
    void HideBanner() override;
    void ShowInterstitial() override;
    void RateUs();

    // SDK events.
    void HandleAdLoaded();
    void HandleFailedToReceiveAd(const std::string& message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();

    // Creates the service object that lives across scenes, if there is none.
    static void ensure(World& world);
    // Forgets the running game's live service and every SDK object it holds.
    static void resetForTests();

private:
    AdSdk* sdk() const { return AdSdk::current(); }
    bool consentGiven() const;
    void subscribeInterstitial();
    void subscribeRewarded();
    static void releaseAll();
    // After a failed load the next one waits: 1 s, doubling up to a minute,
    // back to 1 s once a load succeeds (no request storm without a network).
    void retryLater(float& wait, void (MobAdsNetwork::*load)());
    void reloadInterstitial() { LoadInterstitial(); }

public:
    static constexpr float kFirstRetry = 1, kLongestRetry = 60;
    float interstitialRetry = kFirstRetry;
    float rewardedRetry = kFirstRetry;
};

}  // namespace sprinkle
