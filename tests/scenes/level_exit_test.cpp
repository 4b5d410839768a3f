// A level's way out for grown-ups: only a held press on the pause mark opens
// its card; going on leaves the level as it was, leaving writes nothing.
#include <gtest/gtest.h>

#include "core/grown_ups_only.h"
#include "core/level_exit.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

class LevelExitTest : public test::SceneTest {
protected:
    void SetUp() override { load(3); h.frames(2); }
    Vec3 mark() { return o("pauseMark").position(); }
    bool cardOpen() { return o("exitCard").activeSelf(); }
    void hold(double seconds) {
        h.down(mark());
        h.seconds(seconds);
        h.up(mark());
        h.frames(1);
    }
    long sounds(const char* clip) {
        long n = 0;
        for (auto& s : h.trace("sound")) n += s["clip"] == clip;
        return n;
    }
};

TEST_F(LevelExitTest, ATapDoesNothingAndAHeldPressOpensTheCard) {
    hold(0.3);
    EXPECT_FALSE(cardOpen());
    hold(1.8);
    EXPECT_FALSE(cardOpen());
    EXPECT_EQ(sounds("boop"), 0);  // no "not yet" for a child's tap
    h.down(mark());
    h.seconds(LevelExit::kHold + 0.1);
    EXPECT_TRUE(cardOpen());  // before the finger lifts
    h.up(mark());
    EXPECT_TRUE(grownUpsOnly("ExitGoOn"));
    EXPECT_TRUE(grownUpsOnly("ExitLeave"));
}

TEST_F(LevelExitTest, GoOnResumesTheLevelAndLeavingWritesNothing) {
    hold(LevelExit::kHold + 0.1);
    ASSERT_TRUE(cardOpen());
    h.tap("exitGoOn");
    h.frames(1);
    EXPECT_FALSE(cardOpen());
    EXPECT_EQ(h.scenes().back(), 3);
    long writes = long(h.trace("store").size());
    hold(LevelExit::kHold + 0.1);
    ASSERT_TRUE(cardOpen());
    h.tap("exitLeave");
    h.frames(3);
    EXPECT_EQ(h.scenes().back(), 2);
    EXPECT_EQ(long(h.trace("store").size()), writes);
}

}  // namespace
}  // namespace sprinkle
