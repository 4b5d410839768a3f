// Truck loading: eight boxes dragged into the loading zone ride off with the truck.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_manager.h"
#include "levels/level4/scene13.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

constexpr int kScene = 17;
const Vec3 kPickup{-2.8f, -2.124f, 0};
const Vec3 kIntoZone{1.0f, 0.0f, 0};
const Vec3 kInTruck{1.5f, -0.67f, 0};

::testing::AssertionResult near(Vec3 p, Vec3 want, float tol = 1e-3f) {
    if ((p - want).length() < tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << p.x << ", " << p.y << ", " << p.z << "), want (" << want.x
                                         << ", " << want.y << ", " << want.z << ")";
}

class Scene13Test : public test::SceneTest {
protected:
    void SetUp() override { load(kScene); }

    std::string box(int n) { return "boxa" + std::to_string(n); }
    float alpha(const std::string& name) { return o(name).sprite().color.a; }
    bool waiting(int n) {
        auto* d = o(box(n)).get<s13_Drag1>();
        return d && d->started();
    }
    int draggableBoxes() {
        int k = 0;
        for (int i = 1; i <= 8; ++i) k += o(box(i)).has<s13_Drag1>();
        return k;
    }
    int debugLines() {
        int k = 0;
        for (auto& l : h.logLines()) k += l.find(" debug") != std::string::npos;
        return k;
    }
    void waitFor(int n) { ASSERT_TRUE(h.until([&] { return waiting(n); }, 3)) << box(n); }
    void loadBox(int n) {
        waitFor(n);
        h.drag(box(n), kIntoZone);
        ASSERT_TRUE(h.until([&] { return o(box(n)).parent() == &o("truck"); }, 2)) << box(n);
    }
};

TEST_F(Scene13Test, EightBoxesLoadedThenTheTruckDrivesOffWithThem) {
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(box(n));
        waitFor(n);
        EXPECT_TRUE(near(o(box(n)).position(), kPickup));
        EXPECT_EQ(GameManager::Instance().Counter, 0);
        EXPECT_EQ(o("scene13").get<scene13>()->counter, n);
        EXPECT_EQ(draggableBoxes(), 1);
        EXPECT_EQ(alpha("Arrow1"), 1);

        // Taken as soon as it is inside the zone, before the finger is lifted.
        h.drag(box(n), kIntoZone, 10, 1, /*release=*/false);
        EXPECT_TRUE(h.logged("boxa " + std::to_string(n) + " debug"));
        EXPECT_FALSE(o(box(n)).has<s13_Drag1>());
        EXPECT_EQ(o(box(n)).sprite().order, 10);
        EXPECT_EQ(alpha("Arrow"), 0);
        EXPECT_EQ(alpha("Arrow1"), 0);
        EXPECT_EQ(h.trace("sound").back()["name"], "tasksound");
        h.up(kIntoZone);
        ASSERT_TRUE(h.until([&] { return o(box(n)).parent() == &o("truck"); }, 2));
        EXPECT_TRUE(near(o(box(n)).position(), kInTruck));
    }
    EXPECT_EQ(debugLines(), 8);
    const Vec3 start = o("truck").position();
    EXPECT_TRUE(near(start, Vec3{-0.3f, -0.9f, 0}));

    // The truck leaves half a second after the last box is in.
    ASSERT_TRUE(h.until([&] { return o("trucksound").sound().playing(); }, 1));
    EXPECT_EQ(o("scene13").get<scene13>()->counter, 0);
    EXPECT_EQ(GameManager::Instance().Counter, 0);
    h.seconds(1.25);
    EXPECT_NEAR(o("truck").position().x, (start.x + 10.75f) / 2, 0.1f);  // linear, 2.5 s
    EXPECT_NEAR(o("tyre1").rotation().z, -450, 15);                      // 360 degrees a second

    ASSERT_TRUE(h.until([&] { return h.logged(" Next Button Coms in the Scene 13 ... loading in the truck "); }, 2));
    EXPECT_FALSE(o("trucksound").sound().playing());
    EXPECT_TRUE(near(o("truck").position(), Vec3{10.75f, -0.9f, 0}));
    for (int n = 1; n <= 8; ++n) EXPECT_TRUE(near(o(box(n)).position(), Vec3{1.5f + 11.05f, -0.67f, 0})) << box(n);

    // The tyres go on turning after the truck has stopped.
    float before = o("tyre2").rotation().z;
    h.seconds(0.5);
    EXPECT_NE(o("tyre2").rotation().z, before);
    EXPECT_TRUE(near(o("truck").position(), Vec3{10.75f, -0.9f, 0}));

    ASSERT_TRUE(h.until([&] { return o("next").position().y < 0; }, 2));
    h.seconds(1.2);
    EXPECT_TRUE(near(o("next").position(), Vec3{4, -2, 0}));
    EXPECT_TRUE(h.trace("sound").back()["name"] == "nicesound" || o("nicesound").sound().playing());
    h.tap("next");
    h.frames(1);
    EXPECT_EQ(h.scenes().back(), 18);
}

TEST_F(Scene13Test, ABoxLetGoOutsideTheZoneGoesBackToThePickupSpot) {
    waitFor(1);
    // Paths that never enter the zone: left of it, under it, over it, right of it.
    const std::vector<std::vector<Vec3>> misses = {
        {{-1.0f, 0, 0}},
        {{-2.8f, -3.3f, 0}, {1.0f, -3.3f, 0}},
        {{-2.8f, 2.5f, 0}, {2.0f, 2.5f, 0}},
        {{-2.8f, 3.0f, 0}, {5.5f, 3.0f, 0}, {5.5f, 0, 0}},
    };
    for (const auto& path : misses) {
        h.down(o(box(1)).position());
        // While a box is held the arrow points down at the open rear door over
        // the tail lift (the truck's side is a closed wall), inside the zone.
        Vec3 tip = o("Arrow").position() - Vec3{0, 0.5f, 0};
        EXPECT_TRUE(s13_Drag1::inLoadingZone(tip));
        EXPECT_LT(tip.x, -0.6f);
        EXPECT_EQ(alpha("Arrow"), 1);
        EXPECT_EQ(alpha("Arrow1"), 0);
        EXPECT_EQ(o(box(1)).sprite().order, 100);
        for (Vec3 p : path) h.move(p);
        h.up(path.back());
        EXPECT_EQ(o(box(1)).sprite().order, 10);
        h.slideHome();
        EXPECT_TRUE(near(o(box(1)).position(), kPickup));
        EXPECT_EQ(alpha("Arrow"), 0);
        EXPECT_EQ(alpha("Arrow1"), 1);
        EXPECT_TRUE(waiting(1));
    }
    EXPECT_EQ(debugLines(), 0);
    EXPECT_EQ(o(box(2)).position().x, -11);  // the next box waits for this one

    loadBox(1);
    waitFor(2);
}

TEST(Scene13Zone, BoundsAreExcluded) {
    struct Case {
        Vec3 p;
        bool in;
    };
    for (Case c : {Case{{-0.93f, 0, 0}, true}, Case{{-0.94f, 0, 0}, false}, Case{{4.39f, 0, 0}, true},
                   Case{{4.4f, 0, 0}, false}, Case{{0, -2.95f, 0}, true}, Case{{0, -2.96f, 0}, false},
                   Case{{0, 2.09f, 0}, true}, Case{{0, 2.1f, 0}, false}, Case{{-2.8f, -2.124f, 0}, false}})
        EXPECT_EQ(s13_Drag1::inLoadingZone(c.p), c.in) << c.p.x << ", " << c.p.y;
}

}  // namespace
}  // namespace sprinkle
