#pragma once
// The World as the window draws it: what shows, in what order, where.
#include "platform/draw_list.h"

namespace sprinkle {

class World;

// Fills `out` (cleared first) with the frame of `world` seen through its camera.
void buildDrawList(World& world, DrawList& out);

}  // namespace sprinkle
