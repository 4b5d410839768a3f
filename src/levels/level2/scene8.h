#pragma once
// The second topping: the creamed cupcakes come in one at a time under the
// sprinkle jar; each of the four shakers, pressed once, drops a spinning
// handful of sprinkles that lands and stays on the cake. After four the cake
// rides off into the packing house. Opens with the advert break.
#include <deque>
#include <string>

#include "core/scene_script.h"

namespace sprinkle {

class scene8 : public BehaviourOf<scene8, AdvertBreakScene> {
public:
    static constexpr const char* kName = "scene8";
    static constexpr int kCakes = 4;
    static constexpr int kShakers = 4;

    static void reflect(Reflect<scene8>& r) {
        SPRINKLE_STEPS(r, GridIn, SprinkleBtn, SprinkleChild, CakeOut, GridOut);
    }

    void start() override;
    void tick() override;  // the press count

    void GridIn();
    void SprinkleBtn(int Num);
    void SprinkleChild();
    void CakeOut();
    void GridOut();

    int SortCount = 0;       // sprinkles made so far in this scene
    Object* Temp = nullptr;  // the sprinkle made last
    int counter = 0;         // the cake in play, 1..4; 0 before the first and after the last
    int agla = 0;            // shakers pressed for the current cake
    bool ag = true;

    // A used shaker is drawn dimmed until the next cake.
    static constexpr Color kUsed{0.62f, 0.62f, 0.62f, 0.75f};

private:
    std::string cake() const { return "cake" + std::to_string(counter); }
    // The bobbing arrow over the first shaker still to press, or hidden.
    void pointAtNextShaker();
    // Sprinkles still falling, oldest first, with the cake each belongs to.
    struct Falling {
        std::string name;
        int cake;
    };
    std::deque<Falling> falling_;
};

}  // namespace sprinkle
