/*
 * Repeats one round for four moulds: ContainerIn, a tap to GolBtn, a bottle drop to ColourRotate,
 * stirring, then SpoonOut, which starts the next round or ends the scene. The counter picks the
 * round's objects by name, such as "c2" and "colour2", and must not change until SpoonOut has
 * finished. A copy in GameManager lets the drag component find the layer to colour. Bottle and
 * spoon share that component, which tells them apart by object name.
 */
#include "levels/level2/scene4.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/game_manager.h"
#include "data/log.h"

namespace sprinkle {

// Change the counter through here, or stir would colour the layer of another mould than the one in
// place.
void scene4::setCounter(int n) {
    counter = n;
    GameManager::Instance().Counter = n;
}

void scene4::start() {
    setCounter(0);
    find("gol").button().enabled = false;
    invoke(&scene4::ContainerIn, 0.5f);
}

void scene4::ContainerIn() {
    // Counted up before the first name is built, so the 0 set by start becomes "c1".
    setCounter(counter + 1);
    tweens().moveTo(numbered("c"), {-3.59f, -2.316f, 0}, 0.75f).ease(ease::linear).onComplete([this] {
        find("coolsound").sound().play();
        find("Hit4").particles().play();
        find("Arrow3").sprite().show();
        find("gol").button().enabled = true;
    });
}

void scene4::GolBtn() {
    find("Arrow3").sprite().hide();
    Object& gol = find("gol");
    gol.button().enabled = false;
    find("SugarP").particles().play();
    // Three turns from where it stands: after the first mould it rests at -1080,
    // and a turn "to -1080" from there would not move it at all.
    gol.localRotation.z = 0;
    keyed().rotateTo(gol, {{"z", -1080.f}, {"speed", 360.f}, {"easeType", "Linear"}, {"loopType", "none"}});
    // The batter takes 1.5 seconds and the bottle 0.75 to arrive, so it can be dragged 2.25
    // seconds after the tap.
    tweens().scaleTo(numbered("cL"), {1, 1, 1}, 1.5f).ease(ease::linear).onComplete([this] {
        find("SugarP").particles().stop();
        tweens().moveTo(numbered("colour"), {-1.307f, -0.363f, 0}, 0.75f).ease(ease::linear).onComplete([this] {
            find("Arrow1").sprite().show();
            numbered("colour").add<s4_Drag1>();
        });
    });
}

void scene4::ColourRotate() {
    find("bestsound").sound().play();
    find("Hit4").particles().play();
    Object& bottle = numbered("colour");
    tweens().rotateTo(bottle, {0, 0, 65}, 0.5f, RotateMode::LocalAxisAdd).ease(ease::inElastic).onComplete([this, &bottle] {
        numbered("Blue").particles().play();
        // The delay holds the bottle tilted for 1.5 seconds while it pours. The way back is a turn
        // to absolute 0, since the tilt was relative.
        tweens().rotateTo(bottle, {0, 0, 0}, 0.1f, RotateMode::Fast).ease(ease::inBounce).delay(1.5f).onComplete([this, &bottle] {
            numbered("Blue").particles().stop();
            find("tasksound2").sound().play();
            find("Hit5").particles().play();
            tweens().moveTo(bottle, {15, -0.363f, 0}, 0.75f).ease(ease::linear).delay(0.5f).onComplete([this] {
                tweens().moveTo(find("spoon"), {-3.5969f, -0.2727f, 0}, 0.65f).ease(ease::linear).delay(0.3f).onComplete([this] {
                    find("Arrow2").sprite().show();
                    // One spoon serves all four moulds, so it is given a drag component again in
                    // each round, while each bottle is used once.
                    find("spoon").add<s4_Drag1>();
                });
            });
        });
    });
}

void scene4::SpoonOut() {
    find("coolsound").sound().play();
    find("Hit1").particles().play();
    tweens().moveTo(find("spoon"), {15, 1, 0}, 0.65f).ease(ease::linear).onComplete([this] {
        Vec3 b = numbered("b").localPosition;
        tweens().moveTo(numbered("c"), {b.x, b.y, 0}, 1).ease(ease::linear).onComplete([this] {
            // After mould 3 the next ContainerIn makes the counter 4; after mould 4 it goes back
            // to 0 and the scene moves on.
            if (counter > 3) {
                setCounter(0);
                invoke(&scene4::Step20, 1);
            } else {
                invoke(&scene4::ContainerIn, 0.5f);
            }
        });
    });
}

// "colour2" gives 2; "spoon" or "colour5" gives 0, which callers take as not a bottle.
int s4_Drag1::bottle() const {
    const std::string& n = object().name;
    for (int k = 1; k <= scene4::kMoulds; ++k)
        if (n == "colour" + std::to_string(k)) return k;
    return 0;
}

bool s4_Drag1::draggable(const std::string& name) const { return name == "spoon" || bottle() > 0; }

std::string s4_Drag1::ownArrow() const { return isSpoon() ? "Arrow2" : "Arrow1"; }

void s4_Drag1::onPress(const Pointer& p) {
    DragComponent::onPress(p);
    // The mixer hums while the spoon is held; each hold starts it again.
    if (isSpoon()) find("machinesound").sound().play();
}

void s4_Drag1::onRelease(const Pointer& p) {
    // Read before the base handler runs, so nothing it does can alter the answer. For a spoon
    // already accepted, stir has done this clean-up itself.
    bool held = !removed();
    DragComponent::onRelease(p);
    if (held && isSpoon()) {
        find("machinesound").sound().stop();
        object().localRotation.z = 0;
    }
}

void s4_Drag1::acceptanceTest() {
    Object& o = object();
    if (isSpoon()) {
        Vec3 at = o.position();
        // A spoon at (0, 0) is pulled to (-3.219, -0.071). The whole box lies inside the window
        // tested next, so a held spoon goes on to stir at each call.
        o.setPosition({std::clamp(at.x, kSpoonX0, kSpoonX1), std::clamp(at.y, kSpoonY0, kSpoonY1), 0});
    }
    if (!strictlyInside(o.position(), kX0, kX1, kY0, kY1)) return;
    if (int k = bottle()) {
        logLine("Colour " + std::to_string(k) + "  debug");
        o.localPosition = {-2.71f, -0.363f, 0};
        accept(&scene4::ColourRotate);
    } else if (isSpoon()) {
        stir();
    }
}

void s4_Drag1::stir() {
    logLine("Spoon   debug");
    Sprite& layer = find("colourL" + std::to_string(GameManager::Instance().Counter)).sprite();
    Object& spoon = object();
    // Each call adds 0.005 to the alpha, so a layer starting at 0 needs about 200 calls. Passing 1
    // is what ends the stirring.
    if (layer.color.a <= 1) {
        logLine(" Layers Colour   dim dim dim ");
        layer.setAlpha(layer.color.a + kStir);
        // The spoon rocks as it goes round, finger moving or not.
        spoon.localRotation.z = 9 * std::sin(float(time()) * 14);
        return;
    }
    // Sound and tilt are settled before accept, because onRelease skips them once the component is
    // removed.
    spoon.localRotation.z = 0;
    find("machinesound").sound().stop();
    accept(&scene4::SpoonOut);
}

SPRINKLE_REGISTER(scene4, s4_Drag1);

}  // namespace sprinkle
