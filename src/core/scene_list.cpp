/*
 * Holds one constant table of scenes and answers questions about it by index, by name and by
 * level. An index is used directly as an array position, which a compile-time check upholds, while
 * a name is found by walking the rows. leadsFrom turns a row into the scenes that can follow it
 * and resolves the chosen level on the way. Beside the table stands one growing list of script
 * class names, filled through noteScriptClass; mismatches compares such a list with the rows in
 * both directions.
 */
#include "core/scene_list.h"

#include <algorithm>

#include "core/game_manager.h"

namespace sprinkle::SceneList {

namespace {
using K = AppConstants;
constexpr int N = kNone;
// The menu rows share this ending; it has no message, so the base Step20 logs nothing for it.
constexpr SceneEnding kMenu{nullptr, 0, 0, 1, "wellsound"};

// In index order; the indices are not the play order.
constexpr SceneRow kRows[kCount] = {
    {kMainMenu, "mainmenu", 0, N, nullptr, kMenu, {kSelection, N}},
    {kLoading, "loading", 0, N, nullptr, kMenu, {kChosenLevel, N}},
    {kSelection, "selection", 0, N, nullptr, kMenu, {kLoading, N}},
    {kScene1, "scene1", 1, kScene2, nullptr, {nullptr, 15.6f, -2.5f, 0.1f, "wellsound"}, {N, N}},
    {kScene2, "scene2", 1, kSelection, K::Level2Lock, {nullptr, 4, -0.35f, 1, "wellsound"}, {N, N}},
    {kScene3, "scene3", 2, kScene4, nullptr,
     {" Next Button Comes in the Scene 3 ... Mixing ", 4.4f, -2.33f, 1, "wellsound"}, {N, N}},
    {kScene4, "scene4", 2, kScene5, nullptr,
     {" Nexy Bitton comes in the scene 4 ... Molds  Filling with colours ", 4, -0.9f, 1, "goodsound"}, {N, N}},
    {kScene5, "scene5", 2, kScene6, nullptr,
     {" Next Button Comes in the Scene 5 .... Fill in CupCakes ", 4, -0.1f, 1, "nicesound"}, {N, N}},
    {kScene22, "scene22", 3, kMini2, nullptr,
     {" Next Button Comes in the scene 22 ... Take Out Cups from  Molds ", 4, -2.5f, 1, "goodsound"}, {N, N}},
    {kScene6, "scene6", 2, kScene7, nullptr,
     {" Next Button Comes in the Scene 6 .... Baking In Oven ", -4, -0.6f, 1, "nicesound"}, {N, N}},
    {kScene7, "scene7", 2, kScene8, nullptr,
     {" Next Button Comes in the Scene 7 .... Topping 1 ", 1.85f, -2.3f, 1, "wellsound"}, {N, N}},
    {kMini2, "mini2", 3, kScene12, nullptr,
     {" Next Button Comes in the Mini2 .... Cutting the Waffers ", 4.05f, -2.2f, 1, "nicesound"}, {N, N}},
    {kScene21, "scene21", 3, kScene22, nullptr,
     {" Next Button Comes in the scene 21 ... place cups in molds ", 4, -2.5f, 1, "goodsound"}, {N, N}},
    {kScene8, "scene8", 2, kScene99, nullptr,
     {" Next Button Comes in thye scene 8 .... Topping 2nd wali ", 1.85f, -2.3f, 1, "goodsound"}, {N, N}},
    {kScene99, "scene99", 2, kMini1, nullptr,
     {" Next Button Comes in the scene 9 .... Packing in Boxes", 4, -2.5f, 1, "goodsound"}, {N, N}},
    {kScene12, "scene12", 3, kSelection, K::Level4Lock,
     {" Next Button Comes in The Scene 12 ... Tap wala ", 4, -2, 1, "wellsound"}, {N, N}},
    {kMini1, "mini1", 2, kSelection, K::Level3Lock,
     {" Next Button Comes in the Mini Game 1 ...... Matching Cakes ", 4.085f, -0.7f, 1, "goodsound"}, {N, N}},
    {kScene13, "scene13", 4, kScene10, nullptr,
     {" Next Button Coms in the Scene 13 ... loading in the truck ", 4, -2, 1, "nicesound"}, {N, N}},
    {kScene10, "scene10", 4, kScene11, nullptr,
     {" Next Button Comes in the Scene 10 ... Drive to Market ", 13, -2.5f, 1, "nicesound"}, {N, N}},
    {kScene11, "scene11", 4, kFinal, nullptr,
     {" Next Button Comes in the scene 11 ... Place Cake ", 4, -2.5f, 1, "wellsound"}, {N, N}},
    {kFinal, "final", 4, N, nullptr, kMenu, {kSelection, kMainMenu}},
};

// Runs at compile time, because row, name and levelOf use the index as an array position. Swapping
// the rows of kScene22 (8) and kScene6 (9) would put index 9 at position 8 and stop the build.
constexpr bool inOrder() {
    for (int i = 0; i < kCount; ++i)
        if (kRows[i].index != i) return false;
    return true;
}
static_assert(inOrder(), "every row of the scene list sits at its own index");

// The loading screen's choice: level 1 to 4.
constexpr int kFirstScenes[] = {kScene1, kScene3, kScene21, kScene13};

// The list is built at the first call, so a class that registers during static initialisation
// finds it ready.
std::vector<std::string>& registered() {
    static std::vector<std::string> names;
    return names;
}
}  // namespace

std::span<const SceneRow> rows() { return kRows; }

const SceneRow* row(int index) { return index >= 0 && index < kCount ? &kRows[index] : nullptr; }

// The match is exact, case included. An unknown name gives nullptr, which indexOf turns into
// nullopt and mismatches into a message.
const SceneRow* row(std::string_view n) {
    for (const SceneRow& r : kRows)
        if (n == r.name) return &r;
    return nullptr;
}

const char* name(int index) { return index >= 0 && index < kCount ? kRows[index].name : nullptr; }

std::optional<int> indexOf(std::string_view n) {
    if (const SceneRow* r = row(n)) return r->index;
    return std::nullopt;
}

std::optional<int> firstSceneOfLevel(int level) {
    if (level < 1 || level > 4) return std::nullopt;
    // Levels count from 1 and the array from 0: level 3 reads kFirstScenes[2], which is kScene21.
    return kFirstScenes[level - 1];
}

int levelOf(int index) { return index >= 0 && index < kCount ? kRows[index].level : 0; }

std::vector<int> leadsFrom(int index, int chosenLevel) {
    const SceneRow* r = row(index);
    if (!r) return {};
    // A row with a next scene has that one way out, and its leads are not looked at.
    if (r->next != kNone) return {r->next};
    std::vector<int> out;
    for (int to : r->leads) {
        // A level outside 1 to 4 adds nothing, so the loading screen then leads nowhere; with
        // level 2 the result is just kScene3.
        if (to == kChosenLevel) {
            if (auto first = firstSceneOfLevel(chosenLevel)) out.push_back(*first);
        } else if (to != kNone) {
            out.push_back(to);
        }
    }
    return out;
}

// The name is copied into a string, so the caller's pointer need not outlive the call. Repeated
// names are kept.
void noteScriptClass(const char* n) { registered().push_back(n); }
const std::vector<std::string>& scriptClasses() { return registered(); }

// An empty result means that both sides agree. One misspelt class gives two lines: the wrong name
// has no row, and the row it was meant for has no class.
std::vector<std::string> mismatches(const std::vector<std::string>& classes) {
    std::vector<std::string> out;
    for (const std::string& c : classes)
        if (!row(c)) out.push_back("scene script class " + c + " has no row in the scene list");
    for (const SceneRow& r : kRows)
        if (std::find(classes.begin(), classes.end(), r.name) == classes.end())
            out.push_back("scene list row " + std::to_string(r.index) + " \"" + r.name + "\" has no scene script class " +
                          r.name);
    return out;
}

}  // namespace sprinkle::SceneList
