/*
 * Owns the game's objects and drives each frame over them. A step reads input, starts new
 * behaviours, dispatches presses, runs updates, then timed calls, routines, tweens, particles,
 * animators and triggers, and ends by freeing what was destroyed. Destruction has two phases:
 * destroy marks and queues, flushDestroys releases and erases, so object pointers taken during a
 * frame hold until its end. The lists of components by type are caches, rebuilt when listsDirty_
 * is set. While keeper_ is set, a frame handles just input and that behaviour's update.
 */
#include "engine/world.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "base/store_link.h"
#include "engine/keyed_tween.h"
#include "data/log.h"
#include "data/store.h"
#include "engine/tween.h"

namespace sprinkle {

World::World(Platform& platform, Store* store) : platform_(platform), store_(store) {
    tweens_ = std::make_unique<TweenEngine>([](std::string_view s) { fault(s); });
    keyed_ = std::make_unique<KeyedTweenEngine>(
        [this](Object& target, std::string_view method) { sendMessage(target, method); },
        [](std::string_view s) { fault(s); });
    // Failed lookups hand out this inactive object, so callers always get a usable reference. It
    // is not put in objects_ or byName_, so walks and name searches do not meet it.
    null_ = std::make_unique<Object>(*this, "(missing)", 0);
    null_->active_ = false;
    objects_.reserve(1024);
}

void World::refreshLists() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    behaviours_.clear();
    animators_.clear();
    spriteAnimators_.clear();
    particleSystems_.clear();
    colliders_.clear();
    cameras_.clear();
    for (auto& o : objects_) {
        for (auto& c : o->components_) {
            Component* p = c.get();
            // The first matching type wins, so a component lands in at most one list. Removed
            // components stay listed until they are freed, which is why the walks test for
            // removal.
            if (auto* b = dynamic_cast<Behaviour*>(p)) behaviours_.push_back(b);
            else if (auto* a = dynamic_cast<Animator*>(p)) animators_.push_back(a);
            else if (auto* sa = dynamic_cast<SpriteAnimator*>(p)) spriteAnimators_.push_back(sa);
            else if (auto* ps = dynamic_cast<ParticleSystem*>(p)) particleSystems_.push_back(ps);
            else if (auto* bc = dynamic_cast<BoxCollider*>(p)) colliders_.push_back(bc);
            else if (auto* cam = dynamic_cast<Camera*>(p)) cameras_.push_back(cam);
        }
    }
}

World::~World() {
    // Behaviours hear that they end (class-wide keepers let go), then the objects
    // go before the engines that may still refer to them.
    for (auto& o : objects_) o->pendingDestroy_ = true;
    // Every object is marked before the first callback runs, so a destroy() made from onDestroy
    // returns at once instead of queueing anything.
    for (auto& o : objects_) releaseObject(*o);
    objects_.clear();
}

Store& World::store() {
    if (store_) return *store_;
    // Made on first use and kept, so later calls share the same store.
    if (!memoryStore_) memoryStore_ = std::make_unique<Store>(std::filesystem::path{});
    return *memoryStore_;
}

Store& World::settings() {
    if (settings_) return *settings_;
    if (!memorySettings_) memorySettings_ = std::make_unique<Store>(std::filesystem::path{});
    return *memorySettings_;
}

// ---------------------------------------------------------------- objects

Object& World::create(std::string name, Object* parent) {
    auto o = std::make_unique<Object>(*this, std::move(name), nextId_++);
    Object& ref = *o;
    // The vector may reallocate as it grows, but it moves the owning pointers and not the objects,
    // so ref stays valid.
    objects_.push_back(std::move(o));
    indexName(ref);
    if (parent) ref.setParent(parent, false);
    return ref;
}

// Objects may share a name; they queue under it in the order they were indexed, and lookups take
// the first that fits.
void World::indexName(Object& o) { byName_[o.name].push_back(&o); }

void World::unindexName(Object& o) {
    auto it = byName_.find(o.name);
    if (it == byName_.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), &o), v.end());
    if (v.empty()) byName_.erase(it);
}

