#pragma once
// The sizes pictures are rasterised at, and which sizes a picture has kept long
// enough to be given a raster of its own. No SDL here: the store asks, this decides.
#include <cstddef>
#include <vector>

namespace sprinkle {

// Long sides in pixels, for a picture shown `want` pixels long. A picture at
// rest is made at its size (`exactSide`, at most 2048); one growing past every
// raster it has is made a step ahead (`rasterSideFor`: 32 px and ×1.25 steps up
// to 256, exact above), so it is not remade every frame. A raster serves up to
// `largestServing`: drawn smaller than that, linear filtering visibly softens
// a small picture's outlines (and a raster much larger costs memory and
// sampling for nothing); meanwhile the nearest larger raster serves.
int exactSide(float want);
int rasterSideFor(float want);
int largestServing(float want);
// The smallest side that serves `want` (a hair under is as good as equal).
int neededSide(float want);
// The side a picture is first made at: as shown, unless it is popping in from
// (almost) nothing, when its own size in the view (`natural` pixels) comes soon.
float firstSight(float want, float natural);

// Pictures drawn from a raster too large for them, by the size they were shown
// at. One shown at about one size (within kSame of it) for kSettleMs is
// settled: its size (the largest of those) is asked for. One scaling through
// sizes never is, and is drawn from the nearest raster.
class SettlingSizes {
public:
    static constexpr double kSettleMs = 250;
    static constexpr float kSame = 1.06f;
    struct Ask {
        const void* picture = nullptr;
        bool solo = false;
        int side = 0, need = 0, hi = 0;  // make `side`; any of need..hi would serve
    };
    // Forgets what the frame before `frame` did not show.
    void startFrame(long frame);
    // Frame `frame` showed the picture `want` px long from a larger raster: true
    // when that size has settled (and `ask` says what to make).
    bool shown(const void* picture, bool solo, float want, long frame, double nowMs, Ask& ask);
    // Between frames (a still screen draws none): what `lastFrame` showed that
    // has settled by now, taken out.
    void settled(long lastFrame, double nowMs, std::vector<Ask>& out);
    std::size_t size() const { return sizes_.size(); }

private:
    struct Size {
        Ask ask;
        double since;  // first shown at about this size
        long frame;    // last shown so
    };
    std::vector<Size> sizes_;
    static constexpr std::size_t kAtOnce = 64;
};

}  // namespace sprinkle
