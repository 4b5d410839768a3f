// Must not compile: the backends draw a draw list and never see the World.
#include "engine/world.h"
