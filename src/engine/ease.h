#pragma once
// Easing curves: progress 0..1 in, shaped progress out (Back, Elastic and Spring
// overshoot). One table maps scene-facing names to the functions.
#include <string_view>

namespace sprinkle {

using EaseFn = float (*)(float);

namespace ease {
float linear(float t);
float inSine(float t);    float outSine(float t);    float inOutSine(float t);
float inQuad(float t);    float outQuad(float t);    float inOutQuad(float t);
float inCubic(float t);   float outCubic(float t);   float inOutCubic(float t);
float inQuart(float t);   float outQuart(float t);   float inOutQuart(float t);
float inQuint(float t);   float outQuint(float t);   float inOutQuint(float t);
float inExpo(float t);    float outExpo(float t);    float inOutExpo(float t);
float inCirc(float t);    float outCirc(float t);    float inOutCirc(float t);
float inBack(float t);    float outBack(float t);    float inOutBack(float t);
float inElastic(float t); float outElastic(float t); float inOutElastic(float t);
float inBounce(float t);  float outBounce(float t);  float inOutBounce(float t);
float spring(float t);
}  // namespace ease

// Case-insensitive; an optional "ease" prefix is ignored, so "OutQuad", "outquad",
// "easeOutQuad" and "EaseOutQuad" are the same curve. nullptr for an unknown name.
EaseFn easeByName(std::string_view name);
// Canonical table name ("OutQuad"), "none" for nullptr, "custom" for a function
// outside the table.
const char* easeName(EaseFn f);

// Every table entry, in table order (for tools and tests).
struct EaseEntry {
    const char* name;
    EaseFn fn;
};
const EaseEntry* easeTable(int& count);

}  // namespace sprinkle
