#pragma once
// The drive to market: the loaded truck drives off with the camera beside it;
// when it arrives at the market the next button comes in.
#include "core/scene_script.h"

namespace sprinkle {

class scene10 : public BehaviourOf<scene10, SceneScript> {
public:
    static constexpr const char* kName = "scene10";
    static void reflect(Reflect<scene10>& r) { SPRINKLE_STEPS(r, CameraMove, TruckMove); }

    void start() override;
    void CameraMove();
    void TruckMove();

protected:
    void beforeStep20() override;
};

}  // namespace sprinkle
