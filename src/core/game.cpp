#include "core/game.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/game_manager.h"
#include "core/feedback.h"
#include "core/parent_settings.h"
#include "core/scene_list.h"
#include "data/assets.h"
#include "data/log.h"
#include "engine/scene_file.h"

namespace sprinkle {

Game::Game(Platform& platform, Store* store, Store* settings, Services* services)
    : ownServices_(services ? nullptr : std::make_unique<Services>()), services_(services ? *services : *ownServices_), active_(services_), world_(platform, store) {
    world_.onUnansweredPress = [this](Object* hit, Vec3 at) { answerNotYet(world_, hit, at); };
    // Classes register themselves from their own files as the program starts.
    for (const std::string& p : Registry::get().problems()) failure_ += p + "\n";
    world_.setSettings(settings);
    ParentSettings::apply(world_);
}

// The scene's objects end within the game's run, whichever was active before.
Game::~Game() { services_.activate(); }

bool Game::loadScene(int index) {
    Services::Scope active(services_);
    const char* name = SceneList::name(index);
    if (!name) {
        fault("there is no scene with index " + std::to_string(index));
        return false;
    }
    auto path = Assets::get().scenePath(name);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        note(std::string("scene ") + std::to_string(index) + " \"" + name + "\" is not built yet (" + path.string() +
             "); staying on \"" + world_.sceneName + "\"");
        Trace::get().event("missing-scene", {{"index", index}, {"name", name}});
        return false;
    }
    return loadSceneFile(path.string(), index);
}

bool Game::loadSceneFile(const std::string& path, int index) {
    Services::Scope active(services_);
    world_.clearScene();
    auto r = sprinkle::loadSceneFile(world_, path);
    if (!r.ok) {
        failure_ = r.message();
        fault("scene file is damaged:\n" + failure_);
        return false;
    }
    if (index < 0) index = SceneList::indexOf(r.scene).value_or(-1);
    world_.sceneIndex = index;
    Trace::get().event("scene", {{"index", index}, {"name", r.scene}});
    return true;
}

bool Game::sceneBuilt(int index) {
    const char* name = SceneList::name(index);
    std::error_code ec;
    return name && std::filesystem::exists(Assets::get().scenePath(name), ec);
}

void Game::frame(float dt, const std::vector<InputEvent>& events) {
    Services::Scope active(services_);
    world_.step(dt, events);
    auto next = world_.takeSceneRequest();
    if (!next) return;
    if (loadScene(*next) || failed() || sceneBuilt(*next)) return;
    // A scene that is not there yet: never a dead end, back to the levels,
    // where that level's card says it is coming soon.
    if (*next != SceneList::kSelection && sceneBuilt(SceneList::kSelection)) {
        GameManager::Instance().ComingSoon = SceneList::levelOf(*next);
        loadScene(SceneList::kSelection);
    }
}

}  // namespace sprinkle
