// Drawing without a window: what the headless screenshots and the docs rely on,
// and the picture pool with and without workers.
#include <gtest/gtest.h>

#include <filesystem>

#include "backends/sdl/sdl_entry.h"
#include "data/log.h"
#include "engine/draw_list_builder.h"
#include "engine/scene_file.h"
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

// A pool without workers (a host without threads): the first frame of a scene
// makes only a few of its pictures, and the frames after it the rest, until the
// scene looks just as it does with workers.
TEST(RenderTest, WithoutWorkersAFrameMakesAFewPicturesAndTheSceneEndsUpTheSame) {
    setLogQuiet(true);
    std::string file = Assets::get().scenePath("mainmenu").string();
    auto frames = [&](int workers, long& firstFrame, int& drawn) {
        Platform platform;
        World world{platform};
        EXPECT_TRUE(loadSceneFile(world, file).ok);
        world.step(1.f / 60);
        DrawList list;
        buildDrawList(world, list);
        OffscreenFrames out(workers);
        out.draw(list);
        firstFrame = out.picturesMade();
        drawn = 1;
        for (long made = -1; drawn < 500 && (out.jobsWaiting() > 0 || made != out.picturesMade()); ++drawn) {
            made = out.picturesMade();
            out.draw(list);
        }
        return out.pixels();
    };
    long threadedFirst = 0, inlineFirst = 0;
    int threadedFrames = 0, inlineFrames = 0;
    auto threaded = frames(2, threadedFirst, threadedFrames);
    auto alone = frames(0, inlineFirst, inlineFrames);
    ASSERT_GT(threadedFirst, 8);  // the scene has many pictures, all in the first frame
    EXPECT_LE(inlineFirst, 5);    // a few made by the frame, a few between frames
    EXPECT_GT(inlineFrames, 3);
    EXPECT_LT(inlineFrames, 500);
    ASSERT_EQ(threaded.size(), alone.size());
    EXPECT_TRUE(threaded == alone);
}

}  // namespace
}  // namespace sprinkle
