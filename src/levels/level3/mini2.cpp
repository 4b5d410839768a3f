/*
 * Drives the cuts as a chain of timed callbacks that pauses for the player once per shape.
 * MovingIn hops the knife rig in and makes it draggable; KnifeCollider then ends the drag on
 * contact, snaps the rig into place and calls MovingBack. That schedules the crumbs and ShapeOut,
 * which leads back to MovingIn until the series ends and MovingOut finishes the scene.
 */
#include "levels/level3/mini2.h"

#include <string>

#include "core/game_manager.h"
#include "core/item_series.h"
#include "data/log.h"

namespace sprinkle {

namespace {
const Vec3 kRest{3.9f, -1.6f, 0};
const Vec3 kSnaps[mini2::kShapes] = {
    {-3.093f, -0.253f, 0}, {-1.8f, -0.28f, 0}, {-0.419f, -0.18f, 0}, {0.736f, -0.362f, 0}, {2.012f, -0.368f, 0},
};
const float kCuttingTimes[mini2::kShapes] = {10, 10, 12.5f, 14, 15};
// Knife order while it lies at rest (and in its case) and while it is held.
constexpr int kKnifeOrder = 10;
constexpr int kKnifeHeld = 100;
// The saw starts once the knife stands upright and stops before it lifts out.
constexpr float kSawFrom = 0.6f;
constexpr float kSawStopsBeforeEnd = 1.6f;
}  // namespace

float mini2::cuttingTime(int shape) { return shape >= 1 && shape <= kShapes ? kCuttingTimes[shape - 1] : 0; }

Vec3 mini2::snapPosition(int shape) { return shape >= 1 && shape <= kShapes ? kSnaps[shape - 1] : Vec3{}; }

void mini2::start() {
    counter = 0;
    GameManager::Instance().Counter = 0;
    find("knife").animator().enabled = false;
    // With every collider off, the knife can only meet the shape that MovingIn switches on.
    for (int i = 1; i <= kShapes; ++i) find("shape" + std::to_string(i)).collider().enabled = false;
    invoke(&mini2::MovingIn, 0.5f);
}

void mini2::MovingIn() {
    if (!nextInSeries(counter, kShapes, &GameManager::Instance().Counter)) {
        invoke(&mini2::MovingOut, 0.15f);
        return;
    }
    find("whoosh").sound().play();
    tweens().jumpTo(find("moving"), kRest, 2, 1, 0.75f).ease(ease::linear).onComplete([this] {
        find("Arrow1").sprite().show();
        // Switched on only after the hop has landed, so the knife cannot start a cut in flight.
        shape().collider().enabled = true;
        find("moving").add<mini2_Drag1>();
    });
}

void mini2::MovingBack() {
    find("tasksound1").sound().play();
    Object& hit = find("Hit5");
    Object& s = shape();
    hit.setPosition(s.position() + Vec3{0, 0.3f, 0});
    hit.particles().play();
    // The wafer's own cut follows the blade down, frame by frame.
    s.spriteAnimator().play("Cut");
    // The three calls are all timed from the contact. For shape 3 the cut lasts 12.5 s: crumbs run
    // from 0.6 s to 10.9 s and the shape leaves at 12.5 s.
    float cut = cuttingTime(counter);
    invoke(&mini2::CrumbsOn, kSawFrom);
    invoke(&mini2::CrumbsOff, cut - kSawStopsBeforeEnd);
    invoke(&mini2::ShapeOut, cut);
}

void mini2::CrumbsOn() { find("crumbs").particles().play(); }
void mini2::CrumbsOff() { find("crumbs").particles().stop(); }

void mini2::ShapeOut() {
    find("whoosh").sound().play();
    tweens().moveTo(shape(), {-8, -0.32f, 0}, 1).ease(ease::linear).onComplete([this] {
        find("pop").sound().play();
        find("tinBurst").particles().play();
        invoke(&mini2::MovingIn, 1.2f);
    });
}

void mini2::MovingOut() {
    // Back under the lid of its case, whatever order the last cut left it at.
    find("knife").sprite().order = kKnifeOrder;
    find("whoosh").sound().play();
    tweens().moveTo(find("moving"), {8, -1.6f, 0}, 1).ease(ease::outElastic).onComplete([this] {
        invoke(&mini2::Step20, 0.25f);
    });
}

void mini2_Drag1::onPress(const Pointer& p) {
    DragComponent::onPress(p);
    if (draggable(object().name)) find("knife").sprite().order = kKnifeHeld;
}

// After a cut the early return also skips the order reset, so the knife stays drawn at its held
// order while it saws.
void mini2_Drag1::onRelease(const Pointer& p) {
    if (removed()) return;  // the knife cut: it stays where it snapped
    DragComponent::onRelease(p);
    if (draggable(object().name)) find("knife").sprite().order = kKnifeOrder;
}

// The drag component reads the shape on turn from GameManager, which MovingIn hands to
// nextInSeries along with its own counter.
Vec2 mini2_Drag1::arrowTarget() {
    Vec3 s = find("shape" + std::to_string(GameManager::Instance().Counter)).position();
    return {s.x, s.y + 0.5f};
}

void KnifeCollider::onTriggerEnter(Object& other) {
    Object& knife = find("knife");
    knife.animator().enabled = true;
    if (object().name != "KnifeCollider") return;
    logLine(" On Trigger Enter ");
    // The number comes from the touched object's name, while MovingBack uses the scene's counter.
    // They agree because only the shape on turn has its collider enabled.
    for (int m = 1; m <= mini2::kShapes; ++m) {
        if (other.name != "shape" + std::to_string(m)) continue;
        find("Arrow").sprite().hide();
        find("Arrow1").sprite().hide();
        Object& moving = find("moving");
        // The drag goes first, so the pointer no longer moves the rig once it is snapped below.
        moving.remove<mini2_Drag1>();
        // Keeps the blade from triggering a second cut on the same shape.
        other.collider().enabled = false;
        knife.animator().enabled = true;
        knife.animator().play("ShapeAnimation" + std::to_string(m));
        moving.localPosition = mini2::snapPosition(m);
        if (auto* script = find("mini2").get<mini2>()) script->MovingBack();
        return;
    }
}

SPRINKLE_REGISTER(mini2, mini2_Drag1, KnifeCollider);

}  // namespace sprinkle
