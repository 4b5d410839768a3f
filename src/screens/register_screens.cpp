/*
 * Registers the three screen classes by calling registerClass on each in turn.
 */
#include "screens/loading.h"
#include "screens/mainmenu.h"
#include "screens/selection.h"

namespace sprinkle {

void registerScreens() {
    mainmenu::registerClass();
    loading::registerClass();
    selection::registerClass();
}

}  // namespace sprinkle
