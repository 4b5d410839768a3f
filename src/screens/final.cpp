/*
 * Plays the closing scene as two chains of steps. start() sets off the cheer and the button
 * entrance, where each flight names the step that launches the next, and ssf turns the buttons on
 * at the end. Feeding begins apart from that, at CakeDrag1: the first cake gets a drag, its
 * accepted drop leads to ScaleDown1, which gives the second cake its own, and ScaleDown2 runs the
 * entrance again.
 */
#include "screens/final.h"

#include "core/parental_gate.h"
#include "core/scene_list.h"
#include "data/log.h"
#include "data/store.h"

namespace sprinkle {

namespace {
constexpr float kRowY = 1.3f;  // where the three buttons land
}  // namespace

void final::start() { next11(); }

void final::flyIn(const char* button, float x, Step done, float spin) {
    Object& b = find(button);
    keyed().moveTo(b, {{"x", x}, {"y", kRowY}, {"time", 1.f}, {"easeType", "Spring"}, {"oncomplete", nameOf(done)},
                       {"oncompletetarget", object()}});
    // Asked for again on the second entrance: equal to the running ones, so they go on undisturbed.
    keyed().scaleTo(b, {{"x", 1.1f}, {"y", 1.1f}, {"time", 0.5f}, {"easeType", "OutElastic"}, {"loopType", "pingPong"}});
    // Three turns on the way in, then upright: a button spinning on shows its picture upside down.
    keyed().rotateTo(b, {{"z", spin}, {"time", 4.f}, {"delay", 0.1f}, {"easeType", "OutElastic"}});
}

void final::next11() {
    particles();
    flyIn("replay", 1.67f, &final::move2, -1080);
}

void final::move2() { flyIn("home", 0.039f, &final::move3, 1080); }

void final::move3() { flyIn("rateUs", -1.53f, &final::ssf, -1080); }

void final::ssf() {
    for (const char* b : {"replay", "home", "rateUs"}) find(b).button().enabled = true;
}

void final::particles() {
    find("yeee").sound().play();
    find("spiral10").particles().play();
}

void final::replay() {
    world().store().deleteAll();
    loadScene(SceneList::kSelection);
}

void final::home() {
    world().store().deleteAll();
    loadScene(SceneList::kMainMenu);
}

// A link out of the game: only for a grown-up who passes the gate.
void final::rateUs() {
    ParentalGate::ask(world(), [this] { world().openUrl("market://details?id=" + rateUsLink); });
}

void final::CakeDrag1() {
    Object& cake = find("cake1");
    if (cake.has<final_Drag1>()) return;  // started twice: one drag is enough
    find("Arrow1").sprite().show();
    cake.add<final_Drag1>();
}

void final::ScaleDown1() {
    find("awesomesound").sound().play();
    find("Hit1").particles().play();
    // The second cake gets its arrow and drag only once the first has shrunk away, so they are fed
    // in order.
    tweens().scaleTo(find("cake1"), {0, 0, 0}, 1).ease(ease::linear).onComplete([this] {
        yum("char3");
        find("Arrow2").sprite().show();
        find("cake2").add<final_Drag1>();
    });
}

void final::ScaleDown2() {
    find("coolsound").sound().play();
    find("Hit2").particles().play();
    tweens().scaleTo(find("cake2"), {0, 0, 0}, 1).ease(ease::linear).onComplete([this] { yum("char2"); });
    // Counted from the start of the shrink, not its end: at 1.5 s the cake has been gone for half
    // a second.
    invoke(&final::next11, 1.5f);
}

// The hop targets the character's own position, so it lands where it began; the new picture,
// char3_yum for char3, stays on.
void final::yum(const char* character) {
    Object& c = find(character);
    c.sprite().setPicture(std::string(character) + "_yum");
    tweens().jumpTo(c, c.position(), 0.35f, 2, 0.8f).ease(ease::linear);
}

Vec2 final_Drag1::arrowTarget() {
    Vec3 c = find(self().name == "cake1" ? "char3" : "char2").position();
    return {c.x, c.y + 0.5f};
}

std::string final_Drag1::ownArrow() const { return self().name == "cake1" ? "Arrow1" : "Arrow2"; }

void final_Drag1::acceptanceTest() {
    Vec3 p = self().position();
    if (self().name == "cake1") {
        // Both x (2.8 to 5) and y (-2.1 to 1.7) must be within bounds, or no step follows. An
        // accepted cake moves to one fixed spot, wherever inside the area it was.
        if (!strictlyInside(p, 2.8f, 5, -2.1f, 1.7f)) return;
        logLine("Cake 1  debug");
        self().localPosition = {3.7f, -0.41f, 0};
        accept(&final::ScaleDown1);
    } else if (self().name == "cake2") {
        if (!strictlyInside(p, -4.8f, -2.45f, -2.3f, 1.66f)) return;
        logLine("Cake 2  debug");
        self().localPosition = {-3.7f, -0.6f, 0};
        accept(&final::ScaleDown2);
    }
}

SPRINKLE_REGISTER(final, final_Drag1);

}  // namespace sprinkle
