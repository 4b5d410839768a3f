/*
 * Loads the boxes one at a time: BoxIn slides a box to the pickup spot, s13_Drag1 takes it in the
 * loading zone, and InTruck slides it aboard and calls BoxIn again. When the series ends, TruckOut
 * drives off and its arrival calls Step20.
 */
#include "levels/level4/scene13.h"

#include "core/game_manager.h"
#include "core/item_series.h"
#include "data/log.h"

namespace sprinkle {

void scene13::start() {
    counter = 0;
    GameManager::Instance().Counter = 0;
    invoke(&scene13::BoxIn, 0.5f);
}

void scene13::BoxIn() {
    // The shared Counter is not passed on here; it stays at the 0 set in start.
    if (!nextInSeries(counter, kBoxes)) {
        GameManager::Instance().Counter = 0;
        invoke(&scene13::TruckOut, 0.25f);
        return;
    }
    Object& b = box();
    tweens().moveTo(b, kPickup, 1).ease(ease::linear).onComplete([this, &b] {
        find("Arrow1").sprite().show();
        b.add<s13_Drag1>();
    });
}

void scene13::InTruck() {
    find("tasksound").sound().play();
    find("Hit2").particles().play();
    Object& b = box();
    tweens().moveTo(b, kInTruck, 0.75f).ease(ease::linear).onComplete([this, &b] {
        // From here on the box rides with the truck.
        b.setParent(&find("truck"));
        // Called after the box has its new parent, so the last box is attached before TruckOut can
        // start.
        invoke(&scene13::BoxIn, 0.25f);
    });
}

void scene13::TruckOut() {
    find("trucksound").sound().play();
    keyed().moveTo(find("truck"), {{"x", 10.75f}, {"y", -0.9f}, {"time", 2.5f}, {"easeType", "Linear"},
                                   {"oncomplete", nameOf(&scene13::Step20)}, {"oncompletetarget", &object()}});
    // The tyres turn three times in 3 s, over and over, as long as the scene lasts.
    for (const char* tyre : {"tyre1", "tyre2"})
        keyed().rotateTo(find(tyre), {{"z", -1080.f}, {"loopType", "loop"}, {"speed", 360.f}, {"easeType", "Linear"}});
}

void scene13::beforeStep20() { find("trucksound").sound().stop(); }

int s13_Drag1::boxNumber(const std::string& name) {
    for (int i = 1; i <= scene13::kBoxes; ++i)
        if (name == "boxa" + std::to_string(i)) return i;
    return 0;
}

void s13_Drag1::acceptanceTest() {
    int i = boxNumber(self().name);
    // The pickup spot at x -2.8 is left of the zone's -0.94 edge, so a waiting box isn't taken
    // until it is dragged.
    if (i == 0 || !inLoadingZone(self().position())) return;
    logLine("boxa " + std::to_string(i) + " debug");
    // Same height as kInTruck, so InTruck slides the box level from x -1.25 to 1.5.
    self().localPosition = {-1.25f, -0.67f, 0};
    accept(&scene13::InTruck);
}

SPRINKLE_REGISTER(scene13, s13_Drag1);

}  // namespace sprinkle
