#pragma once
// The pictures a scene file will show, read from the file alone (its shared
// includes and prefabs, animator frames, particle pictures), so they can be
// rasterised before the scene starts. It walks the document the loader builds
// from (data/scene_document.h) and runs on any thread. A forecast: nothing here
// reports faults, and what a script picks at run time is not in it.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/math.h"

namespace sprinkle {

struct PictureUse {
    std::string collection, picture;
    // How large it is drawn: `scale` times the picture's own size (object scales
    // multiplied down the tree; one tile of a tiled sprite), or, when `size` is
    // not zero, that many world units (a sliced sprite; a system's largest particle).
    Vec2 scale{1, 1};
    Vec2 size{};
    bool solo = false;  // tiled or scrolling: a texture of its own
    // Only under objects that are off when the scene starts (a dialog, an advert
    // break): made ahead, but not worth memory until something switches it on.
    bool hidden = false;
    bool operator==(const PictureUse&) const = default;
};

// The scene file `scene` under `assetsRoot`/scenes. Empty when it cannot be read.
std::vector<PictureUse> scenePictures(const std::filesystem::path& assetsRoot, std::string_view scene);
// The same from any scene file (a shared include is found beside it).
std::vector<PictureUse> scenePicturesOfFile(const std::filesystem::path& assetsRoot, const std::filesystem::path& file);
// The same from the file's text (`fileName` locates its includes).
std::vector<PictureUse> scenePicturesOfText(const std::filesystem::path& assetsRoot, std::string_view text,
                                            const std::filesystem::path& fileName);

}  // namespace sprinkle
