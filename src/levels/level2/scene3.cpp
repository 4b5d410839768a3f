/*
 * Runs one chain of steps for four containers, with a table supplying what differs. For container
 * k the path is lidTrue, a tap to lidButton, lidMove, addDrag, a drop over the bowl, sugarRotate
 * and pourEnd, which schedules the row's next step. That link gives the order sugar, floor, egg,
 * powder, milk, beater, with the egg following steps of its own. Input is opened one object at a
 * time, and the drag component returns control to the scene by passing a step to accept.
 */
#include "levels/level2/scene3.h"

#include <string>

#include "data/log.h"

namespace sprinkle {

namespace {
const char* kLids[] = {"lid1", "lid2", "lid3", "lid4"};
}

// k must be 1 to 4, as the index is not checked. The table is static, so the returned reference
// stays valid after the call.
const scene3::Container& scene3::container(int k) {
    static const Container table[kContainers] = {
        {"sugar", "lid1", 0, "Arrow1", "funtasticsound", "Hit1", RotateMode::WorldAxisAdd, "SugarP", "sugarLayer",
         0.75f, "bestsound", "Hit2", {-3.89f, -0.83f, 0}, 2, &scene3::LidTrue2},
        {"floor", "lid2", 1, "Arrow2", "didsound", "Hit3", RotateMode::LocalAxisAdd, "FloorP", "floorLayer", 0.75f,
         "coolsound", "Hit4", {-2.05f, -0.83f, 0}, 2, &scene3::EggDrag},
        {"powder", "lid3", 1, "Arrow4", "tasksound1", "Hit1", RotateMode::LocalAxisAdd, "BakingP", "powderLayer",
         0.75f, "awesomesound", "Hit2", {-3.667f, -2.418f, 0}, 2.5f, &scene3::LidTrue4},
        // The milk pours longer and quietly.
        {"milk", "lid4", 1, "Arrow5", nullptr, nullptr, RotateMode::LocalAxisAdd, "MilkP", "milkLayer", 2, nullptr,
         nullptr, {-0.76f, -2.229f, 0}, 2.5f, &scene3::MixerIn},
    };
    return table[k - 1];
}

void scene3::start() {
    // Lids stay locked until lidTrue opens the one whose turn it is, which keeps the pouring order
    // fixed.
    for (const char* lid : kLids) find(lid).button().enabled = false;
    find("beater").button().enabled = false;
    invoke(&scene3::LidTrue1, 0.2f);
}

// Either name may be nullptr, as in the milk row, and that effect is then skipped.
void scene3::playIf(const char* sound, const char* burst) {
    if (sound) find(sound).sound().play();
    if (burst) find(burst).particles().play();
}

void scene3::lidTrue(int k) {
    const Container& c = container(k);
    find(c.arrow).sprite().show();
    Object& lid = find(c.lid);
    lid.button().enabled = true;
    lid.collider().enabled = true;
}

// Turning off both button and collider undoes lidTrue, so a second tap can't start the lid's move
// again.
void scene3::lidButton(int k) {
    const Container& c = container(k);
    find(c.arrow).sprite().hide();
    Object& lid = find(c.lid);
    lid.button().enabled = false;
    lid.collider().enabled = false;
    // invoke is given a step without arguments, so k is turned into the matching numbered wrapper:
    // k = 2 picks LidMove2.
    static constexpr Step moves[] = {&scene3::LidMove1, &scene3::LidMove2, &scene3::LidMove3, &scene3::LidMove4};
    invoke(moves[k - 1], 0.25f);
}

void scene3::lidMove(int k) {
    const Container& c = container(k);
    Object& lid = find(c.lid);
    // The lid hops aside for 0.5 seconds and slides away for 0.75, and the drag follows 0.5 later:
    // 1.75 seconds in all. The callbacks hold the lid by reference, so it must outlive the first
    // tween.
    tweens().jumpTo(lid, {-3, 0.6f, c.lidZ}, 1, 1, 0.5f).ease(ease::linear).onComplete([this, &lid, c, k] {
        tweens().moveTo(lid, {-7, 0.6f, c.lidZ}, 0.75f).ease(ease::inOutElastic).onComplete([this, k] {
            static constexpr Step drags[] = {&scene3::addDrag1, &scene3::addDrag2, &scene3::addDrag3, &scene3::addDrag4};
            invoke(drags[k - 1], 0.5f);
        });
    });
}

void scene3::addDrag(int k) {
    const Container& c = container(k);
    find(c.arrow).sprite().show();
    // Adding the drag component this late keeps the container fixed until its lid is out of the
    // way.
    find(c.name).add<s3_Drag1>();
}

void scene3::sugarRotate(int k) {
    const Container& c = container(k);
    playIf(c.startSound, c.startBurst);
    Object& box = find(c.name);
    // The pour starts once the box has tilted. The layer waits 1 second and then grows for
    // layerTime, so sugar pours for 1.75 seconds and milk for 3 before pourEnd stops the stream.
    tweens().rotateTo(box, {0, 0, -65}, 0.75f, c.turn).ease(ease::linear).onComplete([this, c, k] {
        find(c.pour).particles().play();
        tweens().scaleTo(find(c.layer), {1, 1, 1}, c.layerTime).ease(ease::linear).delay(1).onComplete([this, k] {
            pourEnd(k);
        });
    });
}

void scene3::pourEnd(int k) {
    const Container& c = container(k);
    find(c.pour).particles().stop();
    playIf(c.endSound, c.endBurst);
    Object& box = find(c.name);
    // The tilt was added to the box's rotation, but this turn goes to an absolute 0, so the box
    // stands upright before it jumps to its shelf.
    tweens().rotateTo(box, {0, 0, 0}, 0.75f, RotateMode::Fast).ease(ease::linear).delay(0.1f).onComplete([this, &box, c] {
        tweens().jumpTo(box, c.shelf, c.jumpPower, 1, 1).ease(ease::linear).onComplete([this, c] {
            invoke(c.next, 0.75f);
        });
    });
}

// The egg has no row in the container table, so its arrow and drag are set up here, as the floor
// row's next step.
void scene3::EggDrag() {
    find("Arrow3").sprite().show();
    find("egg").add<s3_Drag1>();
}

void scene3::EggMove1() {
    tweens().moveTo(find("egg"), {-0.02f, 1.4876f, 1}, 0.65f).ease(ease::linear).onComplete([this] {
        // Cracked: its halves take over, and the shell left hidden takes no press.
        Object& egg = find("egg");
        egg.sprite().hide();
        egg.collider().enabled = false;
        find("egg2").sprite().show();
        find("egg3").sprite().show();
        find("tasksound").sound().play();
        find("Hit5").particles().play();
        // One half jumps into the bowl and vanishes, the egg layer grows, and the other half
        // leaves on the left. Nesting the callbacks keeps this order, and LidTrue3 resumes the
        // container chain at the end.
        tweens().jumpTo(find("egg3"), {0.103f, 0, 1}, 1, 1, 0.65f).ease(ease::linear).onComplete([this] {
            find("egg3").sprite().hide();
            tweens().scaleTo(find("eggLayer"), {1, 1, 1}, 0.4f).ease(ease::linear).onComplete([this] {
                tweens().moveTo(find("egg2"), {-20, 1.1113f, 1}, 0.6f).ease(ease::linear).onComplete([this] {
                    find("egg3").sprite().hide();
                    invoke(&scene3::LidTrue3, 0.5f);
                });
            });
        });
    });
}

void scene3::MixerIn() {
    tweens().moveTo(find("beater"), {2.41f, 0.88f, 1}, 1).ease(ease::linear).onComplete([this] {
        // The beater takes a tap only after it has arrived; start had locked it.
        find("beater").button().enabled = true;
        find("Arrow8").sprite().show();
    });
}

void scene3::BeaterButton() {
    Object& beater = find("beater");
    // Locked at once, so that a second tap can't schedule Step20 twice.
    beater.button().enabled = false;
    beater.spriteAnimator().play("An3");
    for (int i = 1; i <= kLayers; ++i) find("Layer" + std::to_string(i)).sprite().show();
    find("Arrow8").sprite().hide();
    for (int i = 1; i <= kLayers; ++i) find("Layer" + std::to_string(i)).spriteAnimator().play("An4");
    invoke(&scene3::Step20, 0.5f);
}

// These names must match the rows in acceptanceTest: a name listed here without a row there could
// be dragged but not accepted.
bool s3_Drag1::draggable(const std::string& name) const {
    return name == "sugar" || name == "floor" || name == "egg" || name == "powder" || name == "milk";
}

Vec2 s3_Drag1::arrowTarget() {
    Vec3 bowl = find("machine").position();
    return {bowl.x - 1.75f, bowl.y + 1.75f};
}

std::string s3_Drag1::ownArrow() const {
    const std::string& n = object().name;
    // The egg is tested first because the container search can't find it.
    if (n == "egg") return "Arrow3";
    for (int k = 1; k <= scene3::kContainers; ++k)
        if (n == scene3::container(k).name) return scene3::container(k).arrow;
    return {};
}

void s3_Drag1::acceptanceTest() {
    Object& o = object();
    // The object's centre counts, and the edges are outside: x = 2.25 is refused, x = 2.2 passes
    // if y fits.
    if (!strictlyInside(o.position(), kX0, kX1, kY0, kY1)) return;
    const std::string& n = o.name;
    struct Take {
        const char* name;
        const char* line;
        void (scene3::*step)();
        Vec3 at;
    };
    static const Take takes[] = {
        {"sugar", " Sugar debug", &scene3::SugarRotate1, {-1, 1, 0}},
        {"floor", " Floor debug", &scene3::SugarRotate2, {-1, 1, 0}},
        {"egg", " Egg debug", &scene3::EggMove1, {-0.71f, -0.026f, 0}},
        {"powder", " Poeder debug", &scene3::SugarRotate3, {-1, 1, 0}},
        {"milk", " Milk debug", &scene3::SugarRotate4, {-1, 1, 0}},
    };
    for (const Take& t : takes) {
        if (n != t.name) continue;
        logLine(t.line);
        // The object is put at a fixed spot before the step starts, so the pour looks the same
        // wherever it was let in.
        o.localPosition = t.at;
        accept(t.step);
        return;
    }
}

SPRINKLE_REGISTER(scene3, s3_Drag1);

}  // namespace sprinkle
