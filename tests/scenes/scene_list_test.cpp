// One check over the whole scene list: whatever scene exists loads cleanly and
// is wired the way the list and its script expect. A new scene is covered by
// being added, with nothing to edit here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "core/scene_list.h"
#include "core/scene_script.h"
#include "data/assets.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

using test::Harness;

using test::everyScene;

class EveryScene : public ::testing::TestWithParam<int> {};

TEST_P(EveryScene, LoadsCleanAndIsWiredToItsScript) {
    const int index = GetParam();
    const std::string name = SceneList::name(index);
    Harness h;
    h.store().setInt("PRIVACY", 1);
    ASSERT_TRUE(h.load(index));
    h.frames(2);

    // The file's scene, its script object and the script class all carry the list's name.
    EXPECT_EQ(h.world().sceneName, name);
    Object* holder = h.obj(name);
    ASSERT_NE(holder, nullptr) << "no object named after the scene";
    const Behaviour* script = nullptr;
    for (auto& c : holder->components())
        if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && b->info().name == name) script = b;
    ASSERT_NE(script, nullptr) << "\"" << name << "\" carries no behaviour of class " << name;

    // A level scene ends the shared way and knows where its play leads.
    if (SceneList::levelOf(index) > 0 && index != SceneList::kFinal) {
        EXPECT_NE(SceneList::row(index)->next, SceneList::kNone) << "no play step";
        EXPECT_NE(dynamic_cast<const SceneScript*>(script), nullptr) << "not a scene script";
        for (const char* step : {"Step20", "next1", "particles", "play"})
            EXPECT_NE(script->info().method(step), nullptr) << "no step " << step;
    }

    // Every button calls a method its target really has, with a number where one is taken.
    for (auto& up : h.world().objects()) {
        const Button* b = up->get<Button>();
        if (!b) continue;
        Object* target = h.world().findAny(b->target.empty() ? name : b->target);
        ASSERT_NE(target, nullptr) << up->name << ": no target";
        const MethodInfo* m = nullptr;
        for (auto& c : target->components())
            if (auto* beh = dynamic_cast<const Behaviour*>(c.get()); beh && !m) m = beh->info().method(b->method);
        EXPECT_NE(m, nullptr) << up->name << " calls a missing " << b->method;
        if (m) {
            EXPECT_TRUE(!m->takesInt || b->hasArg) << up->name << ": " << b->method << " needs a number";
        }
    }
}

// A rig that is pressed as a whole (the knife rig of the wafer game) shows
// itself through the pictures of its children.
bool invisible(const Object& o) {
    auto* s = o.get<Sprite>();
    auto* t = o.get<TextMesh>();
    if ((s && s->color.a > 0.01f) || (t && t->color.a > 0.01f)) return false;
    for (const Object* c : o.children())
        if (c->activeSelf() && !invisible(*c)) return false;
    return true;
}

// Only what a child can see takes a press: nothing waiting off the view (a
// tap on a wide window's side bar) and nothing invisible inside it.
TEST_P(EveryScene, NothingOutOfViewOrInvisibleTakesAPress) {
    const int index = GetParam();
    Harness h;
    h.store().setInt("PRIVACY", 1);
    ASSERT_TRUE(h.load(index));
    for (int second = 0; second < 3; ++second) {
        h.seconds(1);
        std::vector<Object*> pressable;
        for (auto& up : h.world().objects()) {
            Object& o = *up;
            auto* c = o.get<BoxCollider>();
            if (o.activeInHierarchy() && c && c->enabled && !c->trigger && !o.pendingDestroy()) pressable.push_back(&o);
        }
        for (Object* o : pressable) {
            Vec2 v = h.world().worldToView(o->position());
            if (!World::inView(v)) {
                auto before = h.trace("press").size();
                h.frames(1, {{InputEvent::Kind::Down, v}});
                h.frames(1, {{InputEvent::Kind::Up, v}});
                EXPECT_EQ(h.trace("press").size(), before) << o->name << " off the view took a press";
            } else if (invisible(*o) && h.world().hitTest(o->position()) == o) {
                ADD_FAILURE() << o->name << " is invisible but takes a press at (" << o->position().x << ", "
                              << o->position().y << ")";
            }
        }
    }
}

