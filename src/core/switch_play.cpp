#include "core/switch_play.h"

#include <algorithm>
#include <iterator>

#include "data/store.h"

namespace sprinkle {

namespace {
// A damaged or hand-edited value counts as the default, not as a step of its own.
int stepMs(World& w) {
    int v = w.settings().getInt(SwitchPlay::kStep);
    const int* end = std::end(SwitchPlay::kSteps);
    return std::find(std::begin(SwitchPlay::kSteps), end, v) != end ? v : SwitchPlay::kSteps[1];
}
}  // namespace

bool SwitchPlay::on(World& w) { return w.settings().getInt(kOn) == 1; }

void SwitchPlay::set(World& w, bool value) { w.settings().setInt(kOn, value ? 1 : 0); }

double SwitchPlay::stepSeconds(World& w) { return stepMs(w) / 1000.0; }

void SwitchPlay::nextStep(World& w) {
    const int* at = std::find(std::begin(kSteps), std::end(kSteps), stepMs(w));
    ++at;
    w.settings().setInt(kStep, at == std::end(kSteps) ? kSteps[0] : *at);
}

}  // namespace sprinkle
