#pragma once
// Runs the game: one World, the scene list, scene switches after each frame.
#include <memory>
#include <string>
#include <vector>

#include "base/services.h"
#include "engine/world.h"

namespace sprinkle {

class Store;

class Game {
public:
    // Fails at once (see failed()) when two behaviour classes share a name or a
    // scene script and the scene list do not match. `settings` holds the
    // grown-ups' choices (none: kept in memory); they are handed to the platform at once.
    // `services` are the run's (trace, log, assets, game state, adverts); none:
    // the game has fresh ones of its own. While the game lives (and whenever it
    // steps or loads) they are the thread's active ones.
    Game(Platform& platform, Store* store, Store* settings = nullptr, Services* services = nullptr);
    ~Game();
    World& world() { return world_; }
    Services& services() { return services_; }

    // Replaces the running scene now. A scene file that is missing, unreadable
    // or damaged leaves no scene and says why in loadError(); nothing is reported.
    bool loadScene(int index);
    bool loadSceneFile(const std::string& path, int index = -1);
    const std::string& loadError() const { return loadError_; }
    // One frame, then the scene switch it asked for. A scene that cannot be
    // loaded is reported and the level selection comes back, its level's card
    // marked; with no selection to go back to the game fails.
    void frame(float dt, const std::vector<InputEvent>& events = {});

    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    int sceneIndex() const { return world_.sceneIndex; }

private:
    void switchTo(int index);

    std::unique_ptr<Services> ownServices_;
    Services& services_;
    Services::Scope active_;  // before the world: the world ends while they are still active
    World world_;
    std::string failure_;
    std::string loadError_;
};

}  // namespace sprinkle
