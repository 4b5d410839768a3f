#include "core/level_exit.h"

#include <algorithm>

#include "core/scene_list.h"

namespace sprinkle {

void LevelExit::start() {
    showFill(0);
    if (card) card->setActive(false);
}

void LevelExit::update() {
    // The mark and its card stay in the corner of the view when the camera pans.
    Vec3 c = world().cameraPosition();
    object().setPosition({c.x + kCorner.x, c.y + kCorner.y, 0});
    if (card) card->setPosition({c.x, c.y, 0});
    if (cardOpen()) {
        // Again each frame: the window coming back into focus turns all sound on.
        world().platform().pauseAudio(true);
        if (world().backWentUp()) ExitGoOn();
        return;
    }
    if (!holding_) return;
    held_ += deltaTime();
    showFill(held_ / kHold);
    if (held_ >= kHold) {
        holding_ = false;
        showFill(0);
        open();
    }
}

void LevelExit::open() {
    if (!card) return;
    card->setActive(true);
    world().standStill(this);
    world().platform().pauseAudio(true);
    stilled_ = true;
}

void LevelExit::close() {
    if (card) card->setActive(false);
    goOnBehind();
}

void LevelExit::goOnBehind() {
    if (!stilled_) return;
    stilled_ = false;
    world().standStill(nullptr);
    world().platform().pauseAudio(false);
}

// However the level ends, the sound it held is let go.
void LevelExit::onDestroy() { goOnBehind(); }

void LevelExit::onPress(const Pointer&) {
    if (cardOpen()) return;
    holding_ = true;
    held_ = 0;
}

void LevelExit::onRelease(const Pointer&) {
    holding_ = false;
    held_ = 0;
    showFill(0);
}

void LevelExit::showFill(float k) {
    if (!ring) return;
    Sprite& s = ring->sprite();
    k = std::clamp(k, 0.f, 1.f);
    s.clipped = true;
    s.clip = {0, 0, 1, k};
    s.setAlpha(k > 0 ? 1 : 0);
}

void LevelExit::ExitGoOn() { close(); }

void LevelExit::ExitLeave() {
    close();
    world().requestScene(SceneList::kSelection);
}

SPRINKLE_REGISTER(LevelExit);

}  // namespace sprinkle
