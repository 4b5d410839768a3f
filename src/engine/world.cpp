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
    null_ = std::make_unique<Object>(*this, "(missing)", 0);
    null_->active_ = false;
    objects_.reserve(1024);
    timed_.reserve(256);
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
    for (auto& o : objects_) releaseObject(*o);
    objects_.clear();
}

Store& World::store() {
    if (store_) return *store_;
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
    objects_.push_back(std::move(o));
    indexName(ref);
    if (parent) ref.setParent(parent, false);
    return ref;
}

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
    unindexName(o);
    o.name = std::move(newName);
    indexName(o);
}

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
        b->awoken_ = true;
        b->awake();
    }
}

void World::awakeAll() {
    std::vector<Behaviour*> all;
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->awoken_ && !c->removed_) all.push_back(b);
    for (Behaviour* b : all) {
        if (b->removed() || b->object().pendingDestroy_) continue;
        b->awoken_ = true;
        b->awake();
    }
}

void World::componentRemoved(Component& c) {
    garbage_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        if (b->awoken_ && b->enabled && b->object().activeInHierarchy()) b->onDisable();
        b->onDestroy();
        forgetBehaviour(*b);
    }
}

void World::forgetBehaviour(Behaviour& b) {
    for (auto& t : timed_)
        if (t.target == &b) t.target = nullptr;
    for (auto& r : routines_)
        if (r.owner == &b) r.dead = true;
    for (auto& r : newRoutines_)
        if (r.owner == &b) r.dead = true;
}

bool World::sendMessage(Object& target, std::string_view method, std::optional<int> arg) {
    if (target.isNull()) return false;
    for (auto& c : target.components_) {
        if (c->removed_) continue;
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b) continue;
        if (const MethodInfo* m = b->info().method(method)) {
            m->call(*b, arg.value_or(0));
            return true;
        }
    }
    fault("no method \"" + std::string(method) + "\" on \"" + target.name + "\" in scene \"" + sceneName + "\"");
    return false;
}

void World::invoke(Behaviour& b, std::string_view method, float delay) {
    if (!b.info().method(method)) {
        fault("timed call of unknown method \"" + std::string(method) + "\" on " + b.info().name);
        return;
    }
    timed_.push_back({time_ + std::max(0.f, delay), timedSeq_++, &b, std::string(method)});
}

void World::startRoutine(Behaviour& b, std::function<float(int)> step) {
    float wait = step(0);
    if (wait < 0) return;
    newRoutines_.push_back({&b, std::move(step), 1, time_ + wait, frame_ + 1});
}

void World::stopRoutines(Behaviour& b) {
    for (auto& r : routines_)
        if (r.owner == &b) r.dead = true;
    for (auto& r : newRoutines_)
        if (r.owner == &b) r.dead = true;
}

template <class F>
void World::forEachBehaviour(F&& f) {
    refreshLists();
    // By index over a size fixed now: behaviours added meanwhile wait for the next frame.
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n && i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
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

Vec3 World::viewToWorld(Vec2 v) {
    Vec3 c = cameraPosition();
    return {c.x + v.x, c.y + v.y, 0};
}

Vec2 World::worldToView(Vec3 w) {
    Vec3 c = cameraPosition();
    return {w.x - c.x, w.y - c.y};
}

int World::drawOrderOf(const Object& o) {
    if (auto* s = o.get<Sprite>()) return s->order;
    if (auto* t = o.get<TextMesh>()) return t->order;
    return 0;
}

Object* World::hitTest(Vec3 w) {
    Object* best = nullptr;
    int bestOrder = 0;
    float bestZ = 0;
    for (auto& up : objects_) {
        Object* o = up.get();
        if (o->pendingDestroy_ || !o->activeInHierarchy()) continue;
        auto* col = o->get<BoxCollider>();
        if (!col || !col->enabled || col->trigger) continue;
        if (!col->contains({w.x, w.y})) continue;
        int order = drawOrderOf(*o);
        float z = o->position().z;
        if (!best || order > bestOrder || (order == bestOrder && z < bestZ)) {
            best = o;
            bestOrder = order;
            bestZ = z;
        }
    }
    return best;
}

// ---------------------------------------------------------------- frame

void World::step(float dt, const std::vector<InputEvent>& events) {
    if (paused) return;
    dt_ = dt;
    time_ += dt;
    ++frame_;
    Trace::get().setClock(time_, frame_);
    tweens_->beginFrame();
    keyed_->beginFrame();

    // 1. input
    backDown_ = backUp_ = false;
    bool pressNow = false, releaseNow = false;
    Vec2 pressAt{}, releaseAt{};
    if (releasePending_) {
        releasePending_ = false;
        if (held_) {
            // Let go before this frame's own events, which may press anew.
            dispatchRelease();
        }
    }
    for (const auto& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::Down:
                if (held_ || pressNow) break;  // one pointer at a time
                pressNow = true;
                pressAt = e.view;
                pointer_ = e.view;
                break;
            case InputEvent::Kind::Move:
                pointer_ = e.view;
                break;
            case InputEvent::Kind::Up:
                if (!held_ && !pressNow) break;
                releaseNow = true;
                releaseAt = e.view;
                pointer_ = e.view;
                break;
            case InputEvent::Kind::BackDown: backDown_ = backHeld_ = true; break;
            case InputEvent::Kind::BackUp:
                // A release whose press belonged to another scene is not this scene's.
                if (backHeld_) backUp_ = true;
                backHeld_ = false;
                break;
        }
    }

    // 2. starts
    refreshLists();
    scratch_.clear();
    for (Behaviour* b : behaviours_)
        if (!b->started_ && !b->removed_ && b->enabled && !b->owner_->pendingDestroy_ && b->owner_->activeInHierarchy())
            scratch_.push_back(b);
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
        Behaviour* b = scratch_[i];
        if (b->removed() || b->started_) continue;
        if (!b->awoken_) {
            b->awoken_ = true;
            b->awake();
        }
        b->started_ = true;
        b->start();
    }

    // 3. press / drag / release
    if (pressNow) dispatchPress(pressAt);
    // The frame of the release has no drag step: the pointer is no longer held.
    if (held_ && !releaseNow) dispatchDrag();
    if (releaseNow) {
        pointer_ = releaseAt;
        dispatchRelease();
    }

    // 4. updates
    forEachBehaviour([](Behaviour& b) {
        if (b.started_) b.update();
    });

    // 5-10
    runTimedCalls();
    runRoutines();
    tweens_->update(dt);
    keyed_->update(dt);
    runParticles(dt);
    refreshLists();
    for (Animator* a : animators_)
        if (!a->removed_ && !a->owner_->pendingDestroy_ && a->owner_->activeInHierarchy()) a->advance(dt);
    for (SpriteAnimator* a : spriteAnimators_)
        if (!a->removed_ && !a->owner_->pendingDestroy_ && a->owner_->activeInHierarchy()) a->advance(dt);
    runTriggers();
    flushDestroys();
}

