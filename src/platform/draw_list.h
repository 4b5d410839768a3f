#pragma once
// One frame as the window draws it: pictures, text and flat rectangles in draw
// order, with plain numbers only. The engine fills it from the World; whatever
// draws over the game (a test advertisement) appends to it.
#include <algorithm>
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
    // The scene's background: it fills the letterbox bars (mirrored beside the
    // view, its edge rows stretched above and below), so
    // a window of any shape looks filled (scenery only: nothing out there takes a press).
    bool backdrop = false;
    // Only for the bars: left out where the window has none.
    bool beyondView = false;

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
    // The output the frame is shown on, in pixels, when the host knows it (only
    // its shape counts); zero: the view's own shape. The host's to set: clear()
    // keeps it.
    Vec2 output{};

    // Half the output's height in view units: more than halfHeight when the
    // output is taller than the view, with scenery above and below it.
    float outputHalfHeight() const {
        if (output.x <= 0 || output.y <= 0) return halfHeight;
        return std::max(halfHeight, halfHeight * (16.f / 9) * output.y / output.x);
    }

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

// Whether two items draw the same. The slot is left out: it only saves a lookup.
inline bool sameLook(const DrawItem& a, const DrawItem& b) {
    return a.kind == b.kind && a.clipToView == b.clipToView && a.late == b.late && a.tint == b.tint &&
           a.centre == b.centre && a.size == b.size && a.angle == b.angle && a.pivot == b.pivot &&
           a.clipped == b.clipped && a.clip == b.clip && a.beyondView == b.beyondView && a.repeat == b.repeat && a.offset == b.offset &&
           a.ownTexture == b.ownTexture && a.first == b.first && a.count == b.count && a.largest == b.largest &&
           a.letterHeight == b.letterHeight && a.scale == b.scale && a.align == b.align && a.outline == b.outline &&
           a.outlineWidth == b.outlineWidth && a.spanX == b.spanX && a.spanY == b.spanY &&
           a.collection == b.collection && a.name == b.name && a.path == b.path && a.text == b.text;
}

inline bool sameLook(const DrawParticle& a, const DrawParticle& b) {
    return a.centre == b.centre && a.size == b.size && a.angle == b.angle && a.tint == b.tint;
}

// The frame last shown, with its own copy of every name and text: a list's views
// point into objects that change or go, and a string changed in place would
// still compare equal through an old view.
class ShownFrame {
public:
    bool has() const { return has_; }
    void forget() { has_ = false; }
    // The frame kept (its slots cleared); only while has().
    const DrawList& frame() const { return frame_; }
    // Whether `list` would draw exactly what was kept. No allocation.
    bool same(const DrawList& list) const {
        if (!has_ || list.halfHeight != frame_.halfHeight || !(list.background == frame_.background) ||
            list.items.size() != frame_.items.size() || list.particles.size() != frame_.particles.size())
            return false;
        for (std::size_t i = 0; i < list.items.size(); ++i)
            if (!sameLook(list.items[i], frame_.items[i])) return false;
        for (std::size_t i = 0; i < list.particles.size(); ++i)
            if (!sameLook(list.particles[i], frame_.particles[i])) return false;
        return true;
    }
    // Keeps `list` as the frame shown. Allocates only when it is the largest yet.
    void keep(const DrawList& list) {
        frame_.halfHeight = list.halfHeight;
        frame_.background = list.background;
        frame_.items = list.items;
        frame_.particles = list.particles;
        std::size_t chars = 0;
        for (const DrawItem& d : list.items) chars += d.collection.size() + d.name.size() + d.path.size() + d.text.size();
        chars_.clear();
        chars_.reserve(chars);  // the views below stay valid: no growth while they are made
        auto own = [&](std::string_view& v) {
            std::size_t at = chars_.size();
            chars_.append(v);
            v = std::string_view(chars_.data() + at, v.size());
        };
        for (DrawItem& d : frame_.items) {
            own(d.collection), own(d.name), own(d.path), own(d.text);
            d.slot = nullptr;
        }
        has_ = true;
    }

private:
    DrawList frame_;
    std::string chars_;
    bool has_ = false;
};

}  // namespace sprinkle
