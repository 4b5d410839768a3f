#include "core/game_manager.h"

#include <memory>

namespace sprinkle {

bool GameManager::Ads_Intialize = true;

namespace {
std::unique_ptr<GameManager> gInstance;
}

GameManager& GameManager::Instance() {
    if (!gInstance) gInstance = std::make_unique<GameManager>();
    return *gInstance;
}

void GameManager::resetForTests() {
    gInstance.reset();
    Ads_Intialize = true;
}

}  // namespace sprinkle
