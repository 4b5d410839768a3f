/*
 * Supplies the cup's part of the belt cycle in the other direction: cupIn frees a cup from the
 * mould, makes it draggable and shows a faint copy of it on the belt. s22_Drag1 sets the cup down
 * there and passes control to Child, which hops it away and calls MoldIn2 for the next one. The
 * scene and the drag component share the cup number through GameManager.Counter1, which picks the
 * arrow.
 */
#include "levels/level3/scene22.h"

#include "core/game_manager.h"
#include "data/log.h"

namespace sprinkle {

void scene22::start() {
    // Its drag hints read both counters from the game state.
    GameManager::Instance().Counter1 = 0;
    GameManager::Instance().Counter = 0;
    MouldBelt::start();
}

void scene22::cupIn() {
    // Out of the mould's hold: the cup stays where it is when the mould moves on.
    Object& c = cup();
    c.detach();
    find("Arrow" + std::to_string(counter1)).sprite().show();
    c.add<s22_Drag1>();
    showSpot(&c);
}

void scene22::showSpot(Object* cup) {
    Object& spot = find("cupSpot");
    Object& top = find("cupSpotTop");
    if (!cup) {
        spot.sprite().setAlpha(0);
        top.sprite().setAlpha(0);
        return;
    }
    spot.sprite().setPicture(cup->sprite().picture);
    spot.sprite().setAlpha(kSpotAlpha);
    // The top is optional: for a cup without one, cupSpotTop keeps its alpha, which is 0 once
    // Child has hidden the spot.
    if (Object* t = world().tryFind(cup->name + "Top")) {
        top.sprite().setPicture(t->sprite().picture);
        top.sprite().setAlpha(kSpotAlpha);
    }
}

void scene22::Child() {
    showSpot(nullptr);
    Object& c = cup();
    Object& burst = find("Hit1");
    burst.setPosition(c.position());
    burst.particles().play();
    find("pop").sound().play();
    tweens().jumpTo(c, kCupGone, 1.5f, 3, 1).ease(ease::linear).delay(0.15f);
    // The cup's 0.15 s wait and 1 s of hops end at 1.15 s, so it is gone before the next cup's
    // turn.
    invoke(&scene22::MoldIn2, 1.25f);
}

// Also serves as the name check: draggable and acceptanceTest both read an empty line as "not a
// cup".
std::string s22_Drag1::debugLine(const std::string& name) {
    for (int m = 1; m <= scene22::kMoulds; ++m)
        for (int k = 1; k <= scene22::kCups; ++k)
            if (name == scene22::cupName(m, k))
                return "Mold " + std::to_string(m) + " .. back" + std::to_string(m) + " " + std::to_string(k) + " debug";
    return {};
}

std::string s22_Drag1::ownArrow() const { return "Arrow" + std::to_string(GameManager::Instance().Counter1); }

Sprite* s22_Drag1::childSprite(std::size_t i) const {
    const auto& kids = object().children();
    return i < kids.size() ? kids[i]->get<Sprite>() : nullptr;
}

void s22_Drag1::start() {
    DragComponent::start();
    if (Sprite* s = childSprite(0)) sortOrder2 = s->order;
    if (Sprite* s = childSprite(1)) sortOrder3 = s->order;
}

// Needed on both ways out of a drag. An accepted cup must be restored before accept, because
// onRelease returns early once the component is removed.
void s22_Drag1::restoreChildren() {
    if (Sprite* s = childSprite(0)) s->order = sortOrder2;
    if (Sprite* s = childSprite(1)) s->order = sortOrder3;
}

void s22_Drag1::onPress(const Pointer& p) {
    DragComponent::onPress(p);
    if (!draggable(object().name)) return;
    if (Sprite* s = childSprite(0)) s->order = 98;
    // One above the first child, so the second stays in front of it during the drag.
    if (Sprite* s = childSprite(1)) s->order = 99;
}

void s22_Drag1::onRelease(const Pointer& p) {
    if (removed()) return;
    DragComponent::onRelease(p);
    restoreChildren();
}

void s22_Drag1::acceptanceTest() {
    Object& c = object();
    std::string line = debugLine(c.name);
    // kSpot lies inside these bounds (1.48 between 0.39 and 4.7, -2.068 between -3.25 and 0.15),
    // so the cup is set down within the zone that took it.
    if (line.empty() || !strictlyInside(c.position(), kX0, kX1, kY0, kY1)) return;
    logLine(line);
    c.localPosition = kSpot;  // detached: this is its place in the world
    restoreChildren();
    accept(&scene22::Child);
}

SPRINKLE_REGISTER(scene22, s22_Drag1);

}  // namespace sprinkle
