// The forecast of a scene's pictures must hold every picture the real loader
// puts in the scene, at no less than the size it is placed at: a picture it
// misses is rasterised on the frame it first shows, which is the stall the
// forecast is there to prevent.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/scene_list.h"
#include "data/assets.h"
#include "data/scene_pictures.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

const PictureUse* findUse(const std::vector<PictureUse>& uses, const std::string& collection, const std::string& picture) {
    for (const auto& u : uses)
        if (u.collection == collection && u.picture == picture) return &u;
    return nullptr;
}

class SceneForecast : public ::testing::TestWithParam<int> {};

TEST_P(SceneForecast, HoldsEveryPictureTheLoaderPlacesAtItsScale) {
    const std::string name = SceneList::name(GetParam());
    if (!std::filesystem::exists(Assets::get().scenePath(name))) GTEST_SKIP() << name << " is not built yet";
    auto uses = scenePictures(Assets::get().root(), name);
    ASSERT_FALSE(uses.empty());
    test::Harness h;
    h.store().setInt("PRIVACY", 1);
    ASSERT_TRUE(h.load(GetParam()));
    int checked = 0;
    for (auto& up : h.world().objects()) {
        const Object& o = *up;
        if (const Sprite* s = o.get<Sprite>(); s && !s->picture.empty()) {
            const PictureUse* u = findUse(uses, s->collection, s->picture);
            if (s->beyondView) {  // made only if a window with bars draws it
                EXPECT_EQ(u, nullptr) << o.name << ": scenery for the bars is forecast";
                continue;
            }
            ASSERT_NE(u, nullptr) << o.name << ": " << s->collection << "/" << s->picture << " is not forecast";
            Vec3 scale = o.lossyScale();
            if (u->size.x > 0 || u->size.y > 0) {
                EXPECT_GE(u->size.x + 1e-3f, std::abs(s->size.x * scale.x)) << o.name;
                EXPECT_GE(u->size.y + 1e-3f, std::abs(s->size.y * scale.y)) << o.name;
            } else {
                EXPECT_GE(u->scale.x + 1e-3f, std::abs(scale.x)) << o.name;
                EXPECT_GE(u->scale.y + 1e-3f, std::abs(scale.y)) << o.name;
            }
            bool solo = s->mode == Sprite::Mode::Tiled || !s->material.empty();
            EXPECT_EQ(u->solo, solo) << o.name;
            ++checked;
        }
        if (const Animator* a = o.get<Animator>(); a && o.get<Sprite>()) {
            for (const auto& [state, clip] : a->states)
                for (const auto& f : clip.frames) {
                    EXPECT_NE(findUse(uses, o.get<Sprite>()->collection, f), nullptr) << o.name << ": frame " << f;
                }
        }
        if (const ParticleSystem* p = o.get<ParticleSystem>()) {
            EXPECT_NE(findUse(uses, "fx", p->settings.picture), nullptr) << o.name << ": particle " << p->settings.picture;
        }
    }
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(AllScenes, SceneForecast, ::testing::Range(0, SceneList::kCount),
                         [](const auto& info) { return std::string(SceneList::name(info.param)); });

TEST(SceneForecastText, IncludesPrefabsChildrenAndOverrides) {
    // The shared object is changed by the scene's own of the same name; a prefab
    // gives the picture, the child multiplies the scale, a tiled one stands alone.
    auto dir = std::filesystem::temp_directory_path() / "sprinkle-forecast";
    std::filesystem::create_directories(dir / "shared");
    {
        std::ofstream(dir / "shared" / "common.json") << R"({ "objects": [
            { "name": "hint", "sprite": { "picture": "ui/arrow_down" } },
            { "name": "$scene", "scale": 2, "sprite": { "picture": "ui/next" } } ] })";
    }
    const char* text = R"({
        // comments are allowed
        "scene": "demo", "include": "shared/common.json",
        "prefabs": { "box": { "scale": [2, 3], "sprite": { "picture": "level1/sugar" } } },
        "objects": [
          { "name": "hint", "sprite": { "picture": "ui/glow" } },
          { "name": "a", "prefab": "box", "children": [ { "name": "b", "scale": 0.5, "sprite": { "picture": "level1/egg", "mode": "tiled" } } ] },
          { "name": "bar", "scale": 2, "sprite": { "picture": "ui/bar_fill", "mode": "sliced", "size": [3, 0.5] } },
          { "name": "anim", "sprite": { "picture": "level1/belt_1" }, "animator": { "states": { "go": { "frames": ["belt_2"] } } } }
        ] })";
    auto uses = scenePicturesOfText(Assets::get().root(), text, dir / "demo.json");
    std::filesystem::remove_all(dir);
    EXPECT_EQ(findUse(uses, "ui", "arrow_down"), nullptr);  // changed by the scene
    ASSERT_NE(findUse(uses, "ui", "glow"), nullptr);
    ASSERT_NE(findUse(uses, "ui", "next"), nullptr);          // "$scene" of the shared file
    EXPECT_EQ(findUse(uses, "ui", "next")->scale.x, 2);
    ASSERT_NE(findUse(uses, "level1", "sugar"), nullptr);
    EXPECT_EQ(findUse(uses, "level1", "sugar")->scale.y, 3);
    const PictureUse* egg = findUse(uses, "level1", "egg");
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->scale.x, 1);
    EXPECT_EQ(egg->scale.y, 1.5f);
    EXPECT_TRUE(egg->solo);
    const PictureUse* bar = findUse(uses, "ui", "bar_fill");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->size.x, 6);
    EXPECT_EQ(bar->size.y, 1);
    EXPECT_NE(findUse(uses, "level1", "belt_2"), nullptr);
}

