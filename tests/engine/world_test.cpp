// The frame: input routing, triggers, timed calls, routines, destroys, scene files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/keyed_tween.h"
#include "engine/tween.h"
#include "data/assets.h"
#include "data/log.h"
#include "engine/scene_file.h"
#include "engine/timed_calls.h"
#include "engine/world.h"

namespace sprinkle {
namespace {

// A behaviour that writes down what happens to it.
class Probe : public BehaviourOf<Probe> {
public:
    static constexpr const char* kName = "Probe";
    static void reflect(Reflect<Probe>& r) {
        SPRINKLE_STEPS(r, Ping, Add, Grow, Moved);
        SPRINKLE_FIELDS(r, other, label, speed);
    }
    void start() override { events.push_back("start"); }
    void update() override { ++updates; }
    void onPress(const Pointer& p) override { events.push_back("press"); }
    void onDrag(const Pointer& p) override { events.push_back("drag"); lastDrag = p.world; }
    void onRelease(const Pointer&) override { events.push_back("release"); }
    void onTriggerEnter(Object& o) override { events.push_back("enter " + o.name); }
    void Ping() {
        events.push_back("ping@" + std::to_string(world().frame()));
        ++pings;
    }
    static inline int pings = 0;
    void Add(int n) { sum += n; }
    void NotInTable() {}
    // Starts a 0.35 s scale and a 1 s keyed move, noting the frame each ends on.
    void Grow() {
        started = world().frame();
        world().tweens().scaleTo(object(), {2, 2, 1}, 0.35f).onComplete([this] { grown = world().frame(); });
        world().keyed().moveTo(object(), {{"x", 3}, {"time", 1}, {"oncomplete", "Moved"}});
    }
    void Moved() { moved = world().frame(); }
    long started = 0, grown = 0, moved = 0, updates = 0;
    std::vector<std::string> events;
    Vec3 lastDrag{};
    int sum = 0;
    Object* other = nullptr;
    std::string label;
    float speed = 0;
};

struct WorldTest : ::testing::Test {
    Platform platform;
    World w{platform};
    void SetUp() override {
        setLogQuiet(true);
        Probe::registerClass();
    }
    Object& box(const char* name, Vec3 at, int order, Vec2 size = {1, 1}) {
        Object& o = w.create(name);
        o.localPosition = at;
        o.add<Sprite>().order = order;
        o.add<BoxCollider>().size = size;
        return o;
    }
    void frame(std::vector<InputEvent> e = {}) { w.step(1.f / 60, e); }
    InputEvent at(InputEvent::Kind k, float x, float y) { return {k, w.worldToView({x, y, 0})}; }
};

TEST_F(WorldTest, PressGoesToTheTopmostEnabledColliderThenDragsEveryFrameUntilRelease) {
    Object& low = box("low", {0, 0, 0}, 1);
    Object& high = box("high", {0.2f, 0, 0}, 5);
    Object& off = box("off", {0, 0, -1}, 9);
    off.get<BoxCollider>()->enabled = false;
    auto& pl = low.add<Probe>();
    auto& ph = high.add<Probe>();
    frame();
    frame({at(InputEvent::Kind::Down, 0.1f, 0)});
    frame();
    frame({at(InputEvent::Kind::Move, 2, 1)});
    frame({at(InputEvent::Kind::Up, 2, 1)});
    frame();
    EXPECT_EQ(ph.events, (std::vector<std::string>{"start", "press", "drag", "drag", "drag", "release"}));
    // A tap within one frame: press and release, no drag.
    ph.events.clear();
    frame({at(InputEvent::Kind::Down, 0.3f, 0), at(InputEvent::Kind::Up, 0.3f, 0)});
    EXPECT_EQ(ph.events, (std::vector<std::string>{"press", "release"}));
    EXPECT_EQ(pl.events, (std::vector<std::string>{"start"}));
    EXPECT_FLOAT_EQ(ph.lastDrag.x, 2);
}

TEST_F(WorldTest, SameOrderPrefersTheNearerObjectAndASecondPointerIsIgnored) {
    Object& far = box("far", {0, 0, 2}, 3);
    Object& near = box("near", {0, 0, -2}, 3);
    auto& pf = far.add<Probe>();
    auto& pn = near.add<Probe>();
    frame();
    frame({at(InputEvent::Kind::Down, 0, 0), at(InputEvent::Kind::Down, 5, 5)});
    EXPECT_EQ(pn.events.back(), "drag");
    EXPECT_EQ(pf.events, (std::vector<std::string>{"start"}));
    EXPECT_EQ(w.pressedObject(), &near);
}

TEST_F(WorldTest, ButtonsFireOnPressOnlyWhileEnabledAndPassTheirNumber) {
    Object& script = w.create("menu");
    auto& p = script.add<Probe>();
    w.sceneName = "menu";
    Object& b = box("b", {3, 0, 0}, 1);
    Button& btn = b.add<Button>();
    btn.method = "Add";
    btn.hasArg = true;
    btn.arg = 4;
    frame();
    frame({at(InputEvent::Kind::Down, 3, 0)});
    EXPECT_EQ(p.sum, 4);  // on the way down, no release needed
    frame({at(InputEvent::Kind::Up, 3, 0)});
    btn.enabled = false;
    frame({at(InputEvent::Kind::Down, 3, 0)});
    frame({at(InputEvent::Kind::Up, 3, 0)});
    EXPECT_EQ(p.sum, 4);
}

TEST_F(WorldTest, TriggerEnterIsReportedOnceToBothObjects) {
    Object& area = box("area", {0, 0, 0}, 0, {2, 2});
    area.get<BoxCollider>()->trigger = true;
    Object& item = box("item", {5, 0, 0}, 0);
    auto& pa = area.add<Probe>();
    auto& pi = item.add<Probe>();
    frame();
    item.localPosition = {0.5f, 0, 0};
    frame();
    frame();
    item.localPosition = {0.7f, 0, 0};
    frame();
    EXPECT_EQ(std::count(pa.events.begin(), pa.events.end(), "enter item"), 1);
    EXPECT_EQ(std::count(pi.events.begin(), pi.events.end(), "enter area"), 1);
    // A disabled collider neither enters again nor is pressed.
    item.localPosition = {5, 0, 0};
    frame();
    item.get<BoxCollider>()->enabled = false;
    item.localPosition = {0, 0, 0};
    frame();
    EXPECT_EQ(std::count(pa.events.begin(), pa.events.end(), "enter item"), 1);
}

TEST_F(WorldTest, TimedCallsRunAfterTheirDelayAndTwiceWhenScheduledTwice) {
    Object& o = w.create("o");
    auto& p = o.add<Probe>();
    frame();
    w.invoke(p, "Ping", 0.1f);
    w.invoke(p, "Ping", 0.1f);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(p.events.size() == 1);
    for (int i = 0; i < 2; ++i) frame();
    ASSERT_EQ(p.events.size(), 3u);
    EXPECT_EQ(p.events[1], p.events[2]);  // the same frame
    long faults = faultCount();
    w.invoke(p, "NoSuchStep", 0);
    EXPECT_EQ(faultCount(), faults + 1);
}

TEST_F(WorldTest, CallsAndRoutinesEndWithTheirObject) {
    Object& o = w.create("o");
    auto& p = o.add<Probe>();
    int steps = 0;
    Probe::pings = 0;
    frame();
    w.startRoutine(p, [&](int) { ++steps; return 0.f; });
    w.invoke(p, "Ping", 0.2f);
    frame();
    EXPECT_EQ(steps, 2);  // step 0 at once, step 1 on the next frame
    w.destroy(o);
    EXPECT_NE(w.tryFind("o"), nullptr);  // gone at the end of the frame
    frame();
    int before = steps;
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(steps, before);
    EXPECT_EQ(Probe::pings, 0);  // its timed call went with it
    EXPECT_EQ(w.tryFind("o"), nullptr);
}

TEST_F(WorldTest, LookupFindsActiveObjectsOnlyAndAMissOnlyFaults) {
    Object& a = w.create("twin");
    Object& b = w.create("twin");
    a.setActive(false);
    EXPECT_EQ(&w.find("twin"), &b);
    Object& parent = w.create("parent");
    b.setParent(&parent);
    parent.setActive(false);
    long faults = faultCount();
    Object& missing = w.find("twin");
    EXPECT_TRUE(missing.isNull());
    EXPECT_EQ(faultCount(), faults + 1);
    missing.sprite().setAlpha(1);  // harmless
    missing.setPosition({1, 2, 3});
    w.keyed().moveTo(missing, {{"x", 3.f}});
    frame();
}

TEST_F(WorldTest, ReparentKeepsTheWorldPositionAndCopiesAreIndependent) {
    Object& cart = w.create("cart");
    cart.localPosition = {4, 1, 0};
    cart.localScale = {2, 2, 1};
    Object& item = w.create("item");
    item.localPosition = {5, 2, 0};
    item.add<Sprite>().order = 3;
    item.setParent(&cart);
    EXPECT_NEAR(item.position().x, 5, 1e-5);
    EXPECT_NEAR(item.localPosition.x, 0.5f, 1e-5);
    Object& copy = w.copy(item, "item2", {0, 0, 0});
    EXPECT_EQ(copy.get<Sprite>()->order, 3);
    copy.get<Sprite>()->order = 9;
    EXPECT_EQ(item.get<Sprite>()->order, 3);
    EXPECT_EQ(&w.find("item2"), &copy);
}

// The keys an object may have, as an unknown key's error lists them.
const std::string kObjectKeys =
    "name, tag, active, position, rotation, scale, survive, sprite, text, button, collider, sound, particles, animator, "
    "spriteAnimator, camera, behaviours, children, comment";

struct SceneFileTest : WorldTest {
    SceneLoadResult load(const std::string& text) { return loadSceneText(w, text, "test.json"); }
};

TEST_F(SceneFileTest, ObjectsComponentsFieldsAndPrefabsComeFromTheFile) {
    auto r = load(R"({
      // comments are fine
      "scene": "demo",
      "prefabs": { "thing": { "tag": "goods", "sprite": { "picture": "ui/next", "order": 4 } } },
      "objects": [
        { "name": "demo", "behaviours": [ { "type": "Probe", "fields": { "other": "b", "label": "hi", "speed": 2.5 } } ] },
        { "name": "a", "prefab": "thing", "position": [1, 2], "sprite": { "alpha": 0 } },
        { "name": "b", "active": false, "children": [ { "name": "c", "position": [1, 0, 3], "collider": false } ] },
        { "name": "go", "sprite": { "picture": "ui/next" }, "button": { "method": "Add", "arg": 2 } }
      ] })");
    ASSERT_TRUE(r.ok) << r.message();
    Object* a = w.findAny("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->tag, "goods");
    EXPECT_EQ(a->get<Sprite>()->order, 4);
    EXPECT_EQ(a->get<Sprite>()->color.a, 0);
    EXPECT_NEAR(a->get<Sprite>()->natural.x, 1.7f, 0.3f);
    auto* p = w.findAny("demo")->get<Probe>();
    EXPECT_EQ(p->other, w.findAny("b"));
    EXPECT_EQ(p->label, "hi");
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(w.tryFind("c"), nullptr);  // under an inactive parent
    EXPECT_TRUE(w.findAny("go")->get<BoxCollider>());  // buttons get a collider
    EXPECT_FALSE(w.findAny("c")->get<BoxCollider>());
}

TEST_F(SceneFileTest, ErrorsNameTheFileTheObjectAndTheKey) {
    struct Case {
        std::string text;
        std::string message;  // every line of it
    };
    const std::string nope = (Assets::get().root() / "sprites" / "ui" / "nope.svg").string();
    const Case cases[] = {
        {R"({"scene":"s","objects":[{"name":"x","spirte":{}}]})",
         "test.json: object \"x\": key \"spirte\": unknown key (known: " + kObjectKeys + ")"},
        {R"({"scene":"s","objects":[{"name":"x","sprite":{"picture":"ui/nope"}}]})",
         "test.json: object \"x\": key \"sprite.picture\": no picture " + nope},
        {R"({"scene":"s","objects":[{"name":"x","position":[1,"a"]}]})",
         "test.json: object \"x\": key \"position\": expected numbers, got [1,\"a\"]"},
        {R"({"scene":"s","objects":[{"name":"s","behaviours":[{"type":"Probe","fields":{"nope":1}}]}]})",
         "test.json: object \"s\": key \"Probe.nope\": unknown field of Probe (fields: other, label, speed)"},
        {R"({"scene":"s","objects":[{"name":"s","behaviours":[{"type":"Probe","fields":{"other":"ghost"}}]}]})",
         "test.json: object \"s\": key \"Probe.other\": no object \"ghost\" in this scene"},
        {R"({"scene":"s","objects":[{"name":"s","behaviours":[{"type":"Probe"}]},{"name":"b","button":{"method":"Pong"}}]})",
         "test.json: object \"b\": key \"button.method\": \"s\" has no method \"Pong\""},
        {R"({"scene":"s","objects":[{"name":"x","behaviours":[{"type":"Nobody"}]}]})",
         "test.json: object \"x\": key \"behaviours[0].type\": unknown component \"Nobody\""},
        // A prefab that cannot be had is named once, not again as an unknown key.
        {R"({"scene":"s","objects":[{"name":"x","prefab":"p"}]})", "test.json: object \"x\": key \"prefab\": no prefab \"p\" in this file"},
        {R"({"scene":"s","objects":[{"position":[0,0]}]})", "test.json: key \"objects[0]\": object without a \"name\""},
        {R"({"scene": "s", "objects": [ }")",
         "test.json: not valid JSON: [json.exception.parse_error.101] parse error at line 1, column 29: syntax error while "
         "parsing value - unexpected '}'; expected '[', '{', or a literal"},
        // Files a fuzzer or a careless hand makes: named, never a crash.
        {R"({"scene":"s","objects":[{"name":"x","sprite":{"picture":"ui/next","clip":["a",0,0,1]}}]})",
         "test.json: object \"x\": key \"sprite.clip\": expected [x, y, w, h] of numbers 0..1"},
        {R"({"scene":"x","objects":[1e309]})", "test.json: not valid JSON: [json.exception.out_of_range.406] number overflow parsing '1e309'"},
        {R"({"scene":"s","objects":[{"name":"x","position":[1e300,0]}]})",
         "test.json: object \"x\": key \"position\": expected numbers, got [1e+300,0]"},
        {R"({"scene":"s","objects":[{"name":"x","sound":{"clip":")" + std::string(300, 'a') + R"("}}]})",
         "test.json: object \"x\": key \"sound.clip\": \"" + std::string(59, 'a') + "... is not a name of letters, digits, _ and -"},
        // A name that reaches outside the assets is named once.
        {R"({"scene":"s","objects":[{"name":"x","sprite":{"picture":"../../../etc/passwd"}}]})",
         "test.json: object \"x\": key \"sprite.picture\": \"../../../etc/passwd\" is not a name of letters, digits, _ and - "
         "(\"collection/name\")"},
        {R"({"scene":"s","objects":[{"name":"x","sprite":{"collection":"../..","picture":"next"}}]})",
         "test.json: object \"x\": key \"sprite.collection\": \"../..\" is not a name of letters, digits, _ and - "
         "(\"collection/name\")"},
        {R"({"scene":"s","objects":[{"name":"x","particles":{"preset":"../Hit1"}}]})",
         "test.json: object \"x\": key \"particles.preset\": \"../Hit1\" is not a name of letters, digits, _ and -"},
        {R"({"scene":"s","prefabs":{"p":{"prefab":"p"}},"objects":[{"name":"x","prefab":"p"}]})",
         "test.json: object \"x\": key \"prefab\": prefabs name each other in a loop or too deep: p -> p"},
        {R"({"scene":"s","prefabs":{"a":{"prefab":"b"},"b":{"prefab":"a"}},"objects":[{"name":"x","prefab":"a"}]})",
         "test.json: object \"x\": key \"prefab\": prefabs name each other in a loop or too deep: a -> b -> a"},
    };
    std::string deepJson = R"({"scene":"s","objects":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    std::string deepChildren = R"({"name":"leaf"})";
    for (int i = 0; i < 30; ++i) deepChildren = R"({"name":"n)" + std::to_string(i) + R"(","children":[)" + deepChildren + "]}";
    deepChildren = R"({"scene":"s","objects":[)" + deepChildren + "]}";
    for (const auto& [text, message] :
         {std::pair{deepJson, std::string("test.json: nested more than 64 levels deep")},
          std::pair{deepChildren, std::string("test.json: key \"n5.children[0]\": children nested more than 24 levels deep")}}) {
        auto r = load(text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message(), message + "\n");
    }
    for (const auto& c : cases) {
        auto r = load(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.message(), c.message + "\n") << c.text;
    }
    EXPECT_TRUE(w.objects().empty());  // nothing half-made stays behind
}

// A wide window shows bars beside the view; a touch there presses nothing, not
// even what waits just off the view (the exit dialog's yes, say).
TEST_F(WorldTest, PressesOutsideTheViewGoNowhere) {
    auto& p = box("away", {10.2f, 0, 0}, 5, {1.5f, 1.5f}).add<Probe>();
    auto& q = box("edge", {8.5f, 4.6f, 0}, 5).add<Probe>();
    frame();
    frame({at(InputEvent::Kind::Down, 9.6f, 0)});
    frame({at(InputEvent::Kind::Up, 9.6f, 0)});
    EXPECT_TRUE(p.events == std::vector<std::string>{"start"});
    frame({at(InputEvent::Kind::Down, 8.7f, 4.9f)});  // the corner of the view still counts
    frame({at(InputEvent::Kind::Up, 8.7f, 4.9f)});
    EXPECT_EQ(std::count(q.events.begin(), q.events.end(), "press"), 1);
}

// One key press is one action: the release of a press made in the previous
// scene is not seen by the next one.
TEST_F(WorldTest, ABackKeyReleaseBelongsToTheSceneOfItsPress) {
    frame({{InputEvent::Kind::BackDown, {}}});
    EXPECT_TRUE(w.backWentDown());
    w.clearScene();
    frame({{InputEvent::Kind::BackUp, {}}});
    EXPECT_FALSE(w.backWentUp());
    frame({{InputEvent::Kind::BackDown, {}}});
    frame({{InputEvent::Kind::BackUp, {}}});
    EXPECT_TRUE(w.backWentUp());
}

// Something else takes the screen while a finger is down (a full-screen advert):
// the next frame first releases what was held, then takes its own press.
TEST_F(WorldTest, ALetGoReleasesTheHeldObjectBeforeTheNextFramesPress) {
    auto& a = box("a", {-3, 0, 0}, 1).add<Probe>();
    auto& b = box("b", {3, 0, 0}, 1).add<Probe>();
    frame();
    frame({at(InputEvent::Kind::Down, -3, 0)});
    w.letGo();
    EXPECT_TRUE(w.pointerHeld()) << "until the next frame";
    frame({at(InputEvent::Kind::Down, 3, 0)});
    // A press frame drags too; the let-go comes before the new press.
    EXPECT_EQ(a.events, (std::vector<std::string>{"start", "press", "drag", "release"}));
    EXPECT_EQ(b.events, (std::vector<std::string>{"start", "press", "drag"}));
    EXPECT_EQ(w.pressedObject(), &b.object());
    frame();
    EXPECT_EQ(a.events.size(), 4u) << "no drag reaches what was let go";
    EXPECT_EQ(b.events.size(), 4u);
    w.letGo();
    frame({at(InputEvent::Kind::Up, 3, 0)});
    EXPECT_EQ(b.events.back(), "release");
    EXPECT_FALSE(w.pointerHeld());
}

// Calls that fall due in one frame run in the order of their due times, then
// of their making; one made while they run waits for a later frame.
class Order : public BehaviourOf<Order> {
public:
    static constexpr const char* kName = "Order";
    static void reflect(Reflect<Order>& r) { SPRINKLE_STEPS(r, A, B, C); }
    void A() { log.push_back("A"); }
    void B() { log.push_back("B"); }
    void C() {
        log.push_back("C");
        calls->invoke(*this, "A", 0);
    }
    std::vector<std::string> log;
    TimedCalls* calls = nullptr;
};

TEST_F(WorldTest, DueCallsRunByDueTimeThenByMakingAndNewOnesWaitForALaterFrame) {
    TimedCalls calls;
    auto& o = w.create("o").add<Order>();
    o.calls = &calls;
    ASSERT_TRUE(calls.invoke(o, "B", 0.2));
    ASSERT_TRUE(calls.invoke(o, "C", 0.1));
    ASSERT_TRUE(calls.invoke(o, "A", 0.2));
    EXPECT_FALSE(calls.invoke(o, "NoSuchStep", 0));
    calls.runDue(0.05);
    EXPECT_TRUE(o.log.empty());
    calls.runDue(0.2);
    EXPECT_EQ(o.log, (std::vector<std::string>{"C", "B", "A"}));
    calls.runDue(0.2);
    EXPECT_EQ(o.log, (std::vector<std::string>{"C", "B", "A", "A"}));
    calls.invoke(o, "B", 0.3);
    calls.forget(o);
    calls.runDue(1);
    EXPECT_EQ(o.log.size(), 4u) << "a call of a behaviour that went never runs";
}

// However a tween is started (here from a timed call, which runs before the
// tweens in a frame), it is on screen for its whole duration.
TEST_F(WorldTest, TweensStartedInAFrameRunTheirWholeDuration) {
    Object& o = w.create("o");
    auto& p = o.add<Probe>();
    frame();
    w.invoke(p, "Grow", 0.1f);
    for (int i = 0; i < 120 && !p.moved; ++i) frame();
    ASSERT_GT(p.started, 0);
    EXPECT_EQ(p.grown - p.started, 21);  // 0.35 s at 60 frames a second
    EXPECT_EQ(p.moved - p.started, 60);
    EXPECT_FLOAT_EQ(o.localScale.x, 2);
}

// A card over the scene: while it is kept the scene stands still (its clock, its
// calls and routines, both tweens, every other behaviour); the keeper alone
// updates and takes presses. Let go, everything ends as late as it stood still.
TEST_F(WorldTest, AStillSceneMovesOnlyItsKeeperAndGoesOnWhereItWas) {
    Object& o = w.create("o");
    auto& p = o.add<Probe>();
    Object& card = box("card", {0, 0, 0}, 9);
    auto& keeper = card.add<Probe>();
    frame();
    p.Grow();
    int steps = 0;
    w.startRoutine(p, [&](int) { return ++steps, 0.f; });
    w.invoke(p, "Ping", 0.3f);
    for (int i = 0; i < 6; ++i) frame();
    double t = w.time();
    Vec3 scale = o.localScale, pos = o.localPosition;
    long updates = p.updates, kept = keeper.updates, frames = w.frame();
    int stepped = steps;

    const int still = 90;
    w.standStill(&keeper);
    frame({at(InputEvent::Kind::Down, 0, 0)});
    for (int i = 2; i < still; ++i) frame();
    frame({at(InputEvent::Kind::Up, 0, 0)});
    EXPECT_EQ(w.time(), t);
    EXPECT_EQ(w.frame(), frames + still);  // a replay goes by frames
    EXPECT_EQ(o.localScale, scale);
    EXPECT_EQ(o.localPosition, pos);
    EXPECT_EQ(steps, stepped);
    EXPECT_EQ(p.pings, 0);
    EXPECT_EQ(p.updates, updates);
    EXPECT_EQ(keeper.updates, kept + still);
    EXPECT_EQ(std::count(keeper.events.begin(), keeper.events.end(), "press"), 1);
    EXPECT_EQ(std::count(keeper.events.begin(), keeper.events.end(), "release"), 1);

    w.standStill(nullptr);
    for (int i = 0; i < 120 && !p.moved; ++i) frame();
    EXPECT_EQ(p.pings, 1);
    EXPECT_EQ(p.grown - p.started, 21 + still);
    EXPECT_EQ(p.moved - p.started, 60 + still);
    EXPECT_GT(steps, stepped);
}

// A keeper that goes lets the scene go on.
TEST_F(WorldTest, AStillSceneGoesOnWhenItsKeeperGoes) {
    Object& card = w.create("card");
    auto& keeper = card.add<Probe>();
    frame();
    w.standStill(&keeper);
    w.destroy(card);
    frame();
    EXPECT_FALSE(w.standingStill());
    double t = w.time();
    frame();
    EXPECT_GT(w.time(), t);
}

// Timed calls and the registry by member: the table gives the name, a step left
// out of the table is reported, and a second class under a taken name is refused.
TEST_F(WorldTest, StepsAreNamedByMemberAndNamesAreTakenOnce) {
    Object& o = w.create("o");
    auto& p = o.add<Probe>();
    frame();
    EXPECT_EQ(Probe::nameOf(&Probe::Ping), "Ping");
    EXPECT_EQ(Probe::nameOf(&Probe::Add), "Add");
    p.invoke(&Probe::Ping, 0);
    frame();
    EXPECT_EQ(Probe::pings > 0, true);
    long faults = faultCount();
    EXPECT_EQ(Probe::nameOf(&Probe::NotInTable), "");
    EXPECT_EQ(faultCount(), faults + 1);

    Registry reg;
    ClassInfo one, other;
    one.name = other.name = "Twin";
    EXPECT_TRUE(reg.add(one));
    EXPECT_TRUE(reg.add(one));  // the same class again is harmless
    EXPECT_FALSE(reg.add(other));
    EXPECT_EQ(reg.find("Twin"), &one);
    ASSERT_EQ(reg.problems().size(), 1u);
    EXPECT_EQ(reg.problems()[0], "two behaviour classes are registered as \"Twin\"");
}

// A shared file comes first; a scene object of the same name changes it key by
// key; "$scene" is the including scene's name; errors name the shared file.
TEST_F(SceneFileTest, IncludedObjectsComeFirstAndTheSceneChangesThem) {
    auto dir = std::filesystem::temp_directory_path() / ("sprinkle-include-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "shared");
    std::ofstream(dir / "shared" / "common.json") << R"({
      "objects": [
        { "name": "$scene", "behaviours": [ { "type": "Probe", "fields": { "label": "$scene!" } } ] },
        { "name": "next", "position": [4, 7], "sprite": { "picture": "ui/next", "order": 100 } }
      ] })";
    std::ofstream(dir / "shared" / "broken.json") << R"({ "objects": [ { "name": "x", "spirte": {} } ] })";
    auto scene = [&](const std::string& include, const std::string& objects) {
        std::ofstream(dir / "s.json") << R"({ "scene": "demo", "include": )" + include + R"(, "objects": [ )" + objects + " ] }";
        return loadSceneFile(w, (dir / "s.json").string());
    };
    auto r = scene(R"("shared/common.json")", R"({ "name": "own" }, { "name": "next", "position": [1, 2], "sprite": { "order": 30 } })");
    ASSERT_TRUE(r.ok) << r.message();
    ASSERT_EQ(w.objects().size(), 3u);
    EXPECT_EQ(w.objects()[0]->name, "demo");
    EXPECT_EQ(w.objects()[1]->name, "next");
    EXPECT_EQ(w.objects()[2]->name, "own");
    EXPECT_EQ(w.findAny("demo")->get<Probe>()->label, "demo!");
    Object& next = *w.findAny("next");
    EXPECT_FLOAT_EQ(next.localPosition.y, 2);
    EXPECT_EQ(next.get<Sprite>()->order, 30);
    EXPECT_EQ(next.get<Sprite>()->picture, "next");  // kept from the shared file

