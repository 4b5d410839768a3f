/*
 * Drives hint motions, blinks, scrolling and a few touch or trigger reactions on scene objects.
 * Most effects hand the world a looping keyed tween or a routine in start() and need no per-frame
 * code of their own; the two scrollers work in update() instead. Because a tween lives in the
 * world and not in the component, taking an effect off also means stopping the object's tween, as
 * the removeFrom helpers and aimArrow do.
 */
#include "core/effects.h"

#include <cmath>
#include <sstream>

#include "engine/keyed_tween.h"
#include "data/log.h"
#include "engine/world.h"

namespace sprinkle {

namespace {
// The far end is worked out once, from where the object stands when the effect starts, so an
// object must be in place before its bob begins. The target's z is 0 whatever the object's own
// depth.
void bob(Behaviour& b, float dx, float dy) {
    Object& o = b.object();
    Vec3 p = o.position();
    b.world().keyed().moveTo(o, {{"position", Vec3{p.x + dx, p.y + dy, 0}}, {"time", 0.5f}, {"easeType", "OutSine"}, {"loopType", "pingPong"}});
}

}  // namespace

void DownArrowEffect::start() { bob(*this, 0, -0.2f); }
void UpArrowEffect::start() { bob(*this, 0, 0.2f); }
void LeftArrowEffect::start() { bob(*this, 0.2f, 0); }
void RightArrowEffect::start() { bob(*this, -0.2f, 0); }

void ArrowEffect::start() {
    world().keyed().scaleTo(object(), {{"x", 0.98f}, {"speed", 0.1f}, {"easeType", "Linear"}, {"loopType", "pingPong"}});
}

void ButtonEffect::start() {
    // Tilting by 5 first gives the swing its other end: an upright object rocks between 5 and -5
    // degrees.
    object().localRotation.z += 5;
    world().keyed().rotateTo(object(), {{"z", -5.f}, {"speed", 45.f}, {"easeType", "Linear"}, {"loopType", "pingPong"}});
}

// The rotation is cleared after the tween is stopped, so that no later tween step overwrites it.
// It goes to zero on all axes, so a tilt the object had before the effect is not restored.
void ButtonEffect::removeFrom(Object& o) {
    o.remove<ButtonEffect>();
    o.world().keyed().stop(o);
    o.localRotation = {0, 0, 0};
}

void ScaleBtnEffect::start() {
    world().keyed().scaleTo(object(), {{"x", 1.1f}, {"y", 1.1f}, {"time", 0.5f}, {"easetype", "OutElastic"}, {"loopType", "pingPong"}});
}

// Without resetScale the object keeps whatever size the pulse had reached.
void ScaleBtnEffect::removeFrom(Object& o, bool resetScale) {
    o.remove<ScaleBtnEffect>();
    o.world().keyed().stop(o);
    if (resetScale) o.localScale = {1, 1, 1};
}

void LoopRotate::start() {
    // 1080 degrees is three whole turns, so an object that began upright shows no jump when the
    // loop starts over.
    world().keyed().rotateTo(object(), {{"z", -1080.f}, {"speed", 45.f}, {"easeType", "Linear"}, {"loopType", "loop"}});
}

void Rotation::start() {
    object().localRotation.z += 5;
    world().keyed().rotateTo(object(), {{"z", -15000.f}, {"speed", 20.f}, {"easeType", "Linear"}});
}

void BlinkEffect::start() {
    // The routine returns the seconds to wait before its next step. Step 0 hides the sprite at
    // once, then odd steps show it and even ones hide it, each for a fresh random time. Colours
    // are set whole, so a tint is replaced by white.
    world().startRoutine(*this, [this](int step) -> float {
        Sprite& s = object().sprite();
        if (step % 2 == 0) s.color = {1, 1, 1, 0};
        else s.color = {1, 1, 1, 1};
        time = world().random().value();
        return time;
    });
}

void ReadyEffect::start() {
    // wait 0.2 -> visible, wait 0.2 -> invisible, and again
    world().startRoutine(*this, [this](int step) -> float {
        if (step == 0) return 0.2f;
        Sprite& s = object().sprite();
        if (step % 2 == 1) s.color = {1, 1, 1, 1};
        else s.color = {1, 1, 1, 0};
        return 0.2f;
    });
}

// The key into the world's materialOffsets: the sprite's material, or the object's name when that
// is empty. Objects with the same key share one offset.
std::string bgScrollling::material() const {
    auto* s = object().get<Sprite>();
    if (!s) return {};
    return s->material.empty() ? object().name : s->material;
}

void bgScrollling::start() {
    if (auto* s = object().get<Sprite>(); s && s->material.empty()) s->material = object().name;
    // Taken before update() first writes the offset, so that onDisable() can put it back.
    savedOffset = world().materialOffsets[material()];
    for (const char* n : {"collision", "partical1"}) {
        Object& o = find(n);
        o.particles().sortingOrder = 50;
        o.particles().play();
    }
}

void bgScrollling::update() {
    // Taken from the world's clock rather than summed per frame, so no error builds up. Only the
    // fraction is kept: 7.5 s at speed 0.3 gives 2.25, hence 0.25; a negative speed wraps too,
    // -0.3 becoming 0.7.
    double u = world().time() * speed;
    u -= std::floor(u);
    std::ostringstream os;
    os << "X1 :" << float(u);
    logLine(os.str());
    world().materialOffsets[material()] = {float(u), 0};
}

void bgScrollling::onDisable() { world().materialOffsets[material()] = savedOffset; }

void ScrollScript::update() {
    Object& o = object();
    float dt = deltaTime();
    // Along the object's own axes.
    Vec2 r = o.right();
    // A quarter turn anticlockwise from right. With the default speed (3, 0) and direction (-1,
    // 0), a frame of 0.02 s moves the object 0.06 against its right axis.
    Vec2 up{-r.y, r.x};
    float dx = speed.x * direction.x * dt, dy = speed.y * direction.y * dt;
    o.setPosition(o.position() + Vec3{r.x * dx + up.x * dy, r.y * dx + up.y * dy, 0});
}

void BgSoundController::awake() { keepFirstAcrossScenes(instance.value(), *this); }

void BgSoundController::onDestroy() {
    // Only the registered keeper clears the field; another one being destroyed must leave the live
    // one in place.
    if (instance == this) instance = nullptr;
}

void CollisionScript::onTriggerEnter(Object& other) {
    logLine("Trigger " + object().name);
    logLine("Trigger " + other.name);
    // Copied before destroy(), so the lookup below does not depend on the destroyed object. An
    // object whose name is in no row is destroyed too, but sets off no particles.
    std::string name = other.name;
    world().destroy(other);
    struct Row {
        const char* crack;
        const char* line;
        std::vector<int> bursts;
    };
    // Each row's numbers complete the names of its particle objects: crack2 plays crackParticle3,
    // 4 and 5.
    static const Row rows[] = {
        {"crack1", "crack1*******", {1, 2}}, {"crack2", "crack2", {3, 4, 5}}, {"crack3", nullptr, {6}},
        {"crack4", nullptr, {7, 8}},         {"crack5", nullptr, {9}},        {"crack6", nullptr, {10, 11, 12}},
        {"crack7", nullptr, {13, 14}},       {"crack8", nullptr, {15}},       {"crack9", nullptr, {16}},
        {"crack10", nullptr, {17, 18}},      {"crack11", nullptr, {19, 20}},
    };
    for (auto& r : rows) {
        if (name != r.crack) continue;
        if (r.line && name == "crack1") logLine(r.line);
        for (std::size_t i = 0; i < r.bursts.size(); ++i) {
            ParticleSystem& ps = find("crackParticle" + std::to_string(r.bursts[i])).particles();
            if (!ps.isPlaying()) ps.play();
            // crack2 logs its line after its first burst, while crack1 logs before any.
            if (i == 0 && r.line && name == "crack2") logLine(r.line);
        }
    }
}

// The direction from the object's centre to the pointer in degrees, measured on the screen: a
// pointer 10 right of the centre and 10 above it gives 45.
float RotateAxix::pointerAngle(const Pointer& p) const {
    Vec2 c = World::viewToScreen(const_cast<RotateAxix*>(this)->world().worldToView(object().position()));
    // screen y grows downwards: turn it back to the world's sense
    float dx = p.screen.x - c.x, dy = c.y - p.screen.y;
    return std::atan2(dy, dx) * kRadToDeg;
}

void RotateAxix::onPress(const Pointer& p) {
    logLine("123");
    Vec2 r = object().right();
    float own = std::atan2(r.y, r.x) * kRadToDeg;
    // Keeps the gap between finger and object, so the object does not jump when grabbed. Held at
    // 50 while turned to 30, the gap is 20; dragging to 80 then turns it to 60.
    baseAngle = pointerAngle(p) - own;
}

void RotateAxix::onDrag(const Pointer& p) {
    Vec3 rot = object().rotation();
    object().setRotation({rot.x, rot.y, pointerAngle(p) - baseAngle});
}

// The old tween must stop before the move, or it would pull the arrow back to its former path. The
// effect is removed and added anew so that its start() measures the bob from the new place.
void aimArrow(Object& arrow, Vec3 at) {
    if (arrow.isNull()) return;
    arrow.sprite().setAlpha(0);
    arrow.world().keyed().stop(arrow);
    arrow.remove<DownArrowEffect>();
    arrow.remove<LeftArrowEffect>();
    arrow.setPosition({at.x, at.y, 0});
    arrow.add<DownArrowEffect>();
    arrow.sprite().setAlpha(1);
}

SPRINKLE_REGISTER(DownArrowEffect, UpArrowEffect, LeftArrowEffect, RightArrowEffect, ArrowEffect, ButtonEffect,
                  ScaleBtnEffect, LoopRotate, Rotation, BlinkEffect, ReadyEffect, bgScrollling, ScrollScript,
                  BgSoundController, CollisionScript, RotateAxix, Drag, DragMixIngredients);

}  // namespace sprinkle
