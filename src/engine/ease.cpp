// The usual Penner curves, in the closed forms most tween libraries share.
#include "engine/ease.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/math.h"
#include "base/text.h"

namespace sprinkle {
namespace ease {
namespace {
constexpr float kBack = 1.70158f;              // ~10% overshoot
// Each half of the in-out curve fills half the height, which halves its overshoot. The larger
// constant, 1.70158 * 1.525 = 2.595, brings it back to about 10%.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2 * kPi / 3;        // period 0.3
constexpr float kElasticInOut = 2 * kPi / 4.5f;  // period 0.45 over the whole curve
}  // namespace

float linear(float t) { return t; }

float inSine(float t) { return 1 - std::cos(t * kPi / 2); }
float outSine(float t) { return std::sin(t * kPi / 2); }
float inOutSine(float t) { return -(std::cos(kPi * t) - 1) / 2; }

float inQuad(float t) { return t * t; }
// The Out forms are the In forms turned round, 1 - in(1 - t): at t = 0.5 this gives 1 - 0.25 =
// 0.75.
float outQuad(float t) { return 1 - (1 - t) * (1 - t); }
float inOutQuad(float t) { return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2; }

float inCubic(float t) { return t * t * t; }
float outCubic(float t) { return 1 - std::pow(1 - t, 3.f); }
float inOutCubic(float t) { return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2; }

float inQuart(float t) { return t * t * t * t; }
float outQuart(float t) { return 1 - std::pow(1 - t, 4.f); }
float inOutQuart(float t) { return t < 0.5f ? 8 * std::pow(t, 4.f) : 1 - std::pow(-2 * t + 2, 4.f) / 2; }

float inQuint(float t) { return std::pow(t, 5.f); }
float outQuint(float t) { return 1 - std::pow(1 - t, 5.f); }
float inOutQuint(float t) { return t < 0.5f ? 16 * std::pow(t, 5.f) : 1 - std::pow(-2 * t + 2, 5.f) / 2; }

// The power alone would give 2^-10, about 0.001, at t = 0, so the start is pinned to an exact 0.
// outExpo pins its end for the same reason.
float inExpo(float t) { return t <= 0 ? 0 : std::pow(2.f, 10 * t - 10); }
float outExpo(float t) { return t >= 1 ? 1 : 1 - std::pow(2.f, -10 * t); }
float inOutExpo(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
}

// sqrt of a tiny negative from rounding would be NaN; clamp the radicand.
static float root(float v) { return std::sqrt(std::max(0.f, v)); }
float inCirc(float t) { return 1 - root(1 - t * t); }
float outCirc(float t) { return root(1 - (t - 1) * (t - 1)); }
float inOutCirc(float t) {
    return t < 0.5f ? (1 - root(1 - 4 * t * t)) / 2 : (root(1 - std::pow(-2 * t + 2, 2.f)) + 1) / 2;
}

// Dips below zero before it rises: at t = 0.5 it is 0.338 - 0.425, about -0.088.
float inBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
float outBack(float t) {
    // u runs from -1 to 0, so both extra terms vanish at t = 1 and the curve lands on exactly 1.
    float u = t - 1;
    return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
float inOutBack(float t) {
    const float c = kBackInOut;
    return t < 0.5f ? (std::pow(2 * t, 2.f) * ((c + 1) * 2 * t - c)) / 2
                    : (std::pow(2 * t - 2, 2.f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
}

float inElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // The 10.75 shift puts the sine at -1 when t = 1, so the swing grows towards 1. The guards
    // above cover the ends, where the formula is only close.
    return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * kElastic);
}
float outElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * kElastic) + 1;
}
float inOutElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // At t = 0.5 the sine is -1, and both branches below then give 0.5, so the halves join without
    // a jump.
    float s = std::sin((20 * t - 11.125f) * kElasticInOut);
    return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * s) / 2 : (std::pow(2.f, -20 * t + 10) * s) / 2 + 1;
}

float outBounce(float t) {
    // n is d squared, so the first arc, n * t * t, reaches exactly 1 at t = 1 / d. The later arcs
    // are the same parabola moved along, with low points at 0.75, 0.9375 and 0.984375.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    // At t = 1 this leaves 0.125 / d, and 0.015625 + 0.984375 = 1.
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float inBounce(float t) { return 1 - outBounce(1 - t); }
float inOutBounce(float t) {
    return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
}

// A wobble that settles: overshoots early, rings down to exactly 1 at t = 1.
float spring(float t) {
    // Past 1 the pow below would take a fractional power of a negative number, which is NaN.
    // Halfway, at t = 0.5, the curve is already at about 1.05.
    t = std::clamp(t, 0.f, 1.f);
    return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) * (1 + 1.2f * (1 - t));
}
}  // namespace ease

namespace {
// Both lookups below walk this table from the top, and easeName returns these spellings, so a new
// curve needs a row here to be found by name.
const EaseEntry kTable[] = {
    {"Linear", ease::linear},
    {"InSine", ease::inSine},       {"OutSine", ease::outSine},       {"InOutSine", ease::inOutSine},
    {"InQuad", ease::inQuad},       {"OutQuad", ease::outQuad},       {"InOutQuad", ease::inOutQuad},
    {"InCubic", ease::inCubic},     {"OutCubic", ease::outCubic},     {"InOutCubic", ease::inOutCubic},
    {"InQuart", ease::inQuart},     {"OutQuart", ease::outQuart},     {"InOutQuart", ease::inOutQuart},
    {"InQuint", ease::inQuint},     {"OutQuint", ease::outQuint},     {"InOutQuint", ease::inOutQuint},
    {"InExpo", ease::inExpo},       {"OutExpo", ease::outExpo},       {"InOutExpo", ease::inOutExpo},
    {"InCirc", ease::inCirc},       {"OutCirc", ease::outCirc},       {"InOutCirc", ease::inOutCirc},
    {"InBack", ease::inBack},       {"OutBack", ease::outBack},       {"InOutBack", ease::inOutBack},
    {"InElastic", ease::inElastic}, {"OutElastic", ease::outElastic}, {"InOutElastic", ease::inOutElastic},
    {"InBounce", ease::inBounce},   {"OutBounce", ease::outBounce},   {"InOutBounce", ease::inOutBounce},
    {"Spring", ease::spring},
};
constexpr int kCount = sizeof(kTable) / sizeof(kTable[0]);

}  // namespace

// The table is static, so the pointer stays valid for the whole run; count receives the number of
// rows.
const EaseEntry* easeTable(int& count) {
    count = kCount;
    return kTable;
}

EaseFn easeByName(std::string_view name) {
    // The length test keeps a bare "ease" from becoming an empty name. "easeOutQuad" is cut to
    // "OutQuad", and no table name itself starts with "ease".
    if (name.size() > 4 && sameIgnoringCase(name.substr(0, 4), "ease")) name.remove_prefix(4);
    for (const auto& e : kTable)
        if (sameIgnoringCase(name, e.name)) return e.fn;
    return nullptr;
}

const char* easeName(EaseFn f) {
    if (!f) return "none";
    for (const auto& e : kTable)
        if (e.fn == f) return e.name;
    return "custom";
}

}  // namespace sprinkle
