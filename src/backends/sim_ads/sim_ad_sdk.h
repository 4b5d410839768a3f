#pragma once
// A stand-in advertising SDK for the desktop: no network, test advertisements
// that load after a set delay of frame time, drawn over the game through the
// frame's draw list (appendOverlay).
// A full-screen advertisement pauses the game until its close button is pressed;
// a rewarded one counts down, grants its reward and closes by itself.
#include <memory>
#include <string>
#include <vector>

#include "platform/ad_sdk.h"
#include "platform/draw_list.h"
#include "base/math.h"
#include "platform/input.h"

namespace sprinkle {

class SimulatedAdSdk : public AdSdk {
public:
    struct Options {
        float loadDelay = 1.0f;     // seconds of frame time until a load answers
        float initDelay = 0.1f;     // until initialisation completes
        float rewardSeconds = 5.0f; // a rewarded advertisement's length
        bool failLoads = false;     // every load answers "failed to load"
        bool failShows = false;     // nothing full-screen ever shows
        bool offline = false;       // no network: every load fails, nothing shows
    };

    SimulatedAdSdk(AdHost host, Options options);
    explicit SimulatedAdSdk(AdHost host) : SimulatedAdSdk(std::move(host), Options{}) {}
    ~SimulatedAdSdk() override;

    void initialize(std::function<void()> onComplete) override;
    void setConsent(bool consent) override;
    void setPauseInBackground(bool on) override;
    std::shared_ptr<BannerView> createBanner(const std::string& unit, AdSize size, AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unit) override;
    std::shared_ptr<RewardedAd> createRewarded(const std::string& unit) override;
    void pump(float dt) override;

    // What is on screen, for the overlay and the autoplay player.
    enum class FullScreen { None, Interstitial, Rewarded };
    struct Screen {
        bool banner = false;
        std::string bannerUnit;
        FullScreen full = FullScreen::None;
        std::string fullUnit;
        float shownFor = 0;       // seconds the full-screen advertisement has been up
        float rewardLeft = 0;     // rewarded: seconds until the reward
    };
    Screen screen(bool withUnits = true) const;
    // What is on screen, drawn over the game: appended to the frame's list.
    void appendOverlay(DrawList& out) const;
    bool fullScreenShowing() const { return showing_ != nullptr; }
    float shownFor() const;
    bool holdsGame() const { return fullScreenShowing() && pauseInBackground_; }
    // The close button, in view units (x, y of the lower-left corner).
    static Rect closeButton();
    // A card shown as a scene begins waits for the scene's fade, then fades in;
    // its close button takes a press only once it is fully there.
    static constexpr float kWaitForScene = 0.25f, kFadeIn = 0.25f;
    bool closeLive() const { return showing_ && shownFor() >= kWaitForScene + kFadeIn; }
    static constexpr float kBannerHeight = 0.9f;
    // A pointer event. While a full-screen advertisement shows it takes every
    // pointer event (true); a press on its close button closes it.
    bool pointer(const InputEvent& e);
    void pressClose();

    bool consent() const { return consent_; }
    bool initialized() const { return initialized_; }
    const Options& options() const { return options_; }
    // The run's advertising SDK when it is this simulated one (autoplay and key
    // play press its close button), else none.
    static SimulatedAdSdk* of(AdSdk* sdk) { return dynamic_cast<SimulatedAdSdk*>(sdk); }

    struct Ad;  // one banner, full-screen or rewarded advertisement

private:
    friend struct Ad;
    void post(std::function<void()> event);
    void holdGame(bool on);
    void closeShowing(bool rewardEarned);
    // The advertisements still owned by someone, held for one pass (pump, teardown).
    const std::vector<std::shared_ptr<Ad>>& live();

    AdHost host_;
    Options options_;
    bool consent_ = false;
    bool pauseInBackground_ = false;
    bool initialized_ = false;
    bool initPending_ = false;
    float initLeft_ = 0;
    std::function<void()> onInit_;
    std::vector<std::weak_ptr<Ad>> ads_;
    std::vector<std::shared_ptr<Ad>> live_;  // kept for its room: a frame allocates nothing
    std::vector<std::function<void()>> due_;
    std::vector<std::function<void()>> queue_;
    std::shared_ptr<Ad> showing_;
    bool holding_ = false;
};

}  // namespace sprinkle
