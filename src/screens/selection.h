#pragma once
// Scene 2: four level cards; levels 2 to 4 open as their keys say.
#include "core/scene_script.h"

namespace sprinkle {

class selection : public BehaviourOf<selection, SceneScript> {
public:
    static constexpr const char* kName = "selection";
    static void reflect(Reflect<selection>& r) {
        SPRINKLE_STEPS(r, PopUp, Button, LockedCard, Celebrate);
    }
    void start() override;
    void tick() override;
    void PopUp();
    void Button(int num);
    void LockedCard(int level);
    void Celebrate();

private:
    void markBroken(int level);
};

}  // namespace sprinkle
