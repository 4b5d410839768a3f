#include "engine/object.h"

#include <algorithm>
#include <cmath>

#include "engine/behaviour.h"
#include "engine/components.h"
#include "data/log.h"
#include "engine/world.h"

namespace sprinkle {

// Needs an owner, which addComponent() or need() sets.
World& Component::world() const { return owner_->world(); }

namespace {

// 2D affine map with a separate depth offset.
struct Affine {
    // (a, b) is where the local x axis ends up and (c, d) the local y axis. Depth is only ever
    // added, never turned or scaled.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;
    Vec3 apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz}; }
    // The child's map is applied first: a.then(b).apply(p) equals a.apply(b.apply(p)).
    Affine then(const Affine& child) const {  // this * child
        Affine r;
        r.a = a * child.a + c * child.b;
        r.b = b * child.a + d * child.b;
        r.c = a * child.c + c * child.d;
        r.d = b * child.c + d * child.d;
        r.tx = a * child.tx + c * child.ty + tx;
        r.ty = b * child.tx + d * child.ty + ty;
        r.tz = tz + child.tz;
        return r;
    }
    Vec3 inverseApply(Vec3 p) const {
        float det = a * d - b * c;
        // A scale of zero flattens the map and it has no inverse. Undoing just the offset avoids
        // dividing by zero.
        if (std::fabs(det) < 1e-12f) return {p.x - tx, p.y - ty, p.z - tz};
        float x = p.x - tx, y = p.y - ty;
        return {(d * x - c * y) / det, (-b * x + a * y) / det, p.z - tz};
    }
};

Affine localMatrix(const Object& o) {
    float rz = o.localRotation.z / kRadToDeg;
    // Turning about y or x shows in 2D as a narrower or lower shape: 60 degrees about y halves the
    // width, and 180 mirrors it.
    float sx = o.localScale.x * std::cos(o.localRotation.y / kRadToDeg);
    float sy = o.localScale.y * std::cos(o.localRotation.x / kRadToDeg);
    float cs = std::cos(rz), sn = std::sin(rz);
    Affine m;
    m.a = cs * sx;
    m.b = sn * sx;
    m.c = -sn * sy;
    m.d = cs * sy;
    m.tx = o.localPosition.x;
    m.ty = o.localPosition.y;
    m.tz = o.localPosition.z;
    return m;
}

Affine worldMatrix(const Object* o) {
    // No object means the identity map, so a root's local position is its world position.
    if (!o) return {};
    Affine m = localMatrix(*o);
    for (const Object* p = o->parent(); p; p = p->parent()) m = localMatrix(*p).then(m);
    return m;
}

}  // namespace

Object::Object(World& world, std::string n, unsigned long id) : name(std::move(n)), world_(&world), id_(id) {}
Object::~Object() = default;

bool Object::isNull() const { return this == &world_->nullObject(); }

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void Object::setActive(bool on) {
    if (active_ == on) return;
    // Taken before the flag changes, as afterwards the answer would always be false when switching
    // off.
    bool wasActive = activeInHierarchy();
    active_ = on;
    if (wasActive && !on) {
        // Behaviours below hear that they were switched off.
        std::vector<Object*> stack{this};
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            for (auto& c : o->components_)
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !c->removed_ && b->enabled) b->onDisable();
            // A child that is itself switched off was already inactive, so its whole branch is
            // left out.
            for (Object* ch : o->children_) if (ch->active_) stack.push_back(ch);
        }
    }
}

