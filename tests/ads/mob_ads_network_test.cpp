// The advertising service against a scripted SDK: initialising once, consent in
// every request, the rotation of full-screen units, rewarded outcomes, one live service.
#include <gtest/gtest.h>

#include "ads/ad_companions.h"
#include "ads/fake_ad_sdk.h"
#include "ads/mob_ads_network.h"
#include "support/harness.h"

namespace sprinkle::test {
namespace {

using Strings = std::vector<std::string>;

// The fake goes in before the harness brings up the service, and comes out only after the harness
// and the service are gone. The table-driven tests call TearDown and SetUp by hand to give each
// case a fresh world, and replace sdk between the two, while it is not installed.
struct AdsService : ::testing::Test {
    FakeAdSdk sdk;
    std::unique_ptr<Harness> h;
    void SetUp() override {
        AdSdk::install(&sdk);
        h = std::make_unique<Harness>();
    }
    void TearDown() override {
        h.reset();  // the harness fails the test on any fault it did not expect
        MobAdsNetwork::resetForTests();
        AdSdk::install(nullptr);
    }
    // Dereferences the live instance, so it must not be called while no service exists.
    MobAdsNetwork& ads() { return *MobAdsNetwork::instance; }
    // Asks for initialisation and answers it at once. Tests that need the gap in between make the
    // two calls themselves.
    void start() {
        ads().InitializeAds();
        sdk.completeInit();
    }
    // Counts lines equal to the whole text, so a message logged twice is noticed.
    int count(const std::string& line) const {
        auto lines = h->logLines();
        return int(std::count(lines.begin(), lines.end(), line));
    }
};

TEST_F(AdsService, InitialisesOnceAndLoadsEachKindThenTurnsThePauseOptionOn) {
    EXPECT_TRUE(h->logged("Package Name IS :org.sprinklelane.game"));
    start();
    EXPECT_TRUE(ads().initialized);
    // The first load takes index 0 and leaves the counter there; later loads advance it before
    // choosing.
    EXPECT_EQ(ads().interstitialCounter, 0);
    EXPECT_TRUE(sdk.pauseOption);
    ASSERT_EQ(sdk.banners.size(), 1u);
    EXPECT_EQ(sdk.banners[0]->unit, "ca-app-pub-3940256099942544/6300978111");
    EXPECT_EQ(sdk.interstitialUnits(), (Strings{"ca-app-pub-3940256099942544/1033173712"}));
    ASSERT_EQ(sdk.rewardeds.size(), 1u);
    EXPECT_EQ(sdk.rewardeds[0]->unit, "ca-app-pub-3940256099942544/5224354917");

    // Asking again once initialised changes nothing: still one SDK call, three objects and one
    // request for each of them.
    ads().InitializeAds();
    EXPECT_EQ(sdk.initCalls, 1);
    EXPECT_EQ(sdk.created(), 3u);
    EXPECT_EQ(sdk.requests().size(), 3u);
}

TEST_F(AdsService, UnusedKindsAreNotLoaded) {
    // The flags are cleared before start because that is when the service decides which kinds to
    // load.
    ads().bannerUsed = false;
    ads().rewardedAdUsed = false;
    start();
    EXPECT_TRUE(sdk.banners.empty());
    EXPECT_TRUE(sdk.rewardeds.empty());
    EXPECT_EQ(sdk.interstitials.size(), 1u);
}

// With three units, start loads "one", the three closes load "two", "three" and, wrapping round,
// "one", and the failure then moves on to "two".
TEST_F(AdsService, FullScreenUnitsGoInTurnAfterShowingAndAfterFailing) {
    ads().InterstitialIds = {"one", "two", "three"};
    start();
    // Looks the newest ad up on every use, since a close makes the service create another and a
    // saved pointer would still name the old one.
    auto current = [&] { return sdk.interstitials.back(); };
    for (int i = 0; i < 3; ++i) {
        current()->ready = true;
        ads().ShowInterstitial();
        EXPECT_EQ(current()->shows, 1);
        fire(current()->events.closed);
    }
    fire(current()->events.failedToLoad, std::string("No fill"));
    h->seconds(1.1);  // a failed load is retried after a second
    EXPECT_EQ(sdk.interstitialUnits(), (Strings{"one", "two", "three", "one", "two"}));
    EXPECT_EQ(count("HandleInterstitialClosed event received"), 3);
    EXPECT_TRUE(h->logged("HandleInterstitialFailedToLoad event received with message: No fill"));
    // Each is replaced: every one but the newest was destroyed and no longer heard.
    for (std::size_t i = 0; i + 1 < sdk.interstitials.size(); ++i) {
        EXPECT_TRUE(sdk.interstitials[i]->destroyed) << i;
        // An empty std::function tests as false, so this checks that the service removed its
        // handler from the replaced ad.
        EXPECT_FALSE(sdk.interstitials[i]->events.closed) << i;
    }
    EXPECT_EQ(MobAdsNetwork::interstitial, sdk.interstitials.back());
}

TEST_F(AdsService, AFullScreenAdIsShownOnlyWhenLoaded) {
    ads().ShowInterstitial();  // nothing exists before initialisation
    start();
    ads().ShowInterstitial();
    EXPECT_EQ(sdk.interstitials[0]->shows, 0);
    // Nothing but ready changes between the two requests to show, so the count going from 0 to 1
    // depends on isLoaded alone.
    sdk.interstitials[0]->ready = true;
    ads().ShowInterstitial();
    EXPECT_EQ(sdk.interstitials[0]->shows, 1);
}

TEST_F(AdsService, WithoutFullScreenUnitsNothingLoadsAndShowingDoesNothing) {
    // An empty list leaves the rotation no index to pick, so loading must stop early both with and
    // without an explicit index. The banner at the end shows that the rest of the start still
    // happens.
    ads().InterstitialIds.clear();
    start();
    EXPECT_TRUE(sdk.interstitials.empty());
    ads().ShowInterstitial();
    ads().LoadInterstitial();
    ads().LoadInterstitial(2);
    EXPECT_TRUE(sdk.interstitials.empty());
    EXPECT_EQ(sdk.banners.size(), 1u);
}

// An index outside the list is ignored and the rotation takes its next step instead, as if no
// index had been given.
TEST_F(AdsService, OutOfRangeUnitFallsBackToTheList) {
    ads().InterstitialIds = {"one", "two"};
    start();
    ads().LoadInterstitial(7);  // counter 0 -> 1
    ads().LoadInterstitial(-3); // counter 1 -> 2, past the end -> 0
    EXPECT_EQ(sdk.interstitialUnits(), (Strings{"one", "two", "one"}));
}

TEST_F(AdsService, ConsentDecidesWhetherRequestsAskForNonPersonalisedAds) {
    struct Case {
        const char* name;
        // Optional, so that a key never written is a different case from a stored 0.
        std::optional<int> consentSet;
        bool consent;
    };
    // Only a stored 1 counts as consent: a missing key, 0 and 2 all lead to non-personalised
    // requests.
    for (Case c : {Case{"missing", {}, false}, Case{"declined", 0, false}, Case{"accepted", 1, true}, Case{"odd", 2, false}}) {
        TearDown();
        sdk = FakeAdSdk{};
        SetUp();
        // Stored before start, so that the very first requests already carry the answer.
        if (c.consentSet) h->store().setInt("ConsentSet", *c.consentSet);
        start();
        ads().LoadInterstitial();
        // Closing the rewarded ad makes the service create and load its replacement, which adds a
        // reload to the requests checked below.
        fire(sdk.rewardeds.back()->events.closed);
        ASSERT_EQ(sdk.consents, (std::vector<bool>{c.consent})) << c.name;
        auto requests = sdk.requests();
        // Five requests: banner, interstitial and rewarded from the start, then the extra
        // interstitial and the rewarded replacement.
        ASSERT_EQ(requests.size(), 5u) << c.name;
        for (auto& r : requests) {
            EXPECT_EQ(r.keywords, (Strings{"game"})) << c.name;
            // With consent the npa entry must be absent altogether, not merely set to another
            // value.
            if (c.consent) EXPECT_TRUE(r.extras.empty()) << c.name;
            else EXPECT_EQ(r.extras, (std::map<std::string, std::string>{{"npa", "1"}})) << c.name;
        }
    }
}

// Two ways of not being ready: with no ad at all the fail callback runs without a log line, while
// an ad that exists but has not loaded also logs one. Neither may reach success or show.
TEST_F(AdsService, RewardedAdNotReadyCallsFailOnce) {
    int success = 0, fail = 0;
    ads().ShowRewardedAd([&] { ++success; }, [&] { ++fail; });  // none exists yet
    EXPECT_EQ(fail, 1);
    EXPECT_FALSE(h->logged("Rewarded ad is not ready yet"));

    start();
    // Cleared so that the next check counts the second attempt alone.
    fail = 0;
    ads().ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
    EXPECT_EQ(fail, 1);
    EXPECT_EQ(success, 0);
    EXPECT_EQ(count("Rewarded ad is not ready yet"), 1);
    EXPECT_EQ(sdk.rewardeds[0]->shows, 0);
}

TEST_F(AdsService, RewardedOutcomesAndTheReloadAfterEach) {
    struct Case {
        const char* name;
        std::function<void(FakeRewarded&)> outcome;
        int success, fail;
        std::string line;
    };
    // A reward calls success when it is earned, and the close that follows adds nothing. Closing
    // early calls neither callback, and a failure to show calls fail.
    std::vector<Case> cases = {
        {"watched", [](FakeRewarded& r) { fire(r.events.earnedReward); fire(r.events.closed); }, 1, 0,
         "RewardedAdClosed event received"},
        {"closed early", [](FakeRewarded& r) { fire(r.events.closed); }, 0, 0, "RewardedAdClosed event received"},
        {"failed to show", [](FakeRewarded& r) { fire(r.events.failedToShow, std::string("Busy")); }, 0, 1,
         "RewardedAdFailedToShow event received with message: Busy"},
    };
    for (auto& c : cases) {
        TearDown();
        sdk = FakeAdSdk{};
        SetUp();
        start();
        // The reference survives the reload: the list grows, but it holds shared pointers, so the
        // ad itself does not move.
        FakeRewarded& first = *sdk.rewardeds[0];
        first.ready = true;
        int success = 0, fail = 0;
        ads().ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
        EXPECT_EQ(first.shows, 1) << c.name;
        fire(first.events.opening);
        c.outcome(first);
        EXPECT_EQ(success, c.success) << c.name;
        EXPECT_EQ(fail, c.fail) << c.name;
        EXPECT_TRUE(h->logged(c.line)) << c.name;
        EXPECT_TRUE(h->logged("RewardedAdOpening event received")) << c.name;
        // No frame has run since the outcome, so this reload is immediate, unlike the one after a
        // failed load. The assertion also guards the index used below.
        ASSERT_EQ(sdk.rewardeds.size(), 2u) << c.name;
        EXPECT_EQ(sdk.rewardeds[1]->unit, ads().RewardedVideoId) << c.name;
        EXPECT_EQ(sdk.rewardeds[1]->loads.size(), 1u) << c.name;
        EXPECT_FALSE(first.events.closed) << c.name;  // the old one is no longer heard
    }
}

// Without a network every load fails at once: the reloads wait 1 s, then 2, 4 …
// up to a minute, and a success brings the wait back to 1 s.
TEST_F(AdsService, FailedLoadsAreRetriedLaterAndLaterUntilOneWorks) {
    start();
    auto failInterstitial = [&] { fire(sdk.interstitials.back()->events.failedToLoad, std::string("Offline")); };
    // Seconds until the next request after each failure.
    auto waitAfterFailure = [&] {
        // The count is taken before the failure, so a reload made in the same instant would be
        // seen after the first frame and measured as far too short.
        std::size_t before = sdk.interstitials.size();
        failInterstitial();
        // Looks for up to 61 seconds at 60 frames a second, one second beyond the longest wait
        // expected.
        for (int frame = 1; frame <= 61 * 60; ++frame) {
            h->frames(1);
            if (sdk.interstitials.size() > before) return frame / 60.0;
        }
        // No reload came in that time; -1 is far from any expected wait, so the comparison fails.
        return -1.0;
    };
    // The wait doubles up to 32 s; the next step would be 64 and is held at 60, where it stays.
    const double expected[] = {1, 2, 4, 8, 16, 32, 60, 60};
    for (double e : expected) EXPECT_NEAR(waitAfterFailure(), e, 0.05);
    // Only the loaded event resets the wait. The reloads before it were requests without an
    // answer, so they left it growing.
    fire(sdk.interstitials.back()->events.loaded);
    EXPECT_NEAR(waitAfterFailure(), 1, 0.05);
}

TEST_F(AdsService, RewardedLoadFailureReloadsAfterAWait) {
    start();
    fire(sdk.rewardeds[0]->events.failedToLoad, std::string("Offline"));
    // Checked before any frame runs: the failure itself must not reload on the spot.
    EXPECT_EQ(sdk.rewardeds.size(), 1u);
    h->seconds(1.1);
    EXPECT_EQ(sdk.rewardeds.size(), 2u);
    EXPECT_TRUE(h->logged("RewardedAdFailedToLoad event received with message: Offline"));
    fire(sdk.rewardeds[1]->events.loaded);
    EXPECT_TRUE(h->logged("RewardedAdLoaded event received"));
}

// Before initialisation both calls are recorded in the harness's list though there is no banner to
// act on.
TEST_F(AdsService, BannerShowsAndHidesOnlyOnceItExistsAndLogsItsEvents) {
    ads().showBanner();
    ads().HideBanner();
    EXPECT_EQ(h->adCalls(), (Strings{"showBanner", "HideBanner"}));
    start();
    FakeBanner& b = *sdk.banners[0];
    // Hiding comes first because the fake banner starts visible; showing it first would prove
    // nothing.
    ads().HideBanner();
    EXPECT_FALSE(b.visible);
    ads().showBanner();
    EXPECT_TRUE(b.visible);

    fire(b.events.loaded);
    fire(b.events.failedToLoad, std::string("Timeout"));
    fire(b.events.opening);
    fire(b.events.closed);
    fire(b.events.leftApplication);
    fire(sdk.interstitials[0]->events.loaded);
    fire(sdk.interstitials[0]->events.opening);
    fire(sdk.interstitials[0]->events.leftApplication);
    for (const char* line : {"HandleAdLoaded event received", "HandleFailedToReceiveAd event received with message: Timeout",
                             "HandleAdOpened event received", "HandleAdClosed event received",
                             "HandleAdLeftApplication event received", "HandleInterstitialLoaded event received",
                             "HandleInterstitialOpened event received", "HandleInterstitialLeftApplication event received"})
        EXPECT_EQ(count(line), 1) << line;

    // The reference b stays valid after the replacement, because the fake's list still holds the
    // destroyed banner. The failure raised above added no banner of its own, so the second one
    // comes from this call.
    ads().loadBanner();  // a new banner replaces the old one
    EXPECT_TRUE(b.destroyed);
    EXPECT_EQ(sdk.banners.size(), 2u);
}

TEST_F(AdsService, RateUsOpensTheStorePage) {
    ads().RateUs();
    EXPECT_EQ(h->platform().urls, (Strings{"market://details?id=org.sprinklelane.game"}));
    // Called from code behind the gate only: no scene button can name it as a step.
    EXPECT_EQ(MobAdsNetwork::classInfo().method("RateUs"), nullptr);
    // The same lookup finds showBanner, so the null for RateUs means it was left out and not that
    // lookups find nothing.
    EXPECT_NE(MobAdsNetwork::classInfo().method("showBanner"), nullptr);
}

TEST_F(AdsService, ASecondServiceDestroysItselfAndTheFirstOutlivesSceneLoads) {
    MobAdsNetwork* first = MobAdsNetwork::instance;
    ASSERT_TRUE(h->loadFile(SPRINKLE_TEST_DIR "/fixtures/adstest.json"));
    Object& other = h->world().create("MobAdsNetwork");
    auto& second = other.add<MobAdsNetwork>();
    // With an empty name the duplicate would log a complaint if it ever started, so the missing
    // line below shows that it went away first.
    second.PackageName = "";
    h->frames(2);
    EXPECT_EQ(MobAdsNetwork::instance, first);
    EXPECT_EQ(h->world().findAny("MobAdsNetwork"), &first->object());
    EXPECT_FALSE(h->logged("Enter a valid package name in inspector view!"));
    // A second scene load, now with only the first service left, shows that it is carried over
    // from scene to scene.
    ASSERT_TRUE(h->loadFile(SPRINKLE_TEST_DIR "/fixtures/devscene.json"));
    h->frames(1);
    EXPECT_EQ(MobAdsNetwork::instance, first);
}

TEST_F(AdsService, StartNamesThePackageOrAsksForOne) {
    // Replace the harness's service by one without a package name.
    h->world().destroy(ads().object());
    // The old service needs a frame to go. Until the instance is null, a new one would count as a
    // duplicate and destroy itself.
    h->frames(1);
    ASSERT_EQ(MobAdsNetwork::instance, nullptr);
    Object& o = h->world().create("MobAdsNetwork");
    o.add<MobAdsNetwork>().PackageName = "";
    // Has to come before the frame that starts the service, since the harness fails the test on a
    // fault it was not told to expect.
    h->expectFaults();
    h->frames(1);
    // A setting the grown-ups must fix: an error line, not a progress line.
    auto faults = h->trace("fault");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0]["text"], "Enter a valid package name in inspector view!");
    // With no name there is no store page: the link is refused, not opened.
    ads().RateUs();
    EXPECT_TRUE(h->platform().urls.empty());
    // The trace still holds the first fault, so the refused link is the second entry.
    faults = h->trace("fault");
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[1]["text"], "refused to open link \"market://details?id=\": only store pages are opened");
}

