#include "core/scene_list.h"

#include <cstring>

#include "core/game_manager.h"

namespace sprinkle::SceneList {

namespace {
const char* const kNames[kCount] = {
    "mainmenu", "loading", "selection", "scene1", "scene2", "scene3", "scene4", "scene5", "scene22", "scene6", "scene7",
    "mini2",    "scene21", "scene8",    "scene99", "scene12", "mini1", "scene13", "scene10", "scene11", "final",
};
const int kLevels[kCount] = {0, 0, 0, 1, 1, 2, 2, 2, 3, 2, 2, 3, 3, 2, 2, 3, 2, 4, 4, 4, 4};

struct Row {
    const char* script;
    PlayStep step;
};
const Row kPlay[] = {
    {"scene1", {4, nullptr}},   {"scene2", {2, AppConstants::Level2Lock}},
    {"scene3", {6, nullptr}},   {"scene4", {7, nullptr}},
    {"scene5", {9, nullptr}},   {"scene6", {10, nullptr}},
    {"scene7", {13, nullptr}},  {"scene8", {14, nullptr}},
    {"scene99", {16, nullptr}}, {"mini1", {2, AppConstants::Level3Lock}},
    {"scene21", {8, nullptr}},  {"scene22", {11, nullptr}},
    {"mini2", {15, nullptr}},   {"scene12", {2, AppConstants::Level4Lock}},
    {"scene13", {18, nullptr}}, {"scene10", {19, nullptr}},
    {"scene11", {20, nullptr}},
};
}  // namespace

const char* name(int index) { return index >= 0 && index < kCount ? kNames[index] : nullptr; }

std::optional<int> indexOf(std::string_view n) {
    for (int i = 0; i < kCount; ++i)
        if (n == kNames[i]) return i;
    return std::nullopt;
}

std::optional<PlayStep> playStep(std::string_view script) {
    for (auto& r : kPlay)
        if (script == r.script) return r.step;
    return std::nullopt;
}

std::optional<int> firstSceneOfLevel(int level) {
    switch (level) {
        case 1: return 3;
        case 2: return 5;
        case 3: return 12;
        case 4: return 17;
        default: return std::nullopt;
    }
}

int levelOf(int index) { return index >= 0 && index < kCount ? kLevels[index] : 0; }

}  // namespace sprinkle::SceneList
