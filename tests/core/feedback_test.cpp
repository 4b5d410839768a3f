// Every touch gets an answer: a control whose turn has not come boops and
// wiggles, a missed drop slides home, the scanner's hum ends with the scan.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/drag.h"
#include "core/feedback.h"
#include "core/scene_list.h"
#include "engine/tween.h"
#include "levels/level1/scene2.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

using test::Harness;

constexpr int kCheckout = 4, kMixing = 5;

int plays(Harness& h, const std::string& sound) {
    int n = 0;
    for (auto& j : h.trace("sound"))
        if (j["name"] == sound && j["action"] == "play") ++n;
    return n;
}

// The checkout up to the moment its first price key is lit.
void toFirstPrice(Harness& h) {
    ASSERT_TRUE(h.until([&] { return h.obj("scanner")->button().enabled; }, 5));
    h.tap("scanner");
    ASSERT_TRUE(h.until([&] { return h.obj("6")->button().enabled; }, 3));
}

struct BoopCase {
    const char* what;
    int scene;
    bool toPrice;        // the checkout has its first key lit
    const char* press;   // tapped at its centre
    const char* wiggles; // the control that answers; nullptr: no answer
    double after = 0;    // seconds of play before the tap
    void (*setup)(Harness&) = nullptr;
};

// The first box of the cake stall opened, its cake on the way to the counter.
void openFirstBox(Harness& h) {
    ASSERT_TRUE(h.until([&] { return h.obj("close1")->button().enabled; }, 5));
    h.tap("close1");
    h.seconds(0.9);
}

// The checkout's paying part, brought in at once.
void toPaying(Harness& h) { h.obj("wallet")->setActive(true); }

class NotYet : public ::testing::TestWithParam<BoopCase> {};

