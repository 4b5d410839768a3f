#pragma once
// The 21 scenes by index: one row each, and every move between them.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sprinkle {

// How a level scene ends: its message, where the next button goes, the cheer.
struct SceneEnding {
    const char* message;  // nullptr: the scene logs its own
    float nextX, nextY, time;
    const char* sound;
};

struct SceneRow {
    int index;
    const char* name;  // the scene script's class, the scene file's name
    int level;         // 0 for the menus
    int next;          // where `play` leads (SceneList::kNone: the scene has no play)
    const char* unlockKey;  // set before leaving a level's last scene; nullptr: none
    SceneEnding ending;
    // Where a menu leads (kNone: nowhere more); kChosenLevel is the first scene
    // of the level picked on the selection.
    int leads[2];
};

namespace SceneList {

constexpr int kCount = 21;
constexpr int kNone = -1;
constexpr int kChosenLevel = -2;

constexpr int kMainMenu = 0, kLoading = 1, kSelection = 2;
constexpr int kScene1 = 3, kScene2 = 4;
constexpr int kScene3 = 5, kScene4 = 6, kScene5 = 7, kScene6 = 9, kScene7 = 10, kScene8 = 13, kScene99 = 14, kMini1 = 16;
constexpr int kScene21 = 12, kScene22 = 8, kMini2 = 11, kScene12 = 15;
constexpr int kScene13 = 17, kScene10 = 18, kScene11 = 19, kFinal = 20;

std::span<const SceneRow> rows();
const SceneRow* row(int index);
const SceneRow* row(std::string_view scriptName);

// Scene script name of an index ("mainmenu" ... "final"); nullptr outside 0..20.
const char* name(int index);
std::optional<int> indexOf(std::string_view scriptName);

// First scene of a level 1..4; nothing for any other number.
std::optional<int> firstSceneOfLevel(int level);

// Level number of a scene index, 0 for the menus.
int levelOf(int index);

// The scenes that may follow `index`: its play, or where the menu leads
// (the loading screen to the first scene of `chosenLevel`).
std::vector<int> leadsFrom(int index, int chosenLevel);

// Scene script classes tie themselves to their rows as they register. Every
// row needs its class and every class its row; what does not match, one line each.
void noteScriptClass(const char* name);
const std::vector<std::string>& scriptClasses();
std::vector<std::string> mismatches(const std::vector<std::string>& scriptClasses);

}  // namespace SceneList
}  // namespace sprinkle
