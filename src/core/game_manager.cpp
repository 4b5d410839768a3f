/*
 * Looks up the game state in the active Services and resets it in place.
 */
#include "core/game_manager.h"

namespace sprinkle {

GameManager& GameManager::Instance() { return Services::active().get<GameManager>(); }

void GameManager::resetForTests() { Instance() = GameManager{}; }

}  // namespace sprinkle
