#pragma once
// Where the game's files are, and what the engine needs to know about them
// without drawing: picture sizes, particle presets, sound files.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "base/math.h"

namespace sprinkle {

// Emission settings, read from assets/particles/<preset>.json.
struct ParticlePreset {
    std::string picture = "star";   // in the fx collection
    int burst = 30;                 // particles emitted at once on play
    float rate = 0;                 // per second while playing (0 = burst only)
    float duration = 0.5f;          // emission time for rate-based systems
    bool loop = false;
    float lifeMin = 0.6f, lifeMax = 1.2f;
    float speedMin = 2, speedMax = 5;
    float angle = 90, spread = 360; // degrees; direction and cone
    float sizeStart = 0.35f, sizeEnd = 0.05f;
    float gravity = -4;             // world units / s^2 on y
    float spinMax = 360;
    float drag = 0.5f;
    float swirl = 0;                // tangential speed (spirals)
    bool align = false;             // the picture's x axis follows the motion (streams, drops)
    Vec2 area{};                    // emission box
    std::vector<Color> colors{{1, 1, 1, 1}};
};

class Assets {
public:
    // The assets of the run active on this thread (each run has its own folder and what it learnt of it).
    static Assets& get();
    void setRoot(std::filesystem::path root) { root_ = std::move(root); sizes_.clear(); }
    const std::filesystem::path& root() const { return root_; }
    // Finds the assets folder: `chosen` when given (--assets), else beside the
    // executable (`assets/` in a build tree, `../share/sprinkle-lane` installed).
    // Empty `error` on success; otherwise it names every place it looked.
    static std::filesystem::path locate(const std::filesystem::path& chosen, const std::filesystem::path& executable,
                                        std::string& error);
    static std::filesystem::path runningExecutable(const char* argv0);

    std::filesystem::path picturePath(const std::string& collection, const std::string& picture) const;
    // The same under a given folder: for threads that have no run to ask.
    static std::filesystem::path picturePath(const std::filesystem::path& root, const std::string& collection,
                                             const std::string& picture);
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
    std::filesystem::path root_;
    std::map<std::string, Vec2> sizes_;
    std::map<std::string, ParticlePreset> presets_;
    std::map<std::string, bool> sounds_;
};

// Reads a particle preset, checked whole: every key known, every value of its type and range.
std::optional<ParticlePreset> parseParticlePreset(std::string_view text, std::string& error);

// A name of a file in the assets: letters, digits, "_" and "-", at most 64 of
// them (and, `withFolder`, one "/" after a folder such as a collection), so no
// name can reach outside the assets.
bool isAssetName(std::string_view name, bool withFolder);

// Reads width and height (or the viewBox) of an SVG document, in its pixels.
std::optional<Vec2> svgSize(const std::string& text);

}  // namespace sprinkle