void World::rename(Object& o, std::string newName) {
    if (o.isNull()) return;
    // The order matters: unindexName searches under the current name, so it must run before the
    // new one is assigned.
    unindexName(o);
    o.name = std::move(newName);
    indexName(o);
}

// Copies src with its whole subtree: plain fields first, then the parent link, clones of the live
// components, and the children. A component whose clone() gives null is left out. The top copy
// becomes a sibling of src at worldPos with zero rotation; the copies below it keep their local
// transforms.
Object& World::copy(Object& src, std::string newName, Vec3 worldPos) {
    if (src.isNull()) return *null_;
    std::function<Object&(Object&, Object*, std::string)> dup = [&](Object& s, Object* parent, std::string name) -> Object& {
        Object& d = create(std::move(name), nullptr);
        d.tag = s.tag;
        d.active_ = s.active_;
        d.localPosition = s.localPosition;
        d.localRotation = s.localRotation;
        d.localScale = s.localScale;
        if (parent) d.setParent(parent, false);
        for (auto& c : s.components_) {
            if (c->removed_) continue;
            if (auto cl = c->clone()) d.addComponent(std::move(cl));
        }
        // Walks a copy of the list, so changes to the source's children while the duplicates are
        // made do not upset the loop.
        auto kids = s.children_;
        for (Object* k : kids) dup(*k, &d, k->name);
        return d;
    };
    Object* parent = src.parent_;
    Object& d = dup(src, parent, std::move(newName));
    d.setPosition(worldPos);
    d.setRotation({0, 0, 0});
    return d;
}

// Marks the object and everything below it and queues them; nothing is freed until flushDestroys.
// A second call on the same object does nothing, and a subtree already marked is not queued again.
void World::destroy(Object& o) {
    if (o.isNull() || o.pendingDestroy_) return;
    std::vector<Object*> stack{&o};
    while (!stack.empty()) {
        Object* x = stack.back();
        stack.pop_back();
        if (x->pendingDestroy_) continue;
        x->pendingDestroy_ = true;
        destroyQueue_.push_back(x);
        for (Object* k : x->children_) stack.push_back(k);
    }
}

Object* World::tryFind(std::string_view name) {
    auto it = byName_.find(std::string(name));
    if (it != byName_.end())
        for (Object* o : it->second)
            if (o->name == name && o->activeInHierarchy()) return o;  // still there until the frame ends
    return nullptr;
}

// Unlike tryFind, this also returns inactive objects, and it leaves out those already marked for
// destruction.
Object* World::findAny(std::string_view name) {
    auto it = byName_.find(std::string(name));
    if (it != byName_.end())
        for (Object* o : it->second)
            if (!o->pendingDestroy_ && o->name == name) return o;
    return nullptr;
}

Object& World::find(std::string_view name) {
    if (Object* o = tryFind(name)) return *o;
    fault("no active object \"" + std::string(name) + "\" in scene \"" + sceneName + "\"");
    return *null_;
}

// ---------------------------------------------------------------- behaviours

Behaviour* World::attach(Object& o, std::string_view className) {
    // The class is looked up before the object is tested, so an unknown name is reported even when
    // the target is the missing object, which by itself just gives nullptr.
    const ClassInfo* ci = Registry::get().find(className);
    if (!ci) {
        fault("unknown component \"" + std::string(className) + "\"");
        return nullptr;
    }
    if (o.isNull()) return nullptr;
    return static_cast<Behaviour*>(&o.addComponent(ci->make()));
}

void World::componentAdded(Component& c) {
    listsDirty_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        // Objects that come with a scene are woken together by awakeAll.
        if (loading) return;
        // Set before the call, so an awakeAll reached from inside awake() skips this behaviour.
        b->awoken_ = true;
        b->awake();
    }
}

void World::awakeAll() {
    // Collected first, because awake() may create objects or add components, which would
    // invalidate loops over those vectors.
    std::vector<Behaviour*> all;
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->awoken_ && !c->removed_) all.push_back(b);
    for (Behaviour* b : all) {
        // An earlier awake() may have removed this behaviour or destroyed its object.
        if (b->removed() || b->object().pendingDestroy_) continue;
        b->awoken_ = true;
        b->awake();
    }
}

