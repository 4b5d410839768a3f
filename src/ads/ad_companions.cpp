/*
 * Connects buttons and panels in a scene to the advertising service reached through
 * MobAdsNetwork::instance, and does without it when there is none. The consent part shows its
 * panel until an answer is stored, then initialises the service at once on later starts. The test
 * part forwards button presses and shows counts of rewarded outcomes in two labels. Those outcomes
 * arrive through callbacks, which may run after the scene has changed.
 */
#include "ads/ad_companions.h"

#include <string>

#include "ads/mob_ads_network.h"
#include "data/store.h"
#include "engine/world.h"

namespace sprinkle {

namespace {
void setLabel(Object* label, const std::string& text) {
    if (label) label->text().text = text;
}
}  // namespace

// ------------------------------------------------------------------ consent panel

void ConcentAndPolicy::start() {
    // Only the presence of the key matters, so a stored refusal (0) also counts as answered and
    // the panel stays hidden.
    if (world().store().hasKey("ConsentSet")) {
        if (MobAdsNetwork* ads = MobAdsNetwork::instance) ads->InitializeAds();
        if (consentPanel) consentPanel->setActive(false);
    } else if (consentPanel) {
        consentPanel->setActive(true);
    }
}

// The answer is stored before the service is initialised, because InitializeAds looks up consent
// as it runs.
void ConcentAndPolicy::answer(int consent) {
    world().store().setInt("ConsentSet", consent);
    if (consentPanel) consentPanel->setActive(false);
    if (MobAdsNetwork* ads = MobAdsNetwork::instance) ads->InitializeAds();
}

void ConcentAndPolicy::Accept() { answer(1); }
void ConcentAndPolicy::Decline() { answer(0); }
void ConcentAndPolicy::ShowPrivacy() {
    if (privacyPanel) privacyPanel->setActive(true);
}
void ConcentAndPolicy::PrivacyOkay() {
    if (privacyPanel) privacyPanel->setActive(false);
}

// ------------------------------------------------------------------ test buttons

void AdsCallingScript::InitializeAds() {
    if (MobAdsNetwork* ads = MobAdsNetwork::instance) ads->InitializeAds();
    setLabel(successCount, "0");
    setLabel(failCOunt, "0");
}

void AdsCallingScript::ShowIntersitial() {
    if (MobAdsNetwork* ads = MobAdsNetwork::instance) ads->ShowInterstitial();
}
void AdsCallingScript::ShowBanner() {
    if (MobAdsNetwork* ads = MobAdsNetwork::instance) ads->showBanner();
}
void AdsCallingScript::HideBanner() {
    if (MobAdsNetwork* ads = MobAdsNetwork::instance) ads->HideBanner();
}

void AdsCallingScript::ShowRewardedAd() {
    MobAdsNetwork* ads = MobAdsNetwork::instance;
    if (!ads) return;
    // The service outlives this scene: the answer may come after the labels are gone.
    Object* self = &object();
    World* w = &world();
    unsigned long id = self->id();
    // The address is compared before the object is read, so a stale `self` is never followed. The
    // id then tells the old object from a new one created at the same address.
    auto alive = [w, self, id] {
        for (auto& o : w->objects())
            if (o.get() == self && o->id() == id && !o->pendingDestroy()) return true;
        return false;
    };
    // Both callbacks hold `this` but touch it only once alive() has found the object still in the
    // world.
    ads->ShowRewardedAd([this, alive] { if (alive()) RewardSuccessfull(); },
                        [this, alive] { if (alive()) RewardFailed(); });
}

void AdsCallingScript::RewardSuccessfull() {
    ++success;
    setLabel(successCount, std::to_string(success));
}

void AdsCallingScript::RewardFailed() {
    ++fails;
    setLabel(failCOunt, std::to_string(fails));
}

SPRINKLE_REGISTER(ConcentAndPolicy, AdsCallingScript);

}  // namespace sprinkle
