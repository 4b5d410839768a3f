// Frame animations that also move their object from pose to pose.
#include <gtest/gtest.h>

#include "data/log.h"
#include "engine/components.h"
#include "engine/scene_file.h"
#include "engine/world.h"

namespace sprinkle {
namespace {

// Steps the world by hand at 60 frames a second, so 30 frames are half a second of animation.
struct AnimationTest : ::testing::Test {
    Platform platform;
    World w{platform};
    void SetUp() override { setLogQuiet(true); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) w.step(1.f / 60);
    }
    // Only the animator's text varies between tests. It is set into a scene with one object, saw,
    // which stands at (2, 1) until a clip moves it.
    SceneLoadResult load(const std::string& animator) {
        return loadSceneText(w, R"({"scene":"s","objects":[{"name":"saw","position":[2,1],
            "sprite":{"picture":"ui/next"},"animator":)" + animator + "}]}",
                             "test.json");
    }
};

TEST_F(AnimationTest, PosesAreReachedOnTimeEasedBetweenAndTheLastIsHeld) {
    // Each key is time, x, y and degrees. Here y falls from 1 to 0 in the first second, then x
    // goes to 0.5 while the turn of -10 degrees is undone.
    ASSERT_TRUE(load(R"({"states":{"Cut":{"frames":["next"],"loop":false,
        "keys":[[0,0,1,0],[1,0,0,-10],[2,0.5,0,0]]}}})")
                    .ok);
    Object& o = *w.findAny("saw");
    o.animator().play("Cut");
    // The first pose at once, before any time passes.
    EXPECT_FLOAT_EQ(o.localPosition.y, 1);
    frames(30);
    // Half-way between the first two poses, eased: the middle is the middle.
    EXPECT_NEAR(o.localPosition.y, 0.5f, 0.02f);
    EXPECT_NEAR(o.localRotation.z, -5, 0.2f);
    frames(15);
    // Three quarters of the way in time is further than three quarters in place.
    EXPECT_LT(o.localPosition.y, 0.25f);
    frames(15);
    EXPECT_NEAR(o.localPosition.y, 0, 1e-4f);
    EXPECT_NEAR(o.localRotation.z, -10, 1e-3f);
    // Two more seconds bring the clip to 3 s, past its last key at 2 s. As it doesn't loop, the
    // last pose stays.
    frames(120);
    EXPECT_NEAR(o.localPosition.x, 0.5f, 1e-4f);
    EXPECT_NEAR(o.localRotation.z, 0, 1e-4f);
    EXPECT_FLOAT_EQ(o.localPosition.z, 0);
}

TEST_F(AnimationTest, ALoopingClipStartsOverAndAClipWithoutKeysLeavesTheObjectAlone) {
    ASSERT_TRUE(load(R"({"states":{"Bob":{"frames":["next"],"keys":[[0,0,0,0],[0.5,0,1,0],[1,0,0,0]]},
        "Still":{"frames":["next"]}}})")
                    .ok);
    Object& o = *w.findAny("saw");
    o.animator().play("Bob");
    frames(90);  // 1.5 s: half-way through the second round, at the top
    EXPECT_NEAR(o.localPosition.y, 1, 0.02f);
    // Still has no keys, so the position set by hand on the next line must survive ten frames of
    // it.
    o.animator().play("Still");
    o.localPosition = {3, 4, 0};
    frames(10);
    EXPECT_EQ(o.localPosition, (Vec3{3, 4, 0}));
}

TEST_F(AnimationTest, ASwitchedOffAnimatorMovesNothing) {
    // Cut is the starting state, yet not even its first pose at (0, 0) may be applied: the object
    // stays where the scene file put it.
    ASSERT_TRUE(load(R"({"enabled":false,"states":{"Cut":{"frames":["next"],"keys":[[0,0,0,0],[1,5,0,0]]}},"state":"Cut"})").ok);
    Object& o = *w.findAny("saw");
    frames(30);
    EXPECT_EQ(o.localPosition, (Vec3{2, 1, 0}));
}

TEST_F(AnimationTest, BadPosesAreNamedInTheFile) {
    // In turn: a key with three numbers instead of four, times that go backwards, and an object
    // where a list belongs.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"states":{"Cut":{"frames":["next"],"keys":[[0,0,0]]}}})", "expected [t, x, y, degrees], got [0,0,0]"},
        {R"({"states":{"Cut":{"frames":["next"],"keys":[[1,0,0,0],[0,0,0,0]]}}})", "times must rise, got [0,0,0,0]"},
        {R"({"states":{"Cut":{"frames":["next"],"keys":{"t":0}}}})", "expected [[t, x, y, degrees], ...]"},
    };
    for (const auto& [animator, what] : bad) {
        auto r = load(animator);
        EXPECT_FALSE(r.ok) << animator;
        // The whole message is compared, so the file, the object, the path of the key and the
        // closing line break are all fixed by this test.
        EXPECT_EQ(r.message(), std::string("test.json: object \"saw\": key \"animator.states.Cut.keys\": ") + what + "\n");
    }
}

}  // namespace
}  // namespace sprinkle
