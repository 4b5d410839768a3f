// A level's way out for grown-ups: only a held press on the pause mark opens
// its card; going on leaves the level as it was, leaving writes nothing.
#include <gtest/gtest.h>

#include <sstream>

#include "core/grown_ups_only.h"
#include "core/level_exit.h"
#include "core/scene_script.h"
#include "engine/keyed_tween.h"
#include "engine/tween.h"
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

// How every object stands and shows: where, turned, sized, seen, its burst.
std::string look(World& w) {
    std::ostringstream s;
    for (auto& up : w.objects()) {
        const Object& o = *up;
        Vec3 p = o.position(), r = o.localRotation, k = o.localScale;
        s << o.name << ' ' << o.activeInHierarchy() << ' ' << p.x << ',' << p.y << ' ' << r.z << ' ' << k.x << ','
          << k.y;
        if (auto* sp = o.get<Sprite>()) s << " a" << sp->color.a;
        if (auto* ps = o.get<ParticleSystem>(); ps && !ps->live.empty())
            s << " burst" << ps->live.size() << ' ' << ps->live[0].pos.x << ',' << ps->live[0].pos.y;
        s << '\n';
    }
    return s.str();
}

// The trace without frame numbers: the frames the card stood over are the only difference allowed.
std::vector<nlohmann::json> byTime(const test::Harness& x) {
    auto lines = x.trace();
    for (auto& l : lines) l.erase("frame");
    return lines;
}

// Starts things that take a while (a timed call that brings in the next button
// with its cheer and burst, a move), opens the card while they are under way,
// keeps it open for `paused` seconds, then goes on.
void pauseWithWorkUnderWay(test::Harness& x, double paused) {
    World& w = x.world();
    Vec3 mark = w.findAny("pauseMark")->position();
    x.down(mark);
    x.seconds(LevelExit::kHold - 0.3);
    w.invoke(*w.find(w.sceneName).get<SceneScript>(), "next1", 0.5f);
    w.tweens().moveTo(w.find("Arrow"), {2, 3, 0}, 1.5f);
    x.seconds(0.4);
    ASSERT_TRUE(w.findAny("exitCard")->activeSelf());
    x.up(mark);
    double t = w.time();
    std::string before = look(w);
    std::size_t lines = x.trace().size();
    x.seconds(paused);
    EXPECT_EQ(w.time(), t);
    EXPECT_EQ(look(w), before);
    EXPECT_EQ(x.trace().size(), lines);
    EXPECT_TRUE(x.platform().audioPaused);
    x.tap("exitGoOn");
    EXPECT_FALSE(x.platform().audioPaused);
    x.seconds(3);
}

TEST_F(LevelExitTest, TheLevelStandsStillBehindTheCardAndGoesOnWhereItWas) {
    pauseWithWorkUnderWay(h, 3);
    test::Harness at;  // the same, with the card closed at once
    ASSERT_TRUE(at.load(3));
    at.frames(2);
    pauseWithWorkUnderWay(at, 0);
    EXPECT_EQ(byTime(h), byTime(at));
    EXPECT_EQ(look(h.world()), look(at.world()));
    long cheers = 0;
    for (auto& p : h.trace("particles")) cheers += p["name"] == "spiral10";
    EXPECT_EQ(cheers, 1);  // the call made before the card ran after it
}

}  // namespace
}  // namespace sprinkle
