#include "core/drag.h"

#include <algorithm>
#include <cmath>

#include "core/effects.h"
#include "engine/ease.h"
#include "data/log.h"

namespace sprinkle {

namespace {
// An object on its way home sets off no trigger, nor does anything it carries.
void setQuiet(Object& o, bool on) {
    if (auto* c = o.get<BoxCollider>()) c->quiet = on;
    for (Object* k : o.children()) setQuiet(*k, on);
}
}  // namespace

void DragComponent::start() {
    Object& o = object();
    pos = usesLocalPosition() ? o.localPosition : o.position();
    if (auto* s = o.get<Sprite>()) sortOrder = s->order;
}

void DragComponent::onPress(const Pointer& p) {
    Object& o = object();
    // Caught on its way home: it is held from where it is now.
    if (sliding_) {
        sliding_ = false;
        setQuiet(o, false);
    }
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
    // Home in a short slide rather than a jump; on the way it sets off no
    // trigger, since letting go never counts as a drop.
    sliding_ = true;
    slideClock_ = 0;
    slideFrom_ = usesLocalPosition() ? o.localPosition : o.position();
    setQuiet(o, true);
    if (Object* s = world().tryFind("slide")) s->sound().play();
    find("Arrow").sprite().hide();
    if (auto a = ownArrow(); !a.empty()) find(a).sprite().show();
}

void DragComponent::update() {
    if (!sliding_) return;
    slideClock_ += deltaTime();
    float k = std::min(1.f, slideClock_ / kSlideTime);
    if (k >= 1) {
        putHome();
        return;
    }
    Object& o = object();
    Vec3 p = lerp(slideFrom_, pos, ease::outCubic(k));
    if (usesLocalPosition()) o.localPosition = p;
    else o.setPosition(p);
}

void DragComponent::putHome() {
    sliding_ = false;
    Object& o = object();
    if (usesLocalPosition()) o.localPosition = pos;
    else o.setPosition(pos);
    setQuiet(o, false);
}

void DragComponent::onDestroy() {
    // Taken off while sliding: it still ends at home.
    if (sliding_ && !object().pendingDestroy()) putHome();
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
