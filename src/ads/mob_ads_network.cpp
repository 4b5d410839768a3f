/*
 * Runs the game's banner, interstitial and rewarded adverts through an AdSdk, with one service
 * object shared as `instance`. InitializeAds passes consent on and, once the SDK is ready, loads
 * the kinds that are switched on. Each load makes a new ad object, attaches its handlers and only
 * then sends the request; those handlers record what happened and keep the next advert coming.
 * Failed interstitial and rewarded loads are tried again after growing waits, and closed ones are
 * replaced at once. The handlers hold a bare pointer to the service, so they are cleared before an
 * ad object is let go.
 */
#include "ads/mob_ads_network.h"

#include "core/parent_settings.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "data/log.h"
#include "data/store.h"
#include "engine/world.h"

namespace sprinkle {

namespace {
// `details` is taken by value, so adding the call's name does not change the caller's object.
void record(const char* call, nlohmann::json details = nlohmann::json::object()) {
    details["call"] = call;
    Trace::get().event("ad", details);
}
// "npa" appears in the trace only when the request carries it, so its absence shows that consent
// was given.
nlohmann::json describe(const AdRequest& r) {
    nlohmann::json j = {{"keywords", r.keywords}};
    if (auto it = r.extras.find("npa"); it != r.extras.end()) j["npa"] = it->second;
    return j;
}
}  // namespace

// ------------------------------------------------------------------ lifecycle

void MobAdsNetwork::awake() {
    // An object that the helper does not accept as the one to keep never becomes the current
    // advert service.
    if (keepFirstAcrossScenes(instance.value(), *this)) AdvertService::setCurrent(this);
}

void MobAdsNetwork::start() {
    // A second service is on its way out; with advertising off there is nothing to check.
    if (instance != this || initialized || !sdk()) return;
    if (PackageName.empty()) engineError("Enter a valid package name in inspector view!");
    else logLine("Package Name IS :" + PackageName);
}

void MobAdsNetwork::onDestroy() {
    // A duplicate being destroyed must not take down the service that is still in use.
    if (instance != this) return;
    // The SDK objects' events point at this service: let them go with it.
    releaseAll();
    instance = nullptr;
    AdvertService::setCurrent(nullptr);
}

// Events are cleared before destroy(), so that nothing the SDK reports during the teardown can
// call back into this service. The rewarded advert is only silenced and dropped.
void MobAdsNetwork::releaseAll() {
    if (bannerView) bannerView->events = {}, bannerView->destroy();
    if (interstitial) interstitial->events = {}, interstitial->destroy();
    if (rewardedAd) rewardedAd->events = {};
    bannerView = nullptr;
    interstitial = nullptr;
    rewardedAd = nullptr;
}

void MobAdsNetwork::resetForTests() {
    releaseAll();
    instance = nullptr;
    AdvertService::setCurrent(nullptr);
}

// Repeated calls are harmless: once there is an instance, no second object is created.
void MobAdsNetwork::ensure(World& world) {
    if (instance) return;
    Object& o = world.create("MobAdsNetwork");
    o.add<MobAdsNetwork>();
}

// ------------------------------------------------------------------ requests

// A grown-up's choice in the corner wins over the first-launch notice's answer.
bool MobAdsNetwork::consentGiven() const { return ParentSettings::personalisedAds(world()); }

// The "npa" extra is added only without consent. Consent is looked up anew for each request, so a
// changed choice applies from the next load.
AdRequest MobAdsNetwork::CreateAdRequest() const {
    AdRequest r;
    r.keywords.push_back("game");
    if (!consentGiven()) r.extras.emplace("npa", "1");
    return r;
}

void MobAdsNetwork::InitializeAds() {
    // Recorded before the checks, so the trace also shows calls that go on to do nothing.
    record("InitializeAds");
    AdSdk* s = sdk();
    if (!s || initialized) return;
    bool consent = consentGiven();
    // Consent is handed over before initialize(), because the ready callback may start loading
    // adverts straight away.
    s->setConsent(consent);
    s->initialize([this] {
        if (instance != this) return;  // the service went away before the SDK was ready
        initialized = true;
        if (intersitialUsed) LoadInterstitial(0);
        if (bannerUsed) loadBanner();
        if (rewardedAdUsed) CreateAndLoadRewardedAd();
        // Matches the unit 0 requested above, so the next turn of the rotation moves on to index
        // 1.
        interstitialCounter = 0;
        if (AdSdk* now = sdk()) now->setPauseInBackground(true);
    });
}

void MobAdsNetwork::loadBanner() {
    AdSdk* s = sdk();
    if (!s) return;
    // The old banner is silenced first, so that its closing is not taken for an event of the new
    // one.
    if (bannerView) bannerView->events = {}, bannerView->destroy();
    bannerView = s->createBanner(BannerID, AdSize::SmartBanner, AdPosition::Top);
    // Handlers go on before load(), so an answer that comes immediately is not missed.
    bannerView->events.loaded = [this] { HandleAdLoaded(); };
    bannerView->events.failedToLoad = [this](const std::string& m) { HandleFailedToReceiveAd(m); };
    bannerView->events.opening = [this] { HandleAdOpened(); };
    bannerView->events.closed = [this] { HandleAdClosed(); };
    bannerView->events.leftApplication = [this] { HandleAdLeftApplication(); };
    AdRequest req = CreateAdRequest();
    nlohmann::json j = describe(req);
    j["unit"] = BannerID;
    record("loadBanner", j);
    bannerView->load(req);
}

void MobAdsNetwork::LoadInterstitial(int id) {
    AdSdk* s = sdk();
    if (!s) return;
    // Without a single unit there is nothing to load (and nothing to rotate through).
    if (InterstitialIds.empty()) return;
    const int n = int(InterstitialIds.size());
    // An index out of range means "take the next unit". One pass is enough, since the counter is
    // either valid or wrapped to 0. With three units and the counter at 1, id 7 becomes 2; with
    // the counter at 2, it becomes 0.
    while (id < 0 || id >= n) {
        ++interstitialCounter;
        id = interstitialCounter;
        if (interstitialCounter >= n || interstitialCounter < 0) interstitialCounter = id = 0;
    }
    if (interstitial) interstitial->events = {}, interstitial->destroy();
    const std::string& unit = InterstitialIds[id];
    interstitial = s->createInterstitial(unit);
    subscribeInterstitial();
    AdRequest req = CreateAdRequest();
    nlohmann::json j = describe(req);
    j["unit"] = unit;
    j["index"] = id;
    record("LoadInterstitial", j);
    interstitial->load(req);
}

// Moves on to the next unit and wraps at the end: three units give 0, 1, 2, 0. With a single unit
// it is index 0 each time.
void MobAdsNetwork::LoadInterstitial() {
    if (InterstitialIds.empty()) return;
    ++interstitialCounter;
    if (interstitialCounter >= int(InterstitialIds.size()) || interstitialCounter < 0) interstitialCounter = 0;
    LoadInterstitial(interstitialCounter);
}

void MobAdsNetwork::subscribeInterstitial() {
    interstitial->events.loaded = [this] { HandleInterstitialLoaded(); };
    interstitial->events.failedToLoad = [this](const std::string& m) { HandleInterstitialFailedToLoad(m); };
    interstitial->events.opening = [this] { HandleInterstitialOpened(); };
    interstitial->events.closed = [this] { HandleInterstitialClosed(); };
    interstitial->events.leftApplication = [this] { HandleInterstitialLeftApplication(); };
}

void MobAdsNetwork::CreateAndLoadRewardedAd() {
    AdSdk* s = sdk();
    if (!s) return;
    // Events still to come from the replaced advert must not reach the handlers, where they could
    // start another load.
    if (rewardedAd) rewardedAd->events = {};
    rewardedAd = s->createRewarded(RewardedVideoId);
    subscribeRewarded();
    AdRequest req = CreateAdRequest();
    nlohmann::json j = describe(req);
    j["unit"] = RewardedVideoId;
    record("CreateAndLoadRewardedAd", j);
    rewardedAd->load(req);
}

void MobAdsNetwork::subscribeRewarded() {
    rewardedAd->events.loaded = [this] { HandleRewardedAdLoaded(); };
    rewardedAd->events.failedToLoad = [this](const std::string& m) { HandleRewardedAdFailedToLoad(m); };
    rewardedAd->events.opening = [this] { HandleRewardedAdOpening(); };
    rewardedAd->events.failedToShow = [this](const std::string& m) { HandleRewardedAdFailedToShow(m); };
    rewardedAd->events.earnedReward = [this] { HandleUserEarnedReward(); };
    rewardedAd->events.closed = [this] { HandleRewardedAdClosed(); };
}

// ------------------------------------------------------------------ showing

void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
    record("ShowRewardedAd");
    successAction = std::move(Success);
    failAction = std::move(Fail);
    if (!rewardedAd) {
        if (failAction) failAction();
        return;
    }
    if (rewardedAd->isLoaded()) {
        rewardedAd->show();
    } else {
        if (failAction) failAction();
        logLine("Rewarded ad is not ready yet");
    }
}

