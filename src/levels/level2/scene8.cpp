#include "levels/level2/scene8.h"

#include "core/effects.h"
#include "core/game_manager.h"
#include "core/item_series.h"
#include "data/log.h"

namespace sprinkle {

namespace {
const Vec3 kSpawn{0.11f, 4.85f, 0};  // inside the sprinkle jar
}

void scene8::start() {
    for (int i = 1; i <= kShakers; ++i) find("cream" + std::to_string(i)).button().enabled = false;
    GameManager::Instance().NumberNum = 0;
    counter = 0;
    agla = 0;
    ag = true;
    invoke(&scene8::GridIn, 0.25f);
}

void scene8::GridIn() {
    if (!nextInSeries(counter, kCakes)) {
        invoke(&scene8::GridOut, 0.5f);
        return;
    }
    tweens().moveTo(find(cake()), {0, -2.21f, 0}, 1).ease(ease::linear).onComplete([this] {
        // The panel drops in for the first cake and only settles for the others.
        tweens().moveTo(find("grid"), {3.82f, -0.26f, 0}, 1).ease(ease::outBounce).onComplete([this] {
            for (int i = 1; i <= kShakers; ++i) {
                Object& shaker = find("cream" + std::to_string(i));
                shaker.button().enabled = true;
                shaker.sprite().color = Color{1, 1, 1, 1};
                shaker.add<ScaleBtnEffect>();  // the ones still to press pulse
            }
            pointAtNextShaker();
            find("tasksound").sound().play();
            find("Hit3").particles().play();
        });
    });
}

void scene8::SprinkleBtn(int Num) {
    ++agla;
    Object& shaker = find("cream" + std::to_string(Num));
    shaker.button().enabled = false;
    ScaleBtnEffect::removeFrom(shaker, true);
    shaker.sprite().color = kUsed;
    pointAtNextShaker();
    GameManager& gm = GameManager::Instance();
    gm.NumberNum += Num;  // a running total, so every sprinkle gets a name of its own
    const int k = gm.NumberNum;
    ++SortCount;

    Object& ss = find("ss");
    ss.sprite().setPicture("s" + std::to_string(Num));
    Object& sprinkle = world().copy(ss, "Sprinkle" + std::to_string(k), kSpawn);
    Temp = &sprinkle;
    logLine(" Instantiate is =" + sprinkle.name);
    sprinkle.sprite().order = SortCount + 21;  // later ones on top

    keyed().moveTo(sprinkle, {{"x", -0.027f}, {"y", -1.22f}, {"time", 0.1f}, {"easetype", "Linear"},
                              {"oncomplete", nameOf(&scene8::SprinkleChild)}, {"oncompletetarget", object()}});
    keyed().rotateTo(sprinkle, {{"z", -1100.f}, {"time", 0.5f}, {"easetype", "Linear"}, {"loopType", "loop"}});
    falling_.push_back({sprinkle.name, counter});
}

void scene8::pointAtNextShaker() {
    for (int i = 1; i <= kShakers; ++i) {
        Object& shaker = find("cream" + std::to_string(i));
        if (!shaker.button().enabled) continue;
        aimArrow(find("Arrow"), shaker.position() + Vec3{0, 1.05f, 0});
        return;
    }
    find("Arrow").sprite().hide();
}

void scene8::SprinkleChild() {
    // Every fall lasts 0.1 s, so sprinkles land in the order they were made: the
    // one landing now is the oldest still falling. (The running total names the
    // newest, which is another one when two shakers are pressed within 0.1 s.)
    if (falling_.empty()) return;
    Falling f = falling_.front();
    falling_.pop_front();
    Object& sprinkle = find(f.name);
    sprinkle.setParent(&find("cake" + std::to_string(f.cake)));
    keyed().stop(sprinkle);  // the spin ends where it is
    find("Hit2").particles().play();
}

void scene8::tick() {
    if (agla == kShakers && ag) {
        agla = 0;
        invoke(&scene8::CakeOut, 1);
    }
}

void scene8::CakeOut() {
    find("niceworksound").sound().play();
    find("Hit4").particles().play();
    // Its sprinkles are its children now and ride along.
    tweens().moveTo(find(cake()), {-7, -2.21f, 0}, 1).ease(ease::linear).onComplete([this] {
        invoke(&scene8::GridIn, 0.5f);
    });
}

void scene8::GridOut() {
    // The spot it already holds: the panel stays, this only gives it a moment.
    tweens().moveTo(find("grid"), {3.82f, -0.26f, 0}, 1).ease(ease::outBounce).onComplete([this] {
        invoke(&scene8::Step20, 0.5f);
    });
}

SPRINKLE_REGISTER(scene8);

}  // namespace sprinkle
