/*
 * Forecasts which pictures a scene will ask for, and how large, without building its objects. The
 * entry points all resolve the scene into a SceneDocument and send its top objects through one
 * Walker, which goes down the children carrying scale and visibility along. Sprites, their
 * animation frames and particle presets all end in add(), which folds repeated uses into one
 * entry. The document's errors are not looked at here, so a scene that could not be resolved
 * simply gives fewer pictures or none.
 */
#include "data/scene_pictures.h"

#include <map>

#include <nlohmann/json.hpp>

#include "data/assets.h"
#include "data/scene_document.h"

namespace sprinkle {

namespace {

using json = nlohmann::json;

// Also reads sprite sizes. 2 gives {2, 2} and [2, 3] gives {2, 3}; a value of another form counts
// as {1, 1}.
Vec2 readScale(const json& v) {
    if (v.is_number()) return {v.get<float>(), v.get<float>()};
    if (v.is_array() && v.size() >= 2 && v[0].is_number() && v[1].is_number()) return {v[0].get<float>(), v[1].get<float>()};
    return {1, 1};
}

struct Walker {
    std::filesystem::path root;
    std::vector<PictureUse> out;
    // Presets read so far, by name, so that many emitters sharing one read its file once.
    std::map<std::string, ParticlePreset> presets;

    void add(PictureUse u) {
        // What the loader would refuse is never asked for.
        if (!isAssetName(u.picture, false) || (!u.collection.empty() && !isAssetName(u.collection, true))) return;
        // Uses are the same when collection, picture and solo agree. The larger value is kept for
        // each axis: sizes {2, 1} and {1, 3} become {2, 3}. The entry stays hidden only while all
        // its uses are.
        for (auto& o : out)
            if (o.collection == u.collection && o.picture == u.picture && o.solo == u.solo) {
                o.size = {std::max(o.size.x, u.size.x), std::max(o.size.y, u.size.y)};
                o.scale = {std::max(o.scale.x, u.scale.x), std::max(o.scale.y, u.scale.y)};
                o.hidden = o.hidden && u.hidden;
                return;
            }
        out.push_back(std::move(u));
    }

    // Returns null when the name, the file or its content is no good; the reason is dropped. The
    // pointer stays valid as the map grows, because std::map does not move its entries.
    const ParticlePreset* preset(const std::string& name) {
        if (auto it = presets.find(name); it != presets.end()) return &it->second;
        if (!isAssetName(name, false)) return nullptr;
        std::string error;
        auto text = readSceneFile(root / "particles" / (name + ".json"), error);
        auto p = text ? parseParticlePreset(*text, error) : std::nullopt;
        if (!p) return nullptr;
        return &presets.emplace(name, *p).first->second;
    }

    // Serves both animator states and sprite animator clips, which share the form of a name with a
    // "frames" list. Frames have no collection or size of their own and take the sprite's.
    void frames(const json& clips, const std::string& collection, Vec2 scale, Vec2 size, bool solo, bool hidden) {
        if (!clips.is_object()) return;
        for (auto& [name, clip] : clips.items()) {
            if (!clip.is_object() || !clip.contains("frames") || !clip["frames"].is_array()) continue;
            for (auto& f : clip["frames"])
                if (f.is_string()) add({collection, f.get<std::string>(), scale, size, solo, hidden});
        }
    }

