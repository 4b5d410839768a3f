#pragma once
// Scene 1: a filling bar, then the first scene of the chosen level.
#include "core/scene_script.h"

namespace sprinkle {

class loading : public BehaviourOf<loading, SceneScript> {
public:
    static constexpr const char* kName = "loading";
    static void reflect(Reflect<loading>& r) { r.method("MaskMove", &loading::MaskMove); }
    void start() override;
    void tick() override;
    void MaskMove();

    bool isOk = false;  // the bar is filling
};

}  // namespace sprinkle
