#include "backends/sdl/raster_sizes.h"

#include <algorithm>
#include <cmath>

namespace sprinkle {

namespace {

constexpr int kMaxSide = 2048;
// Above this many pixels a picture is rasterised at exactly the size it is shown
// (a 1280 px background no longer comes out at 1453 px); below it, in steps.
constexpr int kExactFrom = 256;
// A raster up to this much larger than shown serves it (and a pixel more, for
// the rounding): a picture drawn at 0.8 of its raster is already soft.
constexpr float kServes = 1.06f;

// 32 px and then 1.25 times the step before. Coarse steps keep a growing or
// shrinking picture from being rasterised on every frame.
int stepFor(float px) {
    int b = 32;
    while (b < px && b < kMaxSide) b = std::min(kMaxSide, int(std::ceil(b * 1.25f)));
    return b;
}

}  // namespace

int rasterSideFor(float want) {
    if (want <= kExactFrom) return stepFor(want);
    return std::min(kMaxSide, int(std::ceil(want - 0.05f)));
}
int neededSide(float want) { return std::max(1, int(std::ceil(want - 0.05f))); }
int exactSide(float want) { return std::min(kMaxSide, neededSide(want)); }
int largestServing(float want) { return std::max(exactSide(want) + 1, int(want * kServes)); }
float firstSight(float want, float natural) { return want < natural * 0.2f ? natural : want; }

void SettlingSizes::startFrame(long frame) {
    std::erase_if(sizes_, [&](const Size& s) { return s.frame < frame - 1; });
}

bool SettlingSizes::shown(const void* picture, bool solo, float want, long frame, double nowMs, Ask& ask) {
    int need = std::min(neededSide(want), kMaxSide), hi = largestServing(want);
    for (auto it = sizes_.begin(); it != sizes_.end(); ++it) {
        if (it->ask.picture != picture || it->ask.solo != solo) continue;
        // About the size first noted: the raster it gets is the largest of them.
        if (want > it->ask.side * kSame || want * kSame < it->ask.side) continue;
        it->ask.side = std::max(it->ask.side, need);
        it->frame = frame;
        if (nowMs - it->since < kSettleMs) return false;
        ask = it->ask;
        ask.need = need;
        ask.hi = hi;
        sizes_.erase(it);
        return true;
    }
    if (sizes_.size() < kAtOnce) sizes_.push_back({{picture, solo, need, need, hi}, nowMs, frame});
    return false;
}

void SettlingSizes::settled(long lastFrame, double nowMs, std::vector<Ask>& out) {
    std::erase_if(sizes_, [&](const Size& s) {
        if (s.frame != lastFrame || nowMs - s.since < kSettleMs) return false;
        out.push_back(s.ask);
        return true;
    });
}

}  // namespace sprinkle
