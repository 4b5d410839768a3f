#pragma once
// The 21 scenes by index, and every move between them.
#include <optional>
#include <string_view>

namespace sprinkle::SceneList {

constexpr int kCount = 21;
constexpr int kMainMenu = 0, kLoading = 1, kSelection = 2, kFinal = 20;

// Scene script name of an index ("mainmenu" ... "final"); nullptr outside 0..20.
const char* name(int index);
std::optional<int> indexOf(std::string_view scriptName);

// The index that `play` of a level scene loads, and the key it unlocks first
// (nullptr when it unlocks nothing).
struct PlayStep {
    int next;
    const char* unlockKey;
};
std::optional<PlayStep> playStep(std::string_view scriptName);

// First scene of a level 1..4 (3, 5, 12, 17); nothing for any other number.
std::optional<int> firstSceneOfLevel(int level);

// Level number of a scene index, 0 for the menus.
int levelOf(int index);

}  // namespace sprinkle::SceneList
