#pragma once
// Mixing: four containers are opened by their lids and poured into the bowl one
// after another, with an egg cracked in between; then the beater mixes it all.
#include "core/drag.h"
#include "core/scene_script.h"

namespace sprinkle {

class scene3 : public BehaviourOf<scene3, SceneScript> {
public:
    static constexpr const char* kName = "scene3";
    static constexpr int kContainers = 4;
    static constexpr int kLayers = 7;  // of the mixture

    static void reflect(Reflect<scene3>& r) {
        SPRINKLE_STEPS(r, LidTrue1, LidTrue2, LidTrue3, LidTrue4, LidButton1, LidButton2, LidButton3, LidButton4,
                       LidMove1, LidMove2, LidMove3, LidMove4, addDrag1, addDrag2, addDrag3, addDrag4,
                       SugarRotate1, SugarRotate2, SugarRotate3, SugarRotate4, EggDrag, EggMove1, MixerIn,
                       BeaterButton);
    }

    // What differs between the four containers.
    struct Container {
        const char* name;
        const char* lid;
        float lidZ;
        const char* arrow;
        const char* startSound;  // nullptr: none
        const char* startBurst;
        RotateMode turn;
        const char* pour;
        const char* layer;
        float layerTime;
        const char* endSound;
        const char* endBurst;
        Vec3 shelf;
        float jumpPower;
        void (scene3::*next)();
    };
    // Container k = 1..4.
    static const Container& container(int k);

    void start() override;

    void LidTrue1() { lidTrue(1); }
    void LidTrue2() { lidTrue(2); }
    void LidTrue3() { lidTrue(3); }
    void LidTrue4() { lidTrue(4); }
    void LidButton1() { lidButton(1); }
    void LidButton2() { lidButton(2); }
    void LidButton3() { lidButton(3); }
    void LidButton4() { lidButton(4); }
    void LidMove1() { lidMove(1); }
    void LidMove2() { lidMove(2); }
    void LidMove3() { lidMove(3); }
    void LidMove4() { lidMove(4); }
    void addDrag1() { addDrag(1); }
    void addDrag2() { addDrag(2); }
    void addDrag3() { addDrag(3); }
    void addDrag4() { addDrag(4); }
    void SugarRotate1() { sugarRotate(1); }
    void SugarRotate2() { sugarRotate(2); }
    void SugarRotate3() { sugarRotate(3); }
    void SugarRotate4() { sugarRotate(4); }
    void EggDrag();
    void EggMove1();
    void MixerIn();
    void BeaterButton();

private:
    void lidTrue(int k);
    void lidButton(int k);
    void lidMove(int k);
    void addDrag(int k);
    void sugarRotate(int k);
    void pourEnd(int k);
    void playIf(const char* sound, const char* burst);
};

// Carries an ingredient over the bowl; it is taken the moment it is over it.
class s3_Drag1 : public BehaviourOf<s3_Drag1, DragComponent> {
public:
    static constexpr const char* kName = "s3_Drag1";
    // The window over the bowl (all bounds strict).
    static constexpr float kX0 = -1.27f, kX1 = 2.25f, kY0 = -1.21f, kY1 = 2.52f;

protected:
    bool draggable(const std::string& name) const override;
    int dragOrder() const override { return 300; }
    Vec2 arrowTarget() override;
    std::string ownArrow() const override;
    void acceptanceTest() override;
};

}  // namespace sprinkle
