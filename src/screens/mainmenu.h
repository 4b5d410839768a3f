#pragma once
// Scene 0: the title, play / rate / privacy buttons, the first-launch privacy
// notice, the exit dialog on the back key, and where advertising starts.
#include <string>

#include "core/scene_script.h"

namespace sprinkle {

class mainmenu : public BehaviourOf<mainmenu, SceneScript> {
public:
    static constexpr const char* kName = "mainmenu";
    static constexpr const char* PRIVACY = "PRIVACY";

    static void reflect(Reflect<mainmenu>& r) {
        r.method("play", &mainmenu::play);
        r.method("rate", &mainmenu::rate);
        r.method("privacyBtn", &mainmenu::privacyBtn);
        r.method("okBtn", &mainmenu::okBtn);
        r.method("PrivacyOk", &mainmenu::PrivacyOk);
        r.method("yes", &mainmenu::yes);
        r.method("no", &mainmenu::no);
        r.method("ButtonTrue", &mainmenu::ButtonTrue);
        r.field("start_Privacy", &mainmenu::start_Privacy);
        r.field("privacy_Policy", &mainmenu::privacy_Policy);
        r.field("privacypolicy", &mainmenu::privacypolicy);
        r.field("okBtnCheck", &mainmenu::okBtnCheck);
        r.field("privacyBtnCheck", &mainmenu::privacyBtnCheck);
        r.field("rateUsLink", &mainmenu::rateUsLink);
        r.field("exitDim", &mainmenu::exitDim);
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

    bool exitboxCheck = true;
    Object* start_Privacy = nullptr;
    Object* privacy_Policy = nullptr;
    Object* privacypolicy = nullptr;
    Object* okBtnCheck = nullptr;
    Object* privacyBtnCheck = nullptr;
    std::string rateUsLink;
    // Optional shade behind the exit dialog; it follows the dialog's slide.
    Object* exitDim = nullptr;

private:
    static bool isActive(const Object* o) { return o && o->activeInHierarchy(); }
    void setButtons(bool privacy, bool playAndRate);
};

}  // namespace sprinkle