    w.clearScene();
    r = scene(R"(["shared/broken.json", "shared/gone.json"])", "");
    ASSERT_FALSE(r.ok);
    ASSERT_EQ(r.errors.size(), 2u) << r.message();
    EXPECT_EQ(r.errors[0], (dir / "s.json").string() + ": key \"include[1]\": cannot read the shared file " +
                               (dir / "shared" / "gone.json").string() + ": No such file or directory");
    EXPECT_EQ(r.errors[1], (dir / "shared" / "broken.json").string() + " (included by " + (dir / "s.json").string() +
                               "): object \"x\": key \"spirte\": unknown key (known: " + kObjectKeys + ")");
    std::filesystem::remove_all(dir);
}

// Errors point into the file that holds the fault: positions count that file's
// own objects, and names checked once all is built (buttons' methods, objects a
// field names) name the shared file their object came from.
TEST_F(SceneFileTest, ErrorsOfSharedObjectsNameTheSharedFileAndItsPositions) {
    auto dir = std::filesystem::temp_directory_path() / ("sprinkle-where-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "shared");
    std::ofstream(dir / "shared" / "gate.json") << R"({ "objects": [
        { "name": "$scene", "behaviours": [ { "type": "Probe" } ] },
        { "name": "gateTap", "button": { "method": "Knock" } },
        { "position": [0, 0] },
        { "name": "gatePanel", "behaviours": [ { "type": "Probe", "fields": { "other": "ghost" } } ] } ] })";
    std::ofstream(dir / "menu.json") << R"({ "scene": "menu", "include": "shared/gate.json", "objects": [
        { "name": "title" },
        { "tag": "no name" },
        { "name": "play", "button": { "method": "Start" } } ] })";
    auto r = loadSceneFile(w, (dir / "menu.json").string());
    const std::string menu = (dir / "menu.json").string();
    const std::string gate = (dir / "shared" / "gate.json").string() + " (included by " + menu + ")";
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message(), gate + ": key \"objects[2]\": object without a \"name\"\n" +
                               menu + ": key \"objects[1]\": object without a \"name\"\n" +
                               gate + ": object \"gatePanel\": key \"Probe.other\": no object \"ghost\" in this scene\n" +
                               gate + ": object \"gateTap\": key \"button.method\": \"menu\" has no method \"Knock\"\n" +
                               menu + ": object \"play\": key \"button.method\": \"menu\" has no method \"Start\"\n");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sprinkle
