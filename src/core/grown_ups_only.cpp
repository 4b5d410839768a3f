/*
 * Decides by a button's method name alone; NextMoves::pressable turns down the names listed here,
 * except GateKey while gateKeys is set.
 */
#include "core/grown_ups_only.h"

#include <set>

namespace sprinkle {

bool grownUpsOnly(const std::string& m) {
    // Matching is exact and case counts, so rateUs and RateUs are separate entries. A name not
    // listed counts as a child's step.
    static const std::set<std::string> no = {"rate", "rateUs", "RateUs", "privacyBtn", "noticePolicy", "okBtn", "yes", "no",
                                             "ShowPrivacy", "PrivacyOkay", "Decline", "CakeDrag1", "LockedCard",
                                             // the parental gate and the grown-ups corner are for grown-ups
                                             "grownUps", "GateKey", "GateClose", "MusicToggle", "EffectsToggle",
                                             "AdvertsToggle", "SwitchToggle", "SwitchStep", "StartOver", "StartOverYes", "StartOverNo",
                                             "CornerClose", "FullscreenToggle",
                                             // a level's way out
                                             "ExitGoOn", "ExitLeave"};
    return no.count(m) > 0;
}

}  // namespace sprinkle
