#pragma once
// Buttons that are not a child's next step: links out of the game, the privacy
// notice's and the exit dialog's choices, the parental gate and the grown-ups
// corner, a locked card, a step the scene starts itself. The autoplay player
// never presses them and the idle help never shows them.
#include <string>

namespace sprinkle {

bool grownUpsOnly(const std::string& method);

}  // namespace sprinkle
