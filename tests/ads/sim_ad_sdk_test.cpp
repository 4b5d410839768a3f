// The simulated SDK: loads answer after their delay of frame time, a full-screen
// advertisement holds the game until its close button is pressed, a rewarded one
// pays out at the end of its countdown; and the program with and without ads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "backends/sim_ads/sim_ad_sdk.h"
#include "core/advert_service.h"
#include "engine/world.h"

namespace sprinkle {
namespace {

struct CountingPlatform : Platform {
    std::vector<bool> audio;
    void pauseAudio(bool p) override { audio.push_back(p); }
};

struct SimSdk : ::testing::Test {
    CountingPlatform platform;
    World world{platform};
    std::vector<std::string> heard;
    void pumpFor(SimulatedAdSdk& sdk, float seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) sdk.pump(1.0f / 60);
    }
    template <class A> void listen(A& ad, const std::string& who) {
        ad.events.loaded = [this, who] { heard.push_back(who + " loaded"); };
        ad.events.failedToLoad = [this, who](const std::string&) { heard.push_back(who + " failed"); };
        ad.events.opening = [this, who] { heard.push_back(who + " opening"); };
        ad.events.closed = [this, who] { heard.push_back(who + " closed"); };
    }
    static Vec2 closeCentre() {
        Rect c = SimulatedAdSdk::closeButton();
        return {c.x + c.w / 2, c.y + c.h / 2};
    }
};

TEST_F(SimSdk, LoadsAnswerAfterTheirDelayOnThePump) {
    SimulatedAdSdk::Options o;
    o.loadDelay = 0.5f;
    SimulatedAdSdk sdk(adHostFor(world), o);
    bool ready = false;
    sdk.initialize([&] { ready = true; });
    EXPECT_FALSE(ready);
    pumpFor(sdk, 0.2f);
    EXPECT_TRUE(ready);

    auto banner = sdk.createBanner("b", AdSize::SmartBanner, AdPosition::Top);
    listen(*banner, "banner");
    banner->load({});
    pumpFor(sdk, 0.4f);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(sdk.screen().banner);
    pumpFor(sdk, 0.2f);
    EXPECT_EQ(heard, (std::vector<std::string>{"banner loaded"}));
    EXPECT_TRUE(sdk.screen().banner);  // shows at once
    banner->hide();
    EXPECT_FALSE(sdk.screen().banner);
    banner->show();
    EXPECT_TRUE(sdk.screen().banner);
    banner->destroy();
    EXPECT_FALSE(sdk.screen().banner);
}

TEST_F(SimSdk, FailingLoadsSayWhy) {
    SimulatedAdSdk::Options o;
    o.failLoads = true;
    SimulatedAdSdk sdk(adHostFor(world), o);
    auto ad = sdk.createInterstitial("i");
    std::string message;
    ad->events.failedToLoad = [&](const std::string& m) { message = m; };
    ad->load({});
    pumpFor(sdk, 1.1f);
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_FALSE(message.empty());
}

TEST_F(SimSdk, AFullScreenAdHoldsTheGameUntilItsCloseButtonIsPressed) {
    SimulatedAdSdk sdk(adHostFor(world));
    sdk.setPauseInBackground(true);
    auto ad = sdk.createInterstitial("i");
    listen(*ad, "full");
    ad->load({});
    pumpFor(sdk, 1.1f);
    ASSERT_TRUE(ad->isLoaded());

    ad->show();
    EXPECT_TRUE(world.paused);
    EXPECT_EQ(platform.audio, (std::vector<bool>{true}));
    EXPECT_EQ(sdk.screen().full, SimulatedAdSdk::FullScreen::Interstitial);
    double before = world.time();
    world.step(1.0f / 60);
    EXPECT_EQ(world.time(), before);  // game time stands still

    // Presses elsewhere are swallowed and change nothing; so is a focus change.
    EXPECT_TRUE(sdk.pointer({InputEvent::Kind::Down, {0, 0}}));
    EXPECT_TRUE(sdk.pointer({InputEvent::Kind::Up, {0, 0}}));
    world.paused = false;
    sdk.pump(1.0f / 60);
    EXPECT_TRUE(world.paused);
    EXPECT_TRUE(sdk.fullScreenShowing());
    EXPECT_EQ(heard, (std::vector<std::string>{"full loaded", "full opening"}));

    // The close button takes a press only once the card has faded in.
    auto tapClose = [&] {
        EXPECT_TRUE(sdk.pointer({InputEvent::Kind::Down, closeCentre()}));
        if (sdk.fullScreenShowing()) {
            EXPECT_TRUE(sdk.pointer({InputEvent::Kind::Up, closeCentre()}));
        }
    };
    for (float wait : {0.f, SimulatedAdSdk::kWaitForScene, SimulatedAdSdk::kFadeIn - 0.05f}) {
        pumpFor(sdk, wait);
        tapClose();
        EXPECT_TRUE(sdk.fullScreenShowing()) << "at " << sdk.shownFor() << " s";
    }
    pumpFor(sdk, 0.05f);
    ASSERT_TRUE(sdk.closeLive());
    EXPECT_TRUE(sdk.pointer({InputEvent::Kind::Down, closeCentre()}));
    EXPECT_FALSE(sdk.fullScreenShowing());
    EXPECT_FALSE(world.paused);
    EXPECT_EQ(platform.audio.back(), false);
    EXPECT_FALSE(sdk.pointer({InputEvent::Kind::Up, closeCentre()}));  // the game has it again
    sdk.pump(1.0f / 60);
    EXPECT_EQ(heard.back(), "full closed");
    EXPECT_FALSE(ad->isLoaded());  // used
}

TEST_F(SimSdk, TheCloseButtonIsBigAndOnScreen) {
    Rect c = SimulatedAdSdk::closeButton();
    EXPECT_GE(c.w, 1.0f);
    EXPECT_GE(c.h, 1.0f);
    EXPECT_LE(c.x + c.w, 8.89f);
    EXPECT_LE(c.y + c.h, 5.0f - 0.3f);
}

TEST_F(SimSdk, WithoutThePauseOptionTheGameGoesOn) {
    SimulatedAdSdk sdk(adHostFor(world));
    auto ad = sdk.createInterstitial("i");
    ad->load({});
    pumpFor(sdk, 1.1f);
    ad->show();
    EXPECT_TRUE(sdk.fullScreenShowing());
    EXPECT_FALSE(world.paused);
    sdk.pressClose();
    EXPECT_TRUE(platform.audio.empty());
}

TEST_F(SimSdk, ARewardedAdPaysOutAtTheEndOfItsCountdownThenCloses) {
    struct Case {
        const char* name;
        float watch;
        bool closeEarly;
        std::vector<std::string> events;
    };
    for (Case c : {Case{"watched", 5.1f, false, {"opening", "reward", "closed"}},
                   Case{"closed early", 2.0f, true, {"opening", "closed"}}}) {
        SimulatedAdSdk sdk(adHostFor(world));
        sdk.setPauseInBackground(true);
        auto ad = sdk.createRewarded("r");
        std::vector<std::string> got;
        ad->events.opening = [&] { got.push_back("opening"); };
        ad->events.earnedReward = [&] { got.push_back("reward"); };
        ad->events.closed = [&] { got.push_back("closed"); };
        ad->load({});
        pumpFor(sdk, 1.1f);
        ad->show();
        pumpFor(sdk, c.watch);
        if (c.closeEarly) {
            EXPECT_TRUE(world.paused) << c.name;
            sdk.pressClose();
        }
        sdk.pump(1.0f / 60);
        EXPECT_EQ(got, c.events) << c.name;
        EXPECT_FALSE(world.paused) << c.name;
    }
}

TEST_F(SimSdk, ShowsCanBeMadeToFail) {
    SimulatedAdSdk::Options o;
    o.failShows = true;
    SimulatedAdSdk sdk(adHostFor(world), o);
    auto full = sdk.createInterstitial("i");
    auto rewarded = sdk.createRewarded("r");
    std::string message;
    rewarded->events.failedToShow = [&](const std::string& m) { message = m; };
    full->load({});
    rewarded->load({});
    pumpFor(sdk, 1.1f);
    full->show();
    rewarded->show();
    sdk.pump(1.0f / 60);
    EXPECT_FALSE(sdk.fullScreenShowing());
    EXPECT_FALSE(world.paused);
    EXPECT_FALSE(message.empty());
}

TEST_F(SimSdk, ObjectsOutliveTheSdkQuietly) {
    std::shared_ptr<InterstitialAd> ad;
    {
        SimulatedAdSdk sdk(adHostFor(world));
        sdk.setPauseInBackground(true);
        ad = sdk.createInterstitial("i");
        ad->load({});
        pumpFor(sdk, 1.1f);
        ad->show();
        EXPECT_TRUE(world.paused);
    }
    EXPECT_FALSE(world.paused);  // never left holding the game
    EXPECT_FALSE(ad->isLoaded());
    ad->show();
    ad->destroy();
    EXPECT_EQ(AdSdk::current(), nullptr) << "an SDK gone is not the run's any more";
}

// The banner sits at the top of the window: in the scenery above the view when
// the window is tall enough for it there, else over the view's top edge.
TEST_F(SimSdk, TheBannerTakesTheRoomAboveTheViewWhenThereIsEnough) {
    SimulatedAdSdk sdk(adHostFor(world));
    sdk.initialize([] {});
    auto banner = sdk.createBanner("b", AdSize::SmartBanner, AdPosition::Top);
    banner->load({});
    pumpFor(sdk, 1.2f);
    ASSERT_TRUE(sdk.screen().banner);
    struct Case {
        Vec2 output;
        float top;
    };
    const Case cases[] = {
        {{0, 0}, 5},            // no window: the view's own shape
        {{1280, 720}, 5},       // 16:9
        {{1900, 720}, 5},       // wide: bars beside the view, none above
        {{1280, 800}, 5},       // 16:10: 0.56 above the view, less than the banner
        {{1024, 768}, 20.f / 3},  // 4:3
        {{800, 900}, 10},
    };
    const float h = SimulatedAdSdk::kBannerHeight;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.output.x)) + "x" + std::to_string(int(c.output.y)));
        DrawList list;
        list.output = c.output;
        sdk.appendOverlay(list);
        ASSERT_FALSE(list.items.empty());
        float high = -1e9f, low = 1e9f;
        for (const DrawItem& d : list.items) {
            // A rectangle hangs from its top-left corner; the rest are centred.
            float half = d.kind == DrawItem::Kind::Text ? d.letterHeight / 2 : d.size.y / 2;
            float top = d.kind == DrawItem::Kind::Rect ? d.centre.y : d.centre.y + half;
            float bottom = d.kind == DrawItem::Kind::Rect ? d.centre.y - d.size.y : d.centre.y - half;
            high = std::max(high, top);
            low = std::min(low, bottom);
        }
        EXPECT_NEAR(high, c.top, 0.01f);
        EXPECT_GE(low, c.top - h - 0.01f);  // all of it in its strip
    }
}

