#pragma once
// Scene files: JSON (comments allowed) describing objects, their components and
// behaviours. Loading validates everything and names file, object and key of
// every error.
#include <string>
#include <string_view>
#include <vector>

namespace sprinkle {

class World;

struct SceneLoadResult {
    bool ok = false;
    std::string scene;                // the "scene" name from the file
    std::vector<std::string> errors;  // "<file>: object \"x\": key \"y\": what"
    std::string message() const;
};

// Adds the objects of the scene text to the world (the world is not cleared).
SceneLoadResult loadSceneText(World& world, std::string_view text, std::string_view fileName);
SceneLoadResult loadSceneFile(World& world, const std::string& path);

}  // namespace sprinkle
