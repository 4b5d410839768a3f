/*
 * Plays for someone without a finger: it turns key and switch presses into the pointer events a
 * touch would make. Once a frame, frame() drops whatever a scene or advert change made stale,
 * refreshes the choices while idle, and sorts the input into events to pass on and presses that
 * choose. A choice made by choose() is then carried out over several frames by drive(), which
 * works out the pointer from the world time since the choice. While an action runs, the choice
 * list stays frozen and further choices are ignored.
 */
#include "app/key_player.h"

#include <algorithm>
#include <cmath>

#include "backends/sim_ads/sim_ad_sdk.h"
#include "core/drag.h"
#include "core/grown_ups_only.h"
#include "core/switch_play.h"

namespace sprinkle {

namespace {
constexpr unsigned long kAdvertClose = ~0UL;  // the choice that closes a full-screen advert
constexpr float kSearchAfter = 0.6f;          // at the drop point, then it looks around a little

bool choosesInSwitchPlay(Key k) { return k != Key::None; }
bool chooses(Key k) { return k == Key::Space || k == Key::Return || k == Key::PadA; }
}  // namespace

KeyPlayer::KeyPlayer(World& world, bool forceSwitch) : world_(world), moves_(world), forceSwitch_(forceSwitch) {
    moves_.gateKeys = true;
}

bool KeyPlayer::switchPlay() { return forceSwitch_ || SwitchPlay::on(world_); }

// The highlight is kept as an id, not an index, so it stays on the same thing when refresh()
// rebuilds and reorders the list.
int KeyPlayer::highlighted() const {
    for (std::size_t i = 0; i < choices_.size(); ++i)
        if (choices_[i].id == highlightId_) return int(i);
    return -1;
}

bool KeyPlayer::shown() { return (used_ || switchPlay()) && (acting() || highlighted() >= 0); }

void KeyPlayer::refresh() {
    choices_.clear();
    if (advert_) {
        Rect c = SimulatedAdSdk::closeButton();
        NextMove m;
        m.id = kAdvertClose;
        // The button's rectangle is in view coordinates but a move holds world points, so its
        // centre is converted here and choose() converts it back.
        m.at = m.target = world_.viewToWorld({c.x + c.w / 2, c.y + c.h / 2});
        choices_.push_back(m);
    } else {
        choices_ = moves_.all();
        NextMoves::sortOnScreen(choices_);
    }
    if (highlighted() < 0) {
        // What it was on is gone: the first in screen order, a fresh wait on it.
        highlightId_ = choices_.empty() ? 0 : choices_.front().id;
        stepClock_ = 0;
    }
}

void KeyPlayer::move(int by) {
    int n = int(choices_.size());
    if (n == 0) return;
    int at = std::max(highlighted(), 0);
    // The second modulo wraps steps below zero: with 4 choices, -1 from index 0 gives -1, then 3,
    // the last one.
    highlightId_ = choices_[std::size_t(((at + by) % n + n) % n)].id;
    stepClock_ = 0;
}

void KeyPlayer::choose(std::vector<InputEvent>& out) {
    int h = highlighted();
    if (acting() || h < 0) return;
    doing_ = choices_[std::size_t(h)];
    actStart_ = world_.time();
    from_ = doing_.at;
    to_ = doing_.target;
    aimed_ = false;
    act_ = doing_.kind == NextMove::Kind::Press ? Act::Tap : Act::Carry;
    // A carry of 7 units takes 2 s at 3.5 units a second; one of 2 units would take 0.57 s and is
    // stretched to 0.9 s.
    carryTime_ = std::max(kShortestCarry, double((to_ - from_).length() / kSpeed));
    if (doing_.id == kAdvertClose) {
        // The advert's own button, in the view: it takes the press before the game would.
        Vec2 at = world_.worldToView(from_);
        out.push_back({InputEvent::Kind::Down, at});
        out.push_back({InputEvent::Kind::Up, at});
        // Press and release go out together, so no action is left for drive() to continue.
        act_ = Act::None;
    }
}

void KeyPlayer::drive(std::vector<InputEvent>& out) {
    double t = world_.time() - actStart_;
    if (act_ == Act::Tap) {
        // Exactly zero in the frame of the choice, because choose() and drive() read the same
        // world time there.
        if (t == 0) out.push_back({InputEvent::Kind::Down, world_.worldToView(from_)});
        if (t >= kTap - 1e-9) {
            out.push_back({InputEvent::Kind::Up, world_.worldToView(from_)});
            act_ = Act::None;
        }
        return;
    }
    // The press goes out alone: the game has to process it before pointerHeld() below can tell
    // whether the item was picked up.
    if (t == 0) {
        out.push_back({InputEvent::Kind::Down, world_.worldToView(from_)});
        return;
    }
    Object* o = NextMoves::find(world_, doing_.id);
    bool taken = !o || !o->get<DragComponent>();  // accepted: its drag is over
    if (!taken && !world_.pointerHeld()) {
        act_ = Act::None;  // the game let go (an advert took the screen)
        return;
    }
    if (!aimed_) {
        // Once held, the shared arrow points where this item goes now.
        if (Object* arrow = world_.tryFind("Arrow")) {
            Vec3 a = arrow->position();
            to_ = {a.x, a.y - 0.5f, 0};
            // The new drop point changes the distance, so the duration is worked out again; the
            // time already spent still counts.
            carryTime_ = std::max(kShortestCarry, double((to_ - from_).length() / kSpeed));
        }
        aimed_ = true;
    }
    // An item nobody accepts is let go at its starting point, not at the drop point. With a 2 s
    // carry and a 1 s hold, that happens after 8 s.
    if (taken || t > carryTime_ + doing_.hold + kHoldSpare) {
        out.push_back({InputEvent::Kind::Up, world_.worldToView(taken ? to_ : from_)});
        act_ = Act::None;
        return;
    }
    float k = float(std::min(1.0, t / carryTime_));
    // Eases the carry in and out: a quarter of the time covers about 16% of the way, half the time
    // covers half.
    k = k * k * (3 - 2 * k);
    Vec3 p = lerp(from_, to_, k);
    // With a 2 s carry and a 1 s hold, the circling starts at 3.6 s; its radius grows by 0.5 a
    // second and stops at 1.2 after another 2.4 s.
    double search = t - carryTime_ - doing_.hold - kSearchAfter;
    if (search > 0) {
        // Not taken at the arrow's point: a small circle around it, widening.
        float a = float(t * 6), r = float(std::min(1.2, search * 0.5));
        p = p + Vec3{std::cos(a) * r, std::sin(a) * r, 0};
    }
    out.push_back({InputEvent::Kind::Move, world_.worldToView(p)});
}

void KeyPlayer::frame(std::vector<InputEvent>& events) {
    if (world_.sceneIndex != lastScene_) {
        lastScene_ = world_.sceneIndex;
        moves_.forget();
        act_ = Act::None;
        highlightId_ = 0;
        passing_ = false;
    }
    auto* ad = SimulatedAdSdk::of(AdSdk::current());
    bool advert = ad && ad->fullScreenShowing();
    if (advert != advert_) {
        advert_ = advert;
        act_ = Act::None;  // the advert let go of what was held
        highlightId_ = 0;
    }
    // Runs after the resets above, so a new scene or advert gets its own choices in the same
    // frame.
    if (!acting()) refresh();
    bool oneSwitch = switchPlay();
    std::vector<InputEvent> kept;
    std::vector<InputEvent> made;
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::BackDown:
            case InputEvent::Kind::BackUp: kept.push_back(e); break;
            case InputEvent::Kind::KeyUp: break;
            case InputEvent::Kind::KeyDown:
                if (!used_) {
                    used_ = true;  // the first key only shows where the highlight is
                    // In switch play the ring is already visible, so even the first key chooses.
                    if (!oneSwitch) break;
                }
                if (oneSwitch ? choosesInSwitchPlay(e.key) : chooses(e.key)) choose(made);
                else if (e.key == Key::Left || e.key == Key::Up) move(-1);
                else if (e.key == Key::Right || e.key == Key::Down) move(+1);
                break;
            case InputEvent::Kind::Down:
            case InputEvent::Kind::Move:
            case InputEvent::Kind::Up:
                if (oneSwitch) {
                    if (e.kind == InputEvent::Kind::Down && !passing_) {
                        // A grown-up's press on the gear, the gate or the corner is theirs.
                        Object* hit = world_.hitTest(world_.viewToWorld(e.view));
                        auto* b = hit ? hit->get<Button>() : nullptr;
                        // Decided on the press and kept until the release, so the game receives
                        // the whole gesture or none of it.
                        passing_ = !acting() && !advert_ && b && grownUpsOnly(b->method);
                        if (!passing_) choose(made);
                    }
                    if (passing_) kept.push_back(e);
                    if (e.kind == InputEvent::Kind::Up) passing_ = false;
                } else if (!acting()) {
                    if (e.kind == InputEvent::Kind::Down) used_ = false;  // a finger again: the ring goes
                    kept.push_back(e);
                }
                break;
        }
    }
    events = std::move(kept);
    // Comes after the event loop, so a choice made this frame sends its press this frame. Only
    // closing an advert fills `made`, and that leaves no action to drive.
    if (acting()) drive(events);
    for (auto& e : made) events.push_back(e);
    // The clock stands still during an action, and a lone choice never steps.
    if (!acting() && oneSwitch && choices_.size() > 1) {
        stepClock_ += world_.deltaTime();
        if (stepClock_ >= SwitchPlay::stepSeconds(world_) - 1e-9) move(+1);
    }
}

