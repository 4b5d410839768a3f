/*
 * Answers a press that nothing took. answerNotYet asks controlNotYetLive which control was meant.
 * If that object stands for a button that is live by now, the press is passed on as that button's
 * own sound and message; otherwise the object boops and wiggles. The wiggle is a component that
 * turns its object a little in each update and removes itself at the end.
 */
#include "core/feedback.h"

#include <cmath>

namespace sprinkle {

namespace {
bool visible(const Object& o) {
    if (auto* s = o.get<Sprite>()) return s->color.a > 0.01f;
    if (auto* t = o.get<TextMesh>()) return t->color.a > 0.01f;
    return true;
}
bool isControl(const Object& o) { return o.has<Button>() || o.has<Waiting>(); }
bool notYetLive(const Object& o) {
    if (o.has<Waiting>()) return true;
    auto* b = o.get<Button>();
    return b && (!b->enabled || b->method.empty());
}
}  // namespace

Object* controlNotYetLive(World& world, Object* hit, Vec3 at) {
    // What the child sees under the finger: the topmost visible control whose
    // box holds the point, even with its collider off, unless the object hit
    // is drawn over it.
    Object* best = nullptr;
    int bestOrder = 0;
    for (auto& up : world.objects()) {
        Object& o = *up;
        if (o.pendingDestroy() || !o.activeInHierarchy() || !isControl(o) || !visible(o)) continue;
        auto* c = o.get<BoxCollider>();
        if (!c || c->trigger || !c->contains({at.x, at.y})) continue;
        int order = World::drawOrderOf(o);
        if (!best || order > bestOrder) best = &o, bestOrder = order;
    }
    // On equal draw order the hit object wins. If it wins but is no control, the result is null,
    // so a disabled button hidden under scenery gives no answer.
    if (hit && (!best || World::drawOrderOf(*hit) >= bestOrder)) best = isControl(*hit) ? hit : nullptr;
    return best && notYetLive(*best) ? best : nullptr;
}

namespace {
// The live button a waiting object stands for, if any.
Object* liveControlOf(World& world, const Object& o) {
    auto* w = o.get<Waiting>();
    if (!w || w->control.empty()) return nullptr;
    Object* c = world.tryFind(w->control);
    auto* b = c ? c->get<Button>() : nullptr;
    if (!b || !b->enabled || b->method.empty() || c->pendingDestroy() || !c->activeInHierarchy()) return nullptr;
    return c;
}
}  // namespace

void answerNotYet(World& world, Object* hit, Vec3 at) {
    Object* o = controlNotYetLive(world, hit, at);
    if (!o) return;
    if (Object* c = liveControlOf(world, *o)) {
        const Button& b = c->button();
        // A button without a target sends its message to the object named like the scene.
        Object* target = world.tryFind(b.target.empty() ? world.sceneName : b.target);
        if (!target) return;
        if (!b.sound.empty())
            if (Object* s = world.tryFind(b.sound)) s->sound().play();
        world.sendMessage(*target, b.method, b.hasArg ? std::optional<int>(b.arg) : std::nullopt);
        return;
    }
    if (Object* boop = world.tryFind("boop")) boop->sound().play();
    Wiggle::on(*o);
}

void Wiggle::on(Object& o) {
    if (auto* w = o.get<Wiggle>()) {
        // Only the clock restarts. base_ stays, so a press in mid-swing can't make the tilted
        // angle the new rest angle.
        w->clock_ = 0;
        return;
    }
    o.add<Wiggle>();
}

void Wiggle::start() {
    base_ = object().localRotation.z;
    applied_ = 0;
}

void Wiggle::update() {
    Object& o = object();
    // The angle must still be what the last update wrote, give or take float rounding.
    if (std::fabs(o.localRotation.z - (base_ + applied_)) > 1e-3f) {
        o.removeComponent(*this);  // something else turns it now
        return;
    }
    clock_ += deltaTime();
    float k = clock_ / kTime;
    if (k >= 1) {
        o.localRotation.z = base_;
        o.removeComponent(*this);
        return;
    }
    // Two and a half swings, fading out.
    applied_ = kDegrees * std::sin(k * 5 * 3.14159265f) * (1 - k);
    // At k = 0.1 the sine is 1, so the turn is 8 * 0.9 = 7.2 degrees from base_.
    o.localRotation.z = base_ + applied_;
}

SPRINKLE_REGISTER(Waiting, Wiggle);

}  // namespace sprinkle