// The same while the scene is played through by the player that follows the
// hints: a control hidden mid-step (a pressed button's raised picture) takes
// no press meant for what is drawn over it.
TEST_P(EveryScene, NothingInvisibleTakesAPressAsItIsPlayed) {
    const int index = GetParam();
    Harness h;
    h.store().setInt("PRIVACY", 1);
    ASSERT_TRUE(h.load(index));
    Autoplayer player(h.world(), {std::max(1, SceneList::levelOf(index))}, "home");
    for (int frame = 0; frame < 40 * 60 && h.world().sceneIndex == index; ++frame) {
        std::vector<InputEvent> events;
        player.frame(events);
        h.frames(1, events);
        if (frame % 15) continue;
        for (auto& up : h.world().objects()) {
            Object& o = *up;
            auto* c = o.get<BoxCollider>();
            if (!o.activeInHierarchy() || !c || !c->enabled || c->trigger || o.pendingDestroy()) continue;
            if (invisible(o) && World::inView(h.world().worldToView(o.position())) && h.world().hitTest(o.position()) == &o)
                ADD_FAILURE() << o.name << " is invisible but takes a press at " << h.world().time() << " s";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(List, EveryScene, ::testing::ValuesIn(everyScene()),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(SceneList::name(i.param)); });

// The play chain names only scenes of the list, and the chain of every level
// runs from its first scene to the selection or the final screen.
TEST(SceneListTable, LevelChainsEndWhereTheLevelsEnd) {
    struct Chain {
        int level;
        std::vector<int> scenes;
        int after;
        const char* unlock;
    };
    const Chain chains[] = {
        {1, {3, 4}, 2, "Level2Lock"},
        {2, {5, 6, 7, 9, 10, 13, 14, 16}, 2, "Level3Lock"},
        {3, {12, 8, 11, 15}, 2, "Level4Lock"},
        {4, {17, 18, 19}, 20, nullptr},
    };
    for (const Chain& c : chains) {
        ASSERT_EQ(SceneList::firstSceneOfLevel(c.level), c.scenes.front()) << "level " << c.level;
        for (std::size_t i = 0; i < c.scenes.size(); ++i) {
            const SceneRow& row = *SceneList::row(c.scenes[i]);
            const char* script = row.name;
            EXPECT_EQ(SceneList::row(script), &row) << script;
            EXPECT_EQ(row.level, c.level) << script;
            EXPECT_NE(row.ending.sound, nullptr) << script;
            bool last = i + 1 == c.scenes.size();
            EXPECT_EQ(row.next, last ? c.after : c.scenes[i + 1]) << script;
            EXPECT_EQ(SceneList::leadsFrom(row.index, 0), std::vector<int>{row.next}) << script;
            EXPECT_STREQ(row.unlockKey ? row.unlockKey : "", last && c.unlock ? c.unlock : "") << script;
        }
    }
}

// Where each menu leads, for the pictures made ahead: the loading screen to the
// level chosen, nowhere for a choice outside 1 to 4.
TEST(SceneListTable, MenusLeadWhereTheirButtonsGo) {
    struct Case {
        int scene, chosen;
        std::vector<int> leads;
    };
    const Case cases[] = {
        {0, 0, {2}}, {2, 0, {1}}, {1, 1, {3}}, {1, 2, {5}}, {1, 3, {12}},
        {1, 4, {17}}, {1, 0, {}}, {1, 5, {}}, {20, 0, {2, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SceneList::leadsFrom(c.scene, c.chosen), c.leads) << c.scene << " chosen " << c.chosen;
}

// A script class and its row are one: the game's own classes match the list,
// and a class without a row or a row without a class names both.
TEST(SceneListTable, EveryRowHasItsScriptClassAndEveryClassItsRow) {
    EXPECT_EQ(SceneList::mismatches(SceneList::scriptClasses()), std::vector<std::string>{});
    std::vector<std::string> classes;
    for (const SceneRow& r : SceneList::rows())
        if (std::string(r.name) != "scene22") classes.push_back(r.name);
    classes.push_back("scene23");
    EXPECT_EQ(SceneList::mismatches(classes),
              (std::vector<std::string>{"scene script class scene23 has no row in the scene list",
                                        "scene list row 8 \"scene22\" has no scene script class scene22"}));
}

}  // namespace
}  // namespace sprinkle
