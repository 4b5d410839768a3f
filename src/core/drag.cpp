#include "core/drag.h"

#include <cmath>

#include "core/effects.h"
#include "data/log.h"

namespace sprinkle {

void DragComponent::start() {
    Object& o = object();
    pos = usesLocalPosition() ? o.localPosition : o.position();
    if (auto* s = o.get<Sprite>()) sortOrder = s->order;
}

void DragComponent::onPress(const Pointer& p) {
    Object& o = object();
    Vec3 here = o.position();
    offset = here - Vec3{p.world.x, p.world.y, 0};
    // Only a press this component heard starts a drag: a finger already down when
    // it was attached (during a camera pan, say) does not carry the object off.
    dragging_ = true;
    if (!draggable(o.name)) return;
    world().keyed().pause(o);
    if (auto* s = o.get<Sprite>()) s->order = dragOrder();
    find("click").sound().play();
    if (auto a = ownArrow(); !a.empty()) find(a).sprite().hide();
    Vec2 t = arrowTarget();
    downArrow(t.x, t.y);
}

void DragComponent::onDrag(const Pointer& p) {
    if (!dragging_) return;
    Object& o = object();
    Vec3 w = Vec3{p.world.x, p.world.y, 0} + offset;
    o.setPosition({w.x, w.y, 0});
    acceptanceTest();
}

void DragComponent::onRelease(const Pointer&) {
    if (removed() || !dragging_) return;
    Object& o = object();
    dragging_ = false;
    world().keyed().resume(o);
    if (auto* s = o.get<Sprite>()) s->order = sortOrder;
    if (usesLocalPosition()) o.localPosition = pos;
    else o.setPosition(pos);
    find("Arrow").sprite().hide();
    if (auto a = ownArrow(); !a.empty()) find(a).sprite().show();
}

void DragComponent::downArrow(float pX, float pY) { aimArrow(find("Arrow"), {pX, pY, 0}); }

void DragComponent::hideArrows() {
    find("Arrow").sprite().hide();
    if (auto a = ownArrow(); !a.empty()) find(a).sprite().hide();
}

World& DragComponent::finishDrag(int order) {
    Object& o = object();
    if (auto* s = o.get<Sprite>()) s->order = order;
    hideArrows();
    World& w = world();
    o.removeComponent(*this);
    return w;
}

}  // namespace sprinkle
