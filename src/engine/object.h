#pragma once
// Scene objects and the component base. A World owns every Object; code holds
// plain references that stay valid until the object's deferred destroy.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/math.h"

namespace sprinkle {

class World;
class Object;

class Component {
public:
    virtual ~Component() = default;
    virtual const char* kind() const = 0;
    // A copy for Object copies; components that cannot be copied return nullptr.
    virtual std::unique_ptr<Component> clone() const { return nullptr; }
    Object& object() const { return *owner_; }
    World& world() const;
    bool enabled = true;
    // Removed components stop taking part at once and are freed at the end of the frame.
    bool removed() const { return removed_; }

private:
    friend class Object;
    friend class World;
    Object* owner_ = nullptr;
    bool removed_ = false;
};

class Behaviour;

class Object {
public:
    Object(World& world, std::string name, unsigned long id);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    std::string name;
    std::string tag = "Untagged";

    unsigned long id() const { return id_; }
    World& world() const { return *world_; }
    bool isNull() const;  // the stand-in returned by a failed lookup

    // Active state: an inactive object (or one under an inactive parent) is neither
    // drawn, updated, pressed nor found by name.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool on);

    // Hierarchy. setParent keeps the world position, rotation and scale.
    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    void setParent(Object* newParent, bool keepWorld = true);
    void detach() { setParent(nullptr, true); }

    // Transform. Rotation is in degrees (x, y, z); only z turns the picture in the
    // plane, x and y fold it (cos) like a card turning over.
    Vec3 localPosition{};
    Vec3 localRotation{};
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;            // world
    void setPosition(Vec3 world);
    Vec3 rotation() const;            // world euler angles (parent angles added)
    void setRotation(Vec3 worldAngles);
    Vec3 lossyScale() const;          // world scale
    // Maps a local point to world space, and back.
    Vec3 localToWorld(Vec3 p) const;
    Vec2 right() const;  // the object's x axis in the world (unit length)

    bool surviveSceneLoads = false;
    bool pendingDestroy() const { return pendingDestroy_; }

    // Components.
    template <class T> T* get() const {
        for (auto& c : components_)
            if (!c->removed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> bool has() const { return get<T>() != nullptr; }
    // Adds a component; behaviours are woken at once and started on the next frame.
    template <class T> T& add() { return static_cast<T&>(addComponent(std::make_unique<T>())); }
    Component& addComponent(std::unique_ptr<Component> c);
    // Removes the first component of type T (no-op when there is none).
    template <class T> void remove() {
        if (auto* t = get<T>()) removeComponent(*t);
    }
    void removeComponent(Component& c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Built-in component accessors that never fail: a missing component is an asset
    // fault and a throwaway stand-in is returned so the scene goes on.
    class Sprite& sprite();
    class TextMesh& text();
    class Button& button();
    class BoxCollider& collider();
    class SoundSource& sound();
    class ParticleSystem& particles();
    class Animator& animator();
    class SpriteAnimator& spriteAnimator();

private:
    friend class World;
    template <class T> T& need(const char* what);
    void collectGarbage();  // frees removed components
    World* world_;
    unsigned long id_;
    bool active_ = true;
    bool pendingDestroy_ = false;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<Component>> standIns_;
};

}  // namespace sprinkle
