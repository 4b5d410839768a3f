/*
 * Plays the drive as two keyed moves started together; the truck's move, not the camera's, ends
 * the scene by calling Step20.
 */
#include "levels/level4/scene10.h"

namespace sprinkle {

void scene10::start() {
    // Camera and truck set off together.
    invoke(&scene10::CameraMove, 0.25f);
    invoke(&scene10::TruckMove, 0.25f);
}

void scene10::CameraMove() {
    keyed().moveTo(find("stageCamera"), {{"x", 9.6f}, {"y", 0.f}, {"time", 5.f}, {"easeType", "Linear"},
                                         {"oncomplete", ""}, {"oncompletetarget", &object()}});
}

void scene10::TruckMove() {
    find("trucksound").sound().play();
    // At 5.2 s the truck arrives 0.2 s after the camera has stopped, so Step20 waits for both.
    keyed().moveTo(find("truck"), {{"x", 17.75f}, {"y", -0.9f}, {"time", 5.2f}, {"easeType", "Linear"},
                                   {"oncomplete", nameOf(&scene10::Step20)}, {"oncompletetarget", &object()}});
    // 1080 degrees at 360 a second make three turns in 3 s, then loop.
    for (const char* tyre : {"tyre1", "tyre2"})
        keyed().rotateTo(find(tyre), {{"z", -1080.f}, {"loopType", "loop"}, {"speed", 360.f}, {"easeType", "Linear"}});
}

void scene10::beforeStep20() { find("trucksound").sound().stop(); }

SPRINKLE_REGISTER(scene10);

}  // namespace sprinkle
