// Must not compile: the engine sits below core.
#include "core/game.h"
