/*
 * Runs the scene as a chain of delayed calls and tween callbacks: BoxIn brings a box and then the
 * machine, s12_Drag1 waits until the machine is dragged into its zone, MachineMove glides it and
 * sends the box off, and BoxIn runs again until the series ends in MachineOut. Beside that chain,
 * tick widens the fill of the box on turn while isOk is set.
 */
#include "levels/level3/scene12.h"

#include <string>

#include "core/game_manager.h"
#include "core/item_series.h"
#include "data/log.h"

namespace sprinkle {

namespace {
const Vec3 kBoxSpot{-2.109f, -1.756f, 0};
const Vec3 kBoxGone{-12.109f, -1.756f, 0};
const Vec3 kMachineRest{2.82f, -2.03f, 1};
const Vec3 kMachineGone{10.82f, -2.03f, 1};
const Vec3 kGlideFrom{-2.716f, -0.2014f, 0};
const Vec3 kGlideTo{-0.15f, -0.2014f, 0};
}  // namespace

void scene12::start() {
    counter = 0;
    GameManager::Instance().Counter = 0;
    isOk = false;
    invoke(&scene12::BoxIn, 0.5f);
}

void scene12::tick() {
    // Before the first box and after the last there is no fill to look at.
    Object* fill = world().tryFind("tap" + std::to_string(counter));
    if (!fill) return;
    Sprite& s = fill->sprite();
    float w = s.clip.w;
    // At half a width per second, a fill that starts at 0 is full after 2 s, the length of the
    // glide in MachineMove. Once w has passed 1 the next frame clears isOk, so the following box
    // stays as it is until MachineMove sets it again.
    if (w <= 1 && isOk) s.clip = {0, 0, w + 0.5f * deltaTime(), 1};
    else isOk = false;
}

void scene12::BoxIn() {
    if (!nextInSeries(counter, kBoxes, &GameManager::Instance().Counter)) {
        invoke(&scene12::MachineOut, 1);
        return;
    }
    tweens().moveTo(box(), kBoxSpot, 1).ease(ease::inElastic).onComplete([this] {
        find("pop").sound().play();
        tweens().moveTo(find("machine"), kMachineRest, 0.5f).ease(ease::outBounce).onComplete([this] {
            find("Arrow1").sprite().show();
            find("machine").add<s12_Drag1>();
        });
    });
}

void scene12::MachineMove() {
    isOk = true;
    // Cream runs from the spout while the machine glides (the look only).
    Object& stream = find("stream");
    stream.sprite().setPicture("s12_stream" + std::to_string(counter));
    stream.sprite().show();
    find("machinesound").sound().play();
    Object& machine = find("machine");
    tweens().moveTo(machine, kGlideTo, 2).ease(ease::linear).onComplete([this, &machine] {
        find("stream").sprite().hide();
        find("machinesound").sound().stop();
        tweens().moveTo(machine, kMachineRest, 0.25f).ease(ease::outBounce).onComplete([this] {
            // The counter moves on only in BoxIn, so box() is still the box just filled.
            tweens().moveTo(box(), kBoxGone, 1).ease(ease::inElastic).delay(1.5f).onComplete([this] {
                find("niceworksound").sound().play();
                find("Hit4").particles().play();
                invoke(&scene12::BoxIn, 0.2f);
            });
        });
    });
}

void scene12::MachineOut() {
    find("whoosh").sound().play();
    tweens().moveTo(find("machine"), kMachineGone, 0.25f).ease(ease::outBounce).onComplete([this] {
        invoke(&scene12::Step20, 1);
    });
}

Vec2 s12_Drag1::arrowTarget() {
    Vec3 b = find("boxa" + std::to_string(GameManager::Instance().Counter)).position();
    return {b.x, b.y + 2};
}

void s12_Drag1::acceptanceTest() {
    // The machine's rest at x 2.82 lies right of the zone's edge at 0.36, so it has to be dragged
    // before it can be taken.
    if (!draggable(object().name) || !strictlyInside(object().position(), -4.6f, 0.36f, -3.25f, 0.93f)) return;
    logLine("Machine  debug");
    object().localPosition = kGlideFrom;
    accept(&scene12::MachineMove);
}

SPRINKLE_REGISTER(scene12, s12_Drag1);

}  // namespace sprinkle
