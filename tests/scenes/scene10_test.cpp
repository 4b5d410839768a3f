// The drive to market: camera and truck move together, the truck arrives, the
// line and then the next button follow on time; the tyres never stop.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/scene_list.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

constexpr int kScene = 18;
constexpr double kFrame = test::Harness::kDt;

class Scene10Test : public test::SceneTest {
protected:
    void SetUp() override { load(kScene); }

    // Game time of the first trace event of a type and name (log text, sound name).
    double firstAt(const std::string& type, const std::string& key, const std::string& value, const char* action = nullptr) {
        for (auto& e : h.trace(type))
            if (e.value(key, "") == value && (!action || e.value("action", "") == action)) return e["t"];
        return -1;
    }
};

TEST_F(Scene10Test, TheDriveKeepsItsTimings) {
    const Vec3 camera0 = o("stageCamera").position(), truck0 = o("truck").position();
    double cameraArrived = -1, truckArrived = -1, nextMoved = -1;
    double t = 0;
    float cameraAtHalf = 0, truckAtHalf = 0;
    while (t < 8) {
        h.frames(1);
        t = h.world().time();
        float cx = o("stageCamera").position().x, tx = o("truck").position().x;
        if (cameraArrived < 0 && std::fabs(cx - 9.6f) < 1e-4f) cameraArrived = t;
        if (truckArrived < 0 && std::fabs(tx - 17.75f) < 1e-4f) truckArrived = t;
        if (nextMoved < 0 && o("next").position().y < 7 - 1e-4f) nextMoved = t;
        if (std::fabs(t - (0.25 + 2.5)) < kFrame / 2) cameraAtHalf = cx;
        if (std::fabs(t - (0.25 + 2.6)) < kFrame / 2) truckAtHalf = tx;
    }
    // Both set off at 0.25 s; the camera takes 5 s, the truck 5.2 s, both linear.
    EXPECT_NEAR(cameraArrived, 5.25, 2.5 * kFrame);
    EXPECT_NEAR(truckArrived, 5.45, 2.5 * kFrame);
    EXPECT_NEAR(cameraAtHalf, (camera0.x + 9.6f) / 2, 0.05f);
    EXPECT_NEAR(truckAtHalf, (truck0.x + 17.75f) / 2, 0.1f);
    EXPECT_NEAR(firstAt("sound", "name", "trucksound", "play"), 0.25, 1.5 * kFrame);
    // The line as the truck arrives, and the next button a second later.
    EXPECT_NEAR(firstAt("log", "text", " Next Button Comes in the Scene 10 ... Drive to Market "), 5.45, 2.5 * kFrame);
    EXPECT_NEAR(firstAt("sound", "name", "trucksound", "stop"), 5.45, 2.5 * kFrame);
    EXPECT_NEAR(nextMoved, 6.45, 2.5 * kFrame);
    EXPECT_NEAR(firstAt("sound", "name", "nicesound", "play"), 6.45, 2.5 * kFrame);

    // Where they end: the depth of camera and truck is kept.
    EXPECT_NEAR(o("stageCamera").position().y, 0, 1e-4);
    EXPECT_EQ(o("stageCamera").position().z, camera0.z);
    EXPECT_NEAR(o("truck").position().y, -0.9, 1e-4);
    EXPECT_EQ(o("truck").position().z, truck0.z);
    EXPECT_NEAR(o("next").position().x, 13, 1e-3);
    EXPECT_NEAR(o("next").position().y, -2.5, 1e-3);
}

TEST_F(Scene10Test, TheTyresGoOnTurningAfterTheTruckStops) {
    h.seconds(0.5);
    // 360 degrees a second, towards negative angles.
    float a = o("tyre1").rotation().z;
    h.seconds(0.5);
    EXPECT_NEAR(o("tyre1").rotation().z - a, -180, 8);
    ASSERT_TRUE(h.until([&] { return std::fabs(o("truck").position().x - 17.75f) < 1e-4f; }, 6));
    for (int i = 0; i < 4; ++i) {
        float r1 = o("tyre1").rotation().z, r2 = o("tyre2").rotation().z;
        h.seconds(0.25);
        // Three turns in 3 s, then from 0 again: never still.
        EXPECT_NE(o("tyre1").rotation().z, r1);
        EXPECT_NE(o("tyre2").rotation().z, r2);
        EXPECT_GE(o("tyre1").rotation().z, -1080);
        EXPECT_LE(o("tyre1").rotation().z, 0);
    }
    EXPECT_NEAR(o("truck").position().x, 17.75, 1e-4);
}

TEST_F(Scene10Test, TheNextButtonLeadsToTheCakePlacing) {
    ASSERT_TRUE(h.until([&] { return o("next").position().y < -2.4f; }, 9));
    h.seconds(1);
    h.tap("next");
    h.frames(1);
    EXPECT_EQ(h.scenes().back(), SceneList::kScene11);
    EXPECT_EQ(h.world().sceneName, "scene11");
}

}  // namespace
}  // namespace sprinkle
