// Must not compile: screens reach adverts only through core's interface.
#include "ads/mob_ads_network.h"
