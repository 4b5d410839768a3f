#pragma once
// Where the game's files are, and what the engine needs to know about them
// without drawing: picture sizes, particle presets, sound files.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/components.h"

namespace sprinkle {

class Assets {
public:
    static Assets& get();
    void setRoot(std::filesystem::path root) { root_ = std::move(root); sizes_.clear(); }
    const std::filesystem::path& root() const { return root_; }

    std::filesystem::path picturePath(const std::string& collection, const std::string& picture) const;
    std::filesystem::path soundPath(const std::string& clip) const;
    std::filesystem::path scenePath(const std::string& scene) const;
    // Picture size in world units (100 pixels of the SVG per unit); a missing or
    // unreadable picture is reported once and given size 1 x 1.
    Vec2 pictureSize(const std::string& collection, const std::string& picture);
    bool pictureExists(const std::string& collection, const std::string& picture) const;
    // A particle preset from assets/particles/<name>.json; missing = reported, defaults used.
    ParticlePreset particlePreset(const std::string& name);
    // Reports a missing sound file once; true when it exists.
    bool checkSound(const std::string& clip);

private:
    std::filesystem::path root_ = SPRINKLE_ASSETS;
    std::map<std::string, Vec2> sizes_;
    std::map<std::string, ParticlePreset> presets_;
    std::map<std::string, bool> sounds_;
};

// Reads width and height (or the viewBox) of an SVG document, in its pixels.
std::optional<Vec2> svgSize(const std::string& text);

}  // namespace sprinkle
