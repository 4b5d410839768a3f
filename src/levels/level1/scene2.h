#pragma once
// The checkout: fourteen goods come along the belt, each is scanned, priced,
// added to the total and dragged into the bag; then three notes pay for it all.
#include "core/drag.h"
#include "core/scene_script.h"

namespace sprinkle {

class scene2 : public BehaviourOf<scene2, SceneScript> {
public:
    static constexpr const char* kName = "scene2";
    static constexpr int kItems = 14;
    static constexpr int kNotes = 3;

    static void reflect(Reflect<scene2>& r) {
        SPRINKLE_STEPS(r, ItemIn, ScannerButton, Light2, Check, Button, PlusButton, addDrag1, JumpMove,
                       SlipOut, NoteIn, NoteButton, Machine2Gum);
        SPRINKLE_FIELDS(r, sum, machine2, wallet);
    }

    // The price key that lights up for an item (1..14); 0 for any other number.
    static int priceOf(int item);

    void awake() override;
    void start() override;

    void ItemIn();
    void ScannerButton();
    void Light2();
    void Check();
    void Button(int num);
    void PlusButton();
    void addDrag1();
    void JumpMove();
    void SlipOut();
    void NoteIn();
    void NoteButton();
    void Machine2Gum();

    int counter = 0;
    int total = 0;
    Object* sum = nullptr;
    Object* machine2 = nullptr;
    Object* wallet = nullptr;

private:
    void show(int value);
    void light(const std::string& key, const std::string& glow, bool on);
    Object& item() { return find("item" + std::to_string(counter)); }
    Object& note() { return find("note" + std::to_string(counter)); }
};

// Drags the current item from the belt into the bag.
class s2_Drag1 : public BehaviourOf<s2_Drag1, DragComponent> {
public:
    static constexpr const char* kName = "s2_Drag1";

protected:
    bool draggable(const std::string& name) const override;
    int dragOrder() const override { return 300; }
    Vec2 arrowTarget() override;
    std::string ownArrow() const override { return "Arrow2"; }
    void acceptanceTest() override;
};

}  // namespace sprinkle
