/*
 * Runs two nested series as a chain of timed callbacks. MoldIn brings a box, MoldIn2 offers its
 * cakes until that series ends, and MoldOut sends the box off and schedules the next. At each cake
 * the chain waits for the drag, whose accepted drop leads to MoveDown. Objects are found by names
 * built from the two counters, so these must not change while a cake is on offer.
 */
#include "levels/level2/scene99.h"

#include "core/game_manager.h"
#include "core/item_series.h"
#include "data/log.h"

namespace sprinkle {

namespace {
const Vec3 kPackingPlace{2.33f, -1.31f, 0};
const Vec3 kWaitingPlace{-2.65f, -1.85f, 0};
const Vec3 kOutOfView{10, -1.31f, 0};
// Where an accepted cake is shown at once, shrunk, before it slides down.
const Vec3 kOverTheBox{2.32f, 0.98f, 0};
constexpr float kInBoxScale = 0.38f;
constexpr float kSlotY = -2.35f;
const float kSlotX[2][4] = {{1.25f, 2.039f, 2.849f, 3.63f}, {1.23f, 2.039f, 2.849f, 3.63f}};
}  // namespace

// Box 1 has no number in its prefix, so its third cake is "cake3" while box 2's third is "cake13".
std::string scene99::prefixOf(int box) { return box <= 1 ? "cake" : "cake" + std::to_string(box - 1); }

// Out-of-range cakes are clamped: 0 takes the first slot, 7 the fourth. Boxes 2 and 3 share the
// second row.
Vec3 scene99::slotOf(int box, int cake) {
    int c = cake < 1 ? 1 : cake > kCakesPerBox ? kCakesPerBox : cake;
    return {kSlotX[box <= 1 ? 0 : 1][c - 1], kSlotY, 0};
}

void scene99::start() {
    counter = 0;
    counter1 = 0;
    GameManager::Instance().Counter1 = 0;
    GameManager::Instance().Counter = 0;
    invoke(&scene99::MoldIn, 0.5f);
}

void scene99::MoldIn() {
    // The drag component aims the hint over the box being filled.
    if (!nextInSeries(counter, kBoxes, &GameManager::Instance().Counter)) {
        invoke(&scene99::Step20, 1);
        return;
    }
    find("whoosh").sound().play();
    tweens().moveTo(box(), kPackingPlace, 1).ease(ease::linear).onComplete([this] {
        invoke(&scene99::MoldIn2, 0.5f);
    });
}

void scene99::MoldIn2() {
    if (!nextInSeries(counter1, kCakesPerBox, &GameManager::Instance().Counter1)) {
        invoke(&scene99::MoldOut, 0.25f);
        return;
    }
    Object& c = cake();
    tweens().jumpTo(c, kWaitingPlace, 1.5f, 2, 1).ease(ease::linear).onComplete([this, &c] {
        find("pop").sound().play();
        find("Arrow1").sprite().show();
        c.add<s9_Drag1>();
    });
}

void scene99::MoveDown() {
    Object& c = cake();
    Object& b = box();
    tweens().moveTo(c, slotOf(counter, counter1), 1.5f).ease(ease::linear).delay(0.25f).onComplete([this, &c, &b] {
        find("niceworksound").sound().play();
        find("Hit2").particles().play();
        // The cake joins the box before MoldIn2 is scheduled, so even the fourth is attached when
        // MoldOut moves the box.
        c.setParent(&b);
        invoke(&scene99::MoldIn2, 0.25f);
    });
}

void scene99::MoldOut() {
    find("whoosh").sound().play();
    // The cakes were given to the box, so they leave with it.
    tweens().moveTo(box(), kOutOfView, 2).ease(ease::linear);
    // Longer than the 2 s slide, so the old box has left before the next enters.
    invoke(&scene99::MoldIn, 2.25f);
}

void scene99::beforeStep20() {
    counter1 = 0;
    GameManager::Instance().Counter1 = 0;
}

// Group counts from 0 but prefixOf from 1: "cake12" gives group 1, number 2. Both outputs stay
// unset on false.
bool s9_Drag1::cakeName(const std::string& name, int& group, int& number) {
    for (int g = 0; g < scene99::kBoxes; ++g)
        for (int n = 1; n <= scene99::kCakesPerBox; ++n)
            if (name == scene99::prefixOf(g + 1) + std::to_string(n)) {
                group = g;
                number = n;
                return true;
            }
    return false;
}

bool s9_Drag1::draggable(const std::string& name) const {
    int g, n;
    return cakeName(name, g, n);
}

Vec2 s9_Drag1::arrowTarget() {
    Vec3 b = find("box" + std::to_string(GameManager::Instance().Counter)).position();
    return {b.x, b.y + 0.5f};
}

void s9_Drag1::acceptanceTest() {
    int group, number;
    if (!cakeName(object().name, group, number)) return;
    // The cake waits at x -2.65, left of this area, so it must be dragged right to count.
    if (!strictlyInside(object().position(), -1.35f, 6.5f, -4.5f, 3.15f)) return;
    static const char* const kLines[] = {"Cake ", "Cake1 ", "Cake2 "};
    logLine(kLines[group] + std::to_string(number) + " debug");
    Object& o = object();
    o.localPosition = kOverTheBox;
    o.localScale = {kInBoxScale, kInBoxScale, o.localScale.z};
    accept(&scene99::MoveDown);
}

SPRINKLE_REGISTER(scene99, s9_Drag1);

}  // namespace sprinkle