TEST_P(NotYet, APressAnswersOnlyWhereAControlWaitsItsTurn) {
    const BoopCase& c = GetParam();
    Harness h;
    ASSERT_TRUE(h.load(c.scene));
    h.frames(2);
    if (c.toPrice) toFirstPrice(h);
    h.seconds(c.after);
    if (c.setup) c.setup(h);
    std::string till = c.scene == kCheckout ? h.obj("sum")->text().text : "";
    int boops = plays(h, "boop");
    h.tap(c.press);
    if (!c.wiggles) {
        EXPECT_EQ(plays(h, "boop"), boops);
        for (auto& up : h.world().objects()) EXPECT_FALSE(up->has<Wiggle>()) << up->name;
        return;
    }
    EXPECT_EQ(plays(h, "boop"), boops + 1);
    Object& w = *h.obj(c.wiggles);
    ASSERT_TRUE(w.has<Wiggle>());
    // It swings, then stands exactly as it stood, and nothing else happened.
    float widest = 0;
    for (int i = 0; i < 30; ++i) {
        h.frames(1);
        widest = std::max(widest, std::fabs(w.localRotation.z));
    }
    EXPECT_GT(widest, 3.f);
    EXPECT_FALSE(w.has<Wiggle>());
    EXPECT_EQ(w.localRotation.z, 0.f);
    if (c.scene == kCheckout) {
        EXPECT_EQ(h.obj("sum")->text().text, till);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Presses, NotYet,
    ::testing::Values(BoopCase{"the scanner before the goods arrive", kCheckout, false, "scanner", "scanner"},
                      BoopCase{"a price key that is not lit", kCheckout, true, "7", "7"},
                      BoopCase{"plus before the price", kCheckout, true, "plus", "plus"},
                      BoopCase{"the lit key is live", kCheckout, true, "6", nullptr},
                      BoopCase{"the belt is scenery", kCheckout, false, "layer", nullptr},
                      BoopCase{"a lid still shut, its collider off", kMixing, false, "lid2", "lid2"},
                      BoopCase{"a jar before its lid's turn", kMixing, false, "floor", "floor"},
                      BoopCase{"the egg before its turn", kMixing, false, "egg", "egg"},
                      BoopCase{"the wallet", kCheckout, false, "wallet", "wallet", 0, toPaying},
                      BoopCase{"a cup still on the shelf", SceneList::kScene21, false, "back14", "back14", 1},
                      BoopCase{"a cup still in its mould", SceneList::kScene22, false, "back14", "back14", 5},
                      BoopCase{"a closed box on its way in", SceneList::kScene11, false, "cake1", "close1", 1},
                      BoopCase{"a cake on its way out of its box", SceneList::kScene11, false, "cake1", "cake1", 0,
                               openFirstBox}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Marked as waiting: an object without a button answers too, but not once a
// drag takes it.
TEST(NotYetMark, AWaitingObjectAnswersUntilItIsLive) {
    Harness h;
    ASSERT_TRUE(h.load(kCheckout));
    h.frames(2);
    Object& bag = *h.obj("bag");
    if (!bag.get<BoxCollider>()) bag.add<BoxCollider>().size = {2, 2};
    bag.add<Waiting>();
    h.tap("bag");
    EXPECT_EQ(plays(h, "boop"), 1);
    EXPECT_TRUE(bag.has<Wiggle>());
}

// A jar is pressed anywhere on it: once its lid is live, a press on its body
// opens the lid as a press on the lid would, with no "not yet".
TEST(NotYetMark, AJarsBodyOpensItsLiveLid) {
    Harness h;
    ASSERT_TRUE(h.load(kMixing));
    ASSERT_TRUE(h.until([&] { return h.obj("lid1")->button().enabled; }, 3));
    Vec3 lid = h.obj("lid1")->position();
    h.tap("sugar");
    EXPECT_EQ(plays(h, "boop"), 0);
    EXPECT_FALSE(h.obj("lid1")->button().enabled);
    EXPECT_EQ(plays(h, "pop"), 1);  // the lid's own sound
    h.seconds(1);
    EXPECT_GT((h.obj("lid1")->position() - lid).length(), 0.5f);  // it comes off
}

// The cream flows under the pressed picture: a press there answers "not yet"
// on what is drawn, never on the hidden button.
TEST(NotYetMark, TheHiddenUpButtonTakesNoPress) {
    Harness h;
    ASSERT_TRUE(h.load(SceneList::kScene7));
    ASSERT_TRUE(h.until([&] { return h.obj("cream1")->button().enabled; }, 5));
    h.tap("cream1");
    ASSERT_TRUE(h.until([&] { return h.obj("up")->button().enabled; }, 10));
    h.tap("up");
    h.seconds(0.5);
    ASSERT_LT(h.obj("up")->sprite().color.a, 0.01f);
    EXPECT_EQ(h.world().hitTest(h.obj("up")->position()), h.obj("down"));
    h.tap("up");
    EXPECT_EQ(plays(h, "boop"), 1);
    EXPECT_TRUE(h.obj("down")->has<Wiggle>());
    EXPECT_FALSE(h.obj("up")->has<Wiggle>());
}

// The next button takes a press where it is drawn while it flies in, and only there.
TEST(NextButton, ItsPressAreaFliesWithIt) {
    Harness h;
    h.store().setInt("PRIVACY", 1);
    ASSERT_TRUE(h.load(SceneList::kScene11));
    h.frames(2);
    h.world().sendMessage(*h.obj("scene11"), "next1");
    h.seconds(0.2);
    Object& next = *h.obj("next");
    const Vec3 landing{4, -2.5f, 0};
    ASSERT_GT(next.position().y - landing.y, 3);  // still high up
    EXPECT_NE(h.world().hitTest(landing), &next);
    EXPECT_EQ(h.world().hitTest(next.position()), &next);
    auto presses = h.trace("press").size();
    h.tapAt(next.position());
    ASSERT_EQ(h.trace("press").size(), presses + 1);
    EXPECT_EQ(h.trace("press").back()["name"], "next");
}

// A wiggle on something a tween turns gives the turn back to the tween at once.
TEST(WiggleTest, ATweenThatTurnsTheObjectWins) {
    Harness h;
    ASSERT_TRUE(h.load(kCheckout));
    h.frames(2);
    Object& key = *h.obj("7");
    Wiggle::on(key);
    h.world().tweens().rotateTo(key, {0, 0, 30}, 0.2f).ease(ease::linear);
    h.seconds(0.5);
    EXPECT_FALSE(key.has<Wiggle>());
    EXPECT_NEAR(key.localRotation.z, 30, 1e-3);
}

// ---------------------------------------------------------------- slide home

class Checkout : public ::testing::Test {
protected:
    Harness h;
    void SetUp() override {
        ASSERT_TRUE(h.load(kCheckout));
        toFirstPrice(h);
        h.tap("6");
        h.tap("plus");
        ASSERT_TRUE(h.until([&] { return drag() && drag()->started(); }, 1));
    }
    Object& item() { return *h.obj("item1"); }
    DragComponent* drag() { return item().get<DragComponent>(); }
};

TEST_F(Checkout, AMissedDropSlidesHomeAndEndsExactlyWhereItStarted) {
    const Vec3 home = drag()->pos;
    const Vec3 let{-0.6f, 2.8f, 0};  // above the bag's opening, never inside it
    h.drag("item1", let, 8, 2, false);
    int slides = plays(h, "slide");
    h.up(let);
    EXPECT_EQ(plays(h, "slide"), slides + 1);
    EXPECT_EQ(item().sprite().order, 20) << "the draw order comes back at once";
    // On the way: every frame nearer home, never past it.
    float last = (item().position() - home).length();
    EXPECT_GT(last, 0.5f);
    int frames = 0;
    while (drag()->slidingHome() && frames < 60) {
        h.frames(1);
        ++frames;
        float d = (item().position() - home).length();
        EXPECT_LE(d, last + 1e-5f);
        last = d;
    }
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, int(DragComponent::kSlideTime * 60) + 2);
    Vec3 p = item().position();
    EXPECT_EQ(p.x, home.x);
    EXPECT_EQ(p.y, home.y);
    EXPECT_EQ(p.z, home.z);
    EXPECT_FALSE(h.logged(" Items debug"));
    EXPECT_TRUE(drag()->takesDrag());
}

TEST_F(Checkout, CaughtOnItsWayHomeItIsHeldFromWhereItIs) {
    const Vec3 let{-0.6f, 2.8f, 0};
    h.drag("item1", let);
    h.frames(5);
    ASSERT_TRUE(drag()->slidingHome());
    Vec3 caught = item().position();
    h.down(caught);
    EXPECT_FALSE(drag()->slidingHome());
    h.move(caught + Vec3{0.3f, 0, 0});
    h.frames(5);
    EXPECT_NEAR(item().position().x, caught.x + 0.3f, 1e-4);
    EXPECT_NEAR(item().position().y, caught.y, 1e-4);
    // And it can still be put in the bag.
    h.move({1.37f, -0.6f, 0});
    EXPECT_TRUE(h.logged(" Items debug"));
    h.up({1.37f, -0.6f, 0});
}

TEST_F(Checkout, TakenAwayWhileSlidingItStillEndsAtHome) {
    const Vec3 home = drag()->pos;
    h.drag("item1", {-0.6f, 2.8f, 0});
    h.frames(3);
    item().remove<s2_Drag1>();
    h.frames(1);
    EXPECT_EQ(item().position().x, home.x);
    EXPECT_EQ(item().position().y, home.y);
}

// Letting go never counts as a drop: the way home may cross a target.
class Homebound : public BehaviourOf<Homebound, DragComponent> {
public:
    static constexpr const char* kName = "Homebound";
};
class Zone : public BehaviourOf<Zone> {
public:
    static constexpr const char* kName = "Zone";
    int enters = 0;
    void onTriggerEnter(Object&) override { ++enters; }
};

TEST(SlideHome, SetsOffNoTriggerOnTheWay) {
    Harness h;
    World& w = h.world();
    w.create("stageCamera").add<Camera>();
    w.create("click").add<SoundSource>().clip = "click";
    w.create("Arrow").add<Sprite>();
    Object& cake = w.create("cake");
    cake.setPosition({-5, 0, 0});
    cake.add<BoxCollider>();
    Object& zone = w.create("zone");
    BoxCollider& z = zone.add<BoxCollider>();
    z.trigger = true;
    z.size = {1, 6};
    Zone& counter = zone.add<Zone>();
    cake.add<Homebound>();
    h.frames(2);
    // Around the zone to the far side, let go: home lies through it.
    h.down({-5, 0, 0});
    for (Vec3 p : {Vec3{-5, 4, 0}, Vec3{5, 4, 0}, Vec3{5, 0, 0}}) h.move(p);
    EXPECT_EQ(counter.enters, 0);
    h.up({5, 0, 0});
    h.slideHome();
    EXPECT_EQ(cake.position().x, -5);
    EXPECT_EQ(counter.enters, 0);
    // Dragged through it, it counts as ever.
    h.drag("cake", {5, 0, 0});
    EXPECT_GE(counter.enters, 1);
}

// ---------------------------------------------------------------- the scanner's hum

TEST(ScannerHum, EndsWhenTheScanEnds) {
    Harness h;
    ASSERT_TRUE(h.load(kCheckout));
    for (int item = 1; item <= 2; ++item) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(h.until([&] { return h.obj("scanner")->button().enabled; }, 5));
        double pressed = h.world().time();
        h.tap("scanner");
        ASSERT_TRUE(h.until([&] { return h.obj("6")->button().enabled; }, 3));
        // Its play and its stop, a second apart: the lamps' time.
        std::vector<nlohmann::json> hum;
        for (auto& j : h.trace("sound"))
            if (j["name"] == "machinesound" && j["t"].get<double>() >= pressed - 1e-6) hum.push_back(j);
        ASSERT_EQ(hum.size(), 2u);
        EXPECT_EQ(hum[0]["action"], "play");
        EXPECT_EQ(hum[1]["action"], "stop");
        EXPECT_NEAR(hum[1]["t"].get<double>() - hum[0]["t"].get<double>(), 1.0, 0.05);
        h.tap("6");
        h.tap("plus");
        ASSERT_TRUE(h.until([&] { return h.obj("item" + std::to_string(item))->has<s2_Drag1>(); }, 1));
        h.frames(2);
        h.drag("item" + std::to_string(item), {1.37f, -0.6f, 0});
    }
}

}  // namespace
}  // namespace sprinkle
