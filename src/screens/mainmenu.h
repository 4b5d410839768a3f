#pragma once
// Scene 0: the title, play / rate / privacy buttons, the first-launch privacy
// notice, the exit dialog on the back key, and where advertising starts. Rate
// and the grown-ups corner wait behind the parental gate.
#include <string>

#include "core/scene_script.h"

namespace sprinkle {

class mainmenu : public BehaviourOf<mainmenu, SceneScript> {
public:
    static constexpr const char* kName = "mainmenu";
    static constexpr const char* PRIVACY = "PRIVACY";

    static void reflect(Reflect<mainmenu>& r) {
        SPRINKLE_STEPS(r, play, rate, privacyBtn, okBtn, PrivacyOk, yes, no, ButtonTrue, noticePolicy, grownUps);
        SPRINKLE_FIELDS(r, start_Privacy, privacy_Policy, privacypolicy, okBtnCheck, privacyBtnCheck,
                       rateUsLink, exitDim, corner);
    }

    void start() override;
    void tick() override;

    void play() override;  // the play button, not a level's next button
    void rate();
    void privacyBtn();
    void okBtn();
    void PrivacyOk();
    void yes();
    void no();
    void ButtonTrue();
    void noticePolicy();
    void grownUps();  // the small button that leads to the grown-ups corner
    void dialogButtons(bool on);

    bool exitboxCheck = true;
    Object* start_Privacy = nullptr;
    Object* privacy_Policy = nullptr;
    Object* privacypolicy = nullptr;
    Object* okBtnCheck = nullptr;
    Object* privacyBtnCheck = nullptr;
    std::string rateUsLink;
    // Optional shade behind the exit dialog; it follows the dialog's slide.
    Object* exitDim = nullptr;
    // The object carrying the grown-ups corner (GrownUpsCorner).
    Object* corner = nullptr;

private:
    static bool isActive(const Object* o) { return o && o->activeInHierarchy(); }
    bool exitShown_ = false;  // the exit dialog is in or on its way in
    void setButtons(bool privacy, bool playAndRate);
};

}  // namespace sprinkle
