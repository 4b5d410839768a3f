#pragma once
// Cups into moulds: the belt brings three moulds in turn; four paper cups hop
// one by one onto the pickup spot and the child drags each into its place.
// The scene opens behind the advert break.
#include <string>

#include "core/drag.h"
#include "levels/level3/mould_belt.h"

namespace sprinkle {

class scene21 : public MouldBelt<scene21, AdvertBreakScene> {
public:
    static constexpr const char* kName = "scene21";
    // Where each mould stops, where the cups wait, where a full mould rides off to.
    static constexpr Vec3 kMouldStop{1.85f, -1.68f, 0};
    static constexpr Vec3 kPickup{-2, -1.95f, 0};
    static constexpr Vec3 kMouldGone{8, -1.68f, 0};
    static constexpr MouldBeltRig kBelt{"layer", kMouldStop, kMouldGone, 1, 0.25f, false};

    static void reflect(Reflect<scene21>& r) {
        SPRINKLE_STEPS(r, MoldIn, MoldIn2, MoldOut, Child);
        SPRINKLE_FIELDS(r, counter, counter1);
    }

    void Child();

protected:
    void cupIn() override;
};

// Carries the cup from the pickup spot into its place in the mould: taken
// while the finger is still down, once it is within 1.4 of the place on both axes.
class s21_Drag1 : public BehaviourOf<s21_Drag1, DragComponent> {
public:
    static constexpr const char* kName = "s21_Drag1";
    static constexpr float kWindow = 1.4f;

    int sortOrder2 = 0;  // the draw order of the cup's first child when the drag began

    void start() override;
    void onPress(const Pointer& p) override;
    void onRelease(const Pointer& p) override;

    // The drop test: true (and the cup placed) when `cup` lies strictly within
    // the window of `place`.
    bool place_sprites(const std::string& cup, const std::string& place);

protected:
    bool draggable(const std::string& name) const override;
    int dragOrder() const override { return 200; }
    Vec2 arrowTarget() override { return {1.7f, 0}; }
    std::string ownArrow() const override { return "Arrow1"; }
    void acceptanceTest() override;

private:
    Sprite* childSprite() const;
};

}  // namespace sprinkle
