// Cups into moulds: twelve cups hop to the pickup spot one at a time and are
// dragged into their places; full moulds ride off while the next rides in; the
// scene opens behind the advert break.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/game_manager.h"
#include "levels/level3/scene21.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

using Strings = std::vector<std::string>;

constexpr int kScene = 12;
const Vec3 kPickup{-2, -1.95f, 0};
const Vec3 kMouldStop{1.85f, -1.68f, 0};
const Vec3 kMouldGone{8, -1.68f, 0};

::testing::AssertionResult at(Vec3 p, Vec3 want, float tol = 1e-3f) {
    if ((p - want).length() < tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << p.x << ", " << p.y << ", " << p.z << "), want (" << want.x << ", "
                                         << want.y << ")";
}

class Scene21Test : public test::SceneTest {
protected:
    void SetUp() override { load(kScene); }

    scene21& script() { return *o("scene21").get<scene21>(); }
    float alpha(const std::string& name) { return o(name).sprite().color.a; }
    static std::string cup(int m, int k) { return scene21::cupName(m, k); }
    // The scene the game switched to last.
    int requestedScene() {
        auto scenes = h.scenes();
        return scenes.empty() ? -1 : scenes.back();
    }
    bool offered(const std::string& name) {
        Object* c = h.obj(name);
        auto* d = c ? c->get<s21_Drag1>() : nullptr;
        return d && d->started();
    }
    // The cups that carry a drag component right now.
    Strings draggable() {
        Strings out;
        for (auto& up : h.world().objects())
            if (up->has<s21_Drag1>() && !up->pendingDestroy()) out.push_back(up->name);
        return out;
    }
    bool breakOver() { return !o("adBreak").activeSelf(); }
    void waitOffered(const std::string& name) {
        ASSERT_TRUE(h.until([&] { return offered(name) && breakOver(); }, 8)) << name << " never offered";
    }
    // Presses on the cup, jumps the finger straight to `to` and holds it a frame.
    void holdAt(const std::string& name, Vec3 to) {
        h.down(o(name).position());
        h.move(to);
    }
    // Places the cup straight onto its place; taken on the frame of the move.
    void place(int m, int k) {
        waitOffered(cup(m, k));
        Vec3 to = o(cup(m, k) + "a").position();
        holdAt(cup(m, k), to);
        ASSERT_EQ(h.obj(cup(m, k)), nullptr) << cup(m, k) << " not taken";
        h.up(to);
    }
};

TEST_F(Scene21Test, TheCupsComeOneAtATimeInOrderAndEachShowsInItsPlace) {
    for (int m = 1; m <= 3; ++m) {
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE(cup(m, k));
            waitOffered(cup(m, k));
            // No cup is offered before the previous one is placed.
            EXPECT_EQ(draggable(), Strings{cup(m, k)});
            EXPECT_EQ(script().counter, m);
            EXPECT_EQ(script().counter1, k);
            EXPECT_TRUE(at(o(cup(m, k)).position(), kPickup));
            EXPECT_TRUE(at(o("mold" + std::to_string(m)).position(), kMouldStop));
            EXPECT_EQ(o("layer").animator().state, "BeltIdle5");
            EXPECT_EQ(alpha("Arrow1"), 1);
            EXPECT_EQ(alpha(cup(m, k) + "a"), 0);

            h.drag(cup(m, k), o(cup(m, k) + "a").position());
            EXPECT_EQ(h.obj(cup(m, k)), nullptr) << "the dragged cup is destroyed";
            EXPECT_EQ(alpha(cup(m, k) + "a"), 1);
            EXPECT_EQ(o(cup(m, k) + "a").localScale, (Vec3{1, 1, 1}));
            EXPECT_EQ(alpha("Arrow1"), 0);
            EXPECT_EQ(alpha("Arrow"), 0);
            EXPECT_EQ(draggable(), Strings{});
        }
    }
    // The three moulds ride off full, with their cups shown in them.
    ASSERT_TRUE(h.until([&] { return h.logged(" Next Button Comes in the scene 21 ... place cups in molds "); }, 5));
    EXPECT_EQ(o("layer").animator().state, "BeltIdle5");
    for (int m = 1; m <= 3; ++m) {
        EXPECT_TRUE(at(o("mold" + std::to_string(m)).position(), kMouldGone));
        for (int k = 1; k <= 4; ++k) EXPECT_TRUE(at(o(cup(m, k) + "a").position(), kMouldGone + o(cup(m, k) + "a").localPosition));
    }
    EXPECT_EQ(script().counter, 0);
    EXPECT_EQ(script().counter1, 0);
    EXPECT_EQ(GameManager::Instance().Counter, 0);

    // The next button comes in and leads to the cups-out-of-moulds scene.
    h.seconds(2.2);
    EXPECT_TRUE(at(o("next").position(), Vec3{4, -2.5f, o("next").position().z}, 0.01f));
    h.tap("next");
    EXPECT_EQ(requestedScene(), 8);
}

