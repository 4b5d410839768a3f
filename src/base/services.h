#pragma once
// The services of one run of the game, what would otherwise be process-wide:
// the trace, the log, the assets folder, the game state, the advertising
// service and SDK, the music keeper. Each layer keeps its part in a slot here
// and finds it through the run that is active on this thread, so two games in
// one process (as the tests make) share nothing and nobody resets anything.
#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace sprinkle {

class Services {
public:
    Services() : token_(std::make_shared<Services*>(this)) {}
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    ~Services() {
        // The parts go in the reverse order of their making, with this run
        // active, so that one may still report through another as it ends.
        Services* before = active_;
        active_ = this;
        while (!slots_.empty()) {
            Slot s = slots_.back();
            slots_.pop_back();
            s.drop(s.value);
        }
        active_ = before == this ? nullptr : before;
    }

    // This run's T, made on first use; it ends with the run.
    template <class T> T& get() {
        const void* key = keyOf<T>();
        for (const Slot& s : slots_)
            if (s.key == key) return *static_cast<T*>(s.value);
        auto made = std::make_unique<T>();  // may itself make other parts first
        T& ref = *made;
        slots_.push_back({key, made.release(), [](void* p) { delete static_cast<T*>(p); }});
        return ref;
    }

    // The run active on this thread; with none, the process's own (tools and
    // tests that drive no game).
    static Services& active() { return active_ ? *active_ : fallback(); }
    static Services& fallback() {
        static Services r;
        return r;
    }
    // This run is the thread's until another is made active or it ends.
    void activate() { active_ = this; }

    // Makes a run active for a while; at the end, if it still is, the thread
    // gets back the run it had before (when that one still lives).
    class Scope {
    public:
        explicit Scope(Services& run) : run_(run), before_(active_ ? std::weak_ptr<Services*>(active_->token_) : std::weak_ptr<Services*>()) {
            active_ = &run;
        }
        ~Scope() {
            if (active_ != &run_) return;
            auto before = before_.lock();
            active_ = before ? *before : nullptr;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Services& run_;
        std::weak_ptr<Services*> before_;
    };

private:
    template <class T> static const void* keyOf() {
        static const char key = 0;
        return &key;
    }
    struct Slot {
        const void* key;
        void* value;
        void (*drop)(void*);
    };
    std::vector<Slot> slots_;
    std::shared_ptr<Services*> token_;  // a Scope holds it weakly, to know whether the run lives
    static inline thread_local Services* active_ = nullptr;
};

// A class-wide field that belongs to the run: `Owner::field` reads and writes
// the active run's value (the `Member` of its `State` part), so the names read
// as they always did while each game keeps its own.
template <class State, auto Member>
class RunField {
public:
    using Value = std::remove_reference_t<decltype(std::declval<State&>().*Member)>;

    Value& value() const { return Services::active().get<State>().*Member; }
    operator Value&() const { return value(); }
    const RunField& operator=(Value v) const {
        value() = std::move(v);
        return *this;
    }
    // Pointers and shared pointers: `Owner::field->call()`.
    Value& operator->() const { return value(); }
    explicit operator bool() const
        requires(!std::same_as<Value, bool>)
    {
        return static_cast<bool>(value());
    }
    template <class U> friend bool operator==(const RunField& f, const U& u) { return f.value() == u; }
};

}  // namespace sprinkle
