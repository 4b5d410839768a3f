/*
 * Runs move, scale and rotate tweens that are described by small key/value tables. A request is
 * queued in incoming_ and joins running_ at the next update(), which waits out its delay, lets
 * start() read the table and then has advance() write the eased value to the object each step. A
 * hash index from object and kind to a place in running_ lets start() find the tween it would
 * duplicate or replace. While update() runs, dropped tweens only have their object pointer
 * cleared; they are erased at its end and the index is rebuilt.
 */
#include "engine/keyed_tween.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "engine/object.h"
#include "base/text.h"

namespace sprinkle {

namespace {
constexpr char lower(char c) { return asciiLower(c); }

// k is the number of a Kind, so the names must stay in the order Move, Scale, Rotate.
const char* kindName(int k) {
    static const char* names[] = {"moveTo", "scaleTo", "rotateTo"};
    return names[k];
}

// Keys a keyed tween understands (lower case).
// Frame steps summed in float fall a hair short of the duration (60 x 1/60 < 1);
// that close counts as the end.
constexpr float kEndsAt = 1 - 1e-5f;

// start() compares stored keys with these exactly, and Args::set has lower-cased them, so an entry
// with a capital would never match. A key not listed is reported but does not stop the tween.
constexpr std::string_view kKnownKeys[] = {"x", "y", "z", "position", "scale", "rotation", "time",
                                           "speed", "delay", "easetype", "looptype", "oncomplete",
                                           "oncompletetarget"};
}  // namespace

// Text past 39 characters is cut, which leaves room for the closing zero.
KeyedValue::KeyedValue(std::string_view s) : type(Type::Text) {
    length = static_cast<unsigned char>(std::min(s.size(), kTextCapacity - 1));
    std::memcpy(chars, s.data(), length);
    chars[length] = 0;
}

// Compares just the field that the type uses. Objects are equal when they are the same object, not
// when they look alike.
bool KeyedValue::operator==(const KeyedValue& o) const {
    if (type != o.type) return false;
    switch (type) {
    case Type::None: return true;
    case Type::Number: return number == o.number;
    case Type::Vector: return vector == o.vector;
    case Type::Text: return text() == o.text();
    case Type::Object: return object == o.object;
    }
    return false;
}

// Goes through set(), so a key given twice keeps the later value.
Args::Args(std::initializer_list<std::pair<std::string_view, KeyedValue>> entries) {
    for (const auto& [k, v] : entries) set(k, v);
}

void Args::set(std::string_view key, const KeyedValue& value) {
    // Cut before the search, so that setting the same overlong key again finds its shortened entry
    // and replaces it.
    key = key.substr(0, kKeyCapacity - 1);
    for (int i = 0; i < count_; ++i)
        if (sameIgnoringCase(this->key(i), key)) {
            entries_[i].value = value;
            return;
        }
    // Tested after the search, so a full table still accepts a new value for a key it already has.
    if (count_ == kCapacity) {
        overflowed_ = true;
        return;
    }
    Entry& e = entries_[count_++];
    e.keyLength = static_cast<unsigned char>(key.size());
    for (std::size_t i = 0; i < key.size(); ++i) e.key[i] = lower(key[i]);
    e.key[key.size()] = 0;
    e.value = value;
}

// The pointer leads into this table: it lasts as long as the table does, and a later set() of the
// same key changes what it shows.
const KeyedValue* Args::find(std::string_view key) const {
    for (int i = 0; i < count_; ++i)
        if (sameIgnoringCase(this->key(i), key)) return &entries_[i].value;
    return nullptr;
}

// set() keeps keys unique, so with equal counts it is enough to look up each key of one table in
// the other.
bool Args::sameAs(const Args& o) const {
    if (count_ != o.count_) return false;
    for (int i = 0; i < count_; ++i) {
        const KeyedValue* v = o.find(key(i));
        if (!v || !(*v == value(i))) return false;
    }
    return true;
}

KeyedTweenEngine::KeyedTweenEngine(SendMessage sendMessage, Fault fault)
    : send_(std::move(sendMessage)), fault_(std::move(fault)) {
    // Scenes repeat their requests every frame; keep room for a busy scene's worth
    // of requests plus the tweens they duplicate.
    running_.reserve(256);
    incoming_.reserve(128);
    // Room for 256 tweens takes 512 slots, since the index stays at most half full.
    reserveSlots(256);
}

// Messages longer than 191 characters are cut. Without a fault handler nothing is formatted at
// all.
void KeyedTweenEngine::report(const char* fmt, ...) const {
    if (!fault_) return;
    char buf[192];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    fault_(buf);
}

void KeyedTweenEngine::request(Object& o, Kind kind, const Args& args) {
    Keyed& k = incoming_.emplace_back();
    // Only a request made between beginFrame() and update() sits out the coming update. One made
    // from a completion message waits in incoming_ for the next update anyway, and skipping that
    // too would cost it a second frame.
    k.fresh = frameOpen_ && !updating_;
    k.object = &o;
    k.kind = kind;
    k.args = args;
    // The delay is read here because update() counts it down before start() looks at the rest of
    // the table. A negative one becomes 0.
    if (const KeyedValue* d = args.find("delay"); d && d->type == KeyedValue::Type::Number)
        k.delay = std::max(0.f, d->number);
}

void KeyedTweenEngine::moveTo(Object& o, const Args& args) { request(o, Kind::Move, args); }
void KeyedTweenEngine::scaleTo(Object& o, const Args& args) { request(o, Kind::Scale, args); }
void KeyedTweenEngine::rotateTo(Object& o, const Args& args) { request(o, Kind::Rotate, args); }

// Must read the same property in the same space as write() sets, world for position and rotation
// and local for scale, or a tween would jump on its first step.
Vec3 KeyedTweenEngine::current(const Keyed& k) const {
    switch (k.kind) {
    case Kind::Move: return k.object->position();
    case Kind::Scale: return k.object->localScale;
    case Kind::Rotate: return k.object->rotation();
    }
    return {};
}

void KeyedTweenEngine::write(Keyed& k, float e) {
    Vec3 v = lerp(k.from, k.to, e);
    switch (k.kind) {
    case Kind::Move: k.object->setPosition(v); break;
    case Kind::Scale: k.object->localScale = v; break;
    case Kind::Rotate: k.object->setRotation(v); break;
    }
}

// Room for `n` started tweens without growing on the way.
void KeyedTweenEngine::reserveSlots(std::size_t n) {
    if (2 * n <= slots_.size()) return;
    // Doubling from 64 keeps the size a power of two, which the mask in slotFor() relies on. For n
    // = 300 a table of 512 grows to 1024, the first size that holds 600.
    std::size_t size = std::max<std::size_t>(64, slots_.size());
    while (size < 2 * n) size *= 2;
    slots_.assign(size, Slot{});
    // The slots are already blank, so a zero count makes reindex() skip clearing them a second
    // time.
    used_ = 0;
    reindex();
}

// Finds the slot for this pair or claims a free one. The returned pointer is good only until the
// table grows or is rebuilt.
std::size_t* KeyedTweenEngine::slotFor(const Object* o, Kind kind) {
    // Grows before the table would pass half full. That also guarantees free slots, without which
    // the probe loop below could run forever.
    if (2 * (used_ + 1) > slots_.size()) reserveSlots(std::max(used_ + 1, slots_.size()));
    std::size_t mask = slots_.size() - 1;
    // The shift drops low address bits, which alignment tends to make alike, and adding the kind
    // sets an object's three tweens apart.
    std::size_t h = (reinterpret_cast<std::uintptr_t>(o) >> 4) * 0x9e3779b97f4a7c15ull + std::size_t(kind);
    for (std::size_t i = (h ^ (h >> 29)) & mask;; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (!s.object) {
            s.object = o;
            s.kind = kind;
            // The largest index is never below running_.size(), so start() reads it as no earlier
            // tween.
            s.index = std::size_t(-1);
            ++used_;
            return &s.index;
        }
        if (s.object == o && s.kind == kind) return &s.index;
    }
}

// After running_ moved: every started tween's place again.
void KeyedTweenEngine::reindex() {
    // Slots are not freed one by one, since a gap would cut off entries that were probed past it;
    // the whole index is rebuilt instead.
    if (used_) std::fill(slots_.begin(), slots_.end(), Slot{});
    used_ = 0;
    for (std::size_t i = 0; i < running_.size(); ++i)
        if (running_[i].object && running_[i].started) *slotFor(running_[i].object, running_[i].kind) = i;
}

// k must be an element of running_, as its index is worked out from its address. On false the
// caller drops k.
bool KeyedTweenEngine::start(Keyed& k) {
    // The replacement rule: one keyed tween per kind and object. The same table again
    // keeps the running one going; a different table takes over from it. Starting
    // one drops the others, so there is at most one started tween to look at.
    std::size_t self = std::size_t(&k - running_.data());
    std::size_t* slot = slotFor(k.object, k.kind);
    // The slot may be out of date, as stop() clears a tween without touching the index, so the
    // entry is checked again before it counts as a rival.
    if (*slot < running_.size() && *slot != self) {
        Keyed& r = running_[*slot];
        if (r.started && r.object == k.object && r.kind == k.kind) {
            // Returns before the slot changes hands, so the index still points at the tween that
            // keeps running.
            if (r.args.sameAs(k.args)) return false;
            r.object = nullptr;
        }
    }
    *slot = self;
    k.started = true;

    // The checks come after the replacement rule, so a faulty table asked for every frame is not
    // reported again while its first tween runs.
    const Args& a = k.args;
    const char* what = kindName(int(k.kind));
    if (a.overflowed()) report("%s: more than %d keys, the rest ignored", what, Args::kCapacity);
    for (int i = 0; i < a.size(); ++i)
        if (std::find(std::begin(kKnownKeys), std::end(kKnownKeys), a.key(i)) == std::end(kKnownKeys))
            report("%s: unknown key \"%.*s\"", what, int(a.key(i).size()), a.key(i).data());

    // A missing key quietly gives the fallback; a value of the wrong type gives it too, but with a
    // report.
    auto number = [&](std::string_view key, float fallback) {
        const KeyedValue* v = a.find(key);
        if (!v) return fallback;
        if (v->type == KeyedValue::Type::Number) return v->number;
        report("%s: \"%.*s\" wants a number", what, int(key.size()), key.data());
        return fallback;
    };
    auto text = [&](std::string_view key) -> std::string_view {
        const KeyedValue* v = a.find(key);
        if (!v) return {};
        if (v->type == KeyedValue::Type::Text) return v->text();
        report("%s: \"%.*s\" wants a name", what, int(key.size()), key.data());
        return {};
    };

    // Read at the start and not at the request, so a delayed tween, or one taking over from
    // another, sets off from where the object is now.
    k.from = current(k);

    // Target: a whole vector ("position", or "scale"/"rotation" for those kinds), then
    // single coordinates on top; anything not given keeps its start value.
    Vec3 to = k.from;
    const char* whole = k.kind == Kind::Scale ? "scale" : k.kind == Kind::Rotate ? "rotation" : "position";
    // The kind's own key comes second, so it wins when a table has both.
    for (const char* key : {"position", whole}) {
        const KeyedValue* v = a.find(key);
        if (!v) continue;
        if (v->type == KeyedValue::Type::Vector) to = v->vector;
        else if (v->type == KeyedValue::Type::Object && v->object) to = v->object->position();
        else report("%s: \"%s\" wants a Vec3 or an object", what, key);
    }
    // With a start of (1, 2, 0) and only "x" = 4, the target is (4, 2, 0).
    to.x = number("x", to.x);
    to.y = number("y", to.y);
    to.z = number("z", to.z);
    k.to = to;

    k.duration = std::max(0.f, number("time", 1.f));
    // A valid speed overrides "time": a distance of 6 at speed 3 takes 2 seconds. For a rotation
    // the distance is in degrees. A speed of zero or less leaves the time as it was.
    if (a.find("speed")) {
        float speed = number("speed", 0);
        if (speed > 0) k.duration = (k.to - k.from).length() / speed;
        else report("%s: speed must be above zero", what);
    }

    k.ease = ease::outExpo;
    if (std::string_view name = text("easetype"); !name.empty()) {
        if (EaseFn f = easeByName(name)) {
            k.ease = f;
        } else {
            k.ease = ease::linear;
            report("%s: unknown easeType \"%.*s\", using Linear", what, int(name.size()), name.data());
        }
    }

    k.loop = Loop::None;
    if (std::string_view loop = text("looptype"); !loop.empty()) {
        if (sameIgnoringCase(loop, "loop")) k.loop = Loop::Restart;
        else if (sameIgnoringCase(loop, "pingpong")) k.loop = Loop::PingPong;
        else if (!sameIgnoringCase(loop, "none"))
            report("%s: unknown loopType \"%.*s\"", what, int(loop.size()), loop.data());
    }

    text("oncomplete");  // only to report a value that is not a name
    // The completion message goes to the tweened object itself unless the table names another.
    k.messageTarget = k.object;
    if (const KeyedValue* t = a.find("oncompletetarget")) {
        if (t->type == KeyedValue::Type::Object && t->object) k.messageTarget = t->object;
        else report("%s: \"oncompletetarget\" wants an object", what);
    }
    k.elapsed = 0;
    return true;
}

void KeyedTweenEngine::advance(Keyed& k, float dt) {
    k.elapsed += dt;
    const float d = k.duration;
    if (k.loop == Loop::None || d < 1e-6f) {
        // A looping tween of no length would spin for nothing: it just sits on the target.
        const float p = k.elapsed / std::max(d, 1e-6f);
        if (p < kEndsAt) {
            write(k, k.ease(p));
            return;
        }
        // Writes the target itself rather than the curve's value at the end, so the object lands
        // there even if the curve is slightly off 1.
        write(k, 1);
        if (k.loop != Loop::None) return;
        // Cleared before the message goes out, so a handler that counts or stops this object's
        // tweens no longer meets this one.
        k.object = nullptr;
        // The name is a view into k.args, which holds because running_ neither grows nor shrinks
        // while messages are sent. A value that is not text has length 0 and sends nothing.
        std::string_view method = k.args.find("oncomplete") ? k.args.find("oncomplete")->text() : std::string_view{};
        if (!method.empty() && k.messageTarget && send_) send_(*k.messageTarget, method);
        return;
    }
    if (k.loop == Loop::Restart) {
        // Keeps the time past the end, so loops do not drift: with d = 1, 1.1 seconds becomes 0.1.
        // Looping tweens send no completion message.
        k.elapsed = std::fmod(k.elapsed, d);
        write(k, k.ease(k.elapsed / d));
        return;
    }
    // Ping-pong: out along the curve, back along the same curve reversed.
    k.elapsed = std::fmod(k.elapsed, 2 * d);
    // With d = 2 and 3 seconds elapsed, u = 2 - 1.5 = 0.5, halfway back.
    const float u = k.elapsed < d ? k.elapsed / d : 2 - k.elapsed / d;
    write(k, k.ease(u));
}

void KeyedTweenEngine::update(float dt) {
    updating_ = true;
    frameOpen_ = false;
    // Merged before either loop, as adding to running_ later could move the tweens that the loops
    // hold references to.
    for (Keyed& k : incoming_) running_.push_back(k);
    incoming_.clear();
    reserveSlots(running_.size() + 1);

    // Starts first, so a tween replaced this frame does not also take a step.
    const std::size_t n = running_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Keyed& k = running_[i];
        // A paused tween is skipped here too, so its delay stands still.
        if (!k.object || k.paused || k.started) continue;
        if (k.object->pendingDestroy()) {
            k.object = nullptr;
            continue;
        }
        // Costs a fresh request this one update; its waiting time counts from the next.
        if (k.fresh) {
            k.fresh = false;
            continue;
        }
        k.waited += dt;
        if (k.waited < k.delay) continue;
        // The first step covers just the time past the delay: with a delay of 0.5 and 0.51 waited,
        // the tween moves by 0.01 seconds and not by a whole frame.
        if (!start(k)) k.object = nullptr;
        else k.firstStep = k.waited - k.delay;
    }