// The drop window is strict: 1.4 or more from the place on either axis keeps
// the cup; within it the cup is taken while the finger is still down.
TEST_F(Scene21Test, TheCupIsTakenOnlyStrictlyWithinOnePointFourOfItsPlace) {
    struct Case {
        float dx, dy;
        bool taken;
    };
    const Case cases[] = {
        {1.402f, 0, false}, {-1.402f, 0, false}, {0, 1.402f, false}, {0, -1.402f, false},
        {1.402f, 1.2f, false}, {-1.2f, -1.402f, false}, {3, 3, false},
        {1.398f, 0, true},  {-1.398f, 0, true}, {0, 1.398f, true}, {0, -1.398f, true}, {1.3f, -1.3f, true},
    };
    int taken = 0;  // cups placed so far, in their order
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.dx << ", " << c.dy);
        std::string name = cup(1 + taken / 4, 1 + taken % 4);
        waitOffered(name);
        Vec3 target = o(name + "a").position() + Vec3{c.dx, c.dy, 0};
        holdAt(name, target);
        if (c.taken) {
            EXPECT_EQ(h.obj(name), nullptr) << "taken before the finger is lifted";
            EXPECT_EQ(alpha(name + "a"), 1);
            h.up(target);
            ++taken;
            continue;
        }
        // Held outside: drawn on top with its inside just under it, the arrow over the mould.
        EXPECT_EQ(o(name).sprite().order, 200);
        EXPECT_EQ(o(name).children().front()->sprite().order, 98);
        EXPECT_EQ(alpha("Arrow"), 1);
        EXPECT_EQ(alpha("Arrow1"), 0);
        EXPECT_NEAR(o("Arrow").position().x, 1.7f, 1e-4f);
        h.up(target);
        // Back on the pickup spot with both draw orders, the hint waiting again.
        EXPECT_EQ(o(name).sprite().order, 20);
        EXPECT_EQ(o(name).children().front()->sprite().order, 19);
        h.slideHome();
        EXPECT_TRUE(at(o(name).position(), kPickup));
        EXPECT_EQ(alpha("Arrow"), 0);
        EXPECT_EQ(alpha("Arrow1"), 1);
        EXPECT_EQ(alpha(name + "a"), 0);
        EXPECT_TRUE(offered(name));
    }
    EXPECT_EQ(taken, 5);
}

TEST_F(Scene21Test, AFullMouldLeavesHalfASecondAfterItsLastCupAndTheNextStartsInWhileItGoes) {
    for (int k = 1; k <= 3; ++k) place(1, k);
    waitOffered(cup(1, 4));
    holdAt(cup(1, 4), o(cup(1, 4) + "a").position());
    const double placed = h.world().time();
    h.up(o(cup(1, 4) + "a").position());
    Object& m1 = o("mold1");
    Object& m2 = o("mold2");

    h.seconds(0.45);
    EXPECT_TRUE(at(m1.position(), kMouldStop)) << "still waiting";
    EXPECT_EQ(o("layer").animator().state, "BeltIdle5");
    ASSERT_TRUE(h.until([&] { return m1.position().x > kMouldStop.x; }, 0.2));
    EXPECT_NEAR(h.world().time() - placed, 0.5, 0.05);
    EXPECT_EQ(o("layer").animator().state, "Belt5");

    // A quarter second later the next mould is on its way while the first is still going.
    ASSERT_TRUE(h.until([&] { return m2.position().x > -12; }, 0.4));
    EXPECT_NEAR(h.world().time() - placed, 0.75, 0.05);
    EXPECT_GT(m1.position().x, kMouldStop.x);
    EXPECT_LT(m1.position().x, kMouldGone.x);
    EXPECT_EQ(script().counter, 2);

    // The first is gone (1 s on its way) while the second still comes.
    h.seconds(0.8);
    EXPECT_TRUE(at(m1.position(), kMouldGone));
    EXPECT_LT(m2.position().x, kMouldStop.x);
    ASSERT_TRUE(h.until([&] { return offered(cup(2, 1)); }, 3));
    EXPECT_TRUE(at(m2.position(), kMouldStop));
}

