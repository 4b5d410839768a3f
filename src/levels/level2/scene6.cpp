#include "levels/level2/scene6.h"

#include <cmath>

#include "core/feedback.h"
#include "core/item_series.h"

namespace sprinkle {

namespace {
// Where each mould waits to be picked up, beside the oven.
constexpr Vec3 kWaiting{-2.8225f, -1.614f, 1};
}  // namespace

void scene6::start() {
    counter = 0;
    find("door1").button().enabled = false;
    find("door2").button().enabled = false;
    invoke(&scene6::DoorTrue1, 0.5f);
}

void scene6::DoorTrue1() {
    find("Arrow2").sprite().show();
    find("door1").button().enabled = true;
}

void scene6::DoorButton1() {
    find("Arrow2").sprite().hide();
    Object& closed = find("door1");
    closed.button().enabled = false;
    closed.sprite().hide();
    // Only the door that shows can be touched.
    closed.collider().enabled = false;
    find("door2").sprite().show();
    find("door2").collider().enabled = true;
    // A puff of warm air as the door swings open.
    find("puff").particles().play();
    invoke(&scene6::MoldIn, 0.5f);
}

void scene6::MoldIn() {
    if (!nextInSeries(counter, kMolds)) {
        invoke(&scene6::DoorTrue2, 0.5f);
        return;
    }
    Object& m = find(mold());
    tweens().moveTo(m, kWaiting, 2).ease(ease::linear).onComplete([this, &m] {
        find("Arrow1").sprite().show();
        m.add<s6_Drag1>();
    });
}

void scene6::CakeIn() {
    Object& place = find(mold() + "a");
    find("tasksound").sound().play();
    // The burst goes off at the mould's place.
    Object& hit = find("Hit5");
    hit.setPosition(place.position());
    hit.particles().play();
    // A hop in place on its rack.
    Vec3 l = place.localPosition;
    tweens().jumpTo(place, {l.x, l.y, 0}, 1, 1, 1).ease(ease::linear).onComplete([this] {
        invoke(&scene6::MoldIn, 0.35f);
    });
}

void scene6::DoorTrue2() {
    find("Arrow3").sprite().show();
    find("door2").button().enabled = true;
}

void scene6::DoorButton2() {
    find("goodworksound").sound().play();
    find("Hit1").particles().play();
    find("Arrow3").sprite().hide();
    Object& open = find("door2");
    open.button().enabled = false;
    find("door1").sprite().show();
    find("door1").collider().enabled = true;
    open.sprite().hide();
    open.collider().enabled = false;
    invoke(&scene6::Step20, 0.5f);
}

bool s6_Drag1::draggable(const std::string& name) const {
    for (int i = 1; i <= scene6::kMolds; ++i)
        if (name == "mold" + std::to_string(i)) return true;
    return false;
}

Vec2 s6_Drag1::arrowTarget() {
    Vec3 l = find(target()).localPosition;
    return {l.x, l.y + 0.75f};
}

void s6_Drag1::onPress(const Pointer& p) {
    hint_ = 0;
    DragComponent::onPress(p);
    // Its place shows faintly while the mould is held.
    if (draggable(object().name)) find(target()).sprite().setAlpha(0.3f);
}

void s6_Drag1::onRelease(const Pointer& p) {
    if (removed()) return;
    world().platform().setPointerVisible(true);
    Object& place = find(target());
    if (draggable(object().name) && onOtherRack(object().position())) {
        // On another rack: the place it belongs stays and blinks, with a boop.
        hint_ = kHintTime;
        if (Object* boop = world().tryFind("boop")) boop->sound().play();
        Wiggle::on(place);
    } else {
        place.sprite().hide();
    }
    DragComponent::onRelease(p);
}

bool s6_Drag1::onOtherRack(Vec3 p) {
    if (!inOven(p)) return false;
    std::string nearest;
    float best = 0;
    for (int i = 1; i <= scene6::kMolds; ++i) {
        Object* rack = world().tryFind("mold" + std::to_string(i) + "a");
        if (!rack) continue;
        float d = std::fabs(p.y - rack->position().y);
        if (nearest.empty() || d < best) nearest = rack->name, best = d;
    }
    return !nearest.empty() && nearest != target();
}

void s6_Drag1::update() {
    DragComponent::update();
    if (hint_ <= 0) return;
    hint_ -= deltaTime();
    Sprite& s = find(target()).sprite();
    if (hint_ <= 0) {
        s.hide();
        return;
    }
    // Three blinks between faint and half-seen.
    float k = (kHintTime - hint_) / kHintTime;
    s.setAlpha(0.3f + 0.3f * (0.5f - 0.5f * std::cos(k * 6 * 3.14159265f)));
}

void s6_Drag1::place_sprites(const std::string& first_object, const std::string& second_object) {
    Object& m = find(first_object);
    Object& place = find(second_object);
    Vec3 a = m.position(), b = place.position();
    if (!(a.x > b.x - 0.4f && a.y > b.y - 0.4f && a.x < b.x + 0.4f && a.y < b.y + 0.4f)) return;
    // The mould moves into the oven: its place shows it from now on.
    m.sprite().hide();
    place.sprite().show();
    world().destroy(m);
    accept(&scene6::CakeIn, 0);
}

SPRINKLE_REGISTER(scene6, s6_Drag1);

}  // namespace sprinkle
