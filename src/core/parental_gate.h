#pragma once
// The parental gate: three numbers written in words ("Tap seven, then two, then
// five"), tapped in order on a keypad of nine. A child who cannot read yet gets
// through by chance about once in 500 tries, and a wrong key closes the gate.
// Everything meant for grown-ups only (a link out of the game, the grown-ups
// corner) waits behind it. The objects come from assets/scenes/shared/gate.json.
#include <array>
#include <functional>
#include <string>

#include "engine/behaviour.h"
#include "engine/world.h"

namespace sprinkle {

class ParentalGate : public BehaviourOf<ParentalGate> {
public:
    static constexpr const char* kName = "ParentalGate";
    static constexpr const char* kObject = "parentGate";  // the object carrying it

    static void reflect(Reflect<ParentalGate>& r) {
        SPRINKLE_STEPS(r, GateKey, GateClose);
        SPRINKLE_FIELDS(r, panel, card, prompt);
    }

    // Opens the scene's gate; `passed` runs once the three numbers are tapped in
    // order, and never otherwise: a wrong key, the close button or the back key
    // leave the screen as it was. A scene without a gate opens nothing (a fault).
    static void ask(World& w, std::function<void()> passed);
    // True while a gate is open, and in the frame it closed: the screen below
    // must not answer that back key as well.
    static bool holdsBack(World& w);

    void open(std::function<void()> passed);
    void GateKey(int digit);  // a keypad key, 1 to 9
    void GateClose();         // the close button
    void update() override;   // the back key closes it

    bool isOpen() const { return open_; }
    const std::array<int, 3>& answer() const { return answer_; }
    // "seven", "two" ...
    static std::string word(int digit);

    Object* panel = nullptr;   // everything shown while open (off when closed)
    Object* card = nullptr;    // what shakes at a wrong key
    Object* prompt = nullptr;  // the text that asks for the numbers

private:
    void close(const char* how);
    void showProgress();

    std::function<void()> passed_;
    std::array<int, 3> answer_{};
    int got_ = 0;
    bool open_ = false;
    bool failing_ = false;  // a wrong key: shaking, then closing
    long closedFrame_ = -1;
};

}  // namespace sprinkle
