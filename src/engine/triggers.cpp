/*
 * Finds pairs of objects whose boxes overlap, at least one box being a trigger, and tells both
 * objects when the pair is new. Each run builds the current set of pairs, compares it with the
 * previous run's, swaps the two, and only then calls behaviours, from a local list.
 */
#include "engine/triggers.h"

#include <algorithm>

#include "engine/tell_behaviours.h"

namespace sprinkle {

void Triggers::run(const std::vector<BoxCollider*>& colliders) {
    bool anyTrigger = false;
    for (BoxCollider* c : colliders) anyTrigger |= c->trigger && c->enabled && !c->removed();
    if (!anyTrigger) {
        // Forgotten here, so a trigger enabled again later reports a fresh enter.
        overlaps_.clear();
        return;
    }
    boxes_.clear();
    for (BoxCollider* c : colliders) {
        Object* o = &c->object();
        if (c->removed() || !c->enabled || c->quiet || o->pendingDestroy() || !o->activeInHierarchy()) continue;
        Box b{o, c, 0, 0, 0, 0};
        c->worldBox(b.x0, b.y0, b.x1, b.y1);
        boxes_.push_back(b);
    }
    overlapsNow_.clear();
    enters_.clear();
    for (auto& t : boxes_) {
        if (!t.c->trigger) continue;
        for (auto& b : boxes_) {
            if (b.o == t.o) continue;
            // Touching edges count as overlap.
            if (b.x1 < t.x0 || b.x0 > t.x1 || b.y1 < t.y0 || b.y0 > t.y1) continue;
            // Ordered ids give objects 7 and 3 the one key (3, 7), whichever holds the trigger.
            auto key = std::make_pair(std::min(t.o->id(), b.o->id()), std::max(t.o->id(), b.o->id()));
            if (!overlapsNow_.insert(key).second) continue;
            if (!overlaps_.count(key)) enters_.push_back({t.o, b.o});
        }
    }
    std::swap(overlaps_, overlapsNow_);
    auto tell = [](Object* self, Object* other) {
        if (!self->pendingDestroy()) tellBehaviours(*self, false, [&](Behaviour& b) { b.onTriggerEnter(*other); });
    };
    auto enters = enters_;
    for (auto& [t, o] : enters) {
        tell(t, o);
        tell(o, t);
    }
}

}  // namespace sprinkle
