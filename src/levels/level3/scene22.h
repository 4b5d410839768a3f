#pragma once
// Cups out of moulds: the belt brings three moulds of four baked cups; the
// child drags each cup out onto the belt, where it hops off to the right.
#include <string>

#include "core/drag.h"
#include "levels/level3/mould_belt.h"

namespace sprinkle {

class scene22 : public MouldBelt<scene22, SceneScript> {
public:
    static constexpr const char* kName = "scene22";
    static constexpr Vec3 kMouldStop{-1.75f, -1.68f, 0};
    static constexpr Vec3 kMouldGone{10, -1.68f, 0};
    static constexpr Vec3 kCupGone{8, -1.95f, 0};
    static constexpr MouldBeltRig kBelt{"layerAn", kMouldStop, kMouldGone, 2, 2.25f, true};

    static void reflect(Reflect<scene22>& r) {
        SPRINKLE_STEPS(r, MoldIn, MoldIn2, MoldOut, Child);
        SPRINKLE_FIELDS(r, counter, counter1);
    }

    void start() override;
    void Child();

    static constexpr float kSpotAlpha = 0.35f;

protected:
    void cupIn() override;

private:
    // The faint cup where the live cup goes on the belt; nullptr hides it.
    void showSpot(Object* cup);
};

// Carries the cup out of its mould; taken as soon as it is strictly inside the
// drop zone on the belt, and set down on one spot there.
class s22_Drag1 : public BehaviourOf<s22_Drag1, DragComponent> {
public:
    static constexpr const char* kName = "s22_Drag1";
    // The drop zone (strict bounds) and the spot every cup is set down on.
    static constexpr float kX0 = 0.39f, kX1 = 4.7f, kY0 = -3.25f, kY1 = 0.15f;
    static constexpr Vec3 kSpot{1.48f, -2.068f, 0};

    int sortOrder2 = 0, sortOrder3 = 0;  // the first and second child's draw orders when the drag began

    void start() override;
    void onPress(const Pointer& p) override;
    void onRelease(const Pointer& p) override;

    // "Mold 1 .. back1 3 debug" for back13; empty for a name that is no cup.
    static std::string debugLine(const std::string& cupName);

protected:
    bool draggable(const std::string& name) const override { return !debugLine(name).empty(); }
    int dragOrder() const override { return 100; }
    Vec2 arrowTarget() override { return {1.67f, -0.7f}; }
    std::string ownArrow() const override;
    void acceptanceTest() override;

private:
    Sprite* childSprite(std::size_t i) const;
    void restoreChildren();
};

}  // namespace sprinkle