// A null parent makes this a root. Without keepWorld the local values stay, so the object shifts
// in the world with its new parent.
void Object::setParent(Object* np, bool keepWorld) {
    if (np == parent_ || np == this) return;
    for (Object* p = np; p; p = p->parent_)
        if (p == this) return;  // would make a loop
    // Read while the old parent is still linked, since the results depend on the chain.
    Vec3 wp = position(), wr = rotation(), ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = np;
    if (np) np->children_.push_back(this);
    if (keepWorld) {
        // The setters convert through parent_, so they must run after it has changed.
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = np ? np->lossyScale() : Vec3{1, 1, 1};
        // A world scale of 2 under a parent scaled by 4 becomes 0.5. Under a parent scale of about
        // zero the world value is kept as it is.
        auto div = [](float a, float b) { return std::fabs(b) < 1e-9f ? a : a / b; };
        localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
}

Vec3 Object::position() const { return worldMatrix(parent_).apply(localPosition); }
void Object::setPosition(Vec3 w) { localPosition = worldMatrix(parent_).inverseApply(w); }

// Angles are added and not wrapped: 200 under a parent at 200 reads 400.
Vec3 Object::rotation() const {
    Vec3 r = localRotation;
    for (const Object* p = parent_; p; p = p->parent_) r += p->localRotation;
    return r;
}
void Object::setRotation(Vec3 w) {
    Vec3 pr{};
    for (const Object* p = parent_; p; p = p->parent_) pr += p->localRotation;
    // The reverse of rotation(): a world angle of 90 under parents that add up to 30 is stored as
    // 60.
    localRotation = w - pr;
}

// Multiplies axis by axis and ignores rotation, so under a turned parent with uneven scale it is
// only approximate.
Vec3 Object::lossyScale() const {
    Vec3 s = localScale;
    for (const Object* p = parent_; p; p = p->parent_) s = {s.x * p->localScale.x, s.y * p->localScale.y, s.z * p->localScale.z};
    return s;
}

Vec3 Object::localToWorld(Vec3 p) const { return worldMatrix(this).apply(p); }

Vec2 Object::right() const {
    Affine m = worldMatrix(this);
    float len = std::sqrt(m.a * m.a + m.b * m.b);
    // An x axis squashed to nothing has no direction, so this falls back to the world's.
    if (len < 1e-9f) return {1, 0};
    return {m.a / len, m.b / len};
}

Component& Object::addComponent(std::unique_ptr<Component> c) {
    // Set before the World is told, so world() already works on the component it receives. The
    // reference stays good when components_ grows, as the vector holds pointers.
    c->owner_ = this;
    c->removed_ = false;
    Component& ref = *c;
    components_.push_back(std::move(c));
    world_->componentAdded(ref);
    return ref;
}

void Object::removeComponent(Component& c) {
    if (c.removed_ || c.owner_ != this) return;
    // Only marked here, so loops over components_ are not disturbed. The mark also makes a second
    // call do nothing, and the World hears of it once.
    c.removed_ = true;
    world_->componentRemoved(c);
}

// This is where removed components are destroyed; references to them end here.
void Object::collectGarbage() {
    components_.erase(std::remove_if(components_.begin(), components_.end(), [](auto& c) { return c->removed_; }),
                      components_.end());
}

template <class T>
T& Object::need(const char* what) {
    if (auto* t = get<T>()) return *t;
    if (!isNull()) fault("object \"" + name + "\" in scene \"" + world_->sceneName + "\" has no " + what);
    for (auto& s : standIns_)
        if (auto* t = dynamic_cast<T*>(s.get())) return *t;
    auto c = std::make_unique<T>();
    c->owner_ = this;
    T& ref = *c;
    standIns_.push_back(std::move(c));
    return ref;
}

Sprite& Object::sprite() { return need<Sprite>("sprite"); }
TextMesh& Object::text() { return need<TextMesh>("text"); }
Button& Object::button() { return need<Button>("button"); }
BoxCollider& Object::collider() { return need<BoxCollider>("collider"); }
SoundSource& Object::sound() { return need<SoundSource>("sound source"); }
ParticleSystem& Object::particles() { return need<ParticleSystem>("particle system"); }
Animator& Object::animator() { return need<Animator>("animator"); }
SpriteAnimator& Object::spriteAnimator() { return need<SpriteAnimator>("sprite animator"); }

}  // namespace sprinkle