// Runs the ending callbacks while the component is still allocated; garbage_ has flushDestroys
// free it later. onDisable is kept for behaviours that were awake, enabled and active, while
// onDestroy comes in every case.
void World::componentRemoved(Component& c) {
    garbage_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        if (b == keeper_) keeper_ = nullptr;
        if (b->awoken_ && b->enabled && b->object().activeInHierarchy()) b->onDisable();
        b->onDestroy();
        timed_.forget(*b);
    }
}

// The first live behaviour with the method gets the call, enabled or not, and the search ends
// there. Without an argument the method receives 0. The missing object returns false without a
// report; a method nobody has is reported.
bool World::sendMessage(Object& target, std::string_view method, std::optional<int> arg) {
    if (target.isNull()) return false;
    for (auto& c : target.components_) {
        if (c->removed_) continue;
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b) continue;
        if (const MethodInfo* m = b->info().method(method)) {
            m->call(*b, arg.value_or(0));
            // Leaving right after the call also matters because the method may change components_,
            // which this loop is walking.
            return true;
        }
    }
    fault("no method \"" + std::string(method) + "\" on \"" + target.name + "\" in scene \"" + sceneName + "\"");
    return false;
}

void World::invoke(Behaviour& b, std::string_view method, float delay) {
    // A negative delay counts as 0. Called from update(), a delay of 0 runs later in the same
    // frame, since runDue follows the updates; called from a timed call, it waits for the next
    // frame.
    if (!timed_.invoke(b, method, time_ + std::max(0.f, delay)))
        fault("timed call of unknown method \"" + std::string(method) + "\" on " + b.info().name);
}

void World::startRoutine(Behaviour& b, std::function<float(int)> step) {
    timed_.startRoutine(b, std::move(step), time_, frame_);
}


template <class F>
void World::forEachBehaviour(F&& f) {
    refreshLists();
    // By index over a size fixed now: behaviours added meanwhile wait for the next frame.
    std::size_t n = behaviours_.size();
    // The second test covers a list that became shorter during the walk.
    for (std::size_t i = 0; i < n && i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        // State is read at each turn, so a behaviour that an earlier one disabled, removed or
        // destroyed is skipped.
        if (b->removed_ || !b->enabled) continue;
        Object& o = *b->owner_;
        if (o.pendingDestroy_ || !o.activeInHierarchy()) continue;
        f(*b);
    }
}

// ---------------------------------------------------------------- camera

Object* World::camera() {
    // Not refreshing here: this may run in the middle of a walk over the lists.
    if (listsDirty_) {
        // cameras_ is filled in objects_ order too, so on either path the earliest active camera
        // wins.
        for (auto& o : objects_)
            if (!o->pendingDestroy_ && o->activeInHierarchy() && o->get<Camera>()) return o.get();
        return nullptr;
    }
    for (Camera* c : cameras_)
        if (!c->removed_ && !c->owner_->pendingDestroy_ && c->owner_->activeInHierarchy()) return c->owner_;
    return nullptr;
}

Vec3 World::cameraPosition() {
    if (Object* c = camera()) return c->position();
    return {0, 0, -10};
}

// A plain offset, without the camera's rotation or scale: with the camera at (3, 1), view (2, -1)
// becomes world (5, 0, 0). worldToView undoes it for x and y.
Vec3 World::viewToWorld(Vec2 v) {
    Vec3 c = cameraPosition();
    return {c.x + v.x, c.y + v.y, 0};
}

Vec2 World::worldToView(Vec3 w) {
    Vec3 c = cameraPosition();
    return {w.x - c.x, w.y - c.y};
}

bool World::inView(Vec2 view) {
    // View coordinates are world units from the centre, hence half the pixel size divided by
    // pixels per unit. The edges count as inside.
    return std::abs(view.x) <= kViewWidth / 2 / kPixelsPerUnit && std::abs(view.y) <= kViewHeight / 2 / kPixelsPerUnit;
}

