#pragma once
// A scene file read into a plain document: its shared includes placed first
// ("$scene" filled in), a scene object named like a shared one changing it in
// its place, and prefabs merged into every object, children too. The engine
// builds objects from it and the picture forecast walks the same document, so
// the format is read in one place. It only reads files: callable from any thread.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace sprinkle {

// Far above any real scene (the largest is some 20 KB): a file over it is
// refused rather than read until memory runs out.
inline constexpr std::size_t kMaxSceneFileBytes = std::size_t(4) << 20;
inline constexpr int kMaxSceneJsonDepth = 64;
inline constexpr int kMaxChildDepth = 24;
inline constexpr std::size_t kMaxPrefabChain = 8;

struct SceneEntry {
    nlohmann::json object;  // prefabs merged in, down the children
    std::string file;       // as error lines name it: "a.json" or "shared/b.json (included by a.json)"
    std::string where;      // its place in that file: "objects[3]"
};

struct SceneDocument {
    std::string scene;                // empty when the file is unusable
    std::vector<SceneEntry> objects;  // in build order
    std::vector<std::string> errors;  // what the resolving found, as error lines
};

// `fileName` names the file in errors and locates its includes (beside it;
// with no folder, under `assetsRoot`/scenes).
SceneDocument resolveSceneText(std::string_view text, const std::filesystem::path& fileName,
                               const std::filesystem::path& assetsRoot);
SceneDocument resolveSceneFile(const std::filesystem::path& path, const std::filesystem::path& assetsRoot);

// The whole text of a regular file of at most `maxBytes`, opened without
// blocking (a pipe or a device is refused, not waited on). Empty `cause` on success.
std::optional<std::string> readSceneFile(const std::filesystem::path& path, std::string& cause,
                                         std::size_t maxBytes = kMaxSceneFileBytes);

// One error line: `<file>: object "x": key "y": what` (object and key when given).
std::string sceneError(const std::string& file, const std::string& object, const std::string& key,
                       const std::string& what);

// Each key of the object `j` that is not one of `allowed`, with what to say of it:
// "unknown key (known: a, b, c)". Both the resolver and the engine's builder check keys so.
std::vector<std::pair<std::string, std::string>> unknownKeys(const nlohmann::json& j,
                                                             std::initializer_list<const char*> allowed);

}  // namespace sprinkle
