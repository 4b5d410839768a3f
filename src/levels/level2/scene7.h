#pragma once
// The first topping: four baked cupcakes, one after another, get a swirl of
// cream. The panel offers one cream tub per cake; the cake slides under the
// nozzle, the big button starts three seconds of cream, the cake slides away.
#include <string>

#include "core/scene_script.h"

namespace sprinkle {

class scene7 : public BehaviourOf<scene7, SceneScript> {
public:
    static constexpr const char* kName = "scene7";
    static constexpr int kCakes = 4;

    static void reflect(Reflect<scene7>& r) {
        SPRINKLE_STEPS(r, GridIn, CreamButton, CakeIn, UpButton, CakeOut, GridOut);
    }

    void start() override;
    void tick() override;  // the cream flow

    void GridIn();
    void CreamButton(int num);
    void CakeIn();
    void UpButton();
    void CakeOut();
    void GridOut();

    int counter = 0;     // the cake in play, 1..4; 0 before the first and after the last
    bool neemi = false;  // cream is flowing onto the current cake

private:
    std::string nth(const char* base) const { return base + std::to_string(counter); }
};

}  // namespace sprinkle
