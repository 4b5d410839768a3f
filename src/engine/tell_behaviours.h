#pragma once
// Telling an object's behaviours of a press, a drag, a release or a trigger.
#include <cstddef>
#include <vector>

#include "engine/behaviour.h"

namespace sprinkle {

// Calls `f` on each enabled behaviour of `o`, on a snapshot taken first: the
// calls may add or remove components. Small objects need no heap.
template <class F>
void tellBehaviours(Object& o, bool startedOnly, F&& f) {
    Behaviour* inline_[8];
    std::vector<Behaviour*> more;
    std::size_t n = 0;
    for (auto& c : o.components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || c->removed() || !c->enabled || (startedOnly && !b->started())) continue;
        if (n < 8) inline_[n++] = b;
        else more.push_back(b);
    }
    for (std::size_t i = 0; i < n; ++i)
        if (!inline_[i]->removed()) f(*inline_[i]);
    for (Behaviour* b : more)
        if (!b->removed()) f(*b);
}

}  // namespace sprinkle
