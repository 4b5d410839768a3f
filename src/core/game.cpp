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
    for (const std::string& p : SceneList::mismatches(SceneList::scriptClasses())) failure_ += p + "\n";
    world_.setSettings(settings);
    ParentSettings::apply(world_);
}

// The scene's objects end within the game's run, whichever was active before.
Game::~Game() { services_.activate(); }

bool Game::loadScene(int index) {
    Services::Scope active(services_);
    const char* name = SceneList::name(index);
    if (!name) {
        loadError_ = "there is no scene with index " + std::to_string(index);
        return false;
    }
    auto path = Assets::get().scenePath(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        loadError_ = "scene " + std::to_string(index) + " \"" + name + "\" is missing from the install (" +
                     path.string() + ")";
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
        loadError_ = r.message();
        return false;
    }
    loadError_.clear();
    if (index < 0) index = SceneList::indexOf(r.scene).value_or(-1);
    world_.sceneIndex = index;
    Trace::get().event("scene", {{"index", index}, {"name", r.scene}});
    return true;
}

void Game::frame(float dt, const std::vector<InputEvent>& events) {
    Services::Scope active(services_);
    world_.step(dt, events);
    if (auto next = world_.takeSceneRequest()) switchTo(*next);
}

void Game::switchTo(int index) {
    if (loadScene(index)) return;
    // A damaged install is no dead end: back to the levels, where the card of
    // the level that cannot go on takes no press.
    std::string why = loadError_;
    while (!why.empty() && why.back() == '\n') why.pop_back();
    GameManager& gm = GameManager::Instance();
    gm.BrokenLevel = SceneList::levelOf(index);
    if (index != SceneList::kSelection && loadScene(SceneList::kSelection)) {
        fault(why + "\nback to the level selection");
        return;
    }
    // Nowhere to go back to: the run ends and says why.
    gm.BrokenLevel = 0;
    failure_ = why;
}

}  // namespace sprinkle