    void object(const json& j, Vec2 parentScale, bool parentOff, int depth) {
        if (depth > kMaxChildDepth || !j.is_object()) return;
        // Anything under an inactive parent is off as well, whatever its own "active" says.
        bool off = parentOff || (j.contains("active") && j["active"].is_boolean() && !j["active"].get<bool>());
        Vec2 scale = parentScale;
        if (j.contains("scale")) {
            Vec2 s = readScale(j["scale"]);
            // Scales multiply down the tree, and a negative one only mirrors, so its sign is
            // dropped: -0.5 under a parent of {2, 2} gives {1, 1}.
            scale = {scale.x * std::abs(s.x), scale.y * std::abs(s.y)};
        }
        if (j.contains("sprite") && j["sprite"].is_object()) {
            const json& s = j["sprite"];
            std::string pic = s.value("picture", std::string()), collection;
            // "props/rock" splits into the collection "props" and the picture "rock". A separate
            // "collection" key, read next, wins over the part before the slash.
            if (auto slash = pic.find('/'); slash != std::string::npos) collection = pic.substr(0, slash), pic = pic.substr(slash + 1);
            if (s.contains("collection") && s["collection"].is_string()) collection = s["collection"].get<std::string>();
            std::string mode = s.value("mode", std::string("simple"));
            bool solo = mode == "tiled" || (s.contains("material") && s["material"].is_string() && !s["material"].get<std::string>().empty());
            // Sliced sprites stretch to their size; others show the picture's own size.
            Vec2 size{};
            if (mode == "sliced" && s.contains("size")) {
                Vec2 given = readScale(s["size"]);
                // A size of [4, 1] on an object scaled by {2, 2} gives {8, 2}.
                size = {std::abs(given.x) * scale.x, std::abs(given.y) * scale.y};
            }
            // Scenery for a window's bars is made when it is first drawn: most windows have none.
            bool beyond = s.contains("beyondView") && s["beyondView"].is_boolean() && s["beyondView"].get<bool>();
            if (!pic.empty() && !beyond) add({collection, pic, scale, size, solo, off});
            // Looked up inside the sprite branch because the frames need the sprite's collection,
            // size and solo.
            if (j.contains("animator") && j["animator"].is_object() && j["animator"].contains("states"))
                frames(j["animator"]["states"], collection, scale, size, solo, off);
            if (j.contains("spriteAnimator") && j["spriteAnimator"].is_object() && j["spriteAnimator"].contains("clips"))
                frames(j["spriteAnimator"]["clips"], collection, scale, size, solo, off);
        }
        if (j.contains("particles") && j["particles"].is_object() && j["particles"].contains("preset") &&
            j["particles"]["preset"].is_string()) {
            if (const ParticlePreset* p = preset(j["particles"]["preset"].get<std::string>())) {
                // The larger of both ends of a particle's life: a start of 2 and an end of 1 give
                // 2.6. The object's own scale plays no part in it.
                float biggest = std::max(p->sizeStart * 1.3f, p->sizeEnd);
                add({"fx", p->picture, {1, 1}, {biggest, biggest}, false, off});
            }
        }
        if (j.contains("children") && j["children"].is_array())
            for (auto& c : j["children"]) object(c, scale, off, depth + 1);
    }
};

std::vector<PictureUse> scenePicturesOf(const std::filesystem::path& root, const SceneDocument& doc) {
    Walker w;
    w.root = root;
    // Each top object starts unscaled and visible, and one Walker takes them all, so uses merge
    // across the whole scene.
    for (const SceneEntry& e : doc.objects) w.object(e.object, {1, 1}, false, 0);
    return std::move(w.out);
}

}  // namespace

// The file is not read from fileName: it names the scene in errors and tells where its includes
// lie.
std::vector<PictureUse> scenePicturesOfText(const std::filesystem::path& root, std::string_view text,
                                            const std::filesystem::path& fileName) {
    return scenePicturesOf(root, resolveSceneText(text, fileName, root));
}

std::vector<PictureUse> scenePicturesOfFile(const std::filesystem::path& root, const std::filesystem::path& file) {
    return scenePicturesOf(root, resolveSceneFile(file, root));
}

// Takes the bare name: "lake" is looked up as scenes/lake.json under the root.
std::vector<PictureUse> scenePictures(const std::filesystem::path& root, std::string_view scene) {
    return scenePicturesOfFile(root, root / "scenes" / (std::string(scene) + ".json"));
}

}  // namespace sprinkle