namespace {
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
}  // namespace

bool World::inView(Vec2 view) {
    return std::abs(view.x) <= kViewWidth / 2 / kPixelsPerUnit && std::abs(view.y) <= kViewHeight / 2 / kPixelsPerUnit;
}

void World::dispatchPress(Vec2 view) {
    Pointer p{viewToWorld(view), viewToScreen(view)};
    // A touch on the letterbox bars of a wide window presses nothing, not what waits off view.
    Object* o = inView(view) ? hitTest(p.world) : nullptr;
    held_ = true;
    ++presses_;
    pressed_ = o;
    if (!o) {
        if (inView(view) && onUnansweredPress) onUnansweredPress(nullptr, p.world);
        return;
    }
    if (onPress) onPress(*o);
    if (Trace::get().active()) Trace::get().event("press", {{"name", o->name}});
    bool answered = false;
    if (auto* btn = o->get<Button>(); btn && btn->enabled && !btn->method.empty()) {
        answered = true;
        Object* target = btn->target.empty() ? tryFind(sceneName) : tryFind(btn->target);
        if (!target) {
            fault("button \"" + o->name + "\" has no target object \"" + (btn->target.empty() ? sceneName : btn->target) + "\"");
        } else {
            if (!btn->sound.empty())
                if (Object* s = tryFind(btn->sound)) s->sound().play();
            sendMessage(*target, btn->method, btn->hasArg ? std::optional<int>(btn->arg) : std::nullopt);
        }
    }
    if (o->pendingDestroy_) return;
    tellBehaviours(*o, false, [&](Behaviour& b) {
        b.onPress(p);
        answered = answered || (!b.removed() && b.answersPress());
    });
    if (!answered && onUnansweredPress && !o->pendingDestroy_) onUnansweredPress(o, p.world);
}

void World::dispatchDrag() {
    Object* o = pressed_;
    if (!o || o->pendingDestroy_) return;
    Pointer p{viewToWorld(pointer_), viewToScreen(pointer_)};
    tellBehaviours(*o, true, [&](Behaviour& b) { b.onDrag(p); });
}

void World::dispatchRelease() {
    Object* o = pressed_;
    held_ = false;
    pressed_ = nullptr;
    if (!o || o->pendingDestroy_) return;
    Pointer p{viewToWorld(pointer_), viewToScreen(pointer_)};
    tellBehaviours(*o, false, [&](Behaviour& b) { b.onRelease(p); });
}