TEST_F(AdsService, GoingAwayBeforeTheSdkIsReadyIsHarmless) {
    // Only the request is made here. The fake keeps the callback beyond the life of the service,
    // so the late answer must find that the service is gone and load nothing.
    ads().InitializeAds();
    h->world().destroy(ads().object());
    h->frames(1);
    sdk.completeInit();
    EXPECT_TRUE(sdk.interstitials.empty());
}

// ---------------------------------------------------------------- companions

struct AdsCompanions : AdsService {
    std::string label(const std::string& name) { return h->obj(name)->text().text; }
    bool active(const std::string& name) { return h->obj(name)->activeSelf(); }
};

TEST_F(AdsCompanions, ConsentPanelAsksUntilAnsweredAndPassesTheAnswerOn) {
    struct Case {
        const char* button;
        int stored;
        bool consent;
    };
    for (Case c : {Case{"consentYes", 1, true}, Case{"consentNo", 0, false}}) {
        TearDown();
        sdk = FakeAdSdk{};
        SetUp();
        ASSERT_TRUE(h->loadFile(SPRINKLE_TEST_DIR "/fixtures/adstest.json"));
        h->frames(2);
        EXPECT_TRUE(active("consentPanel")) << c.button;
        // Without a stored answer the SDK is not touched until a button is pressed.
        EXPECT_EQ(sdk.initCalls, 0) << c.button;
        h->tap(c.button);
        EXPECT_FALSE(active("consentPanel")) << c.button;
        EXPECT_EQ(h->store().getInt("ConsentSet"), c.stored) << c.button;
        // A single entry: the tap both stores the answer and starts advertising with it.
        EXPECT_EQ(sdk.consents, (std::vector<bool>{c.consent})) << c.button;

        // Answered before: the next visit starts advertising without asking.
        ASSERT_TRUE(h->loadFile(SPRINKLE_TEST_DIR "/fixtures/adstest.json"));
        h->frames(2);
        EXPECT_FALSE(active("consentPanel")) << c.button;
        // The fake is kept between the two visits, so the count runs on from 1. A request that was
        // never answered does not count as initialised, which is why the second visit asks again.
        EXPECT_EQ(sdk.initCalls, 2) << c.button;  // the SDK had not answered yet
    }
}

