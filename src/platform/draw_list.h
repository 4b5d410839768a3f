#pragma once
// One frame as the window draws it: pictures, text and flat rectangles in draw
// order, with plain numbers only. The engine fills it from the World; whatever
// draws over the game (a test advertisement) appends to it.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "base/math.h"

namespace sprinkle {

enum class TextAlign { Left, Center, Right };

// Where a window keeps a picture, noted on whatever asks for it often (a sprite)
// so that drawing needs no lookup by name. The window checks the names before
// it trusts the note.
struct PictureSlot {
    mutable const void* at = nullptr;
    mutable unsigned owner = 0;
};

// One of a particle burst: all of a burst share one picture and one raster.
struct DrawParticle {
    Vec2 centre{};     // view units
    float size = 0;    // the long side, view units; the picture keeps its aspect
    float angle = 0;   // degrees, counter-clockwise
    Color tint{};
};

// Positions and sizes are in view units: world units relative to the camera
// centre, x right and y up (the output's pixels per unit are the window's business).
struct DrawItem {
    enum class Kind { Picture, Text, Rect, Particles };
    Kind kind = Kind::Picture;
    // The clip to the view (letterbox bars stay clear) is off for what covers the whole output.
    bool clipToView = true;
    // Drawn only once its picture is made, rather than hold up the frame (overlays).
    bool late = false;
    Color tint{};

    // Picture and Particles: by collection and name, or by file path.
    std::string_view collection, name, path;
    const PictureSlot* slot = nullptr;
    // Picture: where the pivot sits, the size (negative flips), the turn.
    Vec2 centre{};
    Vec2 size{};
    float angle = 0;    // degrees, counter-clockwise
    Vec2 pivot{0.5f, 0.5f};  // fractions of the picture that sit on `centre`
    bool clipped = false;
    Rect clip{};        // the visible part, fractions of the picture
    Vec2 repeat{1, 1};  // tiles across and up
    Vec2 offset{};      // texture shift in picture sizes (wraps)
    bool ownTexture = false;  // repeats or shifts: a texture of its own (atlas edges would bleed)
    // The scene's background: mirrored copies of it fill the letterbox bars, so
    // a window of any shape looks filled (scenery only: nothing out there takes a press).
    bool backdrop = false;

    // Particles: draw.particles[first, first + count), rasterised for `largest` (view units, long side).
    std::size_t first = 0, count = 0;
    float largest = 0;

    // Text: `centre` is the anchor (left edge, middle or right edge, halfway up).
    std::string_view text;
    float letterHeight = 0;  // view units
    Vec2 scale{1, 1};        // negative mirrors
    TextAlign align = TextAlign::Center;
    Color outline{0, 0, 0, 0};
    float outlineWidth = 0;  // view units
    // The room the text has (view units before `scale`), across from the anchor
    // as `align` says and centred up and down: the text wraps and shrinks to fit.
    // Zero: none, the text keeps its size and breaks only at "\n".
    Vec2 box{};

    // Rect: a flat colour. `centre` is its top-left corner, `size` its width and
    // height; spanX / spanY make it cover the whole output across / up and down.
    bool spanX = false, spanY = false;
};

struct DrawList {
    float halfHeight = 5;      // of the view, in world units
    Color background{0, 0, 0, 1};
    std::vector<DrawItem> items;
    std::vector<DrawParticle> particles;

    void clear() {
        items.clear();
        particles.clear();
        texts_.clear();
        halfHeight = 5;
        background = {0, 0, 0, 1};
    }
    // Text the list keeps for the frame (a counter made on the fly); items see it by view.
    std::string_view keep(std::string text) { return texts_.emplace_back(std::move(text)); }

private:
    std::deque<std::string> texts_;
};

}  // namespace sprinkle
