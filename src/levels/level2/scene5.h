#pragma once
// Cupcake filling: the belt brings three moulds, one after another, under four
// filler buttons; each button pours its colour into its cup once per mould, in
// any order, and after the fourth fill the belt carries the mould away.
#include <string>

#include "core/scene_script.h"

namespace sprinkle {

class scene5 : public BehaviourOf<scene5, SceneScript> {
public:
    static constexpr const char* kName = "scene5";
    static constexpr int kMolds = 3;
    static constexpr int kFillers = 4;

    static void reflect(Reflect<scene5>& r) { SPRINKLE_STEPS(r, MoldIn, GolButton, MoldMoveForward); }

    // What filler button `num` (1..4) works with; nullptr for any other number.
    struct Filler {
        const char* button;
        const char* arrow;
        const char* pour;
        const char* filling;  // + the mould's number: "yellow2"
    };
    static const Filler* filler(int num);

    void start() override;
    void MoldIn();
    void GolButton(int num);
    void MoldMoveForward();

    int counter = 0;  // the mould on the belt, 1..3
    int nn = 0;       // colour fills finished in the whole scene, 0..12

private:
    Object& mold() { return find("mold" + std::to_string(counter)); }
};

}  // namespace sprinkle
