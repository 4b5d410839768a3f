// Must not compile: files in and out sit below the engine.
#include "engine/world.h"
