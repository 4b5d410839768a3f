/*
 * Supplies the cup's part of the belt cycle: cupIn hops a cup to the pickup spot and gives it an
 * s21_Drag1, which swaps it for the cup drawn in the mould and passes control to Child. Child then
 * calls MoldIn2, which brings the next cup or sends the mould off.
 */
#include "levels/level3/scene21.h"

namespace sprinkle {

void scene21::cupIn() {
    Object& c = cup();
    tweens().jumpTo(c, kPickup, 1.5f, 2, 1).ease(ease::linear).onComplete([this, &c] {
        find("Arrow1").sprite().show();
        // Added only on landing, so the cup can't be dragged in mid-hop.
        c.add<s21_Drag1>();
    });
}

void scene21::Child() {
    // The cup has just been set into the mould: a pop and a little burst there.
    Object& place = find(cupName(counter, counter1) + "a");
    Object& burst = find("Hit1");
    burst.setPosition(place.position());
    burst.particles().play();
    find("pop").sound().play();
    invoke(&scene21::MoldIn2, 0.25f);
}

void s21_Drag1::start() {
    DragComponent::start();
    // Saved once here rather than on each press, so the raised order 98 is never taken for the
    // cup's own.
    if (Sprite* s = childSprite()) sortOrder2 = s->order;
}

Sprite* s21_Drag1::childSprite() const {
    const auto& kids = object().children();
    return kids.empty() ? nullptr : kids.front()->get<Sprite>();
}

bool s21_Drag1::draggable(const std::string& name) const {
    for (int m = 1; m <= scene21::kMoulds; ++m)
        for (int c = 1; c <= scene21::kCups; ++c)
            if (name == scene21::cupName(m, c)) return true;
    return false;
}

void s21_Drag1::onPress(const Pointer& p) {
    DragComponent::onPress(p);
    if (!draggable(object().name)) return;
    if (Sprite* s = childSprite()) s->order = 98;
}

void s21_Drag1::onRelease(const Pointer& p) {
    // A cup is taken while the finger is still down, so the release can come after the drag has
    // ended.
    if (removed()) return;
    DragComponent::onRelease(p);
    if (Sprite* s = childSprite()) s->order = sortOrder2;
}

void s21_Drag1::acceptanceTest() { place_sprites(object().name, object().name + "a"); }

bool s21_Drag1::place_sprites(const std::string& cupName, const std::string& placeName) {
    Object& cup = find(cupName);
    Object& place = find(placeName);
    Vec3 c = cup.position(), t = place.position();
    // Strict on all four sides: a place at x 1 takes cups between -0.4 and 2.4, but not at either
    // edge.
    if (!(c.x > t.x - kWindow && c.y > t.y - kWindow && c.x < t.x + kWindow && c.y < t.y + kWindow)) return false;
    // The dragged cup gives way to the one drawn in the mould.
    cup.sprite().hide();
    place.sprite().show();
    place.localScale = {1, 1, 1};
    world().destroy(cup);
    accept(&scene21::Child);
    return true;
}

SPRINKLE_REGISTER(scene21, s21_Drag1);

}  // namespace sprinkle