void World::runTimedCalls() {
    if (timed_.empty()) return;
    // Only calls due now; calls scheduled by these run on a later frame at the earliest.
    due_.clear();
    for (auto& t : timed_)
        if (t.target && t.due <= time_ + 1e-9) due_.push_back(t);
    if (due_.empty()) return;
    std::erase_if(timed_, [&](const TimedCall& t) { return !t.target || t.due <= time_ + 1e-9; });
    std::sort(due_.begin(), due_.end(), [](const TimedCall& a, const TimedCall& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    auto due = std::move(due_);
    due_.clear();
    for (auto& t : due) {
        // The target may have gone while earlier calls ran.
        if (!t.target || t.target->removed_) continue;
        if (const MethodInfo* m = t.target->info().method(t.method)) m->call(*t.target, 0);
    }
    due_ = std::move(due);
    due_.clear();
}

void World::runRoutines() {
    for (auto& r : newRoutines_) routines_.push_back(std::move(r));
    newRoutines_.clear();
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        auto& r = routines_[i];
        if (r.dead || frame_ < r.notBefore || time_ + 1e-9 < r.resumeAt) continue;
        if (r.owner->removed() || !r.owner->enabled) continue;
        auto step = r.step;  // copy: the vector may grow while it runs
        int n = r.next;
        float wait = step(n);
        auto& rr = routines_[i];
        if (wait < 0) {
            rr.dead = true;
        } else {
            rr.next = n + 1;
            rr.resumeAt = time_ + wait;
            rr.notBefore = frame_ + 1;
        }
    }
    std::erase_if(routines_, [](const RoutineRun& r) { return r.dead; });
}

void World::runParticles(float dt) {
    refreshLists();
    for (ParticleSystem* ps : particleSystems_)
        if (!ps->removed_ && !ps->owner_->pendingDestroy_ && ps->isPlaying()) ps->simulate(dt, random_);
}

void World::runTriggers() {
    refreshLists();
    bool anyTrigger = false;
    for (BoxCollider* c : colliders_) anyTrigger |= c->trigger && c->enabled && !c->removed_;
    if (!anyTrigger) {
        overlaps_.clear();
        return;
    }
    boxes_.clear();
    for (BoxCollider* c : colliders_) {
        Object* o = c->owner_;
        if (c->removed_ || !c->enabled || c->quiet || o->pendingDestroy_ || !o->activeInHierarchy()) continue;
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
            if (b.x1 < t.x0 || b.x0 > t.x1 || b.y1 < t.y0 || b.y0 > t.y1) continue;
            auto key = std::make_pair(std::min(t.o->id(), b.o->id()), std::max(t.o->id(), b.o->id()));
            if (!overlapsNow_.insert(key).second) continue;
            if (!overlaps_.count(key)) enters_.push_back({t.o, b.o});
        }
    }
    std::swap(overlaps_, overlapsNow_);
    auto tell = [](Object* self, Object* other) {
        if (!self->pendingDestroy_) tellBehaviours(*self, false, [&](Behaviour& b) { b.onTriggerEnter(*other); });
    };
    auto enters = enters_;
    for (auto& [t, o] : enters) {
        tell(t, o);
        tell(o, t);
    }
}

void World::releaseObject(Object& o) {
    for (auto& c : o.components_) {
        if (c->removed_) continue;
        c->removed_ = true;
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            if (b->awoken_ && b->enabled) b->onDisable();
            b->onDestroy();
            forgetBehaviour(*b);
        } else if (auto* s = dynamic_cast<SoundSource*>(c.get()); s && s->playing()) {
            platform_.stopSound(s);
        }
    }
    tweens_->forget(o);
    keyed_->forget(o);
    if (pressed_ == &o) {
        pressed_ = nullptr;
    }
}

void World::flushDestroys() {
    // Components removed this frame are freed now.
    if (garbage_) {
        for (auto& o : objects_) o->collectGarbage();
        garbage_ = false;
        listsDirty_ = true;
    }
    if (destroyQueue_.empty()) return;
    listsDirty_ = true;
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (Object* o : queue) releaseObject(*o);
    for (Object* o : queue) {
        if (o->parent_ && !o->parent_->pendingDestroy_) {
            auto& sib = o->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
        }
        unindexName(*o);
    }
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->pendingDestroy_; });
    std::erase_if(timed_, [](const TimedCall& t) { return !t.target; });
}

std::optional<int> World::takeSceneRequest() {
    auto r = sceneRequest_;
    sceneRequest_.reset();
    return r;
}

void World::clearScene() {
    for (auto& o : objects_) {
        bool keep = false;
        for (Object* p = o.get(); p; p = p->parent_)
            if (p->surviveSceneLoads) keep = true;
        if (!keep) destroy(*o);
    }
    flushDestroys();
    held_ = false;
    releasePending_ = false;
    pressed_ = nullptr;
    backHeld_ = false;
    overlaps_.clear();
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
    auto [it, fresh] = classes_.emplace(ci.name, &ci);
    if (fresh || it->second == &ci) return true;
    problems_.push_back("two behaviour classes are registered as \"" + ci.name + "\"");
    return false;
}

Registry& Registry::get() {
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
float Behaviour::time() const { return float(world().time()); }

}  // namespace sprinkle
