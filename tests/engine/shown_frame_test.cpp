// The frame last shown, against the next: a still screen is not drawn again,
// and any change that shows is seen, also through a string changed in place.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/draw_list.h"

namespace sprinkle {
namespace {

// The picture's name and the text's words refer to the strings held here, so changing `name` or
// `words` changes the list too. Don't copy a Frame: the copy's items would still refer to the
// first one's strings.
struct Frame {
    std::string name = "star", words = "Hello";
    DrawList list;
    Frame() {
        DrawItem& p = list.items.emplace_back();
        p.kind = DrawItem::Kind::Picture;
        p.collection = "ui";
        p.name = name;
        p.centre = {1, 2};
        p.size = {3, 3};
        DrawItem& t = list.items.emplace_back();
        t.kind = DrawItem::Kind::Text;
        t.text = words;
        t.letterHeight = 0.5f;
        DrawItem& fx = list.items.emplace_back();
        fx.kind = DrawItem::Kind::Particles;
        fx.first = 0;
        fx.count = 1;
        list.particles.push_back({{0, 0}, 0.2f, 0, {}});
    }
};

TEST(ShownFrameTest, TheSameFrameIsSameAndNothingElseIs) {
    struct Case {
        const char* what;
        std::function<void(Frame&)> change;
    };
    // "star" to "moon" and "Hello" to "Jello" keep their length and place in memory, so only
    // characters copied by keep() can show the difference.
    const Case cases[] = {
        {"moved a hair", [](Frame& f) { f.list.items[0].centre.x += 1e-4f; }},
        {"another tint", [](Frame& f) { f.list.items[0].tint.a = 0.99f; }},
        {"another picture, same length", [](Frame& f) { f.name = "moon"; }},
        {"text changed in place", [](Frame& f) { f.words[0] = 'J'; }},
        {"a particle moved", [](Frame& f) { f.list.particles[0].centre.y = 0.1f; }},
        {"an overlay over it", [](Frame& f) { f.list.items.emplace_back().kind = DrawItem::Kind::Rect; }},
        {"the camera zoomed", [](Frame& f) { f.list.halfHeight = 6; }},
        {"the background", [](Frame& f) { f.list.background.r = 0.5f; }},
    };
    for (const Case& c : cases) {
        Frame f;
        ShownFrame shown;
        EXPECT_FALSE(shown.same(f.list)) << "nothing shown yet";
        shown.keep(f.list);
        // Without this check, a same() that said no every time would pass all the cases.
        EXPECT_TRUE(shown.same(f.list));
        c.change(f);
        EXPECT_FALSE(shown.same(f.list)) << c.what;
    }
}

TEST(ShownFrameTest, WhatOnlySpeedsUpDrawingIsNoChange) {
    Frame f;
    ShownFrame shown;
    shown.keep(f.list);
    PictureSlot slot;
    // The slot is set and the name refers to other memory, but its characters are still "star", so
    // the picture looks the same.
    f.list.items[0].slot = &slot;
    std::string copy = f.name;  // equal text from elsewhere
    f.list.items[0].name = copy;
    EXPECT_TRUE(shown.same(f.list));
    // After forget() even an unchanged list counts as new.
    shown.forget();
    EXPECT_FALSE(shown.same(f.list));
}

}  // namespace
}  // namespace sprinkle