TEST_F(AdsCompanions, PrivacyPanelOpensAndCloses) {
    // An answer stored in advance keeps the consent panel from opening over this test.
    h->store().setInt("ConsentSet", 1);
    ASSERT_TRUE(h->loadFile(SPRINKLE_TEST_DIR "/fixtures/adstest.json"));
    h->frames(2);
    h->tap("privacyOpen");
    EXPECT_TRUE(active("privacyPanel"));
    h->tap("privacyOk");
    EXPECT_FALSE(active("privacyPanel"));
}

TEST_F(AdsCompanions, TestButtonsCallTheServiceAndCountRewards) {
    h->store().setInt("ConsentSet", 1);
    ASSERT_TRUE(h->loadFile(SPRINKLE_TEST_DIR "/fixtures/adstest.json"));
    h->frames(2);
    // A leftover value, so that the 0 below can only come from startAds resetting the label.
    h->obj("successCount")->text().text = "7";
    h->tap("startAds");
    EXPECT_EQ(label("successCount"), "0");
    sdk.completeInit();
    h->tap("showRewarded");  // not loaded yet
    EXPECT_EQ(label("failCount"), "1");
    sdk.rewardeds[0]->ready = true;
    h->tap("showRewarded");
    // The label counts rewards earned, not ads shown: it goes up on this event and not on the tap
    // before it.
    fire(sdk.rewardeds[0]->events.earnedReward);
    EXPECT_EQ(label("successCount"), "1");
    h->tap("hideBanner");
    EXPECT_FALSE(sdk.banners[0]->visible);
    h->tap("showBanner");
    EXPECT_TRUE(sdk.banners[0]->visible);
    sdk.interstitials[0]->ready = true;
    h->tap("showFull");
    EXPECT_EQ(sdk.interstitials[0]->shows, 1);
}

TEST_F(AdsCompanions, ARewardAfterTheTestSceneIsGoneIsIgnored) {
    h->store().setInt("ConsentSet", 1);
    ASSERT_TRUE(h->loadFile(SPRINKLE_TEST_DIR "/fixtures/adstest.json"));
    h->frames(2);
    // The startAds button is not needed here, because a stored answer makes the scene start
    // advertising by itself.
    sdk.completeInit();
    sdk.rewardeds[0]->ready = true;
    h->tap("showRewarded");
    ASSERT_TRUE(h->loadFile(SPRINKLE_TEST_DIR "/fixtures/devscene.json"));
    h->frames(1);
    fire(sdk.rewardeds[0]->events.earnedReward);  // must not touch the old labels
    fire(sdk.rewardeds[0]->events.closed);
    // The service outlives the scene, so the close still brings a replacement ad even though the
    // scene that asked for the reward is gone.
    EXPECT_EQ(sdk.rewardeds.size(), 2u);
}

}  // namespace
}  // namespace sprinkle::test
