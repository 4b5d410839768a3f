/*
 * Turns the frame's input events into press, drag and release calls on scene objects, in two
 * steps. readInput() records what happened and clears last frame's flags, so it has to run before
 * dispatch(), which then acts on the record. A press is hit-tested once; pressed_ keeps the result
 * between frames, so later drags and the release go to that same object wherever the pointer has
 * moved.
 */
#include "engine/pointer_router.h"

#include <nlohmann/json.hpp>

#include "data/log.h"
#include "engine/tell_behaviours.h"
#include "engine/world.h"

namespace sprinkle {

void PointerRouter::readInput(const std::vector<InputEvent>& events) {
    backDown_ = backUp_ = false;
    pressNow_ = releaseNow_ = false;
    if (releasePending_) {
        releasePending_ = false;
        // Let go before this frame's own events, which may press anew.
        if (held_) release();
    }
    for (const auto& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::Down:
                if (held_ || pressNow_) break;  // one pointer at a time
                pressNow_ = true;
                pressAt_ = e.view;
                pointer_ = e.view;
                break;
            case InputEvent::Kind::Move:
                pointer_ = e.view;
                break;
            case InputEvent::Kind::Up:
                // held_ is set only later, by press(), so an Up whose Down came in this same batch
                // is recognised by pressNow_; a quick tap then gets both its press and its release
                // in one dispatch().
                if (!held_ && !pressNow_) break;
                releaseNow_ = true;
                releaseAt_ = e.view;
                pointer_ = e.view;
                break;
            case InputEvent::Kind::BackDown: backDown_ = backHeld_ = true; break;
            case InputEvent::Kind::BackUp:
                // A release whose press belonged to another scene is not this scene's.
                if (backHeld_) backUp_ = true;
                backHeld_ = false;
                break;
            case InputEvent::Kind::KeyDown:
            case InputEvent::Kind::KeyUp: break;  // the keyboard player turns them into presses
        }
    }
}

void PointerRouter::dispatch() {
    if (pressNow_) press(pressAt_);
    // The frame of the release has no drag step: the pointer is no longer held.
    if (held_ && !releaseNow_) drag();
    if (releaseNow_) {
        pointer_ = releaseAt_;
        release();
    }
}

// Walks all objects and keeps the best hit so far: a higher draw order wins, and on equal order
// the smaller z. With hits at order 3, z 0, then order 5, z 0, then order 5, z -1, the last one is
// returned; on a full tie the earlier object stays. Returns nullptr when nothing is hit.
Object* PointerRouter::hitTest(Vec3 w) const {
    Object* best = nullptr;
    int bestOrder = 0;
    float bestZ = 0;
    for (auto& up : world_.objects()) {
        Object* o = up.get();
        if (o->pendingDestroy() || !o->activeInHierarchy()) continue;
        auto* col = o->get<BoxCollider>();
        if (!col || !col->enabled || col->trigger) continue;
        if (!col->contains({w.x, w.y})) continue;
        int order = World::drawOrderOf(*o);
        float z = o->position().z;
        if (!best || order > bestOrder || (order == bestOrder && z < bestZ)) {
            best = o;
            bestOrder = order;
            bestZ = z;
        }
    }
    return best;
}

void PointerRouter::press(Vec2 view) {
    World& w = world_;
    Pointer p{w.viewToWorld(view), World::viewToScreen(view)};
    // A touch on the letterbox bars of a wide window presses nothing, not what waits off view.
    Object* o = World::inView(view) ? hitTest(p.world) : nullptr;
    // Held even when nothing was hit, so that a second Down is ignored and the matching Up is
    // accepted.
    held_ = true;
    ++presses_;
    pressed_ = o;
    if (!o) {
        if (World::inView(view) && w.onUnansweredPress) w.onUnansweredPress(nullptr, p.world);
        return;
    }
    if (w.onPress) w.onPress(*o);
    if (Trace::get().active()) Trace::get().event("press", {{"name", o->name}});
    bool answered = false;
    if (auto* btn = o->get<Button>(); btn && btn->enabled && !btn->method.empty()) {
        answered = true;
        Object* target = btn->target.empty() ? w.tryFind(w.sceneName) : w.tryFind(btn->target);
        if (!target) {
            fault("button \"" + o->name + "\" has no target object \"" + (btn->target.empty() ? w.sceneName : btn->target) + "\"");
        } else {
            if (!btn->sound.empty())
                if (Object* s = w.tryFind(btn->sound)) s->sound().play();
            w.sendMessage(*target, btn->method, btn->hasArg ? std::optional<int>(btn->arg) : std::nullopt);
        }
    }
    // The button's message may have destroyed the object; its behaviours are then not told.
    if (o->pendingDestroy()) return;
    tellBehaviours(*o, false, [&](Behaviour& b) {
        b.onPress(p);
        // onPress() may remove the behaviour itself, and a removed one is no longer asked whether
        // it answers.
        answered = answered || (!b.removed() && b.answersPress());
    });
    if (!answered && w.onUnansweredPress && !o->pendingDestroy()) w.onUnansweredPress(o, p.world);
}

void PointerRouter::drag() {
    Object* o = pressed_;
    if (!o || o->pendingDestroy()) return;
    Pointer p{world_.viewToWorld(pointer_), World::viewToScreen(pointer_)};
    tellBehaviours(*o, true, [&](Behaviour& b) { b.onDrag(p); });
}

void PointerRouter::release() {
    Object* o = pressed_;
    // State is cleared before the behaviours are told, so held() and pressed() already read as let
    // go inside onRelease().
    held_ = false;
    pressed_ = nullptr;
    if (!o || o->pendingDestroy()) return;
    Pointer p{world_.viewToWorld(pointer_), World::viewToScreen(pointer_)};
    tellBehaviours(*o, false, [&](Behaviour& b) { b.onRelease(p); });
}

void PointerRouter::clear() {
    held_ = false;
    releasePending_ = false;
    pressed_ = nullptr;
    backHeld_ = false;
}

}  // namespace sprinkle
