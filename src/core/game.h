#pragma once
// Runs the game: one World, the scene list, scene switches after each frame.
#include <string>
#include <vector>

#include "engine/world.h"

namespace sprinkle {

class Store;

class Game {
public:
    // Fails at once (see failed()) when two behaviour classes share a name.
    // `settings` holds the grown-ups' choices (none: kept in memory); they are
    // handed to the platform at once.
    Game(Platform& platform, Store* store, Store* settings = nullptr);
    World& world() { return world_; }

    // Replaces the running scene now. A scene whose file does not exist yet is
    // reported and the game stays where it is; a damaged file stops the game.
    bool loadScene(int index);
    bool loadSceneFile(const std::string& path, int index = -1);
    // One frame, then the scene switch it asked for.
    void frame(float dt, const std::vector<InputEvent>& events = {});

    static bool sceneBuilt(int index);
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    int sceneIndex() const { return world_.sceneIndex; }

private:
    World world_;
    std::string failure_;
};

}  // namespace sprinkle
