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
    // True when handed the address of the very member this entry calls.
    std::function<bool(const void* member)> is;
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
    // The table name of a member (a pointer to `void (T::*)()` or `void (T::*)(int)`).
    const MethodInfo* methodAt(const void* member, bool takesInt) const;
};

template <class T>
class Reflect {
public:
    using Self = T;
    using Step = void (T::*)();
    using StepInt = void (T::*)(int);
    explicit Reflect(ClassInfo& ci) : ci_(ci) {}
    void method(std::string name, Step m) {
        ci_.methods.push_back({std::move(name), false, [m](Behaviour& b, int) { (static_cast<T&>(b).*m)(); },
                               [m](const void* p) { return *static_cast<const Step*>(p) == m; }});
    }
    void method(std::string name, StepInt m) {
        ci_.methods.push_back({std::move(name), true, [m](Behaviour& b, int a) { (static_cast<T&>(b).*m)(a); },
                               [m](const void* p) { return *static_cast<const StepInt*>(p) == m; }});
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

    bool started() const { return started_; }
    // Whether a press on the object does something through this behaviour (a
    // drag, a turn): a press nothing answers gets the "not yet" answer.
    virtual bool answersPress() const { return false; }

    // Conveniences for scene code.
    Object& find(std::string_view name) const;  // asset fault when missing
    void invoke(std::string_view method, float delay);
    float deltaTime() const;
    float time() const;
    static void reportMissingStep(std::string_view className);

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
    // A second, different class under a name already taken is kept out and
    // remembered in `problems()`: the game refuses to start with one.
    bool add(const ClassInfo& ci);
    const ClassInfo* find(std::string_view name) const;
    const std::map<std::string, const ClassInfo*, std::less<>>& all() const { return classes_; }
    const std::vector<std::string>& problems() const { return problems_; }

private:
    std::map<std::string, const ClassInfo*, std::less<>> classes_;
    std::vector<std::string> problems_;
};

// CRTP base: `class scene1 : public BehaviourOf<scene1, SceneScript>` with a
// static `reflect(Reflect<scene1>&)` and `static constexpr const char* kName`.
// A base that has `reflectBase(Reflect<T>&)` adds its own methods and fields first.
template <class T, class Base = Behaviour>
class BehaviourOf : public Base {
public:
    using Step = void (T::*)();
    using StepInt = void (T::*)(int);

    static const ClassInfo& classInfo() {
        static const ClassInfo ci = [] {
            ClassInfo c;
            c.name = T::kName;
            c.make = [] { return std::unique_ptr<Behaviour>(new T()); };
            Reflect<T> r(c);
            if constexpr (requires { Base::reflectBase(r); }) Base::reflectBase(r);
            T::reflect(r);
            return c;
        }();
        return ci;
    }
    const ClassInfo& info() const override { return classInfo(); }
    std::unique_ptr<Component> clone() const override { return Behaviour::cloneBehaviour(static_cast<const T&>(*this)); }
    static void reflect(Reflect<T>&) {}
    static void registerClass() { Registry::get().add(classInfo()); }

    // The table name of one of this class's steps; a step missing from the
    // table is an asset fault (and gives "").
    static std::string nameOf(Step m) { return nameAt(&m, false); }
    static std::string nameOf(StepInt m) { return nameAt(&m, true); }

    // A timed call of one of this class's steps: `invoke(&scene2::Light2, 0.5f)`.
    using Behaviour::invoke;
    void invoke(Step m, float delay) {
        std::string n = nameOf(m);
        if (!n.empty()) Behaviour::invoke(n, delay);
    }

private:
    static std::string nameAt(const void* member, bool takesInt) {
        if (const MethodInfo* mi = classInfo().methodAt(member, takesInt)) return mi->name;
        Behaviour::reportMissingStep(T::kName);
        return {};
    }
};

// Registers behaviour classes when the program starts, from the file that
// defines them: `SPRINKLE_REGISTER(scene2, s2_Drag1);`
template <class... T>
struct Registration {
    Registration() { (T::registerClass(), ...); }
};
#define SPRINKLE_REGISTER_CAT2(a, b) a##b
#define SPRINKLE_REGISTER_CAT(a, b) SPRINKLE_REGISTER_CAT2(a, b)
#define SPRINKLE_REGISTER(...) \
    static const ::sprinkle::Registration<__VA_ARGS__> SPRINKLE_REGISTER_CAT(sprinkleRegistration_, __LINE__) {}

// The method table written once: `SPRINKLE_STEPS(r, ItemIn, ScannerButton);`
// names each step after its member, so the two can never disagree.
#define SPRINKLE_PARENS ()
#define SPRINKLE_EXPAND(...) SPRINKLE_EXPAND3(SPRINKLE_EXPAND3(SPRINKLE_EXPAND3(SPRINKLE_EXPAND3(__VA_ARGS__))))
#define SPRINKLE_EXPAND3(...) SPRINKLE_EXPAND2(SPRINKLE_EXPAND2(SPRINKLE_EXPAND2(SPRINKLE_EXPAND2(__VA_ARGS__))))
#define SPRINKLE_EXPAND2(...) SPRINKLE_EXPAND1(SPRINKLE_EXPAND1(SPRINKLE_EXPAND1(SPRINKLE_EXPAND1(__VA_ARGS__))))
#define SPRINKLE_EXPAND1(...) __VA_ARGS__
#define SPRINKLE_FOR_EACH(macro, r, ...) __VA_OPT__(SPRINKLE_EXPAND(SPRINKLE_FOR_EACH_NEXT(macro, r, __VA_ARGS__)))
#define SPRINKLE_FOR_EACH_NEXT(macro, r, a, ...) macro(r, a) __VA_OPT__(SPRINKLE_FOR_EACH_AGAIN SPRINKLE_PARENS(macro, r, __VA_ARGS__))
#define SPRINKLE_FOR_EACH_AGAIN() SPRINKLE_FOR_EACH_NEXT
#define SPRINKLE_STEP_ENTRY(r, name) r.method(#name, &std::remove_reference_t<decltype(r)>::Self::name);
#define SPRINKLE_FIELD_ENTRY(r, name) r.field(#name, &std::remove_reference_t<decltype(r)>::Self::name);
#define SPRINKLE_STEPS(r, ...) SPRINKLE_FOR_EACH(SPRINKLE_STEP_ENTRY, r, __VA_ARGS__)
#define SPRINKLE_FIELDS(r, ...) SPRINKLE_FOR_EACH(SPRINKLE_FIELD_ENTRY, r, __VA_ARGS__)

}  // namespace sprinkle
