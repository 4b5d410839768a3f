#include "screens/mainmenu.h"

#include <algorithm>
#include <cmath>

#include "core/advert_service.h"
#include "core/game_manager.h"
#include "core/parental_gate.h"
#include "data/log.h"
#include "data/store.h"
#include "screens/grownups.h"

namespace sprinkle {

namespace {
constexpr float kDialogAway = 10.6f;

AdvertService* ads() { return AdvertService::current(); }
}  // namespace

void mainmenu::start() {
    world().platform().setMultiTouch(false);
    exitboxCheck = true;

    tweens().moveTo(find("text"), {0.33f, 0.95f, 0}, 0.5f).ease(ease::linear).onComplete([this] {
        tweens().localMoveTo(find("play"), {0, -2.24f, 1}, 0.7f).delay(0.1f).ease(ease::inOutBack);
        tweens().localMoveTo(find("rate"), {1.05f, -2.51f, 1}, 0.7f).delay(0.3f).ease(ease::inOutBack);
    });

    Store& store = world().store();
    if (!store.hasKey(PRIVACY) && start_Privacy) start_Privacy->setActive(true);

    if (!world().platform().networkReachable()) return;
    if (!store.hasKey(PRIVACY)) {
        logLine("Not initialize");
        return;
    }
    if (GameManager::Ads_Intialize) {
        if (auto* a = ads()) a->InitializeAds();
        GameManager::Ads_Intialize = false;
        store.setInt(PRIVACY, 1);
        logLine("initialize");
    }
    if (auto* a = ads()) a->showBanner();
}

void mainmenu::tick() {
    auto* grownups = corner ? corner->get<GrownUpsCorner>() : nullptr;
    // The gate and the corner lie over the menu: the back key is theirs while they are open.
    bool overlay = ParentalGate::holdsBack(world()) || (grownups && grownups->isOpen());
    if (world().backWentUp() && grownups && grownups->isOpen() && !ParentalGate::holdsBack(world())) grownups->back();
    if (world().backWentUp() && !overlay) {
        // The back key closes what it would open, as the grown-ups corner does:
        // the policy as its OK would, the exit dialog as its "no" would.
        if (isActive(privacypolicy)) {
            okBtn();
        } else if (exitShown_) {
            if (find("noBtn").button().enabled) no();
        } else if (!isActive(start_Privacy) && !isActive(privacy_Policy) && exitboxCheck) {
            // Its buttons answer only once the dialog is in view.
            exitShown_ = true;
            tweens().moveTo(find("pop"), {0, 0, 0}, 0.7f).ease(ease::outElastic).onComplete([this] { dialogButtons(true); });
            setButtons(false, false);
        }
    }
    if (exitDim) {
        // Dark while the dialog is in, clear once it has slid away.
        float x = find("pop").position().x;
        float a = std::clamp(1 - std::fabs(x) / kDialogAway, 0.f, 1.f);
        exitDim->sprite().setAlpha(a);
    }
}

void mainmenu::PrivacyOk() {
    if (GameManager::Ads_Intialize) {
        Store& store = world().store();
        store.setInt(PRIVACY, 1);
        store.setInt(AppConstants::ConsentSet, 1);
        if (auto* a = ads()) a->InitializeAds();
        logLine("initialize");
        GameManager::Ads_Intialize = false;
        if (auto* a = ads()) a->showBanner();
    }
    if (start_Privacy) start_Privacy->setActive(false);
}

void mainmenu::play() {
    if (isActive(start_Privacy)) return;
    loadScene(2);
    if (auto* a = ads()) a->HideBanner();
}

// A link out of the game: only for a grown-up who passes the gate.
void mainmenu::rate() {
    ParentalGate::ask(world(), [this] { world().openUrl("market://details?id=" + rateUsLink); });
}

void mainmenu::grownUps() {
    if (isActive(start_Privacy)) return;
    ParentalGate::ask(world(), [this] {
        if (auto* g = corner ? corner->get<GrownUpsCorner>() : nullptr) g->open();
    });
}

void mainmenu::privacyBtn() {
    if (isActive(start_Privacy)) return;
    if (okBtnCheck) okBtnCheck->setActive(true);
    setButtons(false, false);
    if (privacypolicy) privacypolicy->setActive(true);
    exitboxCheck = false;
}

// From the first-launch notice: the policy opens over it, and its OK returns to
// the notice, which still waits for its own OK.
void mainmenu::noticePolicy() {
    if (okBtnCheck) okBtnCheck->setActive(true);
    if (privacypolicy) privacypolicy->setActive(true);
}

void mainmenu::okBtn() {
    if (privacypolicy) privacypolicy->setActive(false);
    setButtons(true, true);
    exitboxCheck = true;
}

void mainmenu::yes() { world().quit(); }

void mainmenu::dialogButtons(bool on) {
    find("yesBtn").button().enabled = on;
    find("noBtn").button().enabled = on;
}

void mainmenu::no() {
    exitShown_ = false;
    dialogButtons(false);
    tweens().moveTo(find("pop"), {kDialogAway, 0, 0}, 0.7f).ease(ease::linear).onComplete([this] { ButtonTrue(); });
    find("privacybtn").button().enabled = true;
    find("grownupsBtn").button().enabled = true;
    if (privacyBtnCheck) privacyBtnCheck->setActive(true);
}

void mainmenu::ButtonTrue() {
    find("play").button().enabled = true;
    find("rate").button().enabled = true;
}

void mainmenu::setButtons(bool privacy, bool playAndRate) {
    find("privacybtn").button().enabled = privacy;
    find("grownupsBtn").button().enabled = privacy;  // the other small corner button
    find("play").button().enabled = playAndRate;
    find("rate").button().enabled = playAndRate;
}

SPRINKLE_REGISTER(mainmenu);

}  // namespace sprinkle
