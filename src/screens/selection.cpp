#include "screens/selection.h"

#include <string>

#include "core/advert_service.h"
#include "core/game_manager.h"
#include "core/scene_list.h"
#include "data/store.h"

namespace sprinkle {

namespace {
struct LevelLock {
    const char* button;
    const char* lock;
    const char* key;
};
const LevelLock kLocks[] = {
    {"Button2", "lock1", AppConstants::Level2Lock},
    {"Button3", "lock2", AppConstants::Level3Lock},
    {"Button4", "lock3", AppConstants::Level4Lock},
};
}  // namespace

void selection::start() {
    Store& store = world().store();
    // A key holding anything but 0 or 1 leaves the card as the scene file made it.
    for (const LevelLock& l : kLocks) {
        if (store.getInt(l.key) != 0) continue;
        Object& b = find(l.button);
        b.button().enabled = false;
        b.collider().enabled = false;
        find(l.lock).sprite().setAlpha(1);
    }
    for (const LevelLock& l : kLocks) {
        if (store.getInt(l.key) != 1) continue;
        Object& b = find(l.button);
        b.button().enabled = true;
        b.collider().enabled = true;
        find(l.lock).sprite().setAlpha(0);
    }
    // Only a padlock that shows answers a tap.
    for (const LevelLock& l : kLocks) {
        Object& lock = find(l.lock);
        bool shown = lock.sprite().color.a > 0.01f;
        lock.button().enabled = shown;
        lock.collider().enabled = shown;
    }
    GameManager& gm = GameManager::Instance();
    if (gm.BrokenLevel >= 1 && gm.BrokenLevel <= 4) markBroken(gm.BrokenLevel);
    gm.BrokenLevel = 0;
    invoke(&selection::PopUp, 0.3f);
    if (gm.JustUnlocked >= 2 && gm.JustUnlocked <= 4) invoke(&selection::Celebrate, 0.4f);
    if (auto* ads = AdvertService::current()) ads->showBanner();
}

void selection::tick() {
    if (world().backWentDown()) loadScene(SceneList::kMainMenu);
}

// A level whose scene file is missing or damaged: the card says so and takes
// no press, so a tap is no dead end.
void selection::markBroken(int level) {
    Object& card = find("Button" + std::to_string(level));
    card.button().enabled = false;
    card.collider().enabled = false;
    if (level >= 2) {
        Object& lock = find("lock" + std::to_string(level - 1));
        lock.sprite().setAlpha(0);
        lock.button().enabled = false;
        lock.collider().enabled = false;
    }
    Object& soon = find("soon" + std::to_string(level));
    soon.text().color.a = 1;
    soon.text().outline.a = 1;
}

// A locked card answers: a wiggle and the rattle of its padlock, nothing else.
void selection::LockedCard(int level) {
    Object& card = find("Button" + std::to_string(level));
    find("rattle").sound().play();
    tweens().rotateTo(card, {0, 0, 9}, 0.07f).ease(ease::outSine).onComplete([this, &card] {
        tweens().rotateTo(card, {0, 0, -7}, 0.12f).ease(ease::inOutSine).onComplete([this, &card] {
            tweens().rotateTo(card, {0, 0, 0}, 0.1f).ease(ease::outBack);
        });
    });
}

// The level just opened pops once, with a cheer and a burst.
void selection::Celebrate() {
    GameManager& gm = GameManager::Instance();
    int level = gm.JustUnlocked;
    gm.JustUnlocked = 0;
    Object& card = find("Button" + std::to_string(level));
    if (card.isNull()) return;
    find("yeee").sound().play();
    Object& burst = find("cheer");
    burst.setPosition(card.position());
    burst.particles().play();
    Vec3 full = card.localScale;
    tweens().scaleTo(card, full * 1.25f, 0.18f).ease(ease::outQuad).onComplete([this, &card, full] {
        tweens().scaleTo(card, full, 0.45f).ease(ease::outBounce);
    });
}

void selection::PopUp() { tweens().scaleTo(find("text"), {1, 1, 1}, 0.75f).ease(ease::outBounce); }

void selection::Button(int num) {
    GameManager::Instance().Selectionnumber = num;
    loadScene(SceneList::kLoading);
    if (auto* ads = AdvertService::current()) ads->HideBanner();
}

SPRINKLE_REGISTER(selection);

}  // namespace sprinkle
