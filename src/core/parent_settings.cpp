/*
 * Reads and writes the grown-ups' switches in the settings store. Each sound setter saves its
 * value first and then calls apply, which reads both sound switches back, so the platform gets the
 * pair together.
 */
#include "core/parent_settings.h"

#include "core/game_manager.h"
#include "data/store.h"

namespace sprinkle {

namespace {
// Sound is on until a grown-up turns it off: a missing key means on.
bool on(World& w, const char* key) { return !w.settings().hasKey(key) || w.settings().getInt(key) != 0; }
}  // namespace

bool ParentSettings::musicOn(World& w) { return on(w, kMusic); }
bool ParentSettings::effectsOn(World& w) { return on(w, kEffects); }

void ParentSettings::setMusic(World& w, bool value) {
    w.settings().setInt(kMusic, value ? 1 : 0);
    apply(w);
}

void ParentSettings::setEffects(World& w, bool value) {
    w.settings().setInt(kEffects, value ? 1 : 0);
    apply(w);
}

bool ParentSettings::personalisedAds(World& w) {
    if (w.settings().hasKey(kPersonalisedAds)) return w.settings().getInt(kPersonalisedAds) == 1;
    // Without a progress store the answer is no, and so it is for any ConsentSet value other than
    // 1.
    return w.hasStore() && w.store().getInt(AppConstants::ConsentSet) == 1;
}

void ParentSettings::setPersonalisedAds(World& w, bool value) { w.settings().setInt(kPersonalisedAds, value ? 1 : 0); }

void ParentSettings::apply(World& w) { w.platform().setMuted(!musicOn(w), !effectsOn(w)); }

}  // namespace sprinkle