    // Messages may make requests (they wait in incoming_) or stop objects (that only
    // clears `object`), so running_ holds still under this loop.
    for (std::size_t i = 0; i < n; ++i) {
        Keyed& k = running_[i];
        if (!k.object || k.paused || !k.started) continue;
        if (k.object->pendingDestroy()) {
            k.object = nullptr;
            continue;
        }
        float step = dt;
        // Zero is a real first step, for a delay that ended exactly now, so -1 marks it as taken.
        if (k.firstStep >= 0) {
            step = k.firstStep;
            k.firstStep = -1;
        }
        advance(k, step);
    }

    std::size_t before = running_.size();
    std::erase_if(running_, [](const Keyed& k) { return k.object == nullptr; });
    // Erasing shifts the later tweens down, so their stored places are wrong. If none went, the
    // index is current, as start() has entered the new ones.
    if (running_.size() != before) reindex();
    updating_ = false;
}

// Running tweens are only cleared because a message handler may call this inside update(). No loop
// is walking incoming_ at that point, so its entries can go at once.
void KeyedTweenEngine::stop(Object& o) {
    for (Keyed& k : running_)
        if (k.object == &o) k.object = nullptr;
    std::erase_if(incoming_, [&](const Keyed& k) { return k.object == &o; });
}

// Marks what exists now; a request made after the pause is not held.
void KeyedTweenEngine::pause(Object& o) {
    for (auto* list : {&running_, &incoming_})
        for (Keyed& k : *list)
            if (k.object == &o) k.paused = true;
}

void KeyedTweenEngine::resume(Object& o) {
    for (auto* list : {&running_, &incoming_})
        for (Keyed& k : *list)
            if (k.object == &o) k.paused = false;
}

void KeyedTweenEngine::forget(const Object& o) {
    for (Keyed& k : running_) {
        if (k.object == &o) k.object = nullptr;
        // A tween of another object that was to notify this one runs on and ends without a
        // message.
        if (k.messageTarget == &o) k.messageTarget = nullptr;
    }
    std::erase_if(incoming_, [&](const Keyed& k) { return k.object == &o; });
}

std::size_t KeyedTweenEngine::activeCount() const {
    std::size_t n = incoming_.size();
    // Entries with no object are finished or dropped ones waiting for update() to erase them.
    for (const Keyed& k : running_)
        if (k.object) ++n;
    return n;
}

// Repeated requests count separately until update() has dropped the duplicates.
std::size_t KeyedTweenEngine::count(const Object& o) const {
    std::size_t n = 0;
    for (auto* list : {&running_, &incoming_})
        for (const Keyed& k : *list)
            if (k.object == &o) ++n;
    return n;
}

}  // namespace sprinkle