// A picture only under objects that start switched off is marked so (it waits
// on disk until shown); one that also shows at the start is not.
TEST(SceneForecastText, PicturesUnderObjectsSwitchedOffAreHidden) {
    const char* text = R"({ "scene": "demo", "objects": [
        { "name": "card", "active": false, "children": [
            { "name": "panel", "sprite": { "picture": "ui/panel_small" } },
            { "name": "deeper", "children": [ { "name": "ok", "sprite": { "picture": "ui/btn_pill_green" } } ] },
            { "name": "twice", "sprite": { "picture": "ui/next" } } ] },
        { "name": "shown", "active": true, "sprite": { "picture": "ui/next" } },
        { "name": "plain", "sprite": { "picture": "ui/glow" } } ] })";
    auto uses = scenePicturesOfText(Assets::get().root(), text, "demo.json");
    for (auto [picture, hidden] : {std::pair{"panel_small", true}, {"btn_pill_green", true}, {"next", false}, {"glow", false}}) {
        const PictureUse* u = findUse(uses, "ui", picture);
        ASSERT_NE(u, nullptr) << picture;
        EXPECT_EQ(u->hidden, hidden) << picture;
    }
}

// Names the loader refuses are not asked for: nothing outside the assets is
// rasterised or read ahead of the scene.
TEST(SceneForecastText, NamesOutsideTheAssetsAreNotForecast) {
    const char* text = R"({ "scene": "demo", "objects": [
        { "name": "a", "sprite": { "picture": "../../etc/passwd" } },
        { "name": "b", "sprite": { "collection": "../..", "picture": "next" } },
        { "name": "c", "particles": { "preset": "../../../etc/hostname" } },
        { "name": "d", "sprite": { "picture": "ui/next" } } ] })";
    auto uses = scenePicturesOfText(Assets::get().root(), text, "demo.json");
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0].collection, "ui");
    EXPECT_EQ(uses[0].picture, "next");
}

TEST(SceneForecastText, ADamagedFileForecastsNothing) {
    EXPECT_TRUE(scenePicturesOfText(Assets::get().root(), "{ not json", "x.json").empty());
    EXPECT_TRUE(scenePicturesOfText(Assets::get().root(), R"({"scene": "x"})", "x.json").empty());
    EXPECT_TRUE(scenePictures(Assets::get().root(), "no_such_scene").empty());
}

}  // namespace
}  // namespace sprinkle
