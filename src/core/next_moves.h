#pragma once
// What a child can do next, as the game's own hints tell it: buttons to press,
// items to carry to where the shared arrow points, and items to hold there while
// a step runs (a spoon stirring). The autoplay player, the idle hand and the
// keyboard and switch player all ask here, so they agree on what is live.
// Asking changes nothing in the game.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/world.h"

namespace sprinkle {

struct NextMove {
    enum class Kind { Press, Carry, Hold };
    Kind kind = Kind::Press;
    unsigned long id = 0;
    Object* object = nullptr;  // valid for the frame it was asked in
    Vec3 at{};                 // where it stands
    Vec3 target{};             // carry and hold: the drop point under the arrow; press: `at`
    double hold = 0;           // hold: seconds it must stay over the target
};

class NextMoves {
public:
    static constexpr float kMargin = 0.3f;  // of the view, kept clear of its edges
    static constexpr double kRest = 0.3;    // a button waits once it has stood still this long

    explicit NextMoves(World& world) : world_(world) {}

    // Also offers the parental gate's keys while the gate is up: the keyboard
    // player lets a grown-up choose them one by one. Nothing else for grown-ups is offered.
    bool gateKeys = false;

    // In view with a little margin.
    bool inView(const Object& o, float margin = kMargin) const;
    // Can be picked up now: a started, enabled drag, in view, topmost under its centre.
    bool carriable(Object& o) const;
    // A button a child may press now: enabled, visible, in view, topmost under its
    // centre, not for grown-ups only, and at rest. Keeps each button's rest up to date.
    bool pressable(Object& o);
    // The items to carry (or hold) now, in the scene's order.
    std::vector<NextMove> carries() const;
    // The buttons to press now, in the scene's order.
    std::vector<NextMove> presses();
    // Both, carries first.
    std::vector<NextMove> all();
    // A new scene: what was seen at rest is forgotten.
    void forget() { seenAt_.clear(); }

    // How much a player that plays the whole game through (autoplay, tests)
    // prefers a press: below 0 it is not one of its steps. `nextLevel` is the
    // level it wants on the selection, `leave` how it leaves the final screen.
    static int rank(const World& w, const NextMove& m, int nextLevel, const std::string& leave);
    // Screen order: rows from the top, left to right in a row.
    static void sortOnScreen(std::vector<NextMove>& moves);
    // The object with this id, if it is still there.
    static Object* find(World& w, unsigned long id);

private:
    NextMove carryOf(Object& o) const;
    World& world_;
    // Where each button was last seen and since when: one still moving in is not waiting yet.
    std::unordered_map<unsigned long, std::pair<Vec3, double>> seenAt_;
};

}  // namespace sprinkle
