#pragma once
// Mould colours: four moulds in turn slide under the filler and fill with batter,
// a colour bottle pours into each, the spoon stirs the colour in, and the mould
// goes up to the shelf.
#include "core/drag.h"
#include "core/scene_script.h"

namespace sprinkle {

class scene4 : public BehaviourOf<scene4, SceneScript> {
public:
    static constexpr const char* kName = "scene4";
    static constexpr int kMoulds = 4;

    static void reflect(Reflect<scene4>& r) {
        SPRINKLE_STEPS(r, ContainerIn, GolBtn, ColourRotate, SpoonOut);
        SPRINKLE_FIELDS(r, counter);
    }

    void start() override;
    void ContainerIn();
    void GolBtn();
    void ColourRotate();
    void SpoonOut();

    int counter = 0;  // the mould being filled, 1..4; 0 before the first and after the last

private:
    void setCounter(int n);
    Object& numbered(const char* prefix) { return find(prefix + std::to_string(counter)); }
};

// Carries a colour bottle onto the mould, and holds the spoon over it to stir.
class s4_Drag1 : public BehaviourOf<s4_Drag1, DragComponent> {
public:
    static constexpr const char* kName = "s4_Drag1";
    // The window over the mould (all bounds strict).
    static constexpr float kX0 = -4.8f, kX1 = -2.3f, kY0 = -2.8f, kY1 = 0.35f;
    // The box the spoon stays in while it is held.
    static constexpr float kSpoonX0 = -4.1083f, kSpoonX1 = -3.219f, kSpoonY0 = -0.352f, kSpoonY1 = -0.071f;
    static constexpr float kStir = 0.005f;  // colour shown per drag step

    void onPress(const Pointer& p) override;
    void onRelease(const Pointer& p) override;
    // The spoon stirs a full layer in, a drag step a frame.
    double holdSeconds() const override { return isSpoon() ? (1 / kStir + 1) / 60.0 : 0; }

protected:
    bool draggable(const std::string& name) const override;
    int dragOrder() const override { return 300; }
    Vec2 arrowTarget() override { return {-3.6f, -1.2f}; }
    std::string ownArrow() const override;
    void acceptanceTest() override;

private:
    bool isSpoon() const { return object().name == "spoon"; }
    int bottle() const;  // 1..4 for "colour1".."colour4", else 0
    void stir();
};

}  // namespace sprinkle