Vec3 KeyPlayer::ringAt(const NextMove& m) const {
    if (Object* o = NextMoves::find(world_, m.id)) return o->position();
    return m.at;
}

float KeyPlayer::ringSize(const NextMove& m) const {
    Object* o = NextMoves::find(world_, m.id);
    auto* c = o ? o->get<BoxCollider>() : nullptr;
    if (!c) return 1.6f;
    float x0, y0, x1, y1;
    c->worldBox(x0, y0, x1, y1);
    // The longer side plus a fifth, within limits: a 2 by 1 box gets 2.4, a side of 1 gets 1.5 and
    // a side of 5 gets 4.5.
    return std::clamp(std::max(x1 - x0, y1 - y0) * 1.2f, 1.5f, 4.5f);
}

void KeyPlayer::appendHighlight(DrawList& out) {
    if (!shown()) return;
    // During an action the ring follows the saved move, since the list may no longer match the
    // scene.
    const NextMove* m = acting() ? &doing_ : (highlighted() >= 0 ? &choices_[std::size_t(highlighted())] : nullptr);
    if (!m) return;
    double now = world_.time();
    auto ring = [&](Vec3 at, float size, float alpha) {
        DrawItem& d = out.items.emplace_back();
        d.kind = DrawItem::Kind::Picture;
        d.collection = "ui";
        d.name = "highlight_ring";
        d.centre = world_.worldToView(at);
        d.size = {size, size};
        d.angle = float(std::fmod(now * 25, 360));  // its dashes turn slowly
        d.tint = Color{1, 1, 1, alpha};
    };
    // It breathes while choosing, and faster while it holds.
    bool holding = acting() && m->kind == NextMove::Kind::Hold;
    float pulse = 1 + 0.06f * float(std::sin(now * (holding ? 9 : 4)));
    float size = ringSize(*m) * pulse;
    // While carrying, this marks to_, which drive() may have moved to the arrow's point.
    if (m->kind != NextMove::Kind::Press) ring(acting() ? to_ : m->target, 1.6f, 0.55f);
    ring(ringAt(*m), size, 1);
}

}  // namespace sprinkle
