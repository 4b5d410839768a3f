#include "data/scene_pictures.h"

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/assets.h"

namespace sprinkle {

namespace {

using json = nlohmann::json;

std::string readWhole(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

json parse(std::string_view text) {
    try {
        return json::parse(text.begin(), text.end(), nullptr, false, true);
    } catch (...) {
        return json();
    }
}

// As the loader merges: the object's keys win, component keys merge one by one.
json mergeOnto(json base, const json& own, bool skipPrefab) {
    if (!base.is_object() || !own.is_object()) return own;
    for (auto it = own.begin(); it != own.end(); ++it) {
        if (skipPrefab && it.key() == "prefab") continue;
        if (base.contains(it.key()) && base[it.key()].is_object() && it.value().is_object()) base[it.key()].update(it.value());
        else base[it.key()] = it.value();
    }
    return base;
}

void substituteScene(json& j, const std::string& scene) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        for (std::size_t at; (at = s.find("$scene")) != std::string::npos;) s.replace(at, 6, scene);
        j = s;
    } else if (j.is_array() || j.is_object()) {
        for (auto& e : j) substituteScene(e, scene);
    }
}

Vec2 readScale(const json& v) {
    if (v.is_number()) return {v.get<float>(), v.get<float>()};
    if (v.is_array() && v.size() >= 2 && v[0].is_number() && v[1].is_number()) return {v[0].get<float>(), v[1].get<float>()};
    return {1, 1};
}

struct Walker {
    std::filesystem::path root;
    json prefabs = json::object();
    std::vector<PictureUse> out;
    std::map<std::string, ParticlePreset> presets;

    json expand(const json& j, int depth = 0) {
        if (!j.is_object() || !j.contains("prefab") || !j["prefab"].is_string() || depth > 8) return j;
        std::string p = j["prefab"].get<std::string>();
        if (!prefabs.contains(p)) return j;
        return mergeOnto(expand(prefabs[p], depth + 1), j, true);
    }

    void add(PictureUse u) {
        for (auto& o : out)
            if (o.collection == u.collection && o.picture == u.picture && o.solo == u.solo) {
                o.size = {std::max(o.size.x, u.size.x), std::max(o.size.y, u.size.y)};
                o.scale = {std::max(o.scale.x, u.scale.x), std::max(o.scale.y, u.scale.y)};
                return;
            }
        out.push_back(std::move(u));
    }

    const ParticlePreset* preset(const std::string& name) {
        if (auto it = presets.find(name); it != presets.end()) return &it->second;
        std::string text = readWhole(root / "particles" / (name + ".json"));
        std::string error;
        auto p = text.empty() ? std::nullopt : parseParticlePreset(text, error);
        if (!p) return nullptr;
        return &presets.emplace(name, *p).first->second;
    }

    void frames(const json& clips, const std::string& collection, Vec2 scale, Vec2 size, bool solo) {
        if (!clips.is_object()) return;
        for (auto& [name, clip] : clips.items()) {
            if (!clip.is_object() || !clip.contains("frames") || !clip["frames"].is_array()) continue;
            for (auto& f : clip["frames"])
                if (f.is_string()) add({collection, f.get<std::string>(), scale, size, solo});
        }
    }

    void object(const json& raw, Vec2 parentScale, int depth) {
        if (depth > 24) return;
        json j = expand(raw);
        if (!j.is_object()) return;
        Vec2 scale = parentScale;
        if (j.contains("scale")) {
            Vec2 s = readScale(j["scale"]);
            scale = {scale.x * std::abs(s.x), scale.y * std::abs(s.y)};
        }
        if (j.contains("sprite") && j["sprite"].is_object()) {
            const json& s = j["sprite"];
            std::string pic = s.value("picture", std::string()), collection;
            if (auto slash = pic.find('/'); slash != std::string::npos) collection = pic.substr(0, slash), pic = pic.substr(slash + 1);
            if (s.contains("collection") && s["collection"].is_string()) collection = s["collection"].get<std::string>();
            std::string mode = s.value("mode", std::string("simple"));
            bool solo = mode == "tiled" || (s.contains("material") && s["material"].is_string() && !s["material"].get<std::string>().empty());
            // Sliced sprites stretch to their size; others show the picture's own size.
            Vec2 size{};
            if (mode == "sliced" && s.contains("size")) {
                Vec2 given = readScale(s["size"]);
                size = {std::abs(given.x) * scale.x, std::abs(given.y) * scale.y};
            }
            if (!pic.empty()) add({collection, pic, scale, size, solo});
            if (j.contains("animator") && j["animator"].is_object() && j["animator"].contains("states"))
                frames(j["animator"]["states"], collection, scale, size, solo);
            if (j.contains("spriteAnimator") && j["spriteAnimator"].is_object() && j["spriteAnimator"].contains("clips"))
                frames(j["spriteAnimator"]["clips"], collection, scale, size, solo);
        }
        if (j.contains("particles") && j["particles"].is_object() && j["particles"].contains("preset") &&
            j["particles"]["preset"].is_string()) {
            if (const ParticlePreset* p = preset(j["particles"]["preset"].get<std::string>())) {
                float biggest = std::max(p->sizeStart * 1.3f, p->sizeEnd);
                add({"fx", p->picture, {1, 1}, {biggest, biggest}, false});
            }
        }
        if (j.contains("children") && j["children"].is_array())
            for (auto& c : j["children"]) object(c, scale, depth + 1);
    }
};

}  // namespace

std::vector<PictureUse> scenePicturesOfText(const std::filesystem::path& root, std::string_view text,
                                            const std::filesystem::path& fileName) {
    json doc = parse(text);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) return {};
    Walker w;
    w.root = root;
    std::string scene = doc.value("scene", std::string());
    if (doc.contains("prefabs") && doc["prefabs"].is_object()) w.prefabs = doc["prefabs"];
    // Shared files first; a scene object named like a shared one changes it.
    std::vector<json> placed;
    if (doc.contains("include")) {
        json list = doc["include"].is_string() ? json::array({doc["include"]}) : doc["include"];
        std::filesystem::path here = fileName.parent_path();
        if (here.empty()) here = root / "scenes";
        for (auto& inc : list.is_array() ? list : json::array()) {
            if (!inc.is_string()) continue;
            json shared = parse(readWhole(here / inc.get<std::string>()));
            if (!shared.is_object()) continue;
            substituteScene(shared, scene);
            if (shared.contains("prefabs") && shared["prefabs"].is_object()) w.prefabs = mergeOnto(shared["prefabs"], w.prefabs, false);
            if (shared.contains("objects") && shared["objects"].is_array())
                for (auto& o : shared["objects"]) placed.push_back(o);
        }
    }
    for (auto& o : doc["objects"]) {
        bool merged = false;
        if (o.is_object() && o.contains("name"))
            for (auto& p : placed)
                if (p.is_object() && p.value("name", json()) == o["name"]) {
                    p = mergeOnto(w.expand(p), o, false);
                    merged = true;
                    break;
                }
        if (!merged) placed.push_back(o);
    }
    for (auto& o : placed) w.object(o, {1, 1}, 0);
    return std::move(w.out);
}

std::vector<PictureUse> scenePictures(const std::filesystem::path& root, std::string_view scene) {
    auto path = root / "scenes" / (std::string(scene) + ".json");
    std::string text = readWhole(path);
    if (text.empty()) return {};
    return scenePicturesOfText(root, text, path);
}

}  // namespace sprinkle
