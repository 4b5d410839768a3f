#pragma once
// The grown-ups corner of the main menu, opened through the parental gate:
// music and sound effects on or off (the settings file), personalised adverts on
// or off (ConsentSet), one-switch play and its pace, starting over with a confirmation, the version and the
// privacy text.
#include "engine/behaviour.h"
#include "engine/world.h"

namespace sprinkle {

class GrownUpsCorner : public BehaviourOf<GrownUpsCorner> {
public:
    static constexpr const char* kName = "GrownUpsCorner";

    static void reflect(Reflect<GrownUpsCorner>& r) {
        SPRINKLE_STEPS(r, MusicToggle, EffectsToggle, AdvertsToggle, StartOver, StartOverYes, StartOverNo, CornerClose,
                       FullscreenToggle);
        SPRINKLE_STEPS(r, SwitchToggle, SwitchStep);
        SPRINKLE_FIELDS(r, panel, confirm, version);
    }

    void start() override;

    void open();  // once the gate is passed
    // The back key while open: the confirmation first, then the corner.
    void back();
    bool isOpen() const { return panel && panel->activeSelf(); }

    void MusicToggle();
    void EffectsToggle();
    void AdvertsToggle();
    void StartOver();     // asks first
    void StartOverYes();  // erases the progress; the menu starts again
    void StartOverNo();
    void CornerClose();
    // One-switch play: on or off, and how long the highlight rests on each choice.
    void SwitchToggle();
    void SwitchStep();
    void FullscreenToggle();  // the window or the browser page, in and out of full screen

    Object* panel = nullptr;    // the corner, off while closed
    Object* confirm = nullptr;  // "start over?", off until asked
    Object* version = nullptr;  // a text the version is written into

private:
    void refresh();
    void showToggle(const char* name, bool on);
};

}  // namespace sprinkle
