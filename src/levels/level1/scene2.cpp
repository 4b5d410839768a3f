/*
 * Plays the checkout as a chain of timed steps, tween completions and button presses. For an item,
 * ItemIn brings it along the belt, the scanner leads to Check, the price key and plus update the
 * total, and a drag into the bag ends in JumpMove, which calls ItemIn again. When the items run
 * out, SlipOut clears the bag away and NoteIn and NoteButton alternate over the notes until
 * Machine2Gum closes the scene. The same counter steps through the items and then the notes, and
 * buttons are enabled only for the step that waits for them.
 */
#include "levels/level1/scene2.h"

#include <string>

#include "core/effects.h"
#include "core/game_manager.h"
#include "core/item_series.h"
#include "data/log.h"

namespace sprinkle {

// The price also names the key to press: item 3 costs 7, so Check lights the objects "7" and
// "glow7". A new price therefore needs a key and a glow of that name.
int scene2::priceOf(int item) {
    if (item == 1 || item == 2) return 6;
    if (item == 3 || item == 4) return 7;
    if (item >= 5 && item <= 9) return 8;
    if (item == 10 || item == 14) return 5;
    if (item >= 11 && item <= 13) return 4;
    return 0;
}

void scene2::show(int value) {
    if (sum) sum->text().text = std::to_string(value);
}

void scene2::awake() {
    // The card machine and the wallet only come in to pay.
    if (machine2) machine2->setActive(false);
    if (wallet) wallet->setActive(false);
}

void scene2::start() {
    find("layer").animator().enabled = true;
    find("scanner").button().enabled = false;
    total = 0;
    counter = 0;
    show(0);
    invoke(&scene2::ItemIn, 0.5f);
}

void scene2::ItemIn() {
    if (!nextInSeries(counter, kItems)) {
        find("layer").animator().play("BeltIdle1");
        invoke(&scene2::SlipOut, 0.5f);
        return;
    }
    GameManager::Instance().Counter = counter;
    find("layer").animator().play("BeltNew");
    tweens().moveTo(item(), {-3.04f, -1.909f, 0}, 1).ease(ease::linear).onComplete([this] {
        find("Arrow1").sprite().show();
        find("scanner").button().enabled = true;
        find("layer").animator().play("BeltIdle1");
    });
}

void scene2::ScannerButton() {
    find("Hit3").particles().play();
    find("Arrow1").sprite().hide();
    // Disabled until the next item has arrived, so a second tap cannot start another scan of the
    // same item.
    find("scanner").button().enabled = false;
    find("light1").sprite().show();
    invoke(&scene2::Light2, 0.5f);
}

void scene2::Light2() {
    find("light1").sprite().hide();
    find("light2").sprite().show();
    invoke(&scene2::Check, 0.5f);
}

// The key to press glows with the bobbing arrow over it, so a child who cannot
// read the price still sees which one it is.
void scene2::light(const std::string& key, const std::string& glow, bool on) {
    Object& k = find(key);
    k.button().enabled = on;
    if (on) k.add<ButtonEffect>();
    else ButtonEffect::removeFrom(k);
    find(glow).sprite().setAlpha(on ? 1 : 0);
    Object& arrow = find("keyArrow");
    if (on) aimArrow(arrow, k.position() + Vec3{0, 1.05f, 0});
    else arrow.sprite().hide();
}

void scene2::Check() {
    // The scan is over: its hum (a 2 s loop) ends with it.
    find("machinesound").sound().stop();
    find("light2").sprite().hide();
    int price = priceOf(counter);
    if (price == 0) return;  // no item in play: nothing to price
    light(std::to_string(price), "glow" + std::to_string(price), true);
}

void scene2::Button(int num) {
    show(num);
    // The display shows the single price now and the running sum after plus: prices 6, 6 and 7
    // bring the total to 19.
    total += num;
    // Off comes before on, because both calls use the one keyArrow: the other way round, the arrow
    // just aimed at plus would be hidden.
    light(std::to_string(num), "glow" + std::to_string(num), false);
    light("plus", "glowPlus", true);
}

void scene2::PlusButton() {
    find("Hit5").particles().play();
    show(total);
    light("plus", "glowPlus", false);
    addDrag1();
}

void scene2::addDrag1() {
    find("Arrow2").sprite().show();
    // Dragging is added only after plus is pressed, so an item cannot be bagged before it is added
    // up.
    item().add<s2_Drag1>();
}

void scene2::JumpMove() {
    Object& it = item();
    tweens().jumpTo(it, {0.7796f, 0.5266f, 1}, 2, 1, 0.7f).ease(ease::linear).delay(0.3f).onComplete([this, &it] {
        // Joined to the bag only after landing, as the jump's target is not relative to the bag;
        // from then on the item moves with it, also when SlipOut sends it away.
        it.setParent(&find("bag"));
        find("fixsound").sound().play();
        find("Hit1").particles().play();
        invoke(&scene2::ItemIn, 0.15f);
    });
}

void scene2::SlipOut() {
    // The full bag goes off behind the till: paying needs the room.
    tweens().moveTo(find("bag"), {13, 0.78f, 0}, 0.9f).ease(ease::inBack);
    tweens().moveTo(find("bagStand"), {13, -1.72f, 0}, 0.9f).ease(ease::inBack);
    tweens().moveTo(find("slip"), {1.7519f, -0.1998f, 1}, 0.75f).ease(ease::linear).onComplete([this] {
        if (machine2) machine2->setActive(true);
        if (wallet) wallet->setActive(true);
        find("pop").sound().play();
        for (int i = 1; i <= kNotes; ++i) find("note" + std::to_string(i)).detach();
        invoke(&scene2::NoteIn, 0.3f);
    });
}

void scene2::NoteIn() {
    if (!nextInSeries(counter, kNotes)) {
        invoke(&scene2::Machine2Gum, 0.25f);
        return;
    }
    Object& n = note();
    tweens().jumpTo(n, {-1.909f, -1.875f, 1}, 2, 1, 0.35f).ease(ease::linear).onComplete([this, &n] {
        // Enabled on landing and disabled again as soon as NoteButton runs, so a note in flight
        // cannot be pressed and each is paid once.
        n.button().enabled = true;
        n.collider().enabled = true;
        find("Arrow3").sprite().show();
    });
}

void scene2::NoteButton() {
    Object& n = note();
    n.button().enabled = false;
    n.collider().enabled = false;
    find("Hit4").particles().play();
    find("Arrow3").sprite().hide();
    tweens().jumpTo(n, {0.254f, -0.602f, 1}, 2, 1, 0.5f).ease(ease::linear).onComplete([this, &n] {
        n.sprite().hide();
        invoke(&scene2::NoteIn, 0.2f);
    });
}

void scene2::Machine2Gum() {
    // Paid: the card machine and the wallet shrink away rather than vanish.
    for (Object* o : {machine2, wallet}) {
        if (!o) continue;
        Vec3 scale = o->localScale;
        // Width and height shrink to zero while depth stays. Once the object is inactive its saved
        // scale is put back, so activating it again would show it at full size.
        tweens().scaleTo(*o, {0, 0, scale.z}, 0.25f).ease(ease::inBack).onComplete([o, scale] {
            o->setActive(false);
            o->localScale = scale;
        });
    }
    invoke(&scene2::next1, 1);
}

bool s2_Drag1::draggable(const std::string& name) const {
    for (int i = 1; i <= scene2::kItems; ++i)
        if (name == "item" + std::to_string(i)) return true;
    return false;
}

Vec2 s2_Drag1::arrowTarget() {
    Vec3 bag = find("bag").position();
    return {bag.x, bag.y + 0.5f};
}

void s2_Drag1::acceptanceTest() {
    // A drop on or outside the edge of this box is not accepted, and the item keeps its drag.
    if (!strictlyInside(object().position(), -0.21f, 2.95f, -0.85f, 2.5f)) return;
    logLine(" Items debug");
    // Set before accepting, so the jump into the bag starts from the same spot wherever in the box
    // the item was dropped.
    object().localPosition = {-0.82f, 0.11f, 0};
    accept(&scene2::JumpMove);
}

SPRINKLE_REGISTER(scene2, s2_Drag1);

}  // namespace sprinkle
