#pragma once
// Behaviours: scripted components with a lifecycle, methods callable by name
// (timed calls, buttons, keyed-tween completions) and fields set from scene files.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/components.h"
#include "engine/object.h"

namespace sprinkle {

struct Pointer {
    Vec3 world;   // the pointer in world units (z = 0)
    Vec2 screen;  // the pointer in reference-view pixels (1280 x 720, y down)
};

enum class FieldKind { Object, String, Number, Integer, Bool, Vec2, Vec3, StringList };

struct FieldValue {
    FieldKind kind = FieldKind::Number;
    Object* object = nullptr;
    std::string text;
    double number = 0;
    bool flag = false;
    Vec3 vec{};
    std::vector<std::string> list;
};

class Behaviour;

struct MethodInfo {
    std::string name;
    bool takesInt = false;
    std::function<void(Behaviour&, int)> call;
};
struct FieldInfo {
    std::string name;
    FieldKind kind;
    std::function<void(Behaviour&, const FieldValue&)> set;
};
struct ClassInfo {
    std::string name;
    std::vector<MethodInfo> methods;
    std::vector<FieldInfo> fields;
    std::function<std::unique_ptr<Behaviour>()> make;
    const MethodInfo* method(std::string_view n) const;
    const FieldInfo* field(std::string_view n) const;
};

template <class T>
class Reflect {
public:
    explicit Reflect(ClassInfo& ci) : ci_(ci) {}
    void method(std::string name, void (T::*m)()) {
        ci_.methods.push_back({std::move(name), false, [m](Behaviour& b, int) { (static_cast<T&>(b).*m)(); }});
    }
    void method(std::string name, void (T::*m)(int)) {
        ci_.methods.push_back({std::move(name), true, [m](Behaviour& b, int a) { (static_cast<T&>(b).*m)(a); }});
    }
    void field(std::string name, Object* T::*f) {
        add(std::move(name), FieldKind::Object, [f](T& t, const FieldValue& v) { t.*f = v.object; });
    }
    void field(std::string name, std::string T::*f) {
        add(std::move(name), FieldKind::String, [f](T& t, const FieldValue& v) { t.*f = v.text; });
    }
    void field(std::string name, float T::*f) {
        add(std::move(name), FieldKind::Number, [f](T& t, const FieldValue& v) { t.*f = float(v.number); });
    }
    void field(std::string name, int T::*f) {
        add(std::move(name), FieldKind::Integer, [f](T& t, const FieldValue& v) { t.*f = int(v.number); });
    }
    void field(std::string name, bool T::*f) {
        add(std::move(name), FieldKind::Bool, [f](T& t, const FieldValue& v) { t.*f = v.flag; });
    }
    void field(std::string name, Vec2 T::*f) {
        add(std::move(name), FieldKind::Vec2, [f](T& t, const FieldValue& v) { t.*f = Vec2{v.vec.x, v.vec.y}; });
    }
    void field(std::string name, Vec3 T::*f) {
        add(std::move(name), FieldKind::Vec3, [f](T& t, const FieldValue& v) { t.*f = v.vec; });
    }
    void field(std::string name, std::vector<std::string> T::*f) {
        add(std::move(name), FieldKind::StringList, [f](T& t, const FieldValue& v) { t.*f = v.list; });
    }

private:
    template <class F>
    void add(std::string name, FieldKind k, F setter) {
        ci_.fields.push_back({std::move(name), k, [setter](Behaviour& b, const FieldValue& v) { setter(static_cast<T&>(b), v); }});
    }
    ClassInfo& ci_;
};

class Behaviour : public Component {
public:
    const char* kind() const override { return "behaviour"; }
    virtual const ClassInfo& info() const = 0;

    // Lifecycle, called by the World on the frame thread.
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onPress(const Pointer&) {}
    virtual void onDrag(const Pointer&) {}
    virtual void onRelease(const Pointer&) {}
    virtual void onTriggerEnter(Object& other) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Calls a method of this behaviour by name; unknown names are asset faults.
    bool call(std::string_view method, int arg = 0);

    bool started() const { return started_; }

    // Conveniences for scene code.
    Object& find(std::string_view name) const;  // asset fault when missing
    void invoke(std::string_view method, float delay);
    float deltaTime() const;
    float time() const;

protected:
    template <class T> static std::unique_ptr<Component> cloneBehaviour(const T& t) {
        if constexpr (std::is_copy_constructible_v<T>) {
            auto c = std::make_unique<T>(t);
            c->started_ = c->awoken_ = false;
            return c;
        } else {
            return nullptr;
        }
    }

private:
    friend class World;
    bool started_ = false;
    bool awoken_ = false;
};

// Registry of behaviour classes by name (scene files and attach-by-name use it).
class Registry {
public:
    static Registry& get();
    void add(const ClassInfo& ci) { classes_[ci.name] = &ci; }
    const ClassInfo* find(std::string_view name) const;
    const std::map<std::string, const ClassInfo*, std::less<>>& all() const { return classes_; }

private:
    std::map<std::string, const ClassInfo*, std::less<>> classes_;
};

// CRTP base: `class scene1 : public BehaviourOf<scene1, SceneScript>` with a
// static `reflect(Reflect<scene1>&)` and `static constexpr const char* kName`.
template <class T, class Base = Behaviour>
class BehaviourOf : public Base {
public:
    static const ClassInfo& classInfo() {
        static const ClassInfo ci = [] {
            ClassInfo c;
            c.name = T::kName;
            c.make = [] { return std::unique_ptr<Behaviour>(new T()); };
            Reflect<T> r(c);
            T::reflect(r);
            return c;
        }();
        return ci;
    }
    const ClassInfo& info() const override { return classInfo(); }
    std::unique_ptr<Component> clone() const override { return Behaviour::cloneBehaviour(static_cast<const T&>(*this)); }
    static void reflect(Reflect<T>&) {}
    static void registerClass() { Registry::get().add(classInfo()); }
};

}  // namespace sprinkle
