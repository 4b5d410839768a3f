#include "screens/grownups.h"

#include <cstdio>

#include "core/game_manager.h"
#include "data/translate.h"
#include "core/parent_settings.h"
#include "core/scene_list.h"
#include "core/switch_play.h"
#include "data/log.h"
#include "data/store.h"

#ifndef SPRINKLE_VERSION
#define SPRINKLE_VERSION "dev"
#endif

namespace sprinkle {

void GrownUpsCorner::start() {
    if (version) {
        version->text().text = translate("Sprinkle Lane, version {}", {SPRINKLE_VERSION});
    }
}

void GrownUpsCorner::open() {
    if (confirm) confirm->setActive(false);
    if (panel) panel->setActive(true);
    refresh();
}

void GrownUpsCorner::refresh() {
    showToggle("music", ParentSettings::musicOn(world()));
    showToggle("effects", ParentSettings::effectsOn(world()));
    showToggle("adverts", ParentSettings::personalisedAds(world()));
    if (world().tryFind("switchToggle")) {
        showToggle("switch", SwitchPlay::on(world()));
        char seconds[16];
        std::snprintf(seconds, sizeof seconds, "%g", SwitchPlay::stepSeconds(world()));
        if (Object* words = world().tryFind("switchStepWords")) words->text().text = translate("Every {} s", {seconds});
    }
}

// "musicToggle" shows the switch, "musicState" says On or Off on its free side.
void GrownUpsCorner::showToggle(const char* name, bool on) {
    std::string n = name;
    find(n + "Toggle").sprite().setPicture(on ? "toggle_on" : "toggle_off");
    Object& state = find(n + "State");
    state.text().text = translate(on ? "On" : "Off");
    state.localPosition.x = on ? -0.38f : 0.38f;
}

void GrownUpsCorner::MusicToggle() {
    ParentSettings::setMusic(world(), !ParentSettings::musicOn(world()));
    refresh();
}

void GrownUpsCorner::EffectsToggle() {
    ParentSettings::setEffects(world(), !ParentSettings::effectsOn(world()));
    refresh();
}

// Kept with the sound settings, so starting over keeps it; off, the advertising
// service asks for non-personalised adverts only (its requests carry npa=1).
void GrownUpsCorner::AdvertsToggle() {
    ParentSettings::setPersonalisedAds(world(), !ParentSettings::personalisedAds(world()));
    refresh();
}

void GrownUpsCorner::SwitchToggle() {
    SwitchPlay::set(world(), !SwitchPlay::on(world()));
    refresh();
}

void GrownUpsCorner::SwitchStep() {
    SwitchPlay::nextStep(world());
    refresh();
}

void GrownUpsCorner::StartOver() {
    if (confirm) confirm->setActive(true);
}

void GrownUpsCorner::StartOverNo() {
    if (confirm) confirm->setActive(false);
}

// The same erase as the final screen's: every level but the first locks again
// and the first-launch note comes back. The sound and advert settings are another file.
void GrownUpsCorner::StartOverYes() {
    world().store().deleteAll();
    if (confirm) confirm->setActive(false);
    if (panel) panel->setActive(false);
    world().requestScene(SceneList::kMainMenu);
}

void GrownUpsCorner::FullscreenToggle() { world().platform().toggleFullscreen(); }

void GrownUpsCorner::CornerClose() {
    if (confirm) confirm->setActive(false);
    if (panel) panel->setActive(false);
}

void GrownUpsCorner::back() {
    if (confirm && confirm->activeSelf()) StartOverNo();
    else CornerClose();
}

SPRINKLE_REGISTER(GrownUpsCorner);

}  // namespace sprinkle
