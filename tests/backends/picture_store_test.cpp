// Pictures at the size they are shown: a raster much larger than shown does not
// serve for long, a size held still gets its own raster (on a still screen too),
// a picture scaling through sizes is not remade on the way; opaque pixels are
// known wherever they come from; the workers run below the frame's priority.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <tuple>
#include <unistd.h>
#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#endif

#include "backends/sdl/raster_pool.h"
#include "backends/sdl/raster_sizes.h"
#include "backends/sdl/sdl_entry.h"
#include "data/assets.h"
#include "data/log.h"
#include "engine/draw_list_builder.h"
#include "engine/world.h"

namespace sprinkle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(PictureSizes, ARasterServesOnlyAPictureShownNearItsSize) {
    struct Case {
        float want;
        int exact, step, largest;
    };
    // An icon shown 65 px long is made at 65 (a step ahead when growing: 79), and
    // neither its own size's 155 px raster nor the 79 px step serves it at rest.
    // Large pictures are made exactly either way; a hair over a whole pixel is that pixel.
    for (Case c : {Case{64.8f, 65, 79, 68}, Case{10, 10, 32, 11}, Case{25.02f, 25, 32, 26}, Case{1280, 1280, 1280, 1356},
                   Case{2010, 2010, 2010, 2130}, Case{2500, 2048, 2048, 2649}}) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(exactSide(c.want), c.exact);
        EXPECT_EQ(rasterSideFor(c.want), c.step);
        EXPECT_EQ(largestServing(c.want), c.largest);
    }
    // Only a picture popping in from (almost) nothing is first made at its own size.
    EXPECT_EQ(firstSight(64.8f, 144), 64.8f);
    EXPECT_EQ(firstSight(5, 144), 144);
}

TEST(PictureSizes, OnlyASizeHeldAQuarterSecondSettles) {
    int a = 0, b = 0;  // two pictures
    SettlingSizes s;
    SettlingSizes::Ask ask;
    long frame = 0;
    auto show = [&](const void* p, float want, double ms) {
        s.startFrame(++frame);
        return s.shown(p, false, want, frame, ms, ask);
    };
    // Shrinking (3 px a frame at 60 fps): never long at one size.
    for (int i = 0; i < 25; ++i) EXPECT_FALSE(show(&a, 140 - 3 * i, i * 16.7));
    // Held at 65 px (a few percent of wobble is the same size): settled once 250 ms have passed.
    EXPECT_FALSE(show(&b, 65, 1000));
    EXPECT_FALSE(show(&b, 63, 1200));
    EXPECT_TRUE(show(&b, 66, 1260));
    EXPECT_EQ(ask.picture, &b);
    EXPECT_EQ(ask.side, 66);  // the largest it was held at: never drawn larger than its raster
    EXPECT_GE(ask.hi, 66);
    EXPECT_EQ(s.size(), 0u);  // asked once

    // A frame that does not show it forgets it: the quarter second starts again.
    EXPECT_FALSE(show(&a, 65, 2000));
    show(&b, 100, 2100);
    EXPECT_FALSE(show(&a, 65, 2300));

    // A still screen draws no frames: what the last frame showed settles between frames.
    std::vector<SettlingSizes::Ask> out;
    s.settled(frame, 2500, out);
    EXPECT_TRUE(out.empty());  // a since 2300; b since 2100, but the last frame did not show it
    EXPECT_FALSE(show(&a, 65, 2400));
    s.settled(frame, 2560, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].picture, &a);
    // The same picture at two sizes at once (two sprites) settles at both.
    int asked = 0;
    for (double ms : {3000., 3300.}) {
        s.startFrame(++frame);
        asked += s.shown(&a, false, 65, frame, ms, ask);
        asked += s.shown(&a, false, 200, frame, ms, ask);
    }
    EXPECT_EQ(asked, 2);
}

// A sprite of the icon drawn by an offscreen renderer with two workers.
struct ShownSizes : ::testing::Test {
    OffscreenFrames out{2};
    Platform platform;
    World world{platform};
    Object* icon = nullptr;
    void SetUp() override {
        setLogQuiet(true);
        Object& cam = world.create("cam");
        cam.localPosition = {0, 0, -10};
        cam.add<Camera>();
        icon = &world.create("icon");
        Sprite& s = icon->add<Sprite>();
        s.collection = "ui";
        s.setPicture("icon_cupcake");  // 200 SVG px: 144 px at its own size at 1280 x 720
    }
    void draw(float scale) {
        icon->localScale = {scale, scale, 1};
        world.step(1.f / 60);
        DrawList list;
        buildDrawList(world, list);
        out.draw(list);
    }
};

