#include "levels/level2/scene7.h"

#include "core/effects.h"
#include "core/game_manager.h"
#include "core/item_series.h"

namespace sprinkle {

void scene7::start() {
    find("up").button().enabled = false;
    find("down").button().enabled = false;
    for (int i = 1; i <= kCakes; ++i) find("cream" + std::to_string(i)).button().enabled = false;
    GameManager::Instance().NumberNum = 0;
    neemi = false;
    counter = 0;
    invoke(&scene7::GridIn, 0.25f);
}

void scene7::GridIn() {
    if (!nextInSeries(counter, kCakes)) {
        invoke(&scene7::GridOut, 0.5f);
        return;
    }
    // The panel drops in the first time and stays put after that.
    tweens().moveTo(find("grid"), {3.82f, -0.26f, 0}, 1).ease(ease::outBounce).onComplete([this] {
        Object& cream = find(nth("cream"));
        cream.button().enabled = true;
        cream.add<ScaleBtnEffect>();
        aimArrow(find("Arrow"), cream.position() + Vec3{0, 1.05f, 0});
        find("tasksound").sound().play();
        find("Hit1").particles().play();
    });
}

void scene7::CreamButton(int num) {
    GameManager::Instance().NumberNum = num;
    // Only the current cake's tub is ever live, so it is the one pressed.
    Object& cream = find(nth("cream"));
    cream.button().enabled = false;
    ScaleBtnEffect::removeFrom(cream, true);
    find("Arrow").sprite().hide();
    find("Hit2").particles().play();
    invoke(&scene7::CakeIn, 0.5f);
}

void scene7::CakeIn() {
    if (counter > kCakes) return;
    tweens().moveTo(find(nth("cake")), {0.18f, -2.14f, 0}, 1).ease(ease::linear).onComplete([this] {
        find("Arrow1").sprite().show();
        find("up").button().enabled = true;
    });
}

void scene7::UpButton() {
    find("Arrow1").sprite().hide();
    Object& up = find("up");
    up.button().enabled = false;
    // Hidden under the pressed picture while the cream flows: the press goes
    // to what the child sees there.
    up.sprite().hide();
    up.collider().enabled = false;
    find("down").sprite().show();
    find(nth("Blue")).particles().play();
    find(nth("Blue") + "1").particles().play();
    neemi = true;
    invoke(&scene7::CakeOut, 3);
}

void scene7::tick() {
    if (!neemi) return;
    // The layer is revealed from its bottom edge at 0.3 of its height a second.
    Sprite& layer = find(nth("lup")).sprite();
    float h = layer.clip.h;
    if (h <= 1) layer.clip = {0, 0, 1, h + 0.3f * deltaTime()};
    else neemi = false;
}

void scene7::CakeOut() {
    find("coolsound").sound().play();
    find("Hit4").particles().play();
    find("up").sprite().show();
    find("up").collider().enabled = true;
    find("down").sprite().hide();
    tweens().moveTo(find(nth("cake")), {-12.18f, -2.14f, 0}, 1).ease(ease::linear).delay(0.75f);
    invoke(&scene7::GridIn, 1.2f);
}

void scene7::GridOut() {
    // The same spot GridIn uses: the panel stays, this only gives it a moment.
    tweens().moveTo(find("grid"), {3.82f, -0.26f, 0}, 1).ease(ease::outBounce).onComplete([this] {
        invoke(&scene7::Step20, 0.5f);
    });
}

SPRINKLE_REGISTER(scene7);

}  // namespace sprinkle
