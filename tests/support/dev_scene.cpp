// A small scene for the tests (and for trying the engine by hand with
// sprinkle-lane-dev): drag the cake onto the plate, ring the bell, watch the
// next button come in. It is started from its own file and has no place in the
// scene list.
#include "core/drag.h"
#include "core/effects.h"
#include "core/scene_script.h"
#include "data/log.h"

namespace sprinkle {

class devscene : public BehaviourOf<devscene, SceneScript> {
public:
    static constexpr const char* kName = "devscene";
    static constexpr bool kNotInTheList = true;
    static void reflect(Reflect<devscene>& r) {
        SPRINKLE_STEPS(r, Ring, Placed);
    }
    void start() override;
    void Ring();
    void Placed();
    void play() override { logLine(" Dev scene done "); }

protected:
    const SceneEnding& ending() const override {
        static const SceneEnding e{" Dev scene: next button comes in ", 6, -3, 1, "wellsound"};
        return e;
    }
};

class dev_Drag1 : public BehaviourOf<dev_Drag1, DragComponent> {
public:
    static constexpr const char* kName = "dev_Drag1";

protected:
    int dragOrder() const override { return 100; }
    Vec2 arrowTarget() override {
        Vec3 p = find("plate").position();
        return {p.x, p.y + 0.5f};
    }
    std::string ownArrow() const override { return "Arrow1"; }
    void acceptanceTest() override {
        if (within(object().position(), find("plate").position(), 0.6f, 0.6f)) {
            logLine(" Cake debug");
            object().setPosition(find("plate").position() + Vec3{0, 0.3f, 0});
            accept(&devscene::Placed);
        }
    }
};

void devscene::start() {
    find("cake").add<dev_Drag1>();
    find("Arrow1").sprite().show();
    keyed().scaleTo(find("bell"), {{"x", 1.1f}, {"y", 1.1f}, {"time", 0.5f}, {"easeType", "InOutSine"}, {"loopType", "pingPong"}});
}

void devscene::Ring() {
    find("click").sound().play();
    find("Hit1").particles().play();
}

void devscene::Placed() {
    find("bestsound").sound().play();
    find("Hit3").particles().play();
    tweens().jumpTo(find("cake"), find("plate").position() + Vec3{0, 0.3f, 0}, 1.5f, 1, 0.6f).ease(ease::linear).onComplete([this] { Step20(); });
}

SPRINKLE_REGISTER(devscene, dev_Drag1);

}  // namespace sprinkle
