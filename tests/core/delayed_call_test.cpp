// DelayedCall: a scene file starts a step a while after the scene has started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/delayed_call.h"
#include "data/log.h"
#include "engine/world.h"

namespace sprinkle {
namespace {

// Steps a bare World by hand to time DelayedCall. Bell is the component being called: its
// reflected Ring step appends the world time, so the list shows both how often and when a call
// came. The fixture puts each DelayedCall on a fresh object, and the tests then advance time and
// look at the bells or at the fault count.
class Bell : public BehaviourOf<Bell> {
public:
    static constexpr const char* kName = "Bell";
    static void reflect(Reflect<Bell>& r) { SPRINKLE_STEPS(r, Ring); }
    void Ring() { rungAt.push_back(world().time()); }
    std::vector<double> rungAt;
};

struct DelayedCallTest : ::testing::Test {
    Platform platform;
    World w{platform};
    void SetUp() override { setLogQuiet(true); }
    void seconds(double s) {
        // Adding 0.5 rounds to the nearest step, as a product just under a whole number would
        // otherwise lose one: 0.2 s gives 12.5, so 12 steps.
        for (int i = 0; i < int(s * 60 + 0.5); ++i) w.step(1.f / 60);
    }
    DelayedCall& caller(std::string target, std::string method, float delay) {
        auto& d = w.create("caller").add<DelayedCall>();
        d.target = std::move(target);
        d.method = std::move(method);
        d.delay = delay;
        return d;
    }
};

TEST_F(DelayedCallTest, CallsItsTargetOnceAfterTheDelay) {
    // The empty target below is found through this name, so it has to match the object that holds
    // the Bell.
    w.sceneName = "stage";
    Bell& stage = w.create("stage").add<Bell>();  // the scene-script object, the default target
    Bell& other = w.create("other").add<Bell>();
    caller("", "Ring", 1.0f);
    caller("other", "Ring", 0.5f);
    seconds(3);
    ASSERT_EQ(stage.rungAt.size(), 1u);
    EXPECT_NEAR(stage.rungAt[0], 1.0, 0.04);
    ASSERT_EQ(other.rungAt.size(), 1u);
    EXPECT_NEAR(other.rungAt[0], 0.5, 0.04);
}

TEST_F(DelayedCallTest, AMissingMethodOrTargetIsAnAssetFault) {
    w.sceneName = "stage";
    Bell& stage = w.create("stage").add<Bell>();
    long before = faultCount();
    caller("", "", 0.1f);
    caller("", "Rnig", 0.1f);
    caller("nobody", "Ring", 0.1f);
    seconds(1);
    EXPECT_EQ(faultCount() - before, 3);
    EXPECT_TRUE(stage.rungAt.empty());
}

TEST_F(DelayedCallTest, EndsWithItsObject) {
    Bell& bell = w.create("bell").add<Bell>();
    Object& c = caller("bell", "Ring", 0.5f).object();
    seconds(0.2);
    w.destroy(c);
    seconds(1);
    EXPECT_TRUE(bell.rungAt.empty());
}

}  // namespace
}  // namespace sprinkle