TEST_F(ShownSizes, ASpriteScalingIsNotRemadeAndOneKeptAtASizeIsOnce) {
    draw(1);
    long made = out.picturesMade();
    ASSERT_GE(made, 1);
    for (float k = 0.95f; k > 0.44f; k -= 0.05f) draw(k);  // shrinking, drawn from what there is
    EXPECT_EQ(out.picturesMade(), made);
    for (int i = 0; i < 200 && out.picturesMade() == made; ++i) {
        std::this_thread::sleep_for(5ms);
        draw(0.45f);
    }
    EXPECT_EQ(out.picturesMade(), made + 1);  // its own raster at 65 px
    for (int i = 0; i < 80; ++i) {
        std::this_thread::sleep_for(5ms);
        draw(i % 2 ? 1.f : 0.45f);  // both sizes at hand: nothing more to make
    }
    EXPECT_EQ(out.picturesMade(), made + 1);
}

TEST(OpaquePixels, AreKnownWhereverThePixelsComeFrom) {
    RasterPixels px;
    px.allocate(3, 2);
    std::fill_n(px.bytes.get(), px.size(), std::uint8_t(255));
    px.findOpaque();
    EXPECT_TRUE(px.opaque);
    px.bytes[4 * 5 + 3] = 254;  // the last pixel, a shade see-through
    px.findOpaque();
    EXPECT_FALSE(px.opaque);
    RasterPixels none;
    none.findOpaque();
    EXPECT_FALSE(none.opaque);

    // A background has no see-through pixel; an icon has; both stay so through the disk cache.
    fs::path dir = fs::temp_directory_path() / ("sprinkle-opaque-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    RasterDiskCache disk(dir, 1 << 26, "t");
    for (auto [collection, name, opaque] : {std::tuple{"menu", "menu_bg", true}, std::tuple{"ui", "icon_cupcake", false}}) {
        SCOPED_TRACE(name);
        PictureInfo info = inspectPicture(Assets::get().picturePath(collection, name).string(), nullptr);
        ASSERT_TRUE(info.ok);
        RasterPixels made, back;
        std::string error;
        ASSERT_TRUE(rasteriseSvg(*info.svg, 320, 180, made, error)) << error;
        EXPECT_EQ(made.opaque, opaque);
        disk.store(info.content, made);
        ASSERT_TRUE(disk.load(info.content, back));
        EXPECT_EQ(back.opaque, opaque);
    }
    fs::remove_all(dir);
}

// What shows of a raster: the box of its pixels that are not wholly transparent,
// a pixel wider each side, within the raster.
TEST(OpaquePixels, TheBoxThatShowsLeavesOutTransparentMargins) {
    struct Box {
        int x, y, w, h;
    };
    struct Case {
        std::vector<std::pair<int, int>> seen;  // pixels with some alpha, in a 10 x 8 raster
        Box box;
    };
    for (const Case& c : {Case{{{4, 3}}, {3, 2, 3, 3}}, Case{{{0, 0}, {9, 7}}, {0, 0, 10, 8}},
                          Case{{{1, 6}, {6, 2}}, {0, 1, 8, 7}}, Case{{}, {0, 0, 0, 0}}}) {
        RasterPixels px;
        px.allocate(10, 8);
        std::fill_n(px.bytes.get(), px.size(), std::uint8_t(0));
        for (auto [x, y] : c.seen) px.bytes[std::size_t(y * 10 + x) * 4 + 3] = 1;
        px.findOpaque();
        SCOPED_TRACE(testing::Message() << c.box.x << "," << c.box.y << " " << c.box.w << "x" << c.box.h);
        EXPECT_EQ(px.showX, c.box.x);
        EXPECT_EQ(px.showY, c.box.y);
        EXPECT_EQ(px.showW, c.box.w);
        EXPECT_EQ(px.showH, c.box.h);
    }
    RasterPixels solid;
    solid.allocate(5, 4);
    std::fill_n(solid.bytes.get(), solid.size(), std::uint8_t(255));
    solid.findOpaque();
    EXPECT_EQ(solid.showW * solid.showH, 20);
}

#if defined(__linux__)
TEST(RasterWorkers, RunBelowTheThreadThatDrawsTheFrame) {
    int mine = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
    RasterPool pool(2, nullptr);
    std::atomic<int> theirs{-100};
    pool.run([&] { theirs = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid))); });
    for (int i = 0; i < 400 && theirs == -100; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(theirs, std::min(19, mine + RasterPool::kWorkerNice));
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid))), mine);  // the caller keeps its own
}
#endif

}  // namespace
}  // namespace sprinkle
