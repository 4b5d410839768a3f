#pragma once
// A grown-up's way out of a level: a small pause mark in the top left corner
// that opens only on a press held for about two seconds (a ring fills while it
// is held; a tap does nothing at all), showing a card with "Go on" and "Back to
// the levels". While the card shows the level stands still, its sound too.
// Leaving writes nothing. The objects come from
// assets/scenes/shared/level.json; its buttons are grown-ups only.
#include "engine/behaviour.h"
#include "engine/world.h"

namespace sprinkle {

class LevelExit : public BehaviourOf<LevelExit> {
public:
    static constexpr const char* kName = "LevelExit";
    static constexpr float kHold = 2.0f;  // seconds
    static constexpr Vec3 kCorner{-8.3f, 4.42f, 0};  // from the camera

    static void reflect(Reflect<LevelExit>& r) {
        SPRINKLE_STEPS(r, ExitGoOn, ExitLeave);
        SPRINKLE_FIELDS(r, ring, card);
    }

    void start() override;
    void update() override;
    void onPress(const Pointer& p) override;
    void onRelease(const Pointer& p) override;
    void onDestroy() override;
    // A press here never gets the "not yet" answer: a child's tap goes unnoticed.
    bool answersPress() const override { return true; }

    void ExitGoOn();   // the card goes, the level is as it was
    void ExitLeave();  // to the level selection

    bool cardOpen() const { return card && card->activeSelf(); }

    Object* ring = nullptr;  // fills from the bottom while held
    Object* card = nullptr;  // off until opened

private:
    void showFill(float k);
    void open();
    void close();
    void goOnBehind();  // the level runs again
    bool holding_ = false;
    bool stilled_ = false;  // the level stands still for the card
    float held_ = 0;
};

}  // namespace sprinkle
