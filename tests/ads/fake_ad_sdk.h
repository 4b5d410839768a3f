/*
 * Each create call stores a shared pointer in a list and hands the same object back, so a test can
 * reach the very ad the service holds. Load requests pile up inside the ad objects and nothing
 * answers by itself: the test sets ready and raises events through fire. initialize only keeps its
 * callback until completeInit runs it. Destroyed ads stay in their lists, so creation order and
 * totals can still be checked afterwards.
 */
#pragma once
// A scripted advertising SDK: it remembers every object and request the service
// makes, and the test decides when each event arrives.
#include <memory>
#include <string>
#include <vector>

#include "platform/ad_sdk.h"

namespace sprinkle::test {

template <class F, class... A> void fire(const F& f, A&&... a) {
    F copy = f;  // as a real SDK does: the handler may replace its own object
    // An event without a handler, or whose handler was cleared, is skipped; calling an empty
    // std::function would throw.
    if (copy) copy(std::forward<A>(a)...);
}

struct FakeBanner : BannerView {
    std::string unit;
    std::vector<AdRequest> loads;
    // Starts visible, so a test has to hide the banner first to learn anything from show.
    bool visible = true, destroyed = false;
    void load(const AdRequest& r) override { loads.push_back(r); }
    void show() override { visible = true; }
    void hide() override { visible = false; }
    void destroy() override { destroyed = true; }
};

struct FakeInterstitial : InterstitialAd {
    std::string unit;
    std::vector<AdRequest> loads;
    // Changed by the test alone: load does not set it and show does not clear it.
    bool ready = false, destroyed = false;
    int shows = 0;
    void load(const AdRequest& r) override { loads.push_back(r); }
    bool isLoaded() const override { return ready; }
    void show() override { ++shows; }
    void destroy() override { destroyed = true; }
};

struct FakeRewarded : RewardedAd {
    std::string unit;
    std::vector<AdRequest> loads;
    bool ready = false;
    int shows = 0;
    void load(const AdRequest& r) override { loads.push_back(r); }
    bool isLoaded() const override { return ready; }
    void show() override { ++shows; }
};

class FakeAdSdk : public AdSdk {
public:
    int initCalls = 0;
    std::vector<bool> consents;
    bool pauseOption = false;
    std::function<void()> onInit;
    std::vector<std::shared_ptr<FakeBanner>> banners;
    std::vector<std::shared_ptr<FakeInterstitial>> interstitials;
    std::vector<std::shared_ptr<FakeRewarded>> rewardeds;

    // A repeated call replaces the kept callback, while initCalls counts both.
    void initialize(std::function<void()> done) override {
        ++initCalls;
        onInit = std::move(done);
    }
    void setConsent(bool c) override { consents.push_back(c); }
    void setPauseInBackground(bool on) override { pauseOption = on; }
    std::shared_ptr<BannerView> createBanner(const std::string& unit, AdSize, AdPosition) override {
        banners.push_back(std::make_shared<FakeBanner>());
        banners.back()->unit = unit;
        return banners.back();
    }
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unit) override {
        interstitials.push_back(std::make_shared<FakeInterstitial>());
        interstitials.back()->unit = unit;
        return interstitials.back();
    }
    std::shared_ptr<RewardedAd> createRewarded(const std::string& unit) override {
        rewardeds.push_back(std::make_shared<FakeRewarded>());
        rewardeds.back()->unit = unit;
        return rewardeds.back();
    }

    // Keeps onInit afterwards, so a second call reports readiness again; before initialize it does
    // nothing.
    void completeInit() { fire(onInit); }
    std::size_t created() const { return banners.size() + interstitials.size() + rewardeds.size(); }
    // Every request made so far, of every kind.
    std::vector<AdRequest> requests() const {
        // Grouped by kind, so the order is not the order in which requests were made.
        std::vector<AdRequest> out;
        for (auto& b : banners) out.insert(out.end(), b->loads.begin(), b->loads.end());
        for (auto& i : interstitials) out.insert(out.end(), i->loads.begin(), i->loads.end());
        for (auto& r : rewardeds) out.insert(out.end(), r->loads.begin(), r->loads.end());
        return out;
    }
    std::vector<std::string> interstitialUnits() const {
        std::vector<std::string> out;
        for (auto& i : interstitials) out.push_back(i->unit);
        return out;
    }
};

}  // namespace sprinkle::test
