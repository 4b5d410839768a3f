#pragma once
// The advertising SDK as the game sees it: initialisation, consent, requests,
// a banner view, full-screen and rewarded advertisements and their events.
// Every event and the initialisation callback arrive on the frame thread,
// from pump(), which the frame loop calls once per frame. An SDK calls a copy
// of each handler, so a handler may unsubscribe or replace its own object.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/services.h"

namespace sprinkle {

struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;  // e.g. "npa" = "1": non-personalised ads only
};

// What an SDK stops while a full-screen advertisement has the screen: the
// game's frames and its sound.
struct AdHost {
    std::function<bool()> gamePaused;
    std::function<void(bool)> pauseGame;
};

enum class AdSize { SmartBanner };         // full-width adaptive banner
enum class AdPosition { Top, Bottom };

// The five events of a banner and of a full-screen advertisement. Clearing a
// field (or the whole struct) unsubscribes.
struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leftApplication;
};

struct RewardedEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void(const std::string& message)> failedToShow;
    std::function<void()> earnedReward;
    std::function<void()> closed;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void load(const AdRequest& request) = 0;  // a loaded banner shows at once
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;
    AdEvents events;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
    AdEvents events;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    RewardedEvents events;
};

class AdSdk {
public:
    virtual ~AdSdk() = default;
    virtual void initialize(std::function<void()> onComplete) = 0;
    // The mediated network's GDPR consent flag.
    virtual void setConsent(bool consent) = 0;
    // While a full-screen advertisement shows, the game's time and sound stand still.
    virtual void setPauseInBackground(bool on) = 0;
    // Objects stay valid after the SDK is gone; they then do nothing.
    virtual std::shared_ptr<BannerView> createBanner(const std::string& unit, AdSize size, AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unit) = 0;
    virtual std::shared_ptr<RewardedAd> createRewarded(const std::string& unit) = 0;
    // Delivers due events; `dt` is the frame's time step.
    virtual void pump(float dt) {}

    // The SDK the running game uses; none when advertising is off.
    static AdSdk* current() { return Services::active().get<Installed>().sdk; }
    static void install(AdSdk* sdk) { Services::active().get<Installed>().sdk = sdk; }

private:
    struct Installed {
        AdSdk* sdk = nullptr;
    };
};

}  // namespace sprinkle