int World::drawOrderOf(const Object& o) {
    // On an object with both, the sprite's order wins over the text's.
    if (auto* s = o.get<Sprite>()) return s->order;
    if (auto* t = o.get<TextMesh>()) return t->order;
    return 0;
}

// ---------------------------------------------------------------- frame

void World::step(float dt, const std::vector<InputEvent>& events) {
    // Returns before input is read, so events passed while paused go unseen and neither the clock
    // nor frame_ moves.
    if (paused) return;
    if (keeper_) {
        stepStill(events);
        return;
    }
    dt_ = dt;
    time_ += dt;
    ++frame_;
    Trace::get().setClock(time_, frame_);
    // Opened before any behaviour runs, so tweens started in this frame are marked fresh. The
    // update further down only clears that mark, and their clock starts with the next frame.
    tweens_->beginFrame();
    keyed_->beginFrame();

    // 1. input
    pointer_.readInput(events);

    // 2. starts
    refreshLists();
    // Collected first, since start() may add behaviours. Those wait for the next frame's starts,
    // and the update walk passes over them until started_ is set.
    scratch_.clear();
    for (Behaviour* b : behaviours_)
        if (!b->started_ && !b->removed_ && b->enabled && !b->owner_->pendingDestroy_ && b->owner_->activeInHierarchy())
            scratch_.push_back(b);
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
        Behaviour* b = scratch_[i];
        if (b->removed() || b->started_) continue;
        // Guarantees that awake() comes before start(), even for a behaviour awakeAll did not
        // reach.
        if (!b->awoken_) {
            b->awoken_ = true;
            b->awake();
        }
        b->started_ = true;
        b->start();
    }

    // 3. press / drag / release
    pointer_.dispatch();

    // 4. updates
    forEachBehaviour([](Behaviour& b) {
        if (b.started_) b.update();
    });

    // 5-10
    timed_.runDue(time_);
    timed_.runRoutines(time_, frame_);
    tweens_->update(dt);
    keyed_->update(dt);
    runParticles(dt);
    refreshLists();
    for (Animator* a : animators_)
        if (!a->removed_ && !a->owner_->pendingDestroy_ && a->owner_->activeInHierarchy()) a->advance(dt);
    for (SpriteAnimator* a : spriteAnimators_)
        if (!a->removed_ && !a->owner_->pendingDestroy_ && a->owner_->activeInHierarchy()) a->advance(dt);
    // Refreshed again so that colliders added while the animators advanced are seen. Triggers come
    // this late so that boxes are tested where updates and tweens left them.
    refreshLists();
    triggers_.run(colliders_);
    flushDestroys();
}

void World::stepStill(const std::vector<InputEvent>& events) {
    // The frame counts (a replay goes by frames), the clock does not.
    dt_ = 0;
    // Tweens, timed calls, routines, particles and animators are not advanced here, so they pick
    // up where they were once the keeper is gone.
    ++frame_;
    Trace::get().setClock(time_, frame_);
    pointer_.readInput(events);
    pointer_.dispatch();
    // Tested again because the presses just dispatched may have cleared, removed or disabled the
    // keeper.
    if (keeper_ && !keeper_->removed() && keeper_->enabled && keeper_->started_ && keeper_->owner_->activeInHierarchy())
        keeper_->update();
    flushDestroys();
}

void World::runParticles(float dt) {
    refreshLists();
    // The systems share random_, so their order in the list decides which numbers each one draws.
    for (ParticleSystem* ps : particleSystems_)
        if (!ps->removed_ && !ps->owner_->pendingDestroy_ && ps->isPlaying()) ps->simulate(dt, random_);
}

// Ends the live components, then has the tween engines and the pointer let go of the object, so
// they no longer refer to it when it is freed. The memory itself stays until the caller erases it.
void World::releaseObject(Object& o) {
    for (auto& c : o.components_) {
        if (c->removed_) continue;
        // Marked before the callbacks, so code they reach already sees the component as removed,
        // and it is not ended twice.
        c->removed_ = true;
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            if (b == keeper_) keeper_ = nullptr;
            if (b->awoken_ && b->enabled) b->onDisable();
            b->onDestroy();
            timed_.forget(*b);
        } else if (auto* s = dynamic_cast<SoundSource*>(c.get()); s && s->playing()) {
            platform_.stopSound(s);
        }
    }
    tweens_->forget(o);
    keyed_->forget(o);
    pointer_.forget(o);
}

