#pragma once
// The belt of moulds that cups go into (scene21) and come out of (scene22): it
// brings three moulds in turn, stops each while its four cups are handled one
// by one, then takes it off and brings the next.
#include <string>

#include "core/game_manager.h"
#include "core/item_series.h"
#include "core/scene_script.h"

namespace sprinkle {

// How one scene's belt moves its moulds.
struct MouldBeltRig {
    const char* layer;  // the belt: an animator with "Belt5" (running) and "BeltIdle5"
    Vec3 stop;          // where each mould stops
    Vec3 gone;          // where a done mould rides off to
    float rideOff;      // how long that ride takes
    float nextIn;       // when the next mould sets off, counted from the start of that ride
    bool sharesCup;     // the cup in turn goes to GameManager.Counter1 for the drag hints
};

void runBelt(World& world, const char* layer, bool running);

// The script's base: `T::kBelt` is its rig, `cupIn()` brings the cup in turn
// to the child, and `MoldIn2` is called again once that cup is done.
template <class T, class Base>
class MouldBelt : public BehaviourOf<T, Base> {
public:
    static constexpr int kMoulds = 3;
    static constexpr int kCups = 4;

    int counter = 0;   // the mould in turn, 1..3; 0 before the first and after the last
    int counter1 = 0;  // the cup within that mould, 1..4; 0 between moulds

    static std::string cupName(int mould, int cup) { return "back" + std::to_string(mould) + std::to_string(cup); }

    void start() override {
        counter = 0;
        counter1 = 0;
        this->invoke(&T::MoldIn, 0.5f);
    }

    void MoldIn() {
        if (!nextInSeries(counter, kMoulds, &GameManager::Instance().Counter)) {
            this->invoke(&T::Step20, 1);
            return;
        }
        belt(true);
        this->find("whoosh").sound().play();
        this->tweens().moveTo(mould(), T::kBelt.stop, 1).ease(ease::linear).onComplete([this] {
            this->invoke(&T::MoldIn2, 0.5f);
        });
    }

    void MoldIn2() {
        belt(false);
        if (!nextInSeries(counter1, kCups, T::kBelt.sharesCup ? &GameManager::Instance().Counter1 : nullptr)) {
            this->invoke(&T::MoldOut, 0.25f);
            return;
        }
        cupIn();
    }

    void MoldOut() {
        belt(true);
        this->tweens().moveTo(mould(), T::kBelt.gone, T::kBelt.rideOff).ease(ease::linear);
        // The next mould starts in while this one is still leaving.
        this->invoke(&T::MoldIn, T::kBelt.nextIn);
    }

protected:
    virtual void cupIn() = 0;
    void beforeStep20() override { belt(false); }
    Object& mould() { return this->find("mold" + std::to_string(counter)); }
    Object& cup() { return this->find(cupName(counter, counter1)); }

private:
    void belt(bool running) { runBelt(this->world(), T::kBelt.layer, running); }
};

}  // namespace sprinkle