// A card shown as a scene begins lets the scene's fade be seen first: nothing
// for a quarter second, then it fades in; only the drawing waits.
TEST_F(SimSdk, AFullScreenCardWaitsForTheSceneThenFadesIn) {
    SimulatedAdSdk sdk(adHostFor(world));
    auto ad = sdk.createInterstitial("i");
    ad->load({});
    pumpFor(sdk, 1.1f);
    ad->show();
    auto dimAlpha = [&]() -> float {
        DrawList list;
        sdk.appendOverlay(list);
        return list.items.empty() ? 0.f : list.items[0].tint.a;
    };
    EXPECT_EQ(sdk.screen().full, SimulatedAdSdk::FullScreen::Interstitial);  // shown at once
    EXPECT_EQ(dimAlpha(), 0);
    pumpFor(sdk, 0.2f);
    EXPECT_EQ(dimAlpha(), 0);
    pumpFor(sdk, 0.17f);
    float half = dimAlpha();
    EXPECT_GT(half, 0.1f);
    pumpFor(sdk, 0.2f);
    EXPECT_GT(dimAlpha(), half);
    EXPECT_NEAR(dimAlpha(), 0xC8 / 255.f, 0.01f);
}

// The overlay is each SDK's own: two in one process draw what each shows, with
// its own countdown, over the whole output and never holding up the frame.
TEST_F(SimSdk, EachSdkDrawsItsOwnOverlayIntoTheFrame) {
    SimulatedAdSdk::Options o;
    o.rewardSeconds = 3;
    SimulatedAdSdk quiet(adHostFor(world));
    SimulatedAdSdk sdk(adHostFor(world), o);
    auto ad = sdk.createRewarded("r");
    ad->load({});
    pumpFor(sdk, 1.1f);
    ad->show();
    pumpFor(sdk, 1.05f);

    DrawList none;
    quiet.appendOverlay(none);
    EXPECT_TRUE(none.items.empty());

    DrawList list;
    list.items.emplace_back();  // the scene's own, left as it is
    sdk.appendOverlay(list);
    ASSERT_GT(list.items.size(), 2u);
    const DrawItem& dim = list.items[1];
    EXPECT_EQ(dim.kind, DrawItem::Kind::Rect);
    EXPECT_TRUE(dim.spanX && dim.spanY);
    std::vector<std::string> texts;
    bool barFill = false;
    for (std::size_t i = 1; i < list.items.size(); ++i) {
        const DrawItem& d = list.items[i];
        EXPECT_FALSE(d.clipToView);
        if (d.kind == DrawItem::Kind::Picture) {
            EXPECT_TRUE(d.late) << d.name;
        }
        if (d.kind == DrawItem::Kind::Text) texts.emplace_back(d.text);
        if (d.name == "bar_fill") {
            barFill = true;
            EXPECT_NEAR(d.size.x, 4.76f / 3, 0.1f);  // a third of the way, by this SDK's length
        }
    }
    EXPECT_TRUE(barFill);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "2"), texts.end());  // seconds left, kept by the list
}

