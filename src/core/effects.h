#pragma once
// Hint and effect components: looping motions and blinks that show a child
// what to touch next, and a few scene-independent helpers.
#include "base/services.h"
#include "engine/behaviour.h"
#include "engine/world.h"

namespace sprinkle {

// Arrow bobs: 0.2 units towards a side and back, every 0.5 s, for ever.
class DownArrowEffect : public BehaviourOf<DownArrowEffect> {
public:
    static constexpr const char* kName = "DownArrowEffect";
    void start() override;
};
// Moves a hint arrow to bob down at a point, shown (what downArrow does for "Arrow").
void aimArrow(Object& arrow, Vec3 at);

class UpArrowEffect : public BehaviourOf<UpArrowEffect> {
public:
    static constexpr const char* kName = "UpArrowEffect";
    void start() override;
};
class LeftArrowEffect : public BehaviourOf<LeftArrowEffect> {
public:
    static constexpr const char* kName = "LeftArrowEffect";
    void start() override;
};
class RightArrowEffect : public BehaviourOf<RightArrowEffect> {
public:
    static constexpr const char* kName = "RightArrowEffect";
    void start() override;
};
class ArrowEffect : public BehaviourOf<ArrowEffect> {
public:
    static constexpr const char* kName = "ArrowEffect";
    void start() override;
};
class ButtonEffect : public BehaviourOf<ButtonEffect> {
public:
    static constexpr const char* kName = "ButtonEffect";
    void start() override;
    // Stops the rocking: the effect, its keyed tween, and the tilt.
    static void removeFrom(Object& o);
};
class ScaleBtnEffect : public BehaviourOf<ScaleBtnEffect> {
public:
    static constexpr const char* kName = "ScaleBtnEffect";
    void start() override;
    // Stops the pulse; `resetScale` also puts the scale back to 1.
    static void removeFrom(Object& o, bool resetScale);
};
class LoopRotate : public BehaviourOf<LoopRotate> {
public:
    static constexpr const char* kName = "LoopRotate";
    void start() override;
};
class Rotation : public BehaviourOf<Rotation> {
public:
    static constexpr const char* kName = "Rotation";
    void start() override;
};
class BlinkEffect : public BehaviourOf<BlinkEffect> {
public:
    static constexpr const char* kName = "BlinkEffect";
    float time = 0;
    void start() override;
};
class ReadyEffect : public BehaviourOf<ReadyEffect> {
public:
    static constexpr const char* kName = "ReadyEffect";
    void start() override;
};
class bgScrollling : public BehaviourOf<bgScrollling> {
public:
    static constexpr const char* kName = "bgScrollling";
    float speed = 0;
    Vec2 savedOffset{};
    static void reflect(Reflect<bgScrollling>& r) { r.field("speed", &bgScrollling::speed); }
    void start() override;
    void update() override;
    void onDisable() override;

private:
    std::string material() const;
};
class ScrollScript : public BehaviourOf<ScrollScript> {
public:
    static constexpr const char* kName = "ScrollScript";
    Vec2 speed{3, 0};
    Vec2 direction{-1, 0};
    static void reflect(Reflect<ScrollScript>& r) {
        SPRINKLE_FIELDS(r, speed, direction);
    }
    void update() override;
};
class BgSoundController : public BehaviourOf<BgSoundController> {
public:
    static constexpr const char* kName = "BgSoundController";
    // The live keeper of the running game.
    struct Keeper {
        BgSoundController* live = nullptr;
    };
    static constexpr RunField<Keeper, &Keeper::live> instance{};
    static BgSoundController* Instance() { return instance; }
    void awake() override;
    void onDestroy() override;
};
class CollisionScript : public BehaviourOf<CollisionScript> {
public:
    static constexpr const char* kName = "CollisionScript";
    void onTriggerEnter(Object& other) override;
};
class RotateAxix : public BehaviourOf<RotateAxix> {
public:
    static constexpr const char* kName = "RotateAxix";
    float baseAngle = 0;
    void onPress(const Pointer& p) override;
    void onDrag(const Pointer& p) override;
    bool answersPress() const override { return true; }

private:
    float pointerAngle(const Pointer& p) const;
};
// Plain free drag: the object follows the finger and stays where it is let go.
template <class T>
class FreeDrag : public BehaviourOf<T> {
public:
    Vec3 offset{};
    void onPress(const Pointer& p) override {
        offset = this->object().position() - Vec3{p.world.x, p.world.y, 0};
    }
    void onDrag(const Pointer& p) override {
        Vec3 w = Vec3{p.world.x, p.world.y, 0} + offset;
        this->object().setPosition({w.x, w.y, 0});
    }
    void onRelease(const Pointer&) override { this->world().platform().setPointerVisible(true); }
    bool answersPress() const override { return true; }
};
class Drag : public FreeDrag<Drag> {
public:
    static constexpr const char* kName = "Drag";
};
class DragMixIngredients : public FreeDrag<DragMixIngredients> {
public:
    static constexpr const char* kName = "DragMixIngredients";
};


}  // namespace sprinkle
