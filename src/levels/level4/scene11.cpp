/*
 * Repeats one round per box: CakeIn hops the box in and arms its lid, CloseButton opens it and
 * sends the cake out with an s11_Drag1, the drag component swaps the cake for the one on the stand
 * and calls jump, and BoxDown drops the box and calls CakeIn again. The counter changes only in
 * CakeIn, so each step of a round finds its objects by the same number.
 */
#include "levels/level4/scene11.h"

#include "core/game_manager.h"
#include "core/item_series.h"

namespace sprinkle {

void scene11::start() {
    counter = 0;
    GameManager::Instance().Counter = 0;
    // A lid answers only while its box waits to be opened.
    for (int i = 1; i <= kBoxes; ++i) find("close" + std::to_string(i)).collider().enabled = false;
    invoke(&scene11::CakeIn, 0.5f);
}

void scene11::CakeIn() {
    if (!nextInSeries(counter, kBoxes, &GameManager::Instance().Counter)) {
        invoke(&scene11::Step20, 1);
        return;
    }
    tweens().jumpTo(find(numbered("box")), kBoxSpot, 1.75f, 1, 1).ease(ease::linear).onComplete([this] {
        Object& lid = find(numbered("close"));
        lid.collider().enabled = true;
        find("Arrow2").sprite().show();
        lid.button().enabled = true;
    });
}

void scene11::CloseButton(int) {
    find("Arrow2").sprite().hide();
    Object& lid = find(numbered("close"));
    // Both are switched off before the cake's leap, so a second press can't open the same box
    // again.
    lid.button().enabled = false;
    lid.collider().enabled = false;
    find(numbered("box")).sprite().show();
    lid.sprite().hide();
    find(numbered("box3")).sprite().show();
    Object& cake = find(numbered("cake"));
    // Freed from its parent, the cake moves on its own and is not carried along when the box
    // drops.
    cake.detach();
    tweens().jumpTo(cake, kCakeSpot, 2, 1, 1).ease(ease::linear).delay(0.65f).onComplete([this, &cake] {
        find("Arrow1").sprite().show();
        cake.add<s11_Drag1>();
    });
}

void scene11::jump() {
    find("tasksound1").sound().play();
    Object& place = find(numbered("cake") + "a");
    // The burst goes off where the cake was put.
    Object& burst = find("Hit2");
    burst.setPosition(place.position());
    burst.particles().play();
    Vec3 l = place.localPosition;
    // The target is the place's own x and y, so the cake hops on the spot and ends at z 0.
    tweens().jumpTo(place, {l.x, l.y, 0}, 1.5f, 2, 0.75f).ease(ease::linear).onComplete([this] {
        invoke(&scene11::BoxDown, 0.2f);
    });
}

void scene11::BoxDown() {
    tweens().jumpTo(find(numbered("box")), {-1.2f, -12.25f, 0}, 1.5f, 1, 1).ease(ease::linear).onComplete([this] {
        invoke(&scene11::CakeIn, 0.2f);
    });
}

// Compares whole names: "cake3" gives 3, while its place "cake3a" gives 0 and so is not draggable.
int s11_Drag1::cakeNumber(const std::string& name) {
    for (int i = 1; i <= scene11::kBoxes; ++i)
        if (name == "cake" + std::to_string(i)) return i;
    return 0;
}

// Null when the cake has fewer children or the child has no sprite; both callers skip such a
// child, so its saved order stays 0 and is never written back.
int* s11_Drag1::childOrder(int child) {
    const auto& kids = self().children();
    if (child >= int(kids.size())) return nullptr;
    auto* s = kids[child]->get<Sprite>();
    return s ? &s->order : nullptr;
}

void s11_Drag1::setChildOrders(const int (&orders)[6]) {
    for (int i = 0; i < 6; ++i)
        if (int* o = childOrder(i)) *o = orders[i];
}

void s11_Drag1::start() {
    DragComponent::start();
    int* saved[6] = {&sortOrder2, &sortOrder3, &sortOrder4, &sortOrder5, &sortOrder6, &sortOrder7};
    for (int i = 0; i < 6; ++i)
        if (int* o = childOrder(i)) *saved[i] = *o;
}

Vec2 s11_Drag1::arrowTarget() {
    Vec3 t = find(self().name + "a").localPosition;
    return {t.x, t.y + 0.75f};
}

void s11_Drag1::onPress(const Pointer& p) {
    DragComponent::onPress(p);
    // The board under the cake, the icing and the toppings over it.
    if (draggable(self().name)) setChildOrders({199, 202, 204, 204, 204, 204});
}

void s11_Drag1::onRelease(const Pointer& p) {
    // Read before the base class handles the release. If the cake was taken earlier in the drag,
    // it has been destroyed and its children must not be touched.
    bool wasHeld = !removed();
    DragComponent::onRelease(p);
    if (wasHeld) setChildOrders({sortOrder2, sortOrder3, sortOrder4, sortOrder5, sortOrder6, sortOrder7});
}

void s11_Drag1::place_sprites(const std::string& first_object, const std::string& second_object) {
    Object& cake = find(first_object);
    Object& place = find(second_object);
    if (!onPlace(cake.position(), place.position())) return;
    // The world comes back as a return value because nothing below may use this component's
    // members: the rest works on cake, place and w, and cakeNumber is static.
    World& w = finishDrag(sortOrder);  // this component is gone from here on
    cake.sprite().hide();
    place.sprite().show();
    place.localScale = {0.25f, 0.25f, 1};
    if (cakeNumber(first_object) > 0) {
        if (scene11* script = w.find(scene11::kName).get<scene11>()) script->jump();
        w.destroy(cake);
    }
}

SPRINKLE_REGISTER(scene11, s11_Drag1);

}  // namespace sprinkle
