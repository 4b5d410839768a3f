// The final screen: the cheer, the three buttons flying in one after another,
// replay and home starting the game over, rate, and the two cakes to feed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/scene_list.h"
#include "engine/keyed_tween.h"
#include "screens/final.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

using Strings = std::vector<std::string>;

constexpr int kScene = SceneList::kFinal;
const char* const kButtons[] = {"replay", "home", "rateUs"};
const Vec3 kBear{3.7f, -0.36f, 0};    // char3, who gets cake1
const Vec3 kBunny{-3.7f, -0.55f, 0};  // char2, who gets cake2
const char* const kKeys[] = {"Level2Lock", "Level3Lock", "Level4Lock", "PRIVACY", "ConsentSet"};

// A player who has been through everything: every key the game writes.
void everyKey(test::Harness& h) {
    for (const char* key : kKeys) h.store().setInt(key, 1);
}

::testing::AssertionResult near(Vec3 p, Vec3 want, float tolerance = 1e-3f) {
    if (std::fabs(p.x - want.x) < tolerance && std::fabs(p.y - want.y) < tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << p.x << ", " << p.y << "), not (" << want.x << ", " << want.y << ")";
}

class FinalTest : public test::SceneTest {
protected:
    void SetUp() override {
        everyKey(h);
        load(kScene);
    }

    bool enabled(const char* name) { return o(name).button().enabled; }
    bool anyEnabled() {
        return std::any_of(std::begin(kButtons), std::end(kButtons), [&](const char* b) { return enabled(b); });
    }
    int plays(const std::string& type, const std::string& name) {
        int n = 0;
        for (auto& j : h.trace(type)) n += j["name"] == name && j["action"] == "play";
        return n;
    }
    bool canDrag(const char* cake) {
        auto* d = o(cake).get<final_Drag1>();
        return d && d->started();
    }
    void waitForButtons() { ASSERT_TRUE(h.until([&] { return enabled("rateUs"); }, 4)); }
};

TEST_F(FinalTest, ButtonsArriveOneAfterAnotherAndWakeTogetherWhenTheLastLands) {
    h.frames(2);
    EXPECT_EQ(plays("sound", "yeee"), 1);
    EXPECT_EQ(plays("particles", "spiral10"), 1);

    // Each move begins when the one before ends: one button a second.
    const Vec3 spot[] = {{1.67f, 1.3f, 0}, {0.039f, 1.3f, 0}, {-1.53f, 1.3f, 0}};
    double landed[3] = {-1, -1, -1};
    for (int frame = 0; frame < 4 * 60; ++frame) {
        for (int i = 0; i < 3; ++i)
            if (landed[i] < 0 && h.world().keyed().count(o(kButtons[i])) == 2 && near(o(kButtons[i]).position(), spot[i]))
                landed[i] = h.world().time();
        // Nothing answers before the last one is in.
        if (landed[2] < 0) {
            EXPECT_FALSE(anyEnabled()) << "at " << h.world().time();
        }
        h.frames(1);
    }
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(landed[i], 1.0 * (i + 1), 0.1) << kButtons[i];
    for (const char* b : kButtons) EXPECT_TRUE(enabled(b)) << b;
    // They go on pulsing and spinning where they stand.
    for (const char* b : kButtons) EXPECT_EQ(h.world().keyed().count(o(b)), 2u) << b;
}

TEST_F(FinalTest, ButtonsPressedBeforeTheyAreEnabledDoNothing) {
    // Replay and home have landed, rate is still on its way.
    ASSERT_TRUE(h.until([&] { return h.world().time() > 2.4; }));
    ASSERT_FALSE(anyEnabled());
    const auto stored = h.trace("store").size();
    for (const char* b : kButtons) h.tap(b);
    h.back(true);
    h.back(false);
    h.frames(2);
    EXPECT_EQ(h.scenes(), (std::vector<int>{kScene}));
    EXPECT_EQ(h.trace("store").size(), stored);
    EXPECT_TRUE(h.platform().urls.empty());
    EXPECT_TRUE(h.store().hasKey("Level4Lock"));
    EXPECT_EQ(plays("sound", "click"), 0);
}

// Both ways out start the game over: the whole store goes first.
TEST(FinalLeaving, ReplayAndHomeEraseTheStoreBeforeTheyLeave) {
    struct Case {
        const char* button;
        int scene;
    };
    for (const Case c : {Case{"replay", SceneList::kSelection}, Case{"home", SceneList::kMainMenu}}) {
        SCOPED_TRACE(c.button);
        test::Harness h;
        everyKey(h);
        ASSERT_TRUE(h.load(kScene));
        ASSERT_TRUE(h.until([&] { return h.obj(c.button)->button().enabled; }, 4));
        const auto seen = h.trace().size();
        h.tap(c.button);
        h.frames(3);

        ASSERT_EQ(h.scenes(), (std::vector<int>{kScene, c.scene}));
        for (const char* key : kKeys) EXPECT_FALSE(h.store().hasKey(key)) << key;
        // One erase, traced before the next scene starts.
        auto after = h.trace();
        int erase = -1, next = -1;
        for (std::size_t i = seen; i < after.size(); ++i) {
            const auto& j = after[i];
            if (j["type"] == "store") {
                EXPECT_EQ(j.value("action", ""), "erase") << j.dump();
                EXPECT_EQ(erase, -1) << "erased twice";
                erase = int(i);
            }
            if (j["type"] == "scene" && j["index"] == c.scene) next = int(i);
        }
        EXPECT_GE(erase, 0);
        EXPECT_LT(erase, next);

        if (c.scene == SceneList::kSelection) {
            // Levels 2 to 4 are locked again and do not answer.
            for (int n = 2; n <= 4; ++n) {
                EXPECT_FALSE(h.obj("Button" + std::to_string(n))->button().enabled) << n;
                EXPECT_FLOAT_EQ(h.obj("lock" + std::to_string(n - 1))->sprite().color.a, 1) << n;
            }
        } else {
            EXPECT_TRUE(h.obj("startPrivacy")->activeInHierarchy()) << "the privacy notice shows again";
        }
    }
}

TEST_F(FinalTest, RateOpensTheStorePageAndTheScreenStays) {
    waitForButtons();
    h.tap("rateUs");
    h.frames(2);
    EXPECT_TRUE(h.platform().urls.empty()) << "not before a grown-up passed the gate";
    ASSERT_TRUE(h.passGate());
    h.frames(2);
    EXPECT_EQ(h.platform().urls, (Strings{"market://details?id=org.sprinklelane.game"}));
    ASSERT_EQ(h.trace("url").size(), 1u);
    EXPECT_EQ(h.trace("url")[0]["url"], "market://details?id=org.sprinklelane.game");
    EXPECT_EQ(h.scenes(), (std::vector<int>{kScene}));
    EXPECT_TRUE(h.store().hasKey("PRIVACY"));
    EXPECT_TRUE(enabled("home") && enabled("replay"));
}

TEST_F(FinalTest, TheSceneStartsTheFeedingAndEachCakeGoesOnlyToItsCharacter) {
    h.seconds(0.5);
    EXPECT_FALSE(o("cake1").has<final_Drag1>());
    EXPECT_FLOAT_EQ(o("Arrow1").sprite().color.a, 0);
    ASSERT_TRUE(h.until([&] { return canDrag("cake1"); }, 1));
    EXPECT_FLOAT_EQ(o("Arrow1").sprite().color.a, 1);
    EXPECT_FALSE(o("cake2").has<final_Drag1>());
    const Vec3 cake1At = o("cake1").position();
    const int order = o("cake1").sprite().order;

    // Picked up: it rises above everything, and the shared arrow moves to the bear.
    h.down(cake1At);
    EXPECT_EQ(o("cake1").sprite().order, 60);
    EXPECT_FLOAT_EQ(o("Arrow1").sprite().color.a, 0);
    EXPECT_FLOAT_EQ(o("Arrow").sprite().color.a, 1);
    EXPECT_TRUE(near(o("Arrow").position(), kBear + Vec3{0, 0.5f, 0}));
    EXPECT_EQ(plays("sound", "click"), 1);
    h.up(cake1At);

    // The bunny's cake is the second one: cake1 held over her comes back.
    h.drag("cake1", kBunny);
    h.slideHome();
    EXPECT_TRUE(o("cake1").has<final_Drag1>());
    EXPECT_TRUE(near(o("cake1").position(), cake1At));
    EXPECT_EQ(o("cake1").sprite().order, order);
    EXPECT_FLOAT_EQ(o("Arrow").sprite().color.a, 0);
    EXPECT_FLOAT_EQ(o("Arrow1").sprite().color.a, 1);
    EXPECT_FALSE(h.logged("Cake 1  debug"));

    // To the bear: taken at his mouth, a sound and a burst, and eaten in a second.
    h.drag("cake1", kBear, 10, 2, false);
    EXPECT_TRUE(h.logged("Cake 1  debug"));
    EXPECT_FALSE(o("cake1").has<final_Drag1>());
    EXPECT_TRUE(near(o("cake1").position(), {3.7f, -0.41f, 0}));
    EXPECT_EQ(o("cake1").sprite().order, order);
    EXPECT_FLOAT_EQ(o("Arrow").sprite().color.a, 0);
    EXPECT_EQ(plays("sound", "awesomesound"), 1);
    EXPECT_EQ(plays("particles", "Hit1"), 1);
    h.up(kBear);
    h.seconds(0.5);
    EXPECT_GT(o("cake1").localScale.x, 0.1f);
    EXPECT_LT(o("cake1").localScale.x, 0.9f);
    EXPECT_FALSE(o("cake2").has<final_Drag1>()) << "the second cake waits for the first";
    ASSERT_TRUE(h.until([&] { return canDrag("cake2"); }, 0.7));
    EXPECT_FLOAT_EQ(o("cake1").localScale.x, 0);
    EXPECT_FLOAT_EQ(o("Arrow2").sprite().color.a, 1);

    // cake2 to the bear does nothing; to the bunny it is eaten too.
    h.drag("cake2", kBear);
    EXPECT_TRUE(o("cake2").has<final_Drag1>());
    h.drag("cake2", kBunny);
    EXPECT_TRUE(h.logged("Cake 2  debug"));
    EXPECT_TRUE(near(o("cake2").position(), {-3.7f, -0.6f, 0}));
    EXPECT_FLOAT_EQ(o("Arrow2").sprite().color.a, 0);
    EXPECT_EQ(plays("sound", "coolsound"), 1);
    EXPECT_EQ(plays("particles", "Hit2"), 1);
    h.seconds(1.05);
    EXPECT_FLOAT_EQ(o("cake2").localScale.x, 0);
    EXPECT_EQ(h.scenes(), (std::vector<int>{kScene}));
}

// The second cake brings the cheer and the entrance again. The pulse asked for
// again equals the running one: it goes on exactly as before, neither restarted
// nor doubled. The spin was three turns on the way in and stays upright.
TEST_F(FinalTest, TheSecondCakeReplaysTheEntranceWhileThePulseGoesOnAndTheButtonsStayUpright) {
    // Every frame from the start: the replay button's angle, the home button's
    // scale, and which button has a move running.
    std::vector<double> time;
    std::vector<float> spin, pulse;
    std::vector<std::size_t> moving;
    auto frame = [&](std::vector<InputEvent> e = {}) {
        h.frames(1, std::move(e));
        time.push_back(h.world().time());
        spin.push_back(o("replay").rotation().z);
        pulse.push_back(o("home").localScale.x);
        std::size_t m = 0;
        for (std::size_t i = 0; i < 3; ++i)
            if (h.world().keyed().count(o(kButtons[i])) == 3) m = i + 1;
        moving.push_back(m);
    };
    auto feedRecorded = [&](const char* cake, Vec3 to) {
        while (!canDrag(cake)) {
            frame();
            ASSERT_LT(h.world().time(), 10) << cake << " never became draggable";
        }
        Vec3 from = o(cake).position();
        frame({{InputEvent::Kind::Down, h.world().worldToView(from)}});
        for (int i = 1; i <= 10; ++i) frame({{InputEvent::Kind::Move, h.world().worldToView(lerp(from, to, i / 10.f))}});
        frame({{InputEvent::Kind::Up, h.world().worldToView(to)}});
        ASSERT_FALSE(o(cake).has<final_Drag1>()) << cake << " was not taken";
    };
    while (!enabled("rateUs")) frame();
    feedRecorded("cake1", kBear);
    feedRecorded("cake2", kBunny);
    const double second = h.world().time() + 1.5;  // next11 again
    EXPECT_EQ(plays("sound", "yeee"), 1);
    const std::size_t before = time.size();
    while (h.world().time() < second + 4) {
        frame();
        for (const char* b : kButtons) ASSERT_TRUE(enabled(b)) << b << " at " << h.world().time();
    }
    EXPECT_EQ(plays("sound", "yeee"), 2);
    EXPECT_EQ(plays("particles", "spiral10"), 2);

    // The moves ran again in turn (replay, home, rate) and nothing else was added:
    // the pulse, and a spin that stays where it is.
    std::vector<std::size_t> order;
    for (std::size_t i = before; i < moving.size(); ++i)
        if (moving[i] && (order.empty() || order.back() != moving[i])) order.push_back(moving[i]);
    EXPECT_EQ(order, (std::vector<std::size_t>{1, 2, 3}));
    for (const char* b : kButtons) EXPECT_LE(h.world().keyed().count(o(b)), 2u) << b;

    // The pulse repeats every 1 s, as if nothing had been asked; the buttons stand upright.
    ASSERT_GT(second, 4.2);
    for (std::size_t i = before; i < time.size(); ++i) {
        if (time[i] < second) continue;
        ASSERT_NEAR(std::remainder(spin[i], 360.f), 0, 0.5f) << "spin, " << time[i] - second << " s after the second entrance";
        ASSERT_NEAR(pulse[i], pulse[i - 60], 1e-3f) << "pulse, " << time[i] - second << " s after the second entrance";
    }
    // The way in was a real spin, three turns.
    auto [lo, hi] = std::minmax_element(spin.begin(), spin.end());
    EXPECT_GT(*hi - *lo, 900);
}

}  // namespace
}  // namespace sprinkle
