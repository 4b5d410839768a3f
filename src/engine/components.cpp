/*
 * Does the work behind the built-in components: drawn sizes and hit boxes, sounds, particles and
 * clips. Sound and particle calls on a null object do nothing; otherwise they trace the call and
 * change the component's state. ParticleSystem::play only arms the emitter, and simulate then
 * makes, moves and removes the particles. Both animators reset their clock in play and move it in
 * advance, and both show the result through showFrame, which writes the pose onto the object and
 * the picture onto its Sprite.
 */
#include "engine/components.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "data/assets.h"
#include "data/log.h"
#include "engine/world.h"

namespace sprinkle {

Vec2 Sprite::drawnSize() const {
    // Both sides must be positive: a tiled sprite of size {4, 0} falls back to the picture's own
    // size on both axes.
    if (mode != Mode::Simple && size.x > 0 && size.y > 0) return size;
    return natural;
}

void Sprite::setPicture(const std::string& name) {
    picture = name;
    // Must follow every change of picture, since drawnSize() would otherwise give the old
    // picture's size.
    natural = Assets::get().pictureSize(collection, picture);
}

void BoxCollider::worldBox(float& x0, float& y0, float& x1, float& y1) const {
    const Object& o = object();
    Vec3 c = o.localToWorld({center.x, center.y, 0});
    Vec3 s = o.lossyScale();
    // A mirrored object has a negative scale; without fabs x0 would exceed x1 and contains() could
    // not succeed. Size 2 at scale -3 gives a half width of 3.
    float hw = std::fabs(size.x * s.x) / 2, hh = std::fabs(size.y * s.y) / 2;
    x0 = c.x - hw;
    x1 = c.x + hw;
    y0 = c.y - hh;
    y1 = c.y + hh;
}

bool BoxCollider::contains(Vec2 p) const {
    float x0, y0, x1, y1;
    worldBox(x0, y0, x1, y1);
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

void SoundSource::play() {
    if (clip.empty()) return;
    Object& o = object();
    if (o.isNull()) return;
    if (Trace::get().active()) Trace::get().event("sound", {{"name", o.name}, {"action", "play"}, {"clip", clip}});
    // Set before the clip is checked, so playing() turns true even when checkSound refuses the
    // clip and the platform gets nothing.
    playing_ = true;
    if (Assets::get().checkSound(clip)) o.world().platform().playSound(this, clip, loop, volume, music);
}

void SoundSource::stop() {
    Object& o = object();
    if (o.isNull()) return;
    if (Trace::get().active()) Trace::get().event("sound", {{"name", o.name}, {"action", "stop"}, {"clip", clip}});
    playing_ = false;
    o.world().platform().stopSound(this);
}

// Restarts the emission clock but keeps the particles still alive. Nothing appears until the next
// simulate().
void ParticleSystem::play() {
    Object& o = object();
    if (o.isNull()) return;
    if (Trace::get().active()) Trace::get().event("particles", {{"name", o.name}, {"action", "play"}});
    emitting_ = true;
    emitTime_ = 0;
    emitDebt_ = 0;
    burstPending_ = true;
}

void ParticleSystem::stop() {
    Object& o = object();
    if (o.isNull()) return;
    if (Trace::get().active()) Trace::get().event("particles", {{"name", o.name}, {"action", "stop"}});
    // Live particles finish their course, and isPlaying() stays true until the last is gone.
    emitting_ = false;
}

void ParticleSystem::simulate(float dt, Random& rng) {
    const ParticlePreset& p = settings;
    Object& o = object();
    auto emit = [&](int n) {
        Vec3 origin = o.position();
        for (int i = 0; i < n; ++i) {
            // At 400 live particles the rest of the request is dropped, not put off to a later
            // step.
            if (live.size() >= 400) return;
            Particle q;
            // Spread is centred on the angle: angle 90 with spread 40 gives 70 degrees for a
            // random value of 0 and 90 for 0.5, then radians.
            float a = (p.angle + (rng.value() - 0.5f) * p.spread) / kRadToDeg;
            float sp = rng.range(p.speedMin, p.speedMax);
            q.pos = origin + Vec3{(rng.value() - 0.5f) * p.area.x, (rng.value() - 0.5f) * p.area.y, 0};
            q.vel = {std::cos(a) * sp, std::sin(a) * sp};
            q.life = rng.range(p.lifeMin, p.lifeMax);
            // buildDrawList counts on this 1.3 as the upper limit when it works out the largest
            // particle, so change both together.
            q.size = p.sizeStart * rng.range(0.7f, 1.3f);
            q.size1 = p.sizeEnd;
            q.spin = rng.range(-p.spinMax, p.spinMax);
            q.angle = p.align ? std::atan2(q.vel.y, q.vel.x) * kRadToDeg : rng.range(0, 360);
            // The modulo keeps a random value of exactly 1 inside the list. The list must hold at
            // least one colour.
            q.color = p.colors[std::size_t(rng.value() * p.colors.size()) % p.colors.size()];
            live.push_back(q);
        }
    };
    if (emitting_) {
        if (burstPending_) {
            emit(p.burst);
            burstPending_ = false;
        }
        if (p.rate > 0) {
            // Carries fractions of a particle between steps: at rate 20 and dt 0.016 the debt
            // grows by 0.32, so the fourth step reaches 1.28, emits one and keeps 0.28.
            emitDebt_ += p.rate * dt;
            int n = int(emitDebt_);
            emitDebt_ -= float(n);
            emit(n);
        }
        emitTime_ += dt;
        if (emitTime_ >= p.duration) {
            if (p.loop) {
                emitTime_ = 0;
                // Only a system without a steady rate repeats its burst on each loop; with a rate,
                // the burst comes once per play().
                if (p.rate <= 0) burstPending_ = true;
            } else {
                emitting_ = false;
            }
        }
    }
    for (auto& q : live) {
        q.age += dt;
        if (p.swirl != 0) {
            // The velocity turned a quarter left, scaled to length 1 below, so swirl pushes
            // equally at any speed. A particle at rest has no direction and is skipped.
            Vec2 t{-q.vel.y, q.vel.x};
            float len = std::sqrt(t.x * t.x + t.y * t.y);
            if (len > 1e-6f) q.vel = q.vel + t * (p.swirl * dt / len);
        }
        q.vel.y += p.gravity * dt;
        // Held at zero so a long step cannot reverse the motion: drag 5 at dt 0.25 would give
        // -0.25.
        q.vel = q.vel * std::max(0.f, 1 - p.drag * dt);
        q.pos += Vec3{q.vel.x * dt, q.vel.y * dt, 0};
        if (p.align) q.angle = std::atan2(q.vel.y, q.vel.x) * kRadToDeg;
        else q.angle += q.spin * dt;
    }
    std::erase_if(live, [](const Particle& q) { return q.age >= q.life; });
}

AnimKey AnimClip::poseAt(float clock) const {
    if (keys.empty()) return {};
    float end = keys.back().t;
    float t = clock;
    // Wraps at the last key's time: with that key at 2, clock 5 shows the pose at 1. The check on
    // end avoids fmod by zero.
    if (loop && end > 0) t = std::fmod(std::max(0.f, clock), end);
    if (t <= keys.front().t) return keys.front();
    if (t >= end) return keys.back();
    std::size_t i = 1;
    while (i < keys.size() && keys[i].t < t) ++i;
    // The returns above leave t strictly between the first and last key, so both neighbours exist.
    // With keys at 1 and 3, t 1.5 gives u 0.25, eased to about 0.16.
    const AnimKey &a = keys[i - 1], &b = keys[i];
    float span = b.t - a.t;
    float u = span > 0 ? (t - a.t) / span : 1;
    u = u * u * (3 - 2 * u);  // smooth in and out at each pose, like a hand
    return {t, a.position + (b.position - a.position) * u, lerp(a.rotation, b.rotation, u)};
}

namespace {
void showFrame(Object& o, const AnimClip& clip, float clock) {
    if (!clip.keys.empty()) {
        AnimKey k = clip.poseAt(clock);
        o.localPosition.x = k.position.x;
        o.localPosition.y = k.position.y;
        o.localRotation.z = k.rotation;
    }
    if (clip.frames.empty()) return;
    auto* s = o.get<Sprite>();
    if (!s) return;
    long n = long(clock * clip.fps);
    // With 4 frames at 8 fps, clock 1.3 gives n 10: a looping clip shows frame 2, any other holds
    // frame 3.
    std::size_t i = clip.loop ? std::size_t(n) % clip.frames.size() : std::size_t(std::min<long>(n, long(clip.frames.size()) - 1));
    if (s->picture != clip.frames[i]) s->setPicture(clip.frames[i]);
}
}  // namespace

void Animator::play(const std::string& name) {
    if (object().isNull()) return;
    if (!states.count(name)) {
        // An unknown name leaves the current state and its clock as they were.
        fault("animator of \"" + object().name + "\" has no state \"" + name + "\"");
        return;
    }
    state = name;
    clock = 0;
    showFrame(object(), states[name], 0);
}

void Animator::advance(float dt) {
    if (!enabled) return;
    auto it = states.find(state);
    if (it == states.end()) return;
    clock += dt;
    showFrame(object(), it->second, clock);
}

void SpriteAnimator::play(const std::string& name) {
    if (object().isNull()) return;
    if (!clips.count(name)) {
        fault("sprite animator of \"" + object().name + "\" has no clip \"" + name + "\"");
        return;
    }
    current = name;
    playing = true;
    clock = 0;
    showFrame(object(), clips[name], 0);
}

void SpriteAnimator::advance(float dt) {
    if (!playing || !enabled) return;
    auto it = clips.find(current);
    if (it == clips.end()) return;
    clock += dt;
    showFrame(object(), it->second, clock);
    // Four frames at 8 fps end at 0.5 seconds. The last picture stays on the sprite, as advance()
    // then returns at once.
    if (!it->second.loop && clock * it->second.fps >= float(it->second.frames.size())) playing = false;
}

}  // namespace sprinkle