// ---------------------------------------------------------------- the program

namespace fs = std::filesystem;

struct AdsRun : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sprinkle-ads-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    int run(const std::string& args) {
        std::string cmd = std::string(SPRINKLE_EXE) + " --headless --quiet --data-dir " + (dir / "data").string() +
                          " --scene-file " SPRINKLE_TEST_DIR "/fixtures/adstest.json --trace " + (dir / "t.jsonl").string() + " " +
                          args + " >" + (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    std::vector<std::string> adCalls() {
        std::ifstream in(dir / "t.jsonl");
        std::vector<std::string> out;
        std::string line;
        while (std::getline(in, line)) {
            auto p = line.find("\"type\":\"ad\"");
            if (p == std::string::npos) continue;
            auto c = line.find("\"call\":\"");
            out.push_back(line.substr(c + 8, line.find('"', c + 8) - c - 8));
        }
        return out;
    }
    static bool has(const std::vector<std::string>& calls, const std::string& c) {
        return std::find(calls.begin(), calls.end(), c) != calls.end();
    }
};

// Consent yes, start ads, then the full-screen button once it has loaded.
const char* kOpenFullScreen =
    "0.5 down -1.9 -1.5\n0.6 up -1.9 -1.5\n1.0 down -3.4 0.65\n1.1 up -3.4 0.65\n3.0 down -1.7 -0.85\n3.1 up -1.7 -0.85\n";

TEST_F(AdsRun, TheReplayedPlayerClosesTheAdAndTheRunStillEnds) {
    // The close button takes presses once the card has faded in, half a second after it opened.
    std::string replay = write("r.replay", std::string(kOpenFullScreen) + "3.7 down 5.75 3.3\n3.8 up 5.75 3.3\n");
    ASSERT_EQ(run("--replay " + replay + " --seconds 6"), 0) << std::ifstream(dir / "err.txt").rdbuf();
    auto calls = adCalls();
    EXPECT_TRUE(has(calls, "sdk.pauseGame"));
    EXPECT_TRUE(has(calls, "sdk.resumeGame"));
    EXPECT_TRUE(has(calls, "HandleInterstitialClosed"));
}

TEST_F(AdsRun, AnAdLeftOpenStillLetsTheRunEnd) {
    std::string replay = write("r.replay", kOpenFullScreen);
    ASSERT_EQ(run("--replay " + replay + " --seconds 5"), 0);
    auto calls = adCalls();
    EXPECT_TRUE(has(calls, "sdk.pauseGame"));
    EXPECT_FALSE(has(calls, "sdk.resumeGame"));
}

TEST_F(AdsRun, AutoplayClosesAFullScreenAd) {
    // The autoplay player presses every test button in turn; the full-screen one opens an ad.
    ASSERT_EQ(run("--autoplay --seconds 30 --ad-load-delay 0.2"), 0);
    auto calls = adCalls();
    EXPECT_TRUE(has(calls, "sdk.pauseGame"));
    EXPECT_TRUE(has(calls, "sdk.resumeGame"));
}

// The advert takes the screen while the finger that opened it is still down and
// swallows its release: the game must not go on believing the finger is down.
TEST_F(AdsRun, TheFirstTapAfterAnAdvertCounts) {
    // Consent, start, then a rewarded advert that closes by itself, then a tap.
    std::string replay = write("r.replay", "0.5 down -1.9 -1.5\n0.6 up -1.9 -1.5\n1.0 down -3.4 0.65\n1.1 up -3.4 0.65\n"
                                           "3.0 down 1.7 -0.85\n3.1 up 1.7 -0.85\n9.5 down 0 0.65\n9.6 up 0 0.65\n");
    ASSERT_EQ(run("--replay " + replay + " --seconds 12"), 0);
    std::ifstream in(dir / "t.jsonl");
    std::string line;
    bool closed = false, pressedAfter = false;
    while (std::getline(in, line)) {
        if (line.find("sdk.resumeGame") != std::string::npos) closed = true;
        if (closed && line.find("\"type\":\"press\"") != std::string::npos && line.find("\"showBanner\"") != std::string::npos)
            pressedAfter = true;
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(pressedAfter) << "the tap after the advert was lost";
}

TEST_F(AdsRun, NoAdsMeansNoSdkAtAll) {
    std::string replay = write("r.replay", kOpenFullScreen);
    ASSERT_EQ(run("--no-ads --replay " + replay + " --seconds 5"), 0);
    auto calls = adCalls();
    EXPECT_TRUE(has(calls, "InitializeAds"));
    for (auto& c : calls) EXPECT_NE(c.rfind("sdk.", 0), 0u) << c;
    for (auto& c : calls) EXPECT_NE(c, "LoadInterstitial");
}

TEST_F(AdsRun, FailingLoadsKeepTryingSpacedOutWithoutStoppingTheGame) {
    std::string replay = write("r.replay", kOpenFullScreen);
    ASSERT_EQ(run("--ad-fail-loads --ad-load-delay 0 --replay " + replay + " --seconds 20"), 0);
    auto calls = adCalls();
    // Failures at about 0, 1, 3, 7 and 15 s: a handful, not one a frame.
    auto failed = std::count(calls.begin(), calls.end(), "HandleInterstitialFailedToLoad");
    EXPECT_GE(failed, 4);
    EXPECT_LE(failed, 6);
    EXPECT_FALSE(has(calls, "sdk.pauseGame"));
}

TEST_F(AdsRun, OfflineMeansNothingLoadsAndNothingShows) {
    std::string replay = write("r.replay", kOpenFullScreen);
    ASSERT_EQ(run("--offline --replay " + replay + " --seconds 8"), 0);
    auto calls = adCalls();
    EXPECT_FALSE(has(calls, "sdk.pauseGame"));
    for (auto& c : calls) EXPECT_TRUE(c.find("Loaded") == std::string::npos || c.find("Failed") != std::string::npos) << c;
    EXPECT_TRUE(has(calls, "HandleInterstitialFailedToLoad"));
}

}  // namespace
}  // namespace sprinkle
