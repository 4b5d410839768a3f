#include "core/idle_help.h"

#include <algorithm>
#include <cmath>

#include "core/drag.h"
#include "engine/ease.h"

namespace sprinkle {

bool IdleHelp::enabled = true;

namespace {
// Where the fingertip comes from and goes back to, beside the spot it touches.
const Vec3 kAside{0.55f, -0.65f, 0};
constexpr float kPressed = 0.86f;  // of that, while it presses
constexpr float kGhost = 0.5f;     // the carried picture's alpha

Object* ghostOf(Object& hand) {
    for (Object* k : hand.children())
        if (k->get<Sprite>()) return k;
    return nullptr;
}
}  // namespace

void IdleHelp::start() {
    moves_ = std::make_unique<NextMoves>(world());
    presses_ = world().presses();
    reset();
}

void IdleHelp::reset() {
    idle_ = 0;
    cycle_ = -1;
    subject_ = 0;
    Object& hand = object();
    if (auto* s = hand.get<Sprite>()) s->color.a = 0;
    if (Object* g = ghostOf(hand)) g->get<Sprite>()->color.a = 0;
    hand.localScale = {kSize, kSize, 1};
}

bool IdleHelp::showing() const {
    auto* s = object().get<Sprite>();
    return cycle_ >= 0 && s && s->color.a > 0.01f;
}

Object* IdleHelp::subject() const { return NextMoves::find(world(), subject_); }

// What the autoplay player would take, and not while it slides back home.
bool IdleHelp::liveDraggable(Object& o) {
    auto* d = o.get<DragComponent>();
    return d && d->takesDrag() && moves_->carriable(o);
}

bool IdleHelp::liveButton(Object& o) { return moves_->pressable(o); }

bool IdleHelp::pick() {
    // Something to drag first, as the autoplay player chooses.
    for (const NextMove& m : moves_->carries())
        if (m.object->get<DragComponent>()->takesDrag()) {
            subject_ = m.id;
            drag_ = true;
            hold_ = m.hold;
            to_ = m.target;
            return true;
        }
    auto buttons = moves_->presses();  // every button's rest is kept up to date
    if (buttons.empty()) return false;
    subject_ = buttons.front().id;
    drag_ = false;
    hold_ = 0;
    return true;
}

void IdleHelp::update() {
    World& w = world();
    bool touched = w.presses() != presses_ || w.pointerHeld();
    presses_ = w.presses();
    // The advert break covers the scene: nothing to show then.
    if (!enabled || touched || w.tryFind("adBreak")) {
        reset();
        return;
    }
    if (cycle_ < 0) {
        if (!pick()) {
            reset();
            return;
        }
        idle_ += w.deltaTime();
        if (idle_ < kIdle) return;
        cycle_ = idle_;
    } else {
        idle_ += w.deltaTime();
        Object* s = subject();
        if (!s || !(drag_ ? liveDraggable(*s) : liveButton(*s))) {
            reset();
            return;
        }
        if (idle_ - cycle_ >= (drag_ ? kDragCycle + holdShown() - kHoldShort : kTapCycle)) {
            // Again, with whatever waits now.
            if (!pick()) {
                reset();
                return;
            }
            cycle_ = idle_;
        }
    }
    pose(idle_ - cycle_);
}

void IdleHelp::pose(double t) {
    Object* s = subject();
    Object& hand = object();
    auto* sprite = hand.get<Sprite>();
    if (!s || !sprite) return;
    Vec3 at = s->position();
    at.z = 0;
    float alpha = 0, scale = 1;
    bool carrying = false;  // still held at the drop point (t is not yet shifted past the hold)
    Vec3 p = at;
    auto phase = [&](double a, double b) { return float((t - a) / (b - a)); };
    if (t < 0.3) {  // comes in beside it
        float k = phase(0, 0.3);
        alpha = k;
        p = at + kAside * (1 - ease::outCubic(k));
    } else if (t < 0.5) {  // presses
        alpha = 1;
        scale = lerp(1.f, kPressed, ease::outQuad(phase(0.3, 0.5)));
    } else if (!drag_) {
        alpha = 1;
        if (t < 0.7) scale = lerp(kPressed, 1.f, ease::outQuad(phase(0.5, 0.7)));
        else if (t < 0.9) scale = 1;
        else if (t < 1.25) {  // and goes
            float k = phase(0.9, 1.25);
            alpha = 1 - k;
            p = at + kAside * ease::inCubic(k) * 0.5f;
        } else {
            alpha = 0;
        }
    } else {
        alpha = 1;
        scale = kPressed;
        // A hold as long as the drop needs (the stir of a mould: seconds), so
        // the child sees it is not a quick drop; then the rest, later by as much.
        const double held = holdShown();
        const bool holding = t >= 1.7 && t < 1.7 + held;
        carrying = holding;
        if (t >= 1.7 + held) t -= held - kHoldShort;
        if (t < 1.7) {  // carries it along the arrow's way
            p = lerp(at, to_, ease::inOutSine(phase(0.5, 1.7)));
        } else if (holding && held > kHoldShort) {  // holds it there, stirring small circles
            float a = float((t - 1.7) * 2 * 3.14159265 / 0.8);
            float r = 0.18f * std::min(1.f, float(t - 1.7) / 0.2f);
            p = to_ + Vec3{r * std::sin(a), r * (std::cos(a) - 1) * 0.6f, 0};
        } else if (holding) {
            p = to_;
        } else if (t < 2.2) {  // lets go
            p = to_;
            scale = lerp(kPressed, 1.f, ease::outQuad(phase(2.0, 2.2)));
        } else if (t < 2.55) {
            float k = phase(2.2, 2.55);
            p = to_ + kAside * ease::inCubic(k) * 0.5f;
            scale = 1;
            alpha = 1 - k;
        } else {
            p = to_;
            alpha = 0;
        }
    }
    sprite->color = Color{1, 1, 1, std::clamp(alpha, 0.f, 1.f)};
    hand.localScale = {scale * kSize, scale * kSize, 1};
    hand.setPosition(p);
    // While it carries, a faint picture of the item goes along under the fingertip.
    if (Object* g = ghostOf(hand)) {
        Sprite& gs = *g->get<Sprite>();
        auto* from = s->get<Sprite>();
        bool carried = drag_ && from && t >= 0.5 && (t < 2.2 || carrying);
        gs.color = Color{1, 1, 1, carried ? kGhost : 0.f};
        if (carried) {
            gs.collection = from->collection;
            gs.picture = from->picture;
            gs.natural = from->natural;
            gs.mode = from->mode;
            gs.size = from->size;
            gs.clipped = from->clipped;
            gs.clip = from->clip;
            gs.flipX = from->flipX;
            gs.flipY = from->flipY;
            Vec3 k = s->lossyScale();
            g->localScale = {k.x / hand.localScale.x, k.y / hand.localScale.y, 1};
            g->localPosition = {0, 0, 0};
        }
    }
}

SPRINKLE_REGISTER(IdleHelp);

}  // namespace sprinkle
