/*
 * Holds delayed method calls and stepped routines on game time and runs them when asked once the
 * clock has moved on. New entries wait in calls_ and newRoutines_; runDue lifts the due calls into
 * a separate batch, and runRoutines takes in the new routines before it walks the list. A
 * behaviour that ends only has its entries marked, so a list being walked keeps its shape, and
 * marked entries are erased later.
 */
#include "engine/timed_calls.h"

#include <algorithm>

#include "engine/behaviour.h"

namespace sprinkle {

bool TimedCalls::invoke(Behaviour& b, std::string_view method, double due) {
    if (!b.info().method(method)) return false;
    calls_.push_back({due, seq_++, &b, std::string(method)});
    return true;
}

void TimedCalls::startRoutine(Behaviour& b, std::function<float(int)> step, double now, long frame) {
    // A negative wait ends a routine, here before anything is stored. If step 0 returns 0.5 at
    // time 10 on frame 7, step 1 runs at 10.5 or later, and not before frame 8.
    float wait = step(0);
    if (wait < 0) return;
    newRoutines_.push_back({&b, std::move(step), 1, now + wait, frame + 1});
}

void TimedCalls::stopRoutines(const Behaviour& b) {
    for (auto& r : routines_)
        if (r.owner == &b) r.dead = true;
    for (auto& r : newRoutines_)
        if (r.owner == &b) r.dead = true;
}

void TimedCalls::forget(const Behaviour& b) {
    for (auto& t : calls_)
        if (t.target == &b) t.target = nullptr;
    stopRoutines(b);
}

void TimedCalls::runDue(double now) {
    if (calls_.empty()) return;
    // Only calls due now; calls scheduled by these run on a later frame at the earliest.
    due_.clear();
    // The slack absorbs rounding in the summed clock: a call due at 2.0 still runs at
    // 1.9999999999.
    for (auto& t : calls_)
        if (t.target && t.due <= now + 1e-9) due_.push_back(t);
    if (due_.empty()) return;
    std::erase_if(calls_, [&](const Call& t) { return !t.target || t.due <= now + 1e-9; });
    // std::sort is not stable, so seq keeps calls with equal due times in the order they were
    // made.
    std::sort(due_.begin(), due_.end(), [](const Call& a, const Call& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    auto due = std::move(due_);
    due_.clear();
    for (auto& t : due) {
        // The target may have gone while earlier calls ran.
        if (!t.target || t.target->removed()) continue;
        if (const MethodInfo* m = t.target->info().method(t.method)) m->call(*t.target, 0);
    }
    due_ = std::move(due);
    due_.clear();
}

void TimedCalls::runRoutines(double now, long frame) {
    for (auto& r : newRoutines_) routines_.push_back(std::move(r));
    newRoutines_.clear();
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        auto& r = routines_[i];
        if (r.dead || frame < r.notBefore || now + 1e-9 < r.resumeAt) continue;
        if (r.owner->removed() || !r.owner->enabled) continue;
        auto step = r.step;  // copy: the vector may grow while it runs
        int n = r.next;
        float wait = step(n);
        auto& rr = routines_[i];
        if (wait < 0) {
            rr.dead = true;
        } else {
            // A step that stops its own routine still gets its way: dead stays true and the erase
            // below drops it.
            rr.next = n + 1;
            rr.resumeAt = now + wait;
            rr.notBefore = frame + 1;
        }
    }
    std::erase_if(routines_, [](const Routine& r) { return r.dead; });
}

void TimedCalls::dropForgotten() {
    std::erase_if(calls_, [](const Call& t) { return !t.target; });
}

}  // namespace sprinkle
