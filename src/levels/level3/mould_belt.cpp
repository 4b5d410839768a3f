/*
 * Switches the named layer's animator between running and idle belt clips.
 */
#include "levels/level3/mould_belt.h"

namespace sprinkle {

void runBelt(World& world, const char* layer, bool running) {
    world.find(layer).animator().play(running ? "Belt5" : "BeltIdle5");
}

}  // namespace sprinkle
