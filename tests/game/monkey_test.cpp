// Nothing a child does can break the game: random taps, drags and back keys on
// every scene that exists, with no crash and no asset fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/scene_list.h"
#include "data/assets.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

using test::Harness;

using test::everyScene;

class Monkey : public ::testing::TestWithParam<int> {};

TEST_P(Monkey, RandomHandsBreakNothing) {
    {
        const int index = GetParam();
        Harness h;
        h.store().setInt("PRIVACY", index % 2);  // with and without the notice
        ASSERT_TRUE(h.load(index)) << SceneList::name(index);
        // SPRINKLE_MONKEY_SEED tries other hands.
        const char* seed = std::getenv("SPRINKLE_MONKEY_SEED");
        std::mt19937 rng(unsigned(index) * 7919u + 1 + unsigned(seed ? std::atoi(seed) : 0));
        std::uniform_real_distribution<float> x(-8.8f, 8.8f), y(-4.9f, 4.9f), coin(0, 1);
        bool held = false, anyTouchable = false;
        for (int frame = 0; frame < 60 * 40; ++frame) {
            std::vector<InputEvent> e;
            float r = coin(rng);
            Vec2 at{x(rng), y(rng)};
            // Mostly aim at things that can be touched, as a child would.
            if (coin(rng) < 0.7f) {
                std::vector<Object*> touchable;
                for (auto& o : h.world().objects())
                    if (auto* c = o->get<BoxCollider>(); c && c->enabled && !c->trigger && o->activeInHierarchy()) touchable.push_back(o.get());
                anyTouchable |= !touchable.empty();
                if (!touchable.empty()) at = h.world().worldToView(touchable[rng() % touchable.size()]->position());
            }
            if (!held && r < 0.1f) e.push_back({InputEvent::Kind::Down, at}), held = true;
            else if (held && r < 0.05f) e.push_back({InputEvent::Kind::Up, at}), held = false;
            else if (held) e.push_back({InputEvent::Kind::Move, at});
            if (r > 0.995f) e.push_back({InputEvent::Kind::BackDown, {}}), e.push_back({InputEvent::Kind::BackUp, {}});
            h.frames(1, e);
            // A child who leaves the scene keeps poking at the next one.
        }
        if (anyTouchable) {
            EXPECT_GT(h.trace("press").size(), 0u) << SceneList::name(index);  // it really poked at things
        }
        EXPECT_EQ(h.faults(), 0) << "in " << SceneList::name(index);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, Monkey, ::testing::ValuesIn(everyScene()),
                         [](const ::testing::TestParamInfo<int>& i) { return std::string(SceneList::name(i.param)); });

}  // namespace
}  // namespace sprinkle
