/*
 * Sends moulds along a belt past four fillers. MoldIn brings one in and unlocks the buttons,
 * GolButton fills it, and MoldMoveForward takes it away and either calls MoldIn again or ends the
 * scene. counter names the current mould's fillings, while nn adds up finished fills over all
 * moulds and decides both when a mould leaves and when the game is over.
 */
#include "levels/level2/scene5.h"

#include "data/log.h"

namespace sprinkle {

namespace {
const scene5::Filler kFillerTable[scene5::kFillers] = {
    {"gol1", "Arrow1", "Blue1", "yellow"},
    {"gol2", "Arrow2", "Blue2", "blue"},
    {"gol3", "Arrow3", "Blue3", "black"},
    {"gol4", "Arrow4", "Blue4", "red"},
};
// Where the moulds stop under the fillers, and where the belt takes them.
constexpr Vec3 kUnderFillers{-2.789f, -1.694f, 1};
constexpr Vec3 kOffScreen{13, -1.694f, 1};
}  // namespace

// Buttons count from 1 and the table from 0; a number outside the range gives nullptr, which
// GolButton reports and ignores.
const scene5::Filler* scene5::filler(int num) {
    if (num < 1 || num > kFillers) return nullptr;
    return &kFillerTable[num - 1];
}

void scene5::start() {
    counter = 0;
    nn = 0;
    // Locked until MoldIn's tween ends, so nothing pours before a mould is in place.
    for (const Filler& f : kFillerTable) find(f.button).button().enabled = false;
    invoke(&scene5::MoldIn, 0.5f);
}

void scene5::MoldIn() {
    ++counter;
    find("awesomesound").sound().play();
    find("Hit3").particles().play();
    find("layer").animator().play("Belt5");
    tweens().moveTo(mold(), kUnderFillers, 2).ease(ease::linear).onComplete([this] {
        find("layer").animator().play("BeltIdle5");
        for (const Filler& f : kFillerTable) {
            find(f.arrow).sprite().show();
            find(f.button).button().enabled = true;
        }
    });
}

void scene5::GolButton(int num) {
    const Filler* f = filler(num);
    if (!f) {
        fault("scene5: a filler button passes " + std::to_string(num) + "; the fillers are 1 to 4");
        return;
    }
    Object& button = find(f->button);
    find(f->arrow).sprite().hide();
    // A filler works once per mould, so four finished fills mean four different colours, in
    // whatever order they were tapped.
    button.button().enabled = false;
    find(f->pour).particles().play();
    find("bestsound").sound().play();
    // The burst goes off at the button the child touched.
    Object& hit = find("Hit5");
    hit.setPosition(button.position());
    hit.particles().play();
    // Filler 2 on the first mould grows "blue1".
    Object& filling = find(f->filling + std::to_string(counter));
    tweens().scaleTo(filling, {1, 1, 1}, 1.5f).ease(ease::linear).delay(0.2f).onComplete([this] {
        // The fourth finished fill of a mould, not its fourth tap, sends it on.
        ++nn;
        if (nn == 4 || nn == 8 || nn == 12) invoke(&scene5::MoldMoveForward, 0.35f);
    });
}

void scene5::MoldMoveForward() {
    find("tasksound").sound().play();
    find("Hit1").particles().play();
    for (const Filler& f : kFillerTable) find(f.pour).particles().stop();
    find("layer").animator().play("Belt5");
    tweens().moveTo(mold(), kOffScreen, 2).ease(ease::linear).onComplete([this] {
        // nn is not cleared between moulds, so it can be compared with the total for the whole
        // game.
        if (nn == kMolds * kFillers) invoke(&scene5::Step20, 0.25f);
        else invoke(&scene5::MoldIn, 0.25f);
        find("layer").animator().play("BeltIdle5");
    });
}

SPRINKLE_REGISTER(scene5);

}  // namespace sprinkle
