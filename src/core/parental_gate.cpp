#include "core/parental_gate.h"

#include <nlohmann/json.hpp>

#include "data/translate.h"
#include "data/log.h"
#include "engine/tween.h"

namespace sprinkle {

namespace {
constexpr const char* kWords[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
}  // namespace

std::string ParentalGate::word(int digit) { return digit >= 0 && digit <= 9 ? kWords[digit] : "?"; }

void ParentalGate::ask(World& w, std::function<void()> passed) {
    Object* o = w.findAny(kObject);
    auto* gate = o ? o->get<ParentalGate>() : nullptr;
    if (!gate) {
        // Fail closed: without the check, nothing meant for grown-ups opens.
        fault("scene \"" + w.sceneName + "\" has no parental gate (\"" + kObject + "\"): nothing is opened");
        return;
    }
    gate->open(std::move(passed));
}

bool ParentalGate::holdsBack(World& w) {
    Object* o = w.findAny(kObject);
    auto* gate = o ? o->get<ParentalGate>() : nullptr;
    return gate && (gate->open_ || gate->closedFrame_ == w.frame());
}

void ParentalGate::open(std::function<void()> passed) {
    if (open_) return;  // one question at a time
    // Three different numbers from the world's seeded random: a fresh question every time.
    int pool[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 3; ++i) {
        int j = i + std::min(8 - i, int(world().random().value() * float(9 - i)));
        std::swap(pool[i], pool[j]);
        answer_[i] = pool[i];
    }
    passed_ = std::move(passed);
    got_ = 0;
    open_ = true;
    failing_ = false;
    if (panel) panel->setActive(true);
    // A key may have closed the gate half-way through its press.
    for (int d = 1; d <= 9; ++d)
        if (Object* key = world().findAny("gateKey" + std::to_string(d))) key->localScale = {1, 1, 1};
    if (prompt) {
        // The words in the grown-up's language; {1} {2} {3} let a language put them in its own order.
        std::string a = translate(word(answer_[0])), b = translate(word(answer_[1])), c = translate(word(answer_[2]));
        prompt->text().text = translate("Tap {1},\nthen {2},\nthen {3}", {a, b, c});
    }
    showProgress();
    Trace::get().event("gate", {{"action", "open"}, {"answer", answer_}});
}

void ParentalGate::showProgress() {
    for (int i = 1; i <= 3; ++i)
        if (Object* dot = world().tryFind("gateDot" + std::to_string(i))) dot->sprite().setPicture(i <= got_ ? "gate_dot_full" : "gate_dot");
}

void ParentalGate::GateKey(int digit) {
    if (!open_ || failing_) return;
    // The key gives under the finger, right or wrong.
    if (Object* key = world().tryFind("gateKey" + std::to_string(digit))) {
        auto& tw = world().tweens();
        tw.scaleTo(*key, {0.88f, 0.88f, 1}, 0.06f).ease(ease::linear).onComplete([key, &tw] {
            tw.scaleTo(*key, {1, 1, 1}, 0.12f).ease(ease::outBack);
        });
    }
    if (digit == answer_[got_]) {
        ++got_;
        showProgress();
        if (got_ < 3) return;
        // Close first: what was waiting may open a panel or leave the game.
        auto passed = std::move(passed_);
        close("passed");
        if (passed) passed();
        return;
    }
    // Wrong: nothing opens, whatever is tapped next. A shake says so, then the gate goes.
    passed_ = nullptr;
    failing_ = true;
    Trace::get().event("gate", {{"action", "wrong"}, {"key", digit}});
    if (!card) return close("failed");
    Object& c = *card;
    Vec3 home = c.position();
    auto& tw = world().tweens();
    tw.moveTo(c, home + Vec3{0.25f, 0, 0}, 0.07f).ease(ease::linear).onComplete([this, &c, home] {
        world().tweens().moveTo(c, home - Vec3{0.25f, 0, 0}, 0.14f).ease(ease::linear).onComplete([this, &c, home] {
            world().tweens().moveTo(c, home, 0.07f).ease(ease::linear).onComplete([this] { close("failed"); });
        });
    });
}

void ParentalGate::GateClose() {
    if (!open_) return;
    passed_ = nullptr;
    close("closed");
}

void ParentalGate::update() {
    if (open_ && world().backWentUp()) GateClose();
}

void ParentalGate::close(const char* how) {
    open_ = false;
    failing_ = false;
    got_ = 0;
    closedFrame_ = world().frame();
    if (panel) panel->setActive(false);
    Trace::get().event("gate", {{"action", how}});
}

SPRINKLE_REGISTER(ParentalGate);

}  // namespace sprinkle
