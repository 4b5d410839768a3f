/*
 * Imitates an advertising service on the frame clock, with delays and failures set by options. The
 * caller owns the advertisements it creates; the SDK tracks them through weak pointers, and owns
 * one only while it fills the screen. Calls on an advertisement change its state at once, while
 * the answers reach its handlers from pump(), which runs queued events first, then the start-up
 * delay, the loads and the advertisement on show. Input goes through pointer(), and screen() gives
 * a snapshot for drawing.
 */
#include "backends/sim_ads/sim_ad_sdk.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "data/log.h"

namespace sprinkle {

namespace {

enum class Event { Loaded, FailedToLoad, Opening, FailedToShow, Reward, Closed, LeftApplication };

const char* eventName(Event e) {
    switch (e) {
        case Event::Loaded: return "loaded";
        case Event::FailedToLoad: return "failedToLoad";
        case Event::Opening: return "opening";
        case Event::FailedToShow: return "failedToShow";
        case Event::Reward: return "earnedReward";
        case Event::Closed: return "closed";
        case Event::LeftApplication: return "leftApplication";
    }
    return "?";
}

// Calls a copy: the handler may unsubscribe or replace its own advertisement.
template <class F, class... A> void callCopy(const F& f, A&&... a) {
    // A handler that replaces itself would otherwise destroy the function object while it is still
    // running. An empty handler is skipped.
    F copy = f;
    if (copy) copy(std::forward<A>(a)...);
}
}  // namespace

// State and timing common to the three kinds. A full-screen one goes Idle, Loading, Loaded,
// Showing, Used, and load() may start it again from any state but Showing and Destroyed. Destroyed
// is final.
struct SimulatedAdSdk::Ad : std::enable_shared_from_this<SimulatedAdSdk::Ad> {
    enum class Kind { Banner, Interstitial, Rewarded };
    enum class State { Idle, Loading, Loaded, Showing, Used, Destroyed };
    Kind kind = Kind::Banner;
    State state = State::Idle;
    std::string unit;
    // Set to null when the SDK goes first, so a handle that outlives it turns its calls into
    // no-ops.
    SimulatedAdSdk* sdk = nullptr;
    float left = 0;          // loading: seconds until the answer
    bool wantVisible = true;  // banner: shown once loaded unless hidden
    // In seconds. Both are set in startShow() and advance in pump() only while this advertisement
    // holds showing_.
    float shownFor = 0, rewardLeft = 0;

    virtual ~Ad() = default;
    virtual void fire(Event e, const std::string& message) = 0;

    const char* kindName() const {
        return kind == Kind::Banner ? "banner" : kind == Kind::Interstitial ? "interstitial" : "rewarded";
    }
    void trace(const std::string& what, nlohmann::json more = nlohmann::json::object()) const {
        more["call"] = std::string("sdk.") + kindName() + "." + what;
        more["unit"] = unit;
        Trace::get().event("ad", more);
    }
    bool usable() const { return sdk && state != State::Destroyed; }

