#pragma once
// The cake-matching game: sixteen small cakes in four flavours ride up an
// endless conveyor; each one dragged onto the target of its flavour is taken
// and fills the bar by a sixteenth. Anywhere else it goes back to the belt.
#include <string>

#include "core/drag.h"
#include "core/scene_script.h"

namespace sprinkle {

class mini1 : public BehaviourOf<mini1, SceneScript> {
public:
    static constexpr const char* kName = "mini1";
    static constexpr int kCakes = 16;

    static void reflect(Reflect<mini1>& r) { SPRINKLE_STEPS(r, addDrag1, GridReset); }

    // The sixteen cake names, flavour by flavour: "ch1".."ch4", "b1".., "r1".., "y1"..
    static const char* const kCakeNames[kCakes];

    void start() override;
    void tick() override;
    void addDrag1();
    void GridReset();

    bool pk = true;  // until the win has been noticed
};

// Picks a cake off the conveyor; the drop zones decide whether it is taken.
class mini1_Drag1 : public BehaviourOf<mini1_Drag1, DragComponent> {
public:
    static constexpr const char* kName = "mini1_Drag1";
    void onPress(const Pointer& p) override;
    void onRelease(const Pointer& p) override;

protected:
    bool draggable(const std::string& name) const override;
    int dragOrder() const override { return 200; }
    Vec2 arrowTarget() override;
    bool usesLocalPosition() const override { return true; }
};

// A flavour's drop zone: takes only cakes of its own flavour. One class for
// all four zones; each knows its flavour by the name of its object.
class ChocolateCollider : public BehaviourOf<ChocolateCollider> {
public:
    static constexpr const char* kName = "ChocolateCollider";
    void onTriggerEnter(Object& other) override;
};

// Kept for the zones' names; they do nothing.
class BlueCollider : public BehaviourOf<BlueCollider> {
public:
    static constexpr const char* kName = "BlueCollider";
};
class RedCollider : public BehaviourOf<RedCollider> {
public:
    static constexpr const char* kName = "RedCollider";
};
class YellowCollider : public BehaviourOf<YellowCollider> {
public:
    static constexpr const char* kName = "YellowCollider";
};

// One row per flavour: its cakes, tag, target and drop zone.
struct Flavour {
    const char* prefix;  // "ch", "b", "r", "y"
    const char* tag;     // "chocolate", "blue", "red", "yellow"
    const char* target;  // "choco", "blue", "straw", "mango"
    const char* zone;    // "ChocolateCollider", ...
    const char* line;    // the log line of a match
};
const Flavour* flavourOfCake(const std::string& cakeName, int* number = nullptr);
const Flavour* flavourOfZone(const std::string& zoneName);

}  // namespace sprinkle
