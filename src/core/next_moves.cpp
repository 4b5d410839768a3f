/*
 * Works out what can be done in the scene right now: items to drag and buttons to press. carries()
 * and presses() walk the world's objects and turn those that pass carriable() or pressable() into
 * NextMove records, in world order. carriable() only looks, but pressable() also notes in seenAt_
 * where and since when a button has stood still, so presses() must be called again over time
 * before a button turns up. Ranking and sorting are left to the caller.
 */
#include "core/next_moves.h"

#include <algorithm>
#include <cmath>

#include "core/drag.h"
#include "core/grown_ups_only.h"
#include "core/scene_list.h"

namespace sprinkle {

bool NextMoves::inView(const Object& o, float margin) const {
    Vec2 v = world_.worldToView(o.position());
    // Only the object's position is tested, not its box; a larger margin narrows the accepted
    // area.
    return std::fabs(v.x) < 8.89f - margin && std::fabs(v.y) < 5 - margin;
}

bool NextMoves::carriable(Object& o) const {
    if (o.pendingDestroy() || !o.activeInHierarchy()) return false;
    auto* d = o.get<DragComponent>();
    if (!d || !d->started() || !d->enabled) return false;
    auto* c = o.get<BoxCollider>();
    if (!c || !c->enabled || !inView(o)) return false;
    return world_.hitTest(o.position()) == &o;  // nothing lies over it
}

bool NextMoves::pressable(Object& o) {
    if (o.pendingDestroy() || !o.activeInHierarchy()) return false;
    auto* b = o.get<Button>();
    auto* c = o.get<BoxCollider>();
    if (!b || !b->enabled || b->method.empty() || !c || !c->enabled) return false;
    if (grownUpsOnly(b->method) && !(gateKeys && b->method == "GateKey")) return false;
    if (auto* s = o.get<Sprite>(); s && s->color.a <= 0.01f) return false;
    if (!inView(o) || world_.hitTest(o.position()) != &o) return false;
    // At rest for a moment: a button flying in is not waiting yet.
    Vec3 p = o.position();
    double now = world_.time();
    // The first sight stores the current time, so a new button has to wait out kRest. Later the
    // clock restarts only when the button is more than 0.003 from the stored spot; smaller steps
    // leave that spot alone, so a slow drift still adds up and counts as moving.
    auto [it, fresh] = seenAt_.try_emplace(o.id(), p, now);
    if (!fresh && (it->second.first - p).length() > 0.003f) it->second = {p, now};
    return now - it->second.second >= kRest;
}

NextMove NextMoves::carryOf(Object& o) const {
    auto* d = o.get<DragComponent>();
    NextMove m;
    m.id = o.id();
    m.object = &o;
    m.at = o.position();
    m.target = d->dropPoint();
    m.hold = d->holdSeconds();
    m.kind = m.hold > 0 ? NextMove::Kind::Hold : NextMove::Kind::Carry;
    return m;
}

std::vector<NextMove> NextMoves::carries() const {
    std::vector<NextMove> out;
    for (auto& up : world_.objects())
        if (carriable(*up)) out.push_back(carryOf(*up));
    return out;
}

std::vector<NextMove> NextMoves::presses() {
    std::vector<NextMove> out;
    for (auto& up : world_.objects())
        if (pressable(*up)) {  // every button's rest is kept up to date
            NextMove m;
            m.id = up->id();
            m.object = up.get();
            m.at = m.target = up->position();
            out.push_back(m);
        }
    return out;
}

std::vector<NextMove> NextMoves::all() {
    std::vector<NextMove> out = carries();
    for (NextMove& m : presses()) out.push_back(m);
    return out;
}

// Gives -1 to a move that does not fit the scene, such as a level card other than nextLevel on the
// selection; otherwise a higher number stands for a stronger choice.
int NextMoves::rank(const World& w, const NextMove& m, int nextLevel, const std::string& leave) {
    if (m.kind != NextMove::Kind::Press) return 1;
    auto* b = m.object ? m.object->get<Button>() : nullptr;
    if (!b) return -1;
    int rank = 1;
    if (w.sceneIndex == SceneList::kSelection) {
        if (b->method != "Button" || !b->hasArg || b->arg != nextLevel) return -1;
        rank = 5;
    }
    if (w.sceneIndex == SceneList::kFinal && (b->method == "home" || b->method == "replay")) {
        if (b->method != leave) return -1;
        rank = 5;
    }
    if (b->method == "PrivacyOk") rank = 10;
    return rank;
}

void NextMoves::sortOnScreen(std::vector<NextMove>& moves) {
    // Top to bottom; things within half a unit of the row's top count as one row, left to right.
    std::stable_sort(moves.begin(), moves.end(), [](const NextMove& a, const NextMove& b) { return a.at.y > b.at.y; });
    for (std::size_t row = 0; row < moves.size();) {
        // Each item is measured against the row's first, not its neighbour: heights 3.0, 2.6 and
        // 2.4 make two rows, as 2.4 lies 0.6 below the top.
        std::size_t end = row + 1;
        while (end < moves.size() && moves[row].at.y - moves[end].at.y <= 0.5f) ++end;
        std::stable_sort(moves.begin() + long(row), moves.begin() + long(end),
                         [](const NextMove& a, const NextMove& b) { return a.at.x < b.at.x; });
        row = end;
    }
}

Object* NextMoves::find(World& w, unsigned long id) {
    // Id 0 stands for no object.
    if (!id) return nullptr;
    for (auto& up : w.objects())
        if (up->id() == id && !up->pendingDestroy()) return up.get();
    return nullptr;
}

}  // namespace sprinkle