TEST_F(Scene21Test, TheNextButtonStartsInTwoAndAQuarterSecondsAfterTheLastMouldStartsToLeave) {
    for (int m = 1; m <= 3; ++m)
        for (int k = 1; k <= 4; ++k) place(m, k);
    Object& m3 = o("mold3");
    ASSERT_TRUE(h.until([&] { return m3.position().x > kMouldStop.x; }, 1));
    const double leaving = h.world().time();
    const float waiting = o("next").position().y;
    ASSERT_TRUE(h.until([&] { return o("next").position().y != waiting; }, 4));
    EXPECT_NEAR(h.world().time() - leaving, 2.25, 0.05);
    EXPECT_TRUE(h.logged(" Next Button Comes in the scene 21 ... place cups in molds "));
    bool cheer = false;
    for (auto& s : h.trace("sound")) cheer |= s["name"] == "goodsound" && s["action"] == "play";
    EXPECT_TRUE(cheer);
}

// The steps run behind the overlay: the first cup is already waiting on the
// pickup spot before the break ends and asks for its advert.
TEST_F(Scene21Test, TheAdvertBreakRunsBesideTheStepsAndEndsAfterAboutThreeAndAHalfSeconds) {
    h.frames(1);
    EXPECT_TRUE(o("adBreak").activeSelf());
    ASSERT_TRUE(h.until([&] { return offered(cup(1, 1)); }, 5));
    EXPECT_TRUE(o("adBreak").activeSelf());
    EXPECT_FALSE(h.logged("in else"));
    ASSERT_TRUE(h.until([&] { return breakOver(); }, 2));
    EXPECT_NEAR(h.world().time(), 3.6, 0.1);
    EXPECT_TRUE(h.logged("in else"));
    int asked = 0;
    for (auto& c : h.adCalls()) asked += c == "ShowInterstitial";
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(offered(cup(1, 1)));
}

// Starting level 3 from the selection: the loading screen's advert when its bar
// is full, then scene 12's at the end of its break about 3.6 s of play later;
// the player closes each one.
TEST(Level3Start, TwoFullScreenAdvertsInQuickSuccessionEachClosable) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("sprinkle-l3-adverts-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "prefs.json") << R"({"format": 1, "keys": {"Level3Lock": 1, "PRIVACY": 1, "ConsentSet": 1}})";
    std::string cmd = std::string(SPRINKLE_EXE) + " --headless --quiet --autoplay --levels 3 --seconds 30 --data-dir " +
                      (dir / "data").string() + " --trace " + (dir / "t.jsonl").string() + " 2>" + (dir / "err.txt").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::vector<nlohmann::json> trace;
    std::ifstream in(dir / "t.jsonl");
    for (std::string line; std::getline(in, line);) trace.push_back(nlohmann::json::parse(line));
    fs::remove_all(dir);

    // Where in the trace each advert showed and closed, and the game time of each showing.
    std::vector<std::size_t> shown, closed;
    std::vector<double> shownAt;
    double scene12At = -1;
    std::vector<int> scenes;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        auto& j = trace[i];
        if (j["type"] == "scene") {
            scenes.push_back(j["index"]);
            if (j["index"] == kScene && scene12At < 0) scene12At = j["t"];
        }
        if (j["type"] == "ad" && j["call"] == "sdk.interstitial.show") shown.push_back(i), shownAt.push_back(j["t"]);
        if (j["type"] == "ad" && j["call"] == "HandleInterstitialClosed") closed.push_back(i);
        if (j["type"] == "fault") ADD_FAILURE() << j.dump();
    }
    ASSERT_GE(scenes.size(), 4u);
    EXPECT_EQ((std::vector<int>(scenes.begin(), scenes.begin() + 4)), (std::vector<int>{0, 2, 1, kScene}));
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_NEAR(shownAt[0], scene12At, 0.02) << "the loading screen's advert comes with the switch to scene 12";
    EXPECT_LT(shown[0], closed[0]);
    EXPECT_LT(closed[0], shown[1]);
    EXPECT_LT(shown[1], closed[1]);
    // Game time stands still while an advert holds the game, so the break's
    // 3.6 s of play lie between the two.
    EXPECT_NEAR(shownAt[1] - scene12At, 3.6, 0.2);
}

}  // namespace
}  // namespace sprinkle
