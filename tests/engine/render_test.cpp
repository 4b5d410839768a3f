// Drawing without a window: what the headless screenshots and the docs rely on.
#include <gtest/gtest.h>

#include <filesystem>

#include "backends/sdl/sdl_entry.h"
#include "data/log.h"
#include "engine/draw_list_builder.h"
#include "engine/world.h"

namespace sprinkle {
namespace {

TEST(RenderTest, AMissingPictureIsReportedOnceAndDrawnAsAPlaceholder) {
    setLogQuiet(true);
    Platform platform;
    World w{platform};
    Object& cam = w.create("cam");
    cam.localPosition = {0, 0, -10};
    cam.add<Camera>();
    Object& o = w.create("thing");
    Sprite& s = o.add<Sprite>();
    s.collection = "ui";
    s.setPicture("next");
    EXPECT_NEAR(s.natural.x, 1.7f, 0.3f);
    long before = faultCount();
    s.setPicture("no_such_picture");
    s.setPicture("no_such_picture");
    EXPECT_EQ(faultCount(), before + 1);  // once, not every time
    EXPECT_EQ(s.natural, (Vec2{1, 1}));
    w.step(1.f / 60);
    auto png = (std::filesystem::temp_directory_path() / ("sprinkle-render-" + std::to_string(::getpid()) + ".png")).string();
    DrawList list;
    buildDrawList(w, list);
    ASSERT_TRUE(renderOffscreenPng(list, png));
    ImageStats st;
    ASSERT_TRUE(readPngStats(png, st));
    EXPECT_EQ(st.width, 1280);
    EXPECT_GT(st.distinctColours, 1);  // the placeholder shows on the background
    std::filesystem::remove(png);
}

}  // namespace
}  // namespace sprinkle
