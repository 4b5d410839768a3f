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
        reflectEnding(r);
        r.method("ItemIn", &scene2::ItemIn);
        r.method("ScannerButton", &scene2::ScannerButton);
        r.method("Light2", &scene2::Light2);
        r.method("Check", &scene2::Check);
        r.method("Button", &scene2::Button);
        r.method("PlusButton", &scene2::PlusButton);
        r.method("addDrag1", &scene2::addDrag1);
        r.method("JumpMove", &scene2::JumpMove);
        r.method("SlipOut", &scene2::SlipOut);
        r.method("NoteIn", &scene2::NoteIn);
        r.method("NoteButton", &scene2::NoteButton);
        r.method("Machine2Gum", &scene2::Machine2Gum);
        r.field("sum", &scene2::sum);
        r.field("machine2", &scene2::machine2);
        r.field("wallet", &scene2::wallet);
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
