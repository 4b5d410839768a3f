/*
 * Plays the game by turning the world's state into pointer events, frame by frame. frame() looks
 * in a fixed order at a full-screen advertisement, a change of scene, a running drag, a running
 * tap and a pause, and only then makes a new choice, with carries before presses. planDrag() and
 * planTap() store that choice, and later frames play it out on the world's clock. A change of
 * scene drops whatever was under way.
 */
#include "app/autoplay.h"

#include <algorithm>
#include <cmath>

#include "core/drag.h"
#include "core/grown_ups_only.h"
#include "core/game_manager.h"
#include "core/scene_list.h"
#include "data/log.h"
#include "backends/sim_ads/sim_ad_sdk.h"

namespace sprinkle {

namespace {
constexpr double kThink = 0.35;   // a pause between actions, as a child would take
constexpr double kDragTime = 0.7; // from the object to the target
constexpr double kHoldLimit = 5;  // then let go and try something else
}  // namespace

Autoplayer::Autoplayer(World& world, std::vector<int> levels, std::string leave)
    : world_(world), moves_(world), levels_(std::move(levels)), leave_(std::move(leave)) {
    // An empty list means levels 1 to 4, in that order.
    if (levels_.empty()) levels_ = {1, 2, 3, 4};
}

bool Autoplayer::forbidden(const std::string& m) { return grownUpsOnly(m); }

// -1 means the list is used up or the level has no first scene. With levels 1 and 3 it gives 1,
// then 3 after the first return to the menu, then -1, on which frame() stops.
int Autoplayer::nextLevel() const {
    if (levelIndex_ >= levels_.size() || !SceneList::firstSceneOfLevel(levels_[levelIndex_])) return -1;
    return levels_[levelIndex_];
}

Object* Autoplayer::pickDraggable() {
    for (const NextMove& m : moves_.carries())
        if (!gaveUp_.count(m.id)) return m.object;
    return nullptr;
}

// The highest rank wins, and the first of equals stays. A rank below 0 can't win, since the search
// starts from -1. A button tapped at 10 s is passed over until 12.5 s, so that others get their
// turn.
Object* Autoplayer::pickButton() {
    Object* best = nullptr;
    int bestRank = -1;
    for (const NextMove& m : moves_.presses()) {
        bool recent = false;
        for (auto& [id, t] : recentTaps_)
            if (id == m.id && world_.time() - t < 2.5) recent = true;
        if (recent) continue;
        int rank = NextMoves::rank(world_, m, nextLevel(), leave_);
        if (rank > bestRank) best = m.object, bestRank = rank;
    }
    return best;
}

void Autoplayer::planTap(Object& o) {
    Vec2 v = world_.worldToView(o.position());
    gesture_ = {};
    gesture_.start = world_.time();
    gesture_.steps.push_back({0.0, {InputEvent::Kind::Down, v}});
    gesture_.steps.push_back({0.12, {InputEvent::Kind::Up, v}});
    gestureActive_ = true;
    recentTaps_.push_back({o.id(), world_.time()});
    lastAction_ = world_.time();
}

Object* Autoplayer::draggedObject() const { return NextMoves::find(world_, dragged_); }

void Autoplayer::planDrag(Object& o) {
    dragged_ = o.id();
    dragStart_ = world_.time();
    dragFrom_ = o.position();
    targetKnown_ = false;
    lastAction_ = world_.time();
}

void Autoplayer::driveDrag(std::vector<InputEvent>& out) {
    Object* o = draggedObject();
    double t = world_.time() - dragStart_;
    // Exactly 0 only while the clock still shows the time planDrag() stored, so frame() must call
    // this straight after planDrag() or the Down is never sent.
    if (t == 0) {
        out.push_back({InputEvent::Kind::Down, world_.worldToView(dragFrom_)});
        return;
    }
    // Taken: its drag component is gone.
    bool taken = !o || o->pendingDestroy() || !o->get<DragComponent>();
    if (!taken && !world_.pointerHeld()) {
        // The game let go of the finger (an advert took the screen): try again.
        dragged_ = 0;
        idleUntil_ = world_.time() + kThink;
        return;
    }
    // The arrow is looked for until it is found once; after that the target stays fixed. Until
    // then the pointer rests where it grabbed.
    if (!targetKnown_) {
        Object* arrow = world_.tryFind("Arrow");
        if (arrow) {
            Vec3 a = arrow->position();
            dragTarget_ = {a.x, a.y - 0.5f, 0};
            targetKnown_ = true;
        }
    }
    Vec3 grab = dragFrom_;
    Vec3 target = targetKnown_ ? dragTarget_ : grab;
    // An object not taken within 5 s is put back where it was grabbed, and its id stays in gaveUp_
    // until the next scene, so pickDraggable() passes it over.
    if (taken || t > kHoldLimit) {
        Vec3 at = taken ? target : grab;
        out.push_back({InputEvent::Kind::Up, world_.worldToView(at)});
        if (!taken && o) gaveUp_.insert(o->id());
        dragged_ = 0;
        idleUntil_ = world_.time() + kThink;
        return;
    }
    float k = float(std::min(1.0, t / kDragTime));
    // Eases in and out: k = 0.25 becomes about 0.156, while 0.5 stays 0.5.
    k = k * k * (3 - 2 * k);
    Vec3 p = lerp(grab, target, k);
    // From 1.3 s on the pointer circles at 6 radians a second, its radius growing by 0.5 a second
    // up to 1.2, reached at 3.7 s.
    if (t > kDragTime + 0.6) {
        // Not taken at the arrow's point: search around it a little.
        float a = float(t * 6), r = float(std::min(1.2, (t - kDragTime - 0.6) * 0.5));
        p = p + Vec3{std::cos(a) * r, std::sin(a) * r, 0};
    }
    out.push_back({InputEvent::Kind::Move, world_.worldToView(p)});
}

void Autoplayer::frame(std::vector<InputEvent>& out) {
    if (finished_) return;
    // A full-screen test advertisement: look at it for a moment, then press its close button.
    if (auto* ad = SimulatedAdSdk::of(AdSdk::current()); ad && ad->fullScreenShowing()) {
        if (++adFrames_ < 60) return;
        Rect c = SimulatedAdSdk::closeButton();
        Vec2 at{c.x + c.w / 2, c.y + c.h / 2};
        out.push_back({InputEvent::Kind::Down, at});
        out.push_back({InputEvent::Kind::Up, at});
        adFrames_ = 0;
        return;
    }
    adFrames_ = 0;
    if (world_.sceneIndex != lastScene_) {
        // The selection comes back after a level: the next level is due.
        bool fromALevel = SceneList::levelOf(lastScene_) > 0;
        if (fromALevel && (world_.sceneIndex == SceneList::kSelection || world_.sceneIndex == SceneList::kMainMenu))
            ++levelIndex_;
        lastScene_ = world_.sceneIndex;
        gaveUp_.clear();
        recentTaps_.clear();
        moves_.forget();
        lastAction_ = world_.time();
        dragged_ = 0;
        gestureActive_ = false;
        idleUntil_ = world_.time() + 0.6;
        if ((world_.sceneIndex == SceneList::kSelection || world_.sceneIndex == SceneList::kMainMenu) && nextLevel() < 0) {
            finished_ = true;
            return;
        }
    }
    if (dragged_) {
        driveDrag(out);
        return;
    }
    if (gestureActive_) {
        double t = world_.time() - gesture_.start;
        while (gesture_.next < gesture_.steps.size() && gesture_.steps[gesture_.next].first <= t + 1e-9)
            out.push_back(gesture_.steps[gesture_.next++].second);
        if (gesture_.next >= gesture_.steps.size()) {
            gestureActive_ = false;
            idleUntil_ = world_.time() + kThink;
        }
        return;
    }
    if (world_.time() < idleUntil_) return;
    if (Object* d = pickDraggable()) {
        planDrag(*d);
        driveDrag(out);
        return;
    }
    if (Object* b = pickButton()) {
        planTap(*b);
        // Sends the Down in this same frame. gestureActive_ is set by now, so the call ends in the
        // tap branch and goes no deeper.
        frame(out);
        return;
    }
    if (world_.time() - lastAction_ > 60) {
        fault("autoplay is stuck in scene \"" + world_.sceneName + "\"");
        finished_ = true;
    }
}

}  // namespace sprinkle
