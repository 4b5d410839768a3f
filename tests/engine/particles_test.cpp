// Particle systems: streams that keep flowing until stopped, and drops that
// point the way they fall.
#include <gtest/gtest.h>

#include <cmath>

#include "data/assets.h"
#include "data/log.h"
#include "engine/world.h"

namespace sprinkle {
namespace {

// Members are built in the order they are declared, so platform has to stand before the w that
// takes it.
struct ParticlesTest : ::testing::Test {
    Platform platform;
    World w{platform};
    Random rng{7};
    void SetUp() override { setLogQuiet(true); }
    ParticleSystem& system(const ParticlePreset& p) {
        auto& ps = w.create("stream").add<ParticleSystem>();
        ps.settings = p;
        return ps;
    }
    // Equal bounds and a spread of 0 keep speed, life and first heading from varying by chance.
    // With burst at 0 particles come from the rate alone: 120 a second is two for each step of
    // 1/60 s.
    static ParticlePreset stream(bool align) {
        ParticlePreset p;
        p.burst = 0;
        p.rate = 120;
        p.loop = true;
        p.duration = 0.5f;
        p.lifeMin = p.lifeMax = 0.4f;
        p.speedMin = p.speedMax = 1.5f;
        p.angle = -20;
        p.spread = 0;
        p.gravity = -9;
        p.spinMax = 300;
        p.align = align;
        return p;
    }
};

TEST_F(ParticlesTest, AlignedDropsPointAlongTheirFallAsItBends) {
    auto& ps = system(stream(true));
    ps.play();
    // Twenty steps are a third of a second, less than the 0.4 s life, so the first drops are still
    // there to be measured.
    for (int i = 0; i < 20; ++i) {
        ps.simulate(1.f / 60, rng);
        for (const Particle& q : ps.live)
            ASSERT_NEAR(q.angle, std::atan2(q.vel.y, q.vel.x) * kRadToDeg, 1e-3) << "frame " << i;
    }
    // Gravity has bent the oldest ones well past their first heading.
    float steepest = 0;
    // Starting at 0 makes an empty list fail below, where the loop above would pass without
    // checking anything.
    for (const Particle& q : ps.live) steepest = std::min(steepest, q.angle);
    EXPECT_LT(steepest, -45);
}

TEST_F(ParticlesTest, UnalignedParticlesSpinFreely) {
    auto& ps = system(stream(false));
    ps.play();
    for (int i = 0; i < 20; ++i) ps.simulate(1.f / 60, rng);
    int off = 0;
    // A spinning particle can cross its heading by chance, so more than half must be off by over 5
    // degrees, not all of them.
    for (const Particle& q : ps.live) off += std::fabs(q.angle - std::atan2(q.vel.y, q.vel.x) * kRadToDeg) > 5;
    EXPECT_GT(off, int(ps.live.size()) / 2);
}

TEST_F(ParticlesTest, ALoopingStreamFlowsUntilStoppedThenRunsDry) {
    auto& ps = system(stream(true));
    ps.play();
    for (int i = 0; i < 180; ++i) ps.simulate(1.f / 60, rng);  // six times its duration
    EXPECT_NEAR(double(ps.live.size()), 120 * 0.4, 4);          // still flowing at its rate
    ps.stop();
    EXPECT_TRUE(ps.isPlaying());  // what is in the air still falls
    // Half a second outlasts the 0.4 s life of a particle sent out just before stop().
    for (int i = 0; i < 30; ++i) ps.simulate(1.f / 60, rng);
    EXPECT_FALSE(ps.isPlaying());
}

TEST(ParticlePresets, ThePouringStreamsLoopAndTheMilkDropsAlign) {
    setLogQuiet(true);
    Assets::get().setRoot(std::filesystem::path(SPRINKLE_TEST_DIR "/../assets").lexically_normal());
    // The counter may already stand above zero, so only its change tells whether reading these
    // presets reported a fault.
    long before = faultCount();
    for (const char* name : {"pour_sugar", "pour_flour", "pour_powder", "pour_milk"}) {
        ParticlePreset p = Assets::get().particlePreset(name);
        EXPECT_TRUE(p.loop) << name;
        EXPECT_GT(p.rate, 0) << name;
        EXPECT_EQ(p.burst, 0) << name;
        EXPECT_EQ(p.align, std::string(name) == "pour_milk") << name;
    }
    EXPECT_EQ(faultCount(), before);
}

}  // namespace
}  // namespace sprinkle
