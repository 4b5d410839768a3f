// Drawing without a window: what the headless screenshots and the docs rely on,
// and the picture pool with and without workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backends/sdl/sdl_entry.h"
#include "base/services.h"
#include "data/assets.h"
#include "data/log.h"
#include "engine/draw_list_builder.h"
#include "engine/scene_file.h"
#include "engine/world.h"

namespace sprinkle {
namespace {

// A world seen through a camera, with one sprite of a picture at its centre.
Sprite& oneSprite(World& w, const char* picture) {
    Object& cam = w.create("cam");
    cam.localPosition = {0, 0, -10};
    cam.add<Camera>();
    Sprite& s = w.create("thing").add<Sprite>();
    s.collection = "ui";
    s.setPicture(picture);
    return s;
}

// A scene file loaded and stepped once, with the list of its first frame.
struct LoadedScene {
    Platform platform;
    World world{platform};
    DrawList list;
    bool ok = false;
    explicit LoadedScene(const std::string& file) : ok(loadSceneFile(world, file).ok) { step(); }
    void step() {
        world.step(1.f / 60);
        buildDrawList(world, list);
    }
};

TEST(RenderTest, AMissingPictureIsReportedOnceAndDrawnAsAPlaceholder) {
    setLogQuiet(true);
    Platform platform;
    World w{platform};
    Sprite& s = oneSprite(w, "next");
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
        LoadedScene scene(file);
        EXPECT_TRUE(scene.ok);
        const DrawList& list = scene.list;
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

// A scene announced ahead is made before it starts (without workers between
// frames, its forecast in pieces), so its first frame makes nothing on the spot.
// The game's assets folder belongs to its run, which a worker thread does not
// have: the process's own run knows no folder here, so a forecast that looked
// there would find none of the scene's pictures.
TEST(RenderTest, AScenePreparedAheadIsReadyForItsFirstFrame) {
    setLogQuiet(true);
    Services run;
    Services::Scope active(run);
    Assets& fallback = Services::fallback().get<Assets>();
    std::filesystem::path root = fallback.root();
    Assets::get().setRoot(root);
    fallback.setRoot({});
    struct Restore {
        Assets& a;
        std::filesystem::path root;
        ~Restore() { a.setRoot(root); }
    } restore{fallback, root};

    std::string file = Assets::get().scenePath("mainmenu").string();
    LoadedScene loaded(file);
    ASSERT_TRUE(loaded.ok);
    const DrawList& scene = loaded.list;
    DrawList nothing;
    for (int workers : {0, 2}) {
        SCOPED_TRACE(workers);
        OffscreenFrames out(workers);
        out.prepareScenes({file});
        for (int i = 0; i < 2000 && (out.jobsWaiting() > 0 || out.picturesMade() <= 8); ++i) {
            if (workers) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            out.draw(nothing);
        }
        ASSERT_EQ(out.jobsWaiting(), 0u);
        EXPECT_GT(out.picturesMade(), 8);
        out.sceneStarted(file);
        long before = out.madeOnTheSpot();
        out.draw(scene);
        EXPECT_EQ(out.madeOnTheSpot(), before);
    }
}

// With a disk cache (as a window has), what a scene's switched-off objects show
// is made ahead but stays on disk: it takes no texture until it is switched on,
// and then it is drawn as if it had been there all along.
TEST(RenderTest, ASwitchedOffDialogTakesNoTextureUntilShown) {
    setLogQuiet(true);
    auto dir = std::filesystem::temp_directory_path() / ("sprinkle-hidden-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto file = (dir / "demo.json").string();
    std::ofstream(file) << R"({ "scene": "demo", "objects": [
        { "name": "cam", "position": [0, 0, -10], "camera": {} },
        { "name": "back", "sprite": { "picture": "ui/panel" } },
        { "name": "card", "active": false, "children": [
            { "name": "panel", "scale": 1.6, "sprite": { "picture": "ui/panel_wide", "order": 5 } } ] } ] })";
    auto settle = [](OffscreenFrames& out, const DrawList& list) {
        for (int i = 0; i < 2000 && (i < 5 || out.jobsWaiting() > 0); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            out.draw(list);
        }
    };
    auto run = [&](const std::string& cache, std::size_t& before, std::size_t& after) {
        LoadedScene scene(file);
        EXPECT_TRUE(scene.ok);
        OffscreenFrames out(2, 1280, 720, cache);
        out.prepareScenes({file});
        settle(out, DrawList{});
        out.sceneStarted(file);
        settle(out, scene.list);
        before = out.textureBytes();
        scene.world.findAny("card")->setActive(true);
        scene.step();
        settle(out, scene.list);
        after = out.textureBytes();
        return out.pixels();
    };
    std::size_t keptBefore = 0, keptAfter = 0, diskBefore = 0, diskAfter = 0;
    auto kept = run({}, keptBefore, keptAfter);
    auto fromDisk = run((dir / "rasters").string(), diskBefore, diskAfter);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(keptBefore, keptAfter);      // without a disk it was made and kept ahead
    EXPECT_LT(diskBefore + (1u << 20), keptBefore);  // the large panel waited on disk
    EXPECT_EQ(diskAfter, keptAfter);       // shown: it is there after all
    EXPECT_TRUE(kept == fromDisk);
}

// The cover over a new scene: none for the run's first scene, dark at a switch
// (a scene loaded again too), lighter each frame, gone after its quarter second.
// From launch (a window) the run's very first frame is the dark alone.
TEST(RenderTest, FromLaunchTheFirstFrameIsTheDarkAlone) {
    setLogQuiet(true);
    Platform platform;
    for (bool fromLaunch : {false, true}) {
        World w{platform};
        Object& cam = w.create("cam");
        cam.localPosition = {0, 0, -10};
        cam.add<Camera>();
        w.sceneName = "first";
        SceneFade fade(fromLaunch);
        DrawList list;
        std::vector<float> covers;
        for (int i = 0; i < 20; ++i) {
            w.step(1.f / 60);
            buildDrawList(w, list, &fade);
            bool covered = !list.items.empty() && list.items.back().kind == DrawItem::Kind::Rect;
            covers.push_back(covered ? list.items.back().tint.a : 0.f);
        }
        EXPECT_EQ(covers[0], fromLaunch ? 1.f : 0.f);  // opaque: nothing under it is drawn
        EXPECT_EQ(std::count(covers.begin() + 1, covers.end(), 0.f), long(covers.size()) - 1);
        // The next scene fades in as always.
        w.sceneName = "second";
        w.step(1.f / 60);
        buildDrawList(w, list, &fade);
        ASSERT_FALSE(list.items.empty());
        EXPECT_GT(list.items.back().tint.a, 0.95f);
        for (int i = 0; i < 4; ++i) w.step(1.f / 60);
        buildDrawList(w, list, &fade);
        EXPECT_GT(list.items.back().tint.a, 0.05f);
        EXPECT_LT(list.items.back().tint.a, 0.95f);
    }
}

TEST(RenderTest, ASceneSwitchFadesInFromDarkAndOnlyThen) {
    setLogQuiet(true);
    Platform platform;
    World w{platform};
    auto newCamera = [&] {
        Object& cam = w.create("cam");
        cam.localPosition = {0, 0, -10};
        cam.add<Camera>();
        return &cam;
    };
    Object* cam = newCamera();
    SceneFade fade;
    DrawList list;
    auto cover = [&] {
        buildDrawList(w, list, &fade);
        if (list.items.empty() || list.items.back().kind != DrawItem::Kind::Rect) return 0.f;
        const DrawItem& d = list.items.back();
        EXPECT_TRUE(d.spanX && d.spanY && !d.clipToView);  // the bars too
        return d.tint.a;
    };
    w.sceneName = "first";
    w.step(1.f / 60);
    EXPECT_EQ(cover(), 0);

    auto switchTo = [&](const char* scene, bool again) {
        if (again) {
            w.destroy(*cam);
            cam = newCamera();
        }
        w.sceneName = scene;
        w.step(1.f / 60);
        float last = cover();
        EXPECT_GT(last, 0.95f) << scene;
        double start = w.time();
        while (w.time() - start < SceneFade::kSeconds - 0.02) {
            w.step(1.f / 60);
            float now = cover();
            EXPECT_LT(now, last) << scene << " at " << w.time() - start;
            last = now;
        }
        for (int i = 0; i < 3; ++i) w.step(1.f / 60);
        EXPECT_EQ(cover(), 0) << scene;
    };
    switchTo("second", false);
    switchTo("second", true);
    // Without a fade (tests, benchmarks) the list is the World alone.
    w.sceneName = "third";
    w.step(1.f / 60);
    buildDrawList(w, list);
    EXPECT_TRUE(list.items.empty());
}

// Under the switch's dark cover a new scene's pictures are not waited for: an
// opaque cover hides them, a nearly opaque one keeps them out of sight while
// the workers make them. A thinner cover, or none, shows them: the frame waits.
TEST(RenderTest, PicturesUnderANearlyOpaqueCoverAreNotWaitedFor) {
    setLogQuiet(true);
    Platform platform;
    World w{platform};
    oneSprite(w, "icon_cupcake");
    w.step(1.f / 60);
    struct Case {
        float cover;  // 0: none
        bool waited;
    };
    for (Case c : {Case{1, false}, Case{0.97f, false}, Case{0.6f, true}, Case{0, true}}) {
        SCOPED_TRACE(c.cover);
        DrawList list;
        buildDrawList(w, list);
        if (c.cover > 0) {
            DrawItem& d = list.items.emplace_back();
            d.kind = DrawItem::Kind::Rect;
            d.clipToView = false;
            d.spanX = d.spanY = true;
            d.tint = {0.17f, 0.11f, 0.15f, c.cover};
        }
        OffscreenFrames out(2, 1000, 720);  // narrower than the view: bars above and below
        out.draw(list);
        EXPECT_EQ(out.picturesMade() > 0, c.waited);
        if (c.cover == 1) {
            // All of it, the bars too, in the cover's own colour.
            auto px = out.pixels();
            std::uint32_t plum = 0xff000000u | 43u << 16 | 28u << 8 | 38u;
            EXPECT_EQ(std::count(px.begin(), px.end(), plum), long(px.size()));
        }
        if (c.waited) continue;
        // Asked for all the same: there by a later frame.
        for (int i = 0; i < 400 && out.picturesMade() == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            out.draw(list);
        }
        EXPECT_GT(out.picturesMade(), 0);
    }
}

// Only the scene's background, centred behind everything and covering the view,
// is continued into the bars: never a smaller picture or one off to the side.
TEST(RenderTest, OnlyACentredBackgroundOverTheWholeViewIsTheBackdrop) {
    setLogQuiet(true);
    Platform platform;
    struct Case {
        Vec3 at;
        Vec2 size;
        bool backdrop;
    };
    for (const Case& c : {Case{{0, 0, 5}, {19.2f, 10.8f}, true}, Case{{0, 0, 5}, {17.78f, 10}, true},
                          Case{{-5.5f, 0, 5}, {19.2f, 10.8f}, false}, Case{{0, 0, 5}, {12, 10}, false}}) {
        World w{platform};
        Object& cam = w.create("cam");
        cam.localPosition = {0, 0, -10};
        cam.add<Camera>();
        Object& bg = w.create("bg");
        bg.localPosition = c.at;
        Sprite& s = bg.add<Sprite>();
        s.collection = "ui";
        s.setPicture("next");
        s.mode = Sprite::Mode::Sliced;
        s.size = c.size;
        s.order = -10;
        Object& front = w.create("front");
        Sprite& f = front.add<Sprite>();
        f.collection = "ui";
        f.setPicture("next");
        f.mode = Sprite::Mode::Sliced;
        f.size = {19.2f, 10.8f};
        w.step(1.f / 60);
        DrawList list;
        buildDrawList(w, list);
        ASSERT_EQ(list.items.size(), 2u);
        EXPECT_EQ(list.items[0].backdrop, c.backdrop) << c.at.x << " " << c.size.x;
        EXPECT_FALSE(list.items[1].backdrop);  // covers the view too, but is not the first
    }
}

}  // namespace
}  // namespace sprinkle
