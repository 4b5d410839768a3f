/*
 * Builds the game from drag components, trigger zones and a belt that is restarted from the frame
 * tick. They share two values in GameManager: pressing a cake stores its number in DragNum, and
 * the matching zone joins that number to its flavour's prefix to find the cake to animate. The
 * zone then raises LeftCount, which the tick compares with sixteen to end the scene. The flavour
 * table links cake names, tags, targets and zones, so its strings must agree with the scene's
 * objects.
 */
#include "levels/level2/mini1.h"

#include "base/vec_text.h"
#include "core/game_manager.h"
#include "data/log.h"

namespace sprinkle {

namespace {
const Flavour kFlavours[] = {
    {"ch", "chocolate", "choco", "ChocolateCollider", " Chocolate  And  Cake  Collision  "},
    {"b", "blue", "blue", "BlueCollider", " Blue   And  Cake  Collision  "},
    {"r", "red", "straw", "RedCollider", " Red   And  Cake  Collision  "},
    {"y", "yellow", "mango", "YellowCollider", " yellow   And  Cake  Collision  "},
};
// Sixteen steps of 1/16 fill an empty bar to exactly 1, since the fraction has no rounding error
// in binary.
constexpr float kBarStep = 0.0625f;  // one cake of sixteen
}  // namespace

const char* const mini1::kCakeNames[kCakes] = {"ch1", "ch2", "ch3", "ch4", "b1", "b2", "b3", "b4",
                                               "r1",  "r2",  "r3",  "r4",  "y1", "y2", "y3", "y4"};

// Compares whole names, so "b3" gives the blue row and 3, while "b5" gives nullptr and leaves
// *number as it was.
const Flavour* flavourOfCake(const std::string& name, int* number) {
    for (const Flavour& f : kFlavours)
        for (int n = 1; n <= 4; ++n)
            if (name == f.prefix + std::to_string(n)) {
                if (number) *number = n;
                return &f;
            }
    return nullptr;
}

const Flavour* flavourOfZone(const std::string& zone) {
    for (const Flavour& f : kFlavours)
        if (zone == f.zone) return &f;
    return nullptr;
}

// LeftCount lives in the shared GameManager, so a count left there would bring the win too early.
void mini1::start() {
    pk = true;
    GameManager::Instance().LeftCount = 0;
    invoke(&mini1::addDrag1, 0.25f);
}

void mini1::addDrag1() {
    for (const char* name : kCakeNames) find(name).add<mini1_Drag1>();
}

void mini1::tick() {
    // Asked every frame: while the climb runs the same request is dropped, so
    // the belt moves on smoothly and starts again right after GridReset.
    static const std::string reset = nameOf(&mini1::GridReset);
    // A climb of 38 units in 15 seconds, about 2.5 units a second. GridReset then puts the grid
    // back at 0, ready for the next request.
    keyed().moveTo(find("Grid"), {{"x", 0.f},
                                  {"y", 38.f},
                                  {"time", 15.f},
                                  {"delay", 0.3f},
                                  {"easeType", "Linear"},
                                  {"oncomplete", reset},
                                  {"oncompletetarget", object()}});
    GameManager& gm = GameManager::Instance();
    // Clearing pk makes this a one-time branch, so later frames don't schedule Step20 again.
    if (pk && gm.LeftCount == kCakes) {
        pk = false;
        gm.LeftCount = 0;
        invoke(&mini1::Step20, 1);
    }
}

void mini1::GridReset() { find("Grid").localPosition = {0, 0, 0}; }

bool mini1_Drag1::draggable(const std::string& name) const { return flavourOfCake(name) != nullptr; }

// The object must bear one of the sixteen cake names, because the lookup result is used without a
// null test.
Vec2 mini1_Drag1::arrowTarget() {
    Vec3 t = find(flavourOfCake(object().name)->target).position();
    return {t.x, t.y + 1};
}

void mini1_Drag1::onPress(const Pointer& p) {
    // The cake in hand, for the zone that takes it (the arrow's aim must change nothing).
    int number = 0;
    if (draggable(object().name) && flavourOfCake(object().name, &number)) GameManager::Instance().DragNum = number;
    DragComponent::onPress(p);
    logLine(" Down Pos " + vecText(pos));
}

void mini1_Drag1::onRelease(const Pointer& p) {
    // A zone may have taken the cake and removed this component while the finger was still down;
    // the normal release must not run then.
    if (removed()) return;
    DragComponent::onRelease(p);
    logLine(" Up Pos " + vecText(pos));
}

void ChocolateCollider::onTriggerEnter(Object& cake) {
    const Flavour* f = flavourOfZone(object().name);
    // The tag decides the match. Setting it to "Untagged" below also makes a second contact with
    // the same cake end here.
    if (!f || cake.tag != f->tag) return;
    logLine(f->line);

    // Taken: it can be neither dragged again nor counted twice, and it leaves the belt.
    if (auto* c = cake.get<BoxCollider>()) c->enabled = false;
    cake.tag = "Untagged";
    cake.remove<mini1_Drag1>();
    cake.detach();

    GameManager& gm = GameManager::Instance();
    // With DragNum 3 the chocolate zone finds "ch3". The tweens below act on this object, while
    // the collider, tag and sprite changes act on the cake that touched the zone.
    Object& taken = find(f->prefix + std::to_string(gm.DragNum));
    KeyedTweenEngine& keyed = world().keyed();
    keyed.pause(taken);
    Object& target = find(f->target);
    Vec3 t = target.localPosition;
    cake.localPosition = {t.x, t.y + 1, 0};
    if (auto* s = cake.get<Sprite>()) s->order = 11;
    // The cake was just placed 1 above the target, so it drops 1.45 units in 0.7 seconds after a
    // short wait.
    keyed.moveTo(taken, {{"x", t.x}, {"y", t.y - 0.45f}, {"time", 0.7f}, {"delay", 0.3f}, {"easeType", "Linear"}});
    keyed.scaleTo(taken, {{"x", 0.7f},
                          {"y", 0.7f},
                          {"time", 0.7f},
                          {"easetype", "Linear"},
                          {"loopType", "none"},
                          {"oncomplete", ""},
                          {"oncompletetarget", object()}});
    keyed.rotateTo(taken, {{"z", -1100.f}, {"time", 1.f}, {"delay", 0.1f}, {"easetype", "Linear"}, {"loopType", "none"}});
    ++gm.LeftCount;

    Sprite& bar = find("bar").sprite();
    if (bar.clip.h <= 1) bar.clip = {0, 0, 1, bar.clip.h + kBarStep};

    // Every flavour gets the same cheer, at its own target.
    Object& burst = find("Hit1");
    // The burst keeps its own z, so moving it to the target doesn't change its depth.
    burst.setPosition({target.position().x, target.position().y - 0.45f, burst.position().z});
    burst.particles().play();
    find("tasksound2").sound().play();
    find("Arrow").sprite().hide();
}

SPRINKLE_REGISTER(mini1, mini1_Drag1, ChocolateCollider, BlueCollider, RedCollider, YellowCollider);

}  // namespace sprinkle