    void startLoad(const AdRequest& r) {
        // Loading again while Loading restarts the delay, and while Loaded it gives up the loaded
        // state until the new answer comes.
        if (!usable() || state == State::Showing) return;
        nlohmann::json j = {{"keywords", r.keywords}};
        if (auto it = r.extras.find("npa"); it != r.extras.end()) j["npa"] = it->second;
        trace("load", j);
        state = State::Loading;
        // Even a delay of 0 is answered from pump(), so no load handler runs inside the caller's
        // own load().
        left = sdk->options_.loadDelay;
    }
    // Queued for the next pump, so that events always come from the frame loop.
    void later(Event e, std::string message = {}) {
        if (!sdk) return;
        // Weak, so that a queued event does not prolong the advertisement's life: if its owner
        // drops or destroys it before the next pump, the event is discarded. This needs the object
        // to be held by a shared_ptr, as makeAd() ensures.
        std::weak_ptr<Ad> w = weak_from_this();
        sdk->post([w, e, message] {
            if (auto a = w.lock(); a && a->state != State::Destroyed) a->deliver(e, message);
        });
    }
    void deliver(Event e, const std::string& message) {
        nlohmann::json j = nlohmann::json::object();
        if (!message.empty()) j["message"] = message;
        trace(eventName(e), j);
        fire(e, message);
    }
    void startShow() {
        if (!usable()) return;
        // One full-screen advertisement at a time. The refused one stays Loaded and can be shown
        // later, but its handlers hear nothing of the refusal.
        if (sdk->showing_) {
            trace("showIgnored", {{"reason", "another advertisement is showing"}});
            return;
        }
        trace("show");
        state = State::Showing;
        shownFor = 0;
        rewardLeft = sdk->options_.rewardSeconds;
        // Shared ownership from here until it closes: the screen and the held game stay consistent
        // even if the owner drops its handle meanwhile.
        sdk->showing_ = shared_from_this();
        if (sdk->pauseInBackground_) sdk->holdGame(true);
        later(Event::Opening);
    }
    void markDestroyed() {
        if (!sdk || state == State::Destroyed) return;
        trace("destroy");
        // Destroying the advertisement on show frees the screen and lets the game go on. No Closed
        // event follows, since later() drops whatever is queued for a Destroyed one.
        if (sdk->showing_.get() == this) {
            sdk->showing_.reset();
            sdk->holdGame(false);
        }
        state = State::Destroyed;
    }
};

namespace {

// Banners and full-screen advertisements share their five events.
void fireAdEvent(const AdEvents& events, Event e, const std::string& m) {
    switch (e) {
        case Event::Loaded: callCopy(events.loaded); break;
        case Event::FailedToLoad: callCopy(events.failedToLoad, m); break;
        case Event::Opening: callCopy(events.opening); break;
        case Event::Closed: callCopy(events.closed); break;
        case Event::LeftApplication: callCopy(events.leftApplication); break;
        // FailedToShow and Reward end here without a call; SimRewarded has its own switch for
        // them.
        default: break;
    }
}

// A banner does not take the showing_ slot, pause the game or raise Opening. Showing and hiding
// flip a wish that screen() combines with the Loaded state, so either may be called before the
// load is answered.
class SimBanner : public BannerView, public SimulatedAdSdk::Ad {
public:
    void load(const AdRequest& r) override { startLoad(r); }
    void show() override {
        if (!usable()) return;
        wantVisible = true;
        trace("show");
    }
    void hide() override {
        if (!usable()) return;
        wantVisible = false;
        trace("hide");
    }
    void destroy() override { markDestroyed(); }
    void fire(Event e, const std::string& m) override { fireAdEvent(events, e, m); }
};

class SimInterstitial : public InterstitialAd, public SimulatedAdSdk::Ad {
public:
    void load(const AdRequest& r) override { startLoad(r); }
    bool isLoaded() const override { return sdk && state == State::Loaded; }
    void show() override {
        if (!usable() || state != State::Loaded) return;
        if (sdk->options().failShows) {
            // This kind of advertisement has no "failed to show" event: it simply does not appear.
            trace("showFailed");
            return;
        }
        startShow();
    }
    void destroy() override { markDestroyed(); }
    void fire(Event e, const std::string& m) override { fireAdEvent(events, e, m); }
};

// Unlike the interstitial, it answers a show() that finds it not loaded, or set to fail, with a
// FailedToShow event in a later pump.
class SimRewarded : public RewardedAd, public SimulatedAdSdk::Ad {
public:
    void load(const AdRequest& r) override { startLoad(r); }
    bool isLoaded() const override { return sdk && state == State::Loaded; }
    void show() override {
        if (!usable()) return;
        if (state != State::Loaded) {
            later(Event::FailedToShow, "The test advertisement is not ready");
            return;
        }
        if (sdk->options().failShows) {
            // The failed attempt uses the advertisement up: isLoaded() is false until another load
            // succeeds.
            state = State::Used;
            later(Event::FailedToShow, "Test advertisements are set to fail to show");
            return;
        }
        startShow();
    }
    void fire(Event e, const std::string& m) override {
        switch (e) {
            case Event::Loaded: callCopy(events.loaded); break;
            case Event::FailedToLoad: callCopy(events.failedToLoad, m); break;
            case Event::Opening: callCopy(events.opening); break;
            case Event::FailedToShow: callCopy(events.failedToShow, m); break;
            case Event::Reward: callCopy(events.earnedReward); break;
            case Event::Closed: callCopy(events.closed); break;
            default: break;
        }
    }
};

}  // namespace

SimulatedAdSdk::SimulatedAdSdk(AdHost host, Options options) : host_(std::move(host)), options_(options) {
    options_.loadDelay = std::max(0.f, options_.loadDelay);
}

// Lets the game go on while the host can still be called, then cuts the link from each surviving
// advertisement, since owners may keep their handles longer than the SDK lives.
SimulatedAdSdk::~SimulatedAdSdk() {
    holdGame(false);
    for (auto& a : live()) a->sdk = nullptr;
    live_.clear();
    showing_.reset();
    if (AdSdk::current() == this) AdSdk::install(nullptr);
}

// Completion is reported from pump() once the delay has run. A second call before that replaces
// the waiting handler and restarts the delay.
void SimulatedAdSdk::initialize(std::function<void()> onComplete) {
    Trace::get().event("ad", {{"call", "sdk.initialize"}, {"consent", consent_}});
    onInit_ = std::move(onComplete);
    initPending_ = true;
    initLeft_ = options_.initDelay;
}

void SimulatedAdSdk::setConsent(bool consent) { consent_ = consent; }

// Read when an advertisement starts to show; one already on screen keeps the hold it began with.
void SimulatedAdSdk::setPauseInBackground(bool on) { pauseInBackground_ = on; }

namespace {
// A new advertisement of the given kind, tracked by the SDK that made it.
template <class T>
std::shared_ptr<T> makeAd(SimulatedAdSdk* sdk, SimulatedAdSdk::Ad::Kind kind, const std::string& unit,
                          std::vector<std::weak_ptr<SimulatedAdSdk::Ad>>& ads) {
    auto a = std::make_shared<T>();
    a->kind = kind;
    a->unit = unit;
    a->sdk = sdk;
    // Only a weak reference is kept, so dropping the returned pointer is enough to end an
    // advertisement that is not on show.
    ads.push_back(std::static_pointer_cast<SimulatedAdSdk::Ad>(a));
    return a;
}
}  // namespace

std::shared_ptr<BannerView> SimulatedAdSdk::createBanner(const std::string& unit, AdSize, AdPosition) {
    return makeAd<SimBanner>(this, Ad::Kind::Banner, unit, ads_);
}

std::shared_ptr<InterstitialAd> SimulatedAdSdk::createInterstitial(const std::string& unit) {
    return makeAd<SimInterstitial>(this, Ad::Kind::Interstitial, unit, ads_);
}

std::shared_ptr<RewardedAd> SimulatedAdSdk::createRewarded(const std::string& unit) {
    return makeAd<SimRewarded>(this, Ad::Kind::Rewarded, unit, ads_);
}

// Drops expired entries and locks the rest into a shared list, which keeps them alive until it is
// cleared. The next call refills the same list, so do not call this while walking the result.
const std::vector<std::shared_ptr<SimulatedAdSdk::Ad>>& SimulatedAdSdk::live() {
    live_.clear();
    std::erase_if(ads_, [](const std::weak_ptr<Ad>& w) { return w.expired(); });
    for (auto& w : ads_)
        if (auto a = w.lock()) live_.push_back(std::move(a));
    return live_;
}

void SimulatedAdSdk::post(std::function<void()> event) { queue_.push_back(std::move(event)); }

void SimulatedAdSdk::holdGame(bool on) {
    // The host hears of changes only, so repeated releases, as from closing and then destroying,
    // do not resume a game that something else has paused.
    if (on == holding_) return;
    holding_ = on;
    host_.pauseGame(on);
    Trace::get().event("ad", {{"call", on ? "sdk.pauseGame" : "sdk.resumeGame"}});
}

void SimulatedAdSdk::pump(float dt) {
    // Something else (the window regaining focus) may have let the game go on.
    if (holding_ && !host_.gamePaused()) host_.pauseGame(true);

    // Events queued since the last frame.
    // (Swapped with a kept list: both keep their room from frame to frame.)
    due_.clear();
    // Events posted by a handler land in the emptied queue and wait for the next pump, so the list
    // being walked does not change and a chain of events cannot loop within one frame.
    due_.swap(queue_);
    for (auto& e : due_) e();
    due_.clear();

    if (initPending_) {
        initLeft_ -= dt;
        // The small tolerance absorbs rounding: a remainder of 0.0000001 counts as finished
        // instead of costing another frame.
        if (initLeft_ <= 1e-6f) {
            initPending_ = false;
            initialized_ = true;
            Trace::get().event("ad", {{"call", "sdk.initialized"}});
            // The handler is moved out and the pending flag cleared before the call, so it may
            // call initialize() again without its new request being wiped.
            auto done = std::move(onInit_);
            onInit_ = nullptr;
            if (done) done();
        }
    }

    // A handler may make or drop advertisements: the pass walks the ones alive as it began.
    for (auto& a : live()) {
        if (a->sdk != this) continue;
        if (a->state == Ad::State::Loading) {
            a->left -= dt;
            if (a->left > 1e-6f) continue;
            if (options_.offline) {
                // The state changes before the event goes out, here and below, so a handler that
                // calls load() at once is not overwritten. Offline takes precedence over
                // failLoads.
                a->state = Ad::State::Idle;
                a->deliver(Event::FailedToLoad, "Network error: no network");
            } else if (options_.failLoads) {
                a->state = Ad::State::Idle;
                a->deliver(Event::FailedToLoad, "No fill: test advertisements are set to fail");
            } else {
                a->state = Ad::State::Loaded;
                a->deliver(Event::Loaded, {});
            }
        }
    }
    live_.clear();  // nothing is kept alive past its owners

    if (showing_) {
        showing_->shownFor += dt;
        // A rewarded advertisement closes itself when its time is up; an interstitial stays until
        // it is closed or destroyed.
        if (showing_->kind == Ad::Kind::Rewarded) {
            showing_->rewardLeft -= dt;
            if (showing_->rewardLeft <= 1e-6f) closeShowing(true);
        }
    }
}

// Frees the screen and resumes the game at once, then queues Reward ahead of Closed, so a handler
// for Closed can already know whether the reward was earned. Both arrive in a later pump, and only
// if the owner still holds the advertisement.
void SimulatedAdSdk::closeShowing(bool rewardEarned) {
    if (!showing_) return;
    std::shared_ptr<Ad> a = std::move(showing_);
    showing_.reset();
    a->trace("dismiss");
    a->state = Ad::State::Used;
    holdGame(false);
    if (rewardEarned) a->later(Event::Reward);
    a->later(Event::Closed);
}

void SimulatedAdSdk::pressClose() {
    if (!showing_) return;
    // Closing early forfeits the reward: with 5 seconds to watch and a press after 3, rewardLeft
    // is 2 and only Closed is sent.
    bool watched = showing_->kind == Ad::Kind::Rewarded && showing_->rewardLeft <= 1e-6f;
    closeShowing(watched);
}

float SimulatedAdSdk::shownFor() const { return showing_ ? showing_->shownFor : 0; }

// In view units, shared with the overlay so that the drawn button and the touch area agree: x runs
// from 5 to 6.5 and y from 2.55 to 4.05.
Rect SimulatedAdSdk::closeButton() { return {5.0f, 2.55f, 1.5f, 1.5f}; }


// While an advertisement is on show, each event is reported as taken, even one that misses the
// button; otherwise the result is false.
bool SimulatedAdSdk::pointer(const InputEvent& e) {
    if (!showing_) return false;
    switch (e.kind) {
        case InputEvent::Kind::Down: {
            Rect c = closeButton();
            // Widens the target on every side, to x from 4.85 to 6.65 and y from 2.4 to 4.2.
            const float slack = 0.15f;  // small fingers land near, not on
            // Not while it fades in: a tap meant for the game must not close what it never saw.
            if (closeLive() && e.view.x >= c.x - slack && e.view.x <= c.x + c.w + slack && e.view.y >= c.y - slack &&
                e.view.y <= c.y + c.h + slack)
                pressClose();
            break;
        }
        case InputEvent::Kind::BackUp: pressClose(); break;  // the phone's back key closes it too
        default: break;
    }
    return true;
}

SimulatedAdSdk::Screen SimulatedAdSdk::screen(bool withUnits) const {
    Screen s;
    for (auto& w : ads_) {
        auto a = w.lock();
        if (!a || a->sdk != this) continue;
        if (a->kind == Ad::Kind::Banner && a->state == Ad::State::Loaded && a->wantVisible) {
            s.banner = true;
            // With several visible banners, the one created last gives its name.
            if (withUnits) s.bannerUnit = a->unit;
        }
    }
    if (showing_) {
        s.full = showing_->kind == Ad::Kind::Rewarded ? FullScreen::Rewarded : FullScreen::Interstitial;
        if (withUnits) s.fullUnit = showing_->unit;
        s.shownFor = showing_->shownFor;
        s.rewardLeft = std::max(0.f, showing_->rewardLeft);
    }
    return s;
}

}  // namespace sprinkle
