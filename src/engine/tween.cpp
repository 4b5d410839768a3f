#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/object.h"

namespace sprinkle {

namespace {
// Frame steps summed in float fall a hair short of the duration (60 x 1/60 < 1);
// that close counts as the end.
constexpr float kEndsAt = 1 - 1e-5f;

// Signed turn in (-180, 180] that brings `from` to `to` the short way.
float shortestTurn(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}
}  // namespace

Tween& Tween::delay(float seconds) {
    delay_ = std::max(0.f, seconds);
    return *this;
}

Tween& Tween::ease(EaseFn f) {
    if (f) ease_ = f;
    return *this;
}

Tween& Tween::onComplete(std::function<void()> f) {
    done_ = std::move(f);
    return *this;
}

TweenEngine::TweenEngine(std::function<void(std::string_view)> fault) : fault_(std::move(fault)) {
    running_.reserve(kBlock);
    incoming_.reserve(kBlock);
    free_.reserve(kBlock);
}

Tween& TweenEngine::acquire() {
    if (free_.empty()) {
        blocks_.push_back(std::make_unique<Tween[]>(kBlock));
        Tween* b = blocks_.back().get();
        // Handed out from the front of the block first.
        for (std::size_t i = kBlock; i-- > 0;) free_.push_back(b + i);
    }
    Tween* t = free_.back();
    free_.pop_back();
    *t = Tween{};
    return *t;
}

void TweenEngine::release(Tween& t) {
    t.object_ = nullptr;
    t.done_ = nullptr;  // lets go of the completion's captures now
    free_.push_back(&t);
}

void TweenEngine::report(std::string_view what) const {
    if (fault_) fault_(what);
}

Tween& TweenEngine::add(Object& o, Tween::Kind kind, Vec3 target, float duration) {
    Tween& t = acquire();
    incoming_.push_back(&t);
    t.fresh_ = frameOpen_ && !updating_;
    t.engine_ = this;
    t.object_ = &o;
    t.kind_ = kind;
    t.target_ = target;
    t.duration_ = duration;
    return t;
}

Tween& TweenEngine::moveTo(Object& o, Vec3 worldTarget, float duration) {
    return add(o, Tween::Kind::Move, worldTarget, duration);
}

Tween& TweenEngine::localMoveTo(Object& o, Vec3 localTarget, float duration) {
    return add(o, Tween::Kind::LocalMove, localTarget, duration);
}

Tween& TweenEngine::jumpTo(Object& o, Vec3 worldTarget, float power, int hops, float duration) {
    Tween& t = add(o, Tween::Kind::Jump, worldTarget, duration);
    t.power_ = power;
    t.hops_ = std::max(1, hops);
    return t;
}

Tween& TweenEngine::localJumpTo(Object& o, Vec3 localTarget, float power, int hops, float duration) {
    Tween& t = add(o, Tween::Kind::LocalJump, localTarget, duration);
    t.power_ = power;
    t.hops_ = std::max(1, hops);
    return t;
}

Tween& TweenEngine::rotateTo(Object& o, Vec3 angles, float duration, RotateMode mode) {
    Tween& t = add(o, Tween::Kind::Rotate, angles, duration);
    t.mode_ = mode;
    return t;
}

Tween& TweenEngine::scaleTo(Object& o, Vec3 localScale, float duration) {
    return add(o, Tween::Kind::Scale, localScale, duration);
}

// Reads the start value now, after the delay, so a tween queued behind another
// starts where the first one left the object.
void TweenEngine::begin(Tween& t) {
    Object& o = *t.object_;
    t.started_ = true;
    t.to_ = t.target_;
    switch (t.kind_) {
    case Tween::Kind::Move:
    case Tween::Kind::Jump: t.from_ = o.position(); break;
    case Tween::Kind::LocalMove:
    case Tween::Kind::LocalJump: t.from_ = o.localPosition; break;
    case Tween::Kind::Scale: t.from_ = o.localScale; break;
    case Tween::Kind::Rotate:
        switch (t.mode_) {
        case RotateMode::Fast: {
            Vec3 cur = o.rotation();
            t.from_ = cur;
            t.to_ = {cur.x + shortestTurn(cur.x, t.target_.x), cur.y + shortestTurn(cur.y, t.target_.y),
                     cur.z + shortestTurn(cur.z, t.target_.z)};
            break;
        }
        case RotateMode::WorldAxisAdd:
            t.from_ = o.rotation();
            t.to_ = t.from_ + t.target_;
            break;
        case RotateMode::LocalAxisAdd:
            t.from_ = o.localRotation;
            t.to_ = t.from_ + t.target_;
            break;
        }
        break;
    }
}

void TweenEngine::apply(Tween& t, float p) {
    Object& o = *t.object_;
    const bool end = p >= 1;
    const float e = end ? 1.f : t.ease_(p);
    Vec3 v = end ? t.to_ : lerp(t.from_, t.to_, e);
    switch (t.kind_) {
    case Tween::Kind::Move: o.setPosition(v); break;
    case Tween::Kind::LocalMove: o.localPosition = v; break;
    case Tween::Kind::Jump:
    case Tween::Kind::LocalJump:
        // Hops are spaced evenly in time; the arc rides on the eased path.
        if (!end) v.y += t.power_ * std::abs(std::sin(kPi * float(t.hops_) * p));
        if (t.kind_ == Tween::Kind::Jump) o.setPosition(v);
        else o.localPosition = v;
        break;
    case Tween::Kind::Scale: o.localScale = v; break;
    case Tween::Kind::Rotate:
        // Fast lands on the angles as given (same pose as the unwrapped end).
        if (end && t.mode_ == RotateMode::Fast) v = t.target_;
        if (t.mode_ == RotateMode::LocalAxisAdd) o.localRotation = v;
        else o.setRotation(v);
        break;
    }
}

void TweenEngine::update(float dt) {
    updating_ = true;
    frameOpen_ = false;
    for (Tween* t : incoming_) {
        if (t->object_) running_.push_back(t);
        else release(*t);  // forgotten before it began
    }
    incoming_.clear();

    // Completions may start tweens (they land in incoming_) or forget objects (they
    // only clear object_), so running_ never changes under this loop.
    const std::size_t n = running_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Tween& t = *running_[i];
        if (!t.object_) continue;
        if (t.object_->pendingDestroy()) {
            t.object_ = nullptr;
            continue;
        }
        if (t.fresh_) {
            t.fresh_ = false;
            continue;
        }
        t.elapsed_ += dt;
        if (t.elapsed_ < t.delay_) continue;
        if (!t.started_) begin(t);
        float p = (t.elapsed_ - t.delay_) / std::max(t.duration_, 1e-6f);
        if (p >= kEndsAt) p = 1;
        apply(t, p);
        if (p >= 1) {
            t.object_ = nullptr;
            auto done = std::move(t.done_);
            t.done_ = nullptr;
            if (done) done();
        }
    }

    std::size_t kept = 0;
    for (Tween* t : running_) {
        if (t->object_) running_[kept++] = t;
        else release(*t);
    }
    running_.resize(kept);
    updating_ = false;
}

void TweenEngine::forget(const Object& o) {
    // Only marked here: the slots are recycled by update, so builders held until
    // then stay writable.
    for (Tween* t : running_)
        if (t->object_ == &o) t->object_ = nullptr;
    for (Tween* t : incoming_)
        if (t->object_ == &o) t->object_ = nullptr;
}

std::size_t TweenEngine::activeCount() const {
    std::size_t n = 0;
    for (const Tween* t : incoming_)
        if (t->object_) ++n;
    for (const Tween* t : running_)
        if (t->object_) ++n;
    return n;
}

}  // namespace sprinkle