void MobAdsNetwork::showBanner() {
    record("showBanner");
    if (bannerView) bannerView->show();
}

void MobAdsNetwork::HideBanner() {
    record("HideBanner");
    if (bannerView) bannerView->hide();
}

void MobAdsNetwork::ShowInterstitial() {
    record("ShowInterstitial");
    // An interstitial that is not ready is simply skipped, and the caller is not told.
    if (interstitial && interstitial->isLoaded()) interstitial->show();
}

void MobAdsNetwork::RateUs() {
    record("RateUs");
    world().openUrl("market://details?id=" + PackageName);
}

// ------------------------------------------------------------------ events

void MobAdsNetwork::HandleAdLoaded() {
    record("HandleAdLoaded");
    logLine("HandleAdLoaded event received");
}
void MobAdsNetwork::HandleFailedToReceiveAd(const std::string& message) {
    record("HandleFailedToReceiveAd", {{"message", message}});
    logLine("HandleFailedToReceiveAd event received with message: " + message);
}
void MobAdsNetwork::HandleAdOpened() {
    record("HandleAdOpened");
    logLine("HandleAdOpened event received");
}
void MobAdsNetwork::HandleAdClosed() {
    record("HandleAdClosed");
    logLine("HandleAdClosed event received");
}
void MobAdsNetwork::HandleAdLeftApplication() {
    record("HandleAdLeftApplication");
    logLine("HandleAdLeftApplication event received");
}

