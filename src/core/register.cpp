#include "core/effects.h"
#include "core/game.h"

namespace sprinkle {

void registerDevBehaviours();
// One registration function per module (each in its own source file).
void registerScreens();       // mainmenu, loading, selection, final
void registerLevel1Scene1();  // scene1 and its components
void registerLevel1Scene2();  // scene2 and its components
void registerAds();           // the advertising service and its companions

void registerGameBehaviours() {
    static bool done = false;
    if (done) return;
    done = true;
    registerEffects();
    registerDevBehaviours();
    registerScreens();
    registerLevel1Scene1();
    registerLevel1Scene2();
    registerAds();
}

}  // namespace sprinkle
