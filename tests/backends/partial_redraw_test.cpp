// A frame drawn again only where it changed must look just like the same frame
// drawn whole, in a window of any shape: wider or taller than the view, the
// background is drawn into the bars as well, and there too only the changed
// part may be drawn again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "backends/sdl/sdl_entry.h"
#include "data/log.h"

namespace sprinkle {
namespace {

DrawItem picture(const char* collection, const char* name, Vec2 centre, Vec2 size) {
    DrawItem d;
    d.collection = collection;
    d.name = name;
    d.centre = centre;
    d.size = size;
    d.tint = {1, 1, 1, 1};
    return d;
}

// Pixels whose colour is off by more than a rounding's worth.
long differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    long n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)) > 8) {
                ++n;
                break;
            }
    return n;
}

TEST(PartialRedraw, AChangedPartDrawnAgainLooksLikeTheWholeFrame) {
    setLogQuiet(true);
    struct Case {
        int w, h;
        Vec2 from;  // of the item that moves 0.6 right
    };
    // In view; and off the view, in the bars (something waiting to come in).
    for (Case c : {Case{1280, 720, {5, -2}}, Case{1900, 720, {5, -2}}, Case{800, 900, {5, -2}},
                   Case{1900, 720, {-11, 0}}, Case{800, 900, {0, 7}}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.from.x) + ", " +
                     std::to_string(c.from.y));
        struct {
            int w, h;
        } shape{c.w, c.h};
        DrawList before;
        before.items.push_back(picture("menu", "selection_bg", {0, 0}, {19.2f, 10.8f}));
        before.items.back().backdrop = true;
        before.items.push_back(picture("ui", "next", {-6, 2}, {1.7f, 1.7f}));  // stays
        before.items.push_back(picture("ui", "next", c.from, {1.7f, 1.7f}));   // moves
        DrawList now = before;
        now.items[2].centre.x += 0.6f;

        OffscreenFrames part(1, shape.w, shape.h), whole(1, shape.w, shape.h);
        // Every picture made first, so that both show the same.
        for (int i = 0; i < 200 && (i < 2 || part.jobsWaiting() > 0); ++i) part.draw(before);
        part.draw(before);
        for (int i = 0; i < 200 && (i < 2 || whole.jobsWaiting() > 0); ++i) whole.draw(now);
        whole.draw(now);
        float share = part.drawChanged(before, now);
        EXPECT_GT(share, 0);
        EXPECT_LT(share, 0.25f);  // a part, not all of it
        auto a = part.pixels(), b = whole.pixels();
        ASSERT_EQ(a.size(), b.size());
        EXPECT_LT(differing(a, b), long(a.size() / 1000)) << "pixels unlike the frame drawn whole";
    }
}

// Above and below the view the background goes on as its own edge rows, so
// each column of a band is one colour: a mirrored copy would put a second sun
// in the sky. The band is not left to the bars' colour either.
TEST(PartialRedraw, ATallWindowsBandsContinueTheBackgroundsEdges) {
    setLogQuiet(true);
    const int w = 800, h = 900, viewTop = (h - w * 9 / 16) / 2;
    DrawList list;
    list.items.push_back(picture("menu", "selection_bg", {0, 0}, {19.2f, 10.8f}));
    list.items.back().backdrop = true;
    OffscreenFrames frames(1, w, h);
    for (int i = 0; i < 200 && (i < 2 || frames.jobsWaiting() > 0); ++i) frames.draw(list);
    frames.draw(list);
    auto px = frames.pixels();
    ASSERT_EQ(px.size(), std::size_t(w * h));
    auto at = [&](int x, int y) { return std::vector<std::uint32_t>{px[std::size_t(y * w + x)]}; };
    long unlike = 0;
    for (int x = 0; x < w; x += 8) {
        unlike += differing(at(x, 0), at(x, viewTop - 30));  // above the picture, which is a little larger than the view
        unlike += differing(at(x, h - 1), at(x, h - viewTop + 30));  // and below it
    }
    EXPECT_EQ(unlike, 0) << "columns of the bands that change colour: not the edge rows";
    EXPECT_GT(differing(at(w / 2, 0), {0xFF000000u}), 0) << "the band is left dark";
}

// Scenery only for the bars is left out, and never made, where there are none.
TEST(PartialRedraw, SceneryForTheBarsIsMadeOnlyWhereThereAreBars) {
    setLogQuiet(true);
    for (auto [w, h, made] : {std::tuple{1280, 720, false}, std::tuple{1900, 720, true}, std::tuple{800, 900, true}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        DrawList list;
        list.items.push_back(picture("menu", "selection_bg", {0, 0}, {19.2f, 10.8f}));
        list.items.back().backdrop = true;
        list.items.back().beyondView = true;
        OffscreenFrames frames(1, w, h);
        for (int i = 0; i < 200 && (i < 2 || frames.jobsWaiting() > 0); ++i) frames.draw(list);
        EXPECT_EQ(frames.picturesMade() > 0, made);
    }
}

}  // namespace
}  // namespace sprinkle