// Waits for the current delay, then calls `load`, and doubles the delay for the next failure up to
// kLongestRetry. From a wait of 4 the following ones are 8 and 16, while the limit allows. The
// delay is passed by reference, so interstitial and rewarded adverts back off separately.
void MobAdsNetwork::retryLater(float& wait, void (MobAdsNetwork::*load)()) {
    // The present wait is kept before it is doubled, as the routine needs the old value.
    float now = wait;
    wait = std::min(wait * 2, kLongestRetry);
    world().startRoutine(*this, [this, now, load](int step) {
        // Step 0 hands back the time to wait; the step after it loads and returns a negative value
        // instead of another wait.
        if (step == 0) return now;
        (this->*load)();
        return -1.f;
    });
}

void MobAdsNetwork::HandleInterstitialLoaded() {
    // A success resets the delay, so the next failure starts again from the shortest wait.
    interstitialRetry = kFirstRetry;
    record("HandleInterstitialLoaded");
    logLine("HandleInterstitialLoaded event received");
}
void MobAdsNetwork::HandleInterstitialFailedToLoad(const std::string& message) {
    record("HandleInterstitialFailedToLoad", {{"message", message}});
    logLine("HandleInterstitialFailedToLoad event received with message: " + message);
    // The failed advert is silenced, so that a further event from it cannot queue a second retry.
    if (interstitial) interstitial->events = {};
    retryLater(interstitialRetry, &MobAdsNetwork::reloadInterstitial);
}
void MobAdsNetwork::HandleInterstitialOpened() {
    record("HandleInterstitialOpened");
    logLine("HandleInterstitialOpened event received");
}
void MobAdsNetwork::HandleInterstitialClosed() {
    record("HandleInterstitialClosed");
    logLine("HandleInterstitialClosed event received");
    if (interstitial) interstitial->events = {};
    // The next unit is requested as soon as this one closes, to have it ready by the next
    // ShowInterstitial.
    LoadInterstitial();
}
void MobAdsNetwork::HandleInterstitialLeftApplication() {
    record("HandleInterstitialLeftApplication");
    logLine("HandleInterstitialLeftApplication event received");
}

void MobAdsNetwork::HandleRewardedAdLoaded() {
    rewardedRetry = kFirstRetry;
    record("HandleRewardedAdLoaded");
    logLine("RewardedAdLoaded event received");
}
void MobAdsNetwork::HandleRewardedAdFailedToLoad(const std::string& message) {
    record("HandleRewardedAdFailedToLoad", {{"message", message}});
    if (rewardedAd) rewardedAd->events = {};
    // Loading itself replaces the failed advert; until then rewardedAd still points at it, and
    // ShowRewardedAd goes by its isLoaded().
    retryLater(rewardedRetry, &MobAdsNetwork::CreateAndLoadRewardedAd);
    logLine("RewardedAdFailedToLoad event received with message: " + message);
}
void MobAdsNetwork::HandleRewardedAdOpening() {
    record("HandleRewardedAdOpening");
    logLine("RewardedAdOpening event received");
}
void MobAdsNetwork::HandleRewardedAdFailedToShow(const std::string& message) {
    record("HandleRewardedAdFailedToShow", {{"message", message}});
    if (rewardedAd) rewardedAd->events = {};
    // The caller hears of the failure before the replacement is requested. There is no delay here,
    // because it was the showing that failed and not a load.
    if (failAction) failAction();
    CreateAndLoadRewardedAd();
    logLine("RewardedAdFailedToShow event received with message: " + message);
}
void MobAdsNetwork::HandleUserEarnedReward() {
    record("HandleUserEarnedReward");
    // Only the reward is passed on here; the replacement is loaded when the advert closes.
    if (successAction) successAction();
}
void MobAdsNetwork::HandleRewardedAdClosed() {
    record("HandleRewardedAdClosed");
    if (rewardedAd) rewardedAd->events = {};
    // A rewarded advert is replaced after each showing, whether or not a reward was earned.
    CreateAndLoadRewardedAd();
    logLine("RewardedAdClosed event received");
}

SPRINKLE_REGISTER(MobAdsNetwork);

}  // namespace sprinkle
