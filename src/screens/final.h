#pragma once
// Scene 20, the end of the game: a cheer, three buttons flying in one after
// another (replay, home, rate), and two cakes to feed to two customers.
#include <string>

#include "core/drag.h"
#include "core/scene_script.h"

namespace sprinkle {

class final : public BehaviourOf<final, SceneScript> {
public:
    static constexpr const char* kName = "final";

    static void reflect(Reflect<final>& r) {
        SPRINKLE_STEPS(r, next11, move2, move3, ssf, replay, home, rateUs, CakeDrag1, ScaleDown1, ScaleDown2);
        SPRINKLE_FIELDS(r, rateUsLink);
    }

    void start() override;

    // The button entrance: each button's move ends in the next one's.
    void next11();
    void move2();
    void move3();
    void ssf();
    void particles() override;

    void replay();
    void home();
    void rateUs();

    // The feeding: started by the scene file, not by any step.
    void CakeDrag1();
    void ScaleDown1();
    void ScaleDown2();

    std::string rateUsLink;

private:
    void flyIn(const char* button, float x, Step done, float spin);
    // The customer who got a cake hops and smiles.
    void yum(const char* character);
};

// Drags "cake1" to "char3" and "cake2" to "char2".
class final_Drag1 : public BehaviourOf<final_Drag1, DragComponent> {
public:
    static constexpr const char* kName = "final_Drag1";

protected:
    bool draggable(const std::string& name) const override { return name == "cake1" || name == "cake2"; }
    int dragOrder() const override { return 60; }
    Vec2 arrowTarget() override;
    std::string ownArrow() const override;
    void acceptanceTest() override;
};

}  // namespace sprinkle