void World::flushDestroys() {
    // Components removed this frame are freed now.
    if (garbage_) {
        for (auto& o : objects_) o->collectGarbage();
        garbage_ = false;
        // The lists may still hold pointers to the components just freed, so they must be rebuilt
        // before the next walk.
        listsDirty_ = true;
    }
    if (destroyQueue_.empty()) return;
    listsDirty_ = true;
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    // The whole batch is released before anything is unlinked or erased, so an onDestroy can still
    // reach its parent, its children and the others in the queue.
    for (Object* o : queue) releaseObject(*o);
    for (Object* o : queue) {
        // Only a parent that stays needs its child list mended; one that is going takes its list
        // with it.
        if (o->parent_ && !o->parent_->pendingDestroy_) {
            auto& sib = o->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
        }
        unindexName(*o);
    }
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->pendingDestroy_; });
    // Erases the calls whose targets forget() set to null during the release.
    timed_.dropForgotten();
}

std::optional<int> World::takeSceneRequest() {
    auto r = sceneRequest_;
    // Reading the request clears it, so it is acted on once.
    sceneRequest_.reset();
    return r;
}

void World::clearScene() {
    for (auto& o : objects_) {
        bool keep = false;
        // An object stays if it or an ancestor has surviveSceneLoads. Since destroy takes whole
        // subtrees, a flagged object below an unflagged parent goes with that parent.
        for (Object* p = o.get(); p; p = p->parent_)
            if (p->surviveSceneLoads) keep = true;
        if (!keep) destroy(*o);
    }
    // Flushed now and not at the end of a frame, so the old objects and their names are gone
    // before a new scene is added.
    flushDestroys();
    pointer_.clear();
    // Kept objects that still overlap will get a fresh enter.
    triggers_.clear();
    materialOffsets.clear();
}

void World::openUrl(const std::string& url) {
    // The one check for every backend: only the game's store pages leave the game.
    if (!storeIdentifier(url)) {
        fault("refused to open link \"" + url + "\": only store pages are opened");
        return;
    }
    Trace::get().event("url", {{"url", url}});
    platform_.openUrl(url);
}

void World::quit() {
    Trace::get().event("quit", nlohmann::json::object());
    platform_.quit();
}

// ---------------------------------------------------------------- behaviour helpers

const MethodInfo* ClassInfo::method(std::string_view n) const {
    // The result points into the class's own table, so it holds only as long as that table is
    // unchanged.
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}
const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* ClassInfo::methodAt(const void* member, bool takesInt) const {
    for (auto& m : methods)
        if (m.takesInt == takesInt && m.is && m.is(member)) return &m;
    return nullptr;
}

bool Registry::add(const ClassInfo& ci) {
    // The registry keeps the address and not a copy, so ci must outlive it. Adding the same
    // ClassInfo twice succeeds; a different one under a taken name is refused and noted, and the
    // first stays.
    auto [it, fresh] = classes_.emplace(ci.name, &ci);
    if (fresh || it->second == &ci) return true;
    problems_.push_back("two behaviour classes are registered as \"" + ci.name + "\"");
    return false;
}

Registry& Registry::get() {
    // Built on first use, so classes can register during static initialisation whatever order the
    // source files are initialised in.
    static Registry r;
    return r;
}
const ClassInfo* Registry::find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second;
}

void Behaviour::reportMissingStep(std::string_view className) {
    fault("a step of " + std::string(className) + " is missing from its method table");
}

Object& Behaviour::find(std::string_view name) const { return world().find(name); }
void Behaviour::invoke(std::string_view method, float delay) { world().invoke(*const_cast<Behaviour*>(this), method, delay); }
float Behaviour::deltaTime() const { return world().deltaTime(); }
// Narrowed to float for callers; timed calls compare against the world's double, which keeps small
// steps exact for longer.
float Behaviour::time() const { return float(world().time()); }

}  // namespace sprinkle
