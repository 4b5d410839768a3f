#pragma once
// Tweens driven by a table of named values, the way scene scripts ask for them:
//   keyed.moveTo(obj, {{"x", 4.f}, {"time", 1.f}, {"easeType", "OutBounce"}});
// Tables live inline (no heap), so asking for the same motion every frame is cheap:
// an identical request is dropped in favour of the one already running.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ease.h"
#include "base/math.h"

namespace sprinkle {

class Object;

// One value of a table: a number, a Vec3, a short text (up to 39 chars) or an object.
struct KeyedValue {
    enum class Type : unsigned char { None, Number, Vector, Text, Object };
    static constexpr std::size_t kTextCapacity = 40;

    KeyedValue() = default;
    KeyedValue(float f) : type(Type::Number), number(f) {}
    KeyedValue(double f) : type(Type::Number), number(float(f)) {}
    KeyedValue(int i) : type(Type::Number), number(float(i)) {}
    KeyedValue(Vec3 v) : type(Type::Vector), vector(v) {}
    KeyedValue(const char* s) : KeyedValue(std::string_view(s ? s : "")) {}
    KeyedValue(std::string_view s);
    KeyedValue(const std::string& s) : KeyedValue(std::string_view(s)) {}
    KeyedValue(Object* o) : type(Type::Object), object(o) {}
    KeyedValue(Object& o) : type(Type::Object), object(&o) {}

    std::string_view text() const { return {chars, length}; }
    bool operator==(const KeyedValue& o) const;

    Type type = Type::None;
    unsigned char length = 0;
    float number = 0;
    Vec3 vector{};
    Object* object = nullptr;
    char chars[kTextCapacity] = {};
};

// A small fixed table of key -> value. Keys are stored lower-cased and looked up
// without regard to case. Extra entries past the capacity are dropped (and flagged).
class Args {
public:
    static constexpr int kCapacity = 12;
    static constexpr std::size_t kKeyCapacity = 24;

    Args() = default;
    Args(std::initializer_list<std::pair<std::string_view, KeyedValue>> entries);

    void set(std::string_view key, const KeyedValue& value);  // replaces an existing key
    const KeyedValue* find(std::string_view key) const;
    int size() const { return count_; }
    std::string_view key(int i) const { return {entries_[i].key, entries_[i].keyLength}; }
    const KeyedValue& value(int i) const { return entries_[i].value; }
    bool overflowed() const { return overflowed_; }
    // Same keys with equal values, in any order.
    bool sameAs(const Args& o) const;

private:
    struct Entry {
        char key[kKeyCapacity] = {};
        unsigned char keyLength = 0;
        KeyedValue value;
    };
    Entry entries_[kCapacity];
    int count_ = 0;
    bool overflowed_ = false;
};

class KeyedTweenEngine {
public:
    using SendMessage = std::function<void(Object& target, std::string_view method)>;
    using Fault = std::function<void(std::string_view)>;

    explicit KeyedTweenEngine(SendMessage sendMessage, Fault fault = {});

    // Requests; they take effect on the next update.
    void moveTo(Object& o, const Args& args);    // world position
    void scaleTo(Object& o, const Args& args);   // local scale
    void rotateTo(Object& o, const Args& args);  // world angles in degrees, absolute, not wrapped

    void stop(Object& o);  // ends all its keyed tweens, no completion
    void pause(Object& o);
    void resume(Object& o);
    void forget(const Object& o);  // the object is going away

    void update(float dt);

    // As for code tweens: requests made in a frame before update() start next frame.

    void beginFrame() { frameOpen_ = true; }
    // Tweens alive, waiting ones and requests not yet applied included.
    std::size_t activeCount() const;
    std::size_t count(const Object& o) const;

private:
    enum class Kind : unsigned char { Move, Scale, Rotate };
    enum class Loop : unsigned char { None, Restart, PingPong };
    struct Keyed {
        Object* object = nullptr;  // null once finished or dropped
        Kind kind = Kind::Move;
        bool started = false;
        bool paused = false;
        Loop loop = Loop::None;
        float delay = 0;
        float waited = 0;
        float elapsed = 0;
        float firstStep = -1;  // time left over from the delay, taken on the start frame
        bool fresh = false;    // requested before this frame's step: its clock starts next frame
        float duration = 1;
        Vec3 from{}, to{};
        EaseFn ease = ease::outExpo;
        Object* messageTarget = nullptr;
        Args args;
    };

    void request(Object& o, Kind kind, const Args& args);
    // Where the started tween of an object and kind is in running_, so a start
    // need not walk every running tween (that made starting n tweens cost n^2).
    std::size_t* slotFor(const Object* o, Kind kind);
    void reserveSlots(std::size_t n);
    void reindex();
    bool start(Keyed& k);  // false: dropped by the replacement rule
    void advance(Keyed& k, float dt);
    void write(Keyed& k, float eased);
    Vec3 current(const Keyed& k) const;
    void report(const char* fmt, ...) const;

    SendMessage send_;
    Fault fault_;
    std::vector<Keyed> running_;
    std::vector<Keyed> incoming_;
    struct Slot {
        const Object* object = nullptr;
        Kind kind = Kind::Move;
        std::size_t index = 0;
    };
    std::vector<Slot> slots_;  // open addressing, a power of two, at most half full
    std::size_t used_ = 0;
    bool updating_ = false;
    bool frameOpen_ = false;
};

}  // namespace sprinkle
