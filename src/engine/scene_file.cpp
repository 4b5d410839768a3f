/*
 * Builds the objects of a scene from JSON in a World, gathering error lines as it goes instead of
 * stopping at the first. loadSceneFile() reads the text, loadSceneText() catches exceptions, and
 * loadChecked() drives a Loader: first each object with its components and children, then
 * resolve() for references by name, which need the whole scene to exist. awakeAll() is called only
 * after both passes end without errors. With an error in the list, the objects made by this load
 * are destroyed again, so a load gives a whole scene or none of it.
 */
#include "data/translate.h"
#include "engine/scene_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "data/assets.h"
#include "data/scene_document.h"
#include "engine/behaviour.h"
#include "engine/world.h"

namespace sprinkle {

using nlohmann::json;

std::string SceneLoadResult::message() const {
    std::string m;
    for (auto& e : errors) m += e + "\n";
    return m;
}

namespace {

// A value as an error line shows it: short (and the parse bounds its depth).
std::string brief(const json& v) {
    // Text of up to 60 characters is shown whole; an 80-character dump becomes its first 60 and
    // "...".
    std::string s = v.dump();
    return s.size() > 60 ? s.substr(0, 60) + "..." : s;
}

// State of one load. The read functions add components to the world straight away, while work that
// depends on other objects waits in pendingObjects and pendingMethods until resolve(). The raw
// pointers kept there and in autoplaySounds stay valid as more components are added, because each
// component is held by its own unique_ptr. One entry in result.errors is enough to make
// loadChecked() discard the whole load, so a reader may carry on with defaults after a fault.
struct Loader {
    Loader(World& w, std::string fileName) : world(w), file(std::move(fileName)) {}
    World& world;
    std::string file;
    SceneLoadResult result;
    // A behaviour field that names another object. It carries its own file and owner name, since
    // by the time resolve() reports a missing object the loader's current file may be another one.
    struct PendingField {
        Behaviour* b;
        const FieldInfo* f;
        std::string objectName;
        std::string ownerName;
        std::string key;
        std::string file;
    };
    std::vector<PendingField> pendingObjects;

    void error(const std::string& object, const std::string& key, const std::string& what) {
        result.errors.push_back(sceneError(file, object, key, what));
    }

    // Readers that record an error and return a default when the value is off.
    bool readFloat(const json& v, float& out, const std::string& obj, const std::string& key) {
        // isfinite() is tested separately because a NaN would pass the comparison with 1e6. On
        // failure out keeps its earlier value; the comma expression records the error and yields
        // false in one statement.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || std::fabs(v.get<double>()) > 1e6)
            return error(obj, key, "expected a number, got " + brief(v)), false;
        out = v.get<float>();
        return true;
    }
    bool readInt(const json& v, int& out, const std::string& obj, const std::string& key) {
        // A number written with a fraction part is refused even when it is whole: 3 passes, 3.0
        // does not.
        if (!v.is_number_integer()) return error(obj, key, "expected a whole number, got " + brief(v)), false;
        out = v.get<int>();
        return true;
    }
    bool readBool(const json& v, bool& out, const std::string& obj, const std::string& key) {
        if (!v.is_boolean()) return error(obj, key, "expected true or false, got " + brief(v)), false;
        out = v.get<bool>();
        return true;
    }
    bool readString(const json& v, std::string& out, const std::string& obj, const std::string& key) {
        if (!v.is_string()) return error(obj, key, "expected a string, got " + brief(v)), false;
        out = v.get<std::string>();
        return true;
    }
    bool checkName(const std::string& n, const std::string& obj, const std::string& key, bool withCollection) {
        bool ok = isAssetName(n, withCollection);
        if (!ok) error(obj, key, brief(json(n)) + " is not a name of letters, digits, _ and -" + (withCollection ? " (\"collection/name\")" : ""));
        return ok;
    }

    // [x, y] or [x, y, z]; a single number means all axes (for scale).
    bool readVec(const json& v, Vec3& out, const std::string& obj, const std::string& key, bool scalarOk, float zDefault) {
        // With scalarOk, 2 gives {2, 2, 2}. A scalar that is not accepted here falls through to
        // the array check below and is reported there.
        if (scalarOk && v.is_number() && std::isfinite(v.get<double>()) && std::fabs(v.get<double>()) <= 1e6) {
            float s = v.get<float>();
            out = {s, s, s};
            return true;
        }
        if (!v.is_array() || v.size() < 2 || v.size() > 3) return error(obj, key, "expected [x, y] or [x, y, z], got " + brief(v)), false;
        for (auto& e : v)
            if (!e.is_number() || !std::isfinite(e.get<double>()) || std::fabs(e.get<double>()) > 1e6)
                return error(obj, key, "expected numbers, got " + brief(v)), false;
        // A missing third number takes zDefault, so [1, 2] becomes {1, 2, 0} as a position, but
        // {1, 2, 1} as a scale, where 0 would flatten the z axis.
        out = {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : zDefault};
        return true;
    }
    bool readVec2(const json& v, Vec2& out, const std::string& obj, const std::string& key) {
        // Goes through readVec(), so a third number is accepted and dropped: [4, 5, 6] gives {4,
        // 5}.
        Vec3 t;
        if (!readVec(v, t, obj, key, false, 0)) return false;
        out = {t.x, t.y};
        return true;
    }
    bool readColor(const json& v, Color& out, const std::string& obj, const std::string& key) {
        if (!v.is_array() || v.size() < 3 || v.size() > 4) return error(obj, key, "expected [r, g, b] or [r, g, b, a], got " + brief(v)), false;
        for (auto& e : v)
            if (!e.is_number() || !std::isfinite(e.get<double>()) || std::fabs(e.get<double>()) > 1e6)
                return error(obj, key, "expected numbers 0..1, got " + brief(v)), false;
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() > 3 ? v[3].get<float>() : 1.f};
        return true;
    }

    // Checks that every key of `j` is one of `allowed`.
    bool keys(const json& j, std::initializer_list<const char*> allowed, const std::string& obj, const std::string& where) {
        if (!j.is_object()) return error(obj, where, "expected an object { ... }, got " + brief(j)), false;
        // A single unknown key makes the result false, on which callers such as readSprite() add
        // no component; the error recorded here fails the load anyway.
        auto unknown = unknownKeys(j, allowed);
        for (auto& [key, what] : unknown) error(obj, where.empty() ? key : where + "." + key, what);
        bool ok = unknown.empty();
        return ok;
    }

    // Reads named clips for both Animator and SpriteAnimator. A clip with an unknown key or
    // without a frames list is left out, while a bad picture name or fps leaves out only that
    // value. Both are reported, so the load fails either way.
    void clips(const json& j, std::map<std::string, AnimClip>& out, const std::string& obj, const std::string& key) {
        if (!j.is_object()) return error(obj, key, "expected { \"name\": { \"frames\": [...] } }");
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string k = key + "." + it.key();
            if (!keys(it.value(), {"frames", "fps", "loop", "keys"}, obj, k)) continue;
            AnimClip c;
            const json& v = it.value();
            if (!v.contains("frames") || !v["frames"].is_array()) {
                error(obj, k + ".frames", "missing list of pictures");
                continue;
            }
            for (auto& f : v["frames"])
                if (f.is_string()) c.frames.push_back(f.get<std::string>());
                else error(obj, k + ".frames", "expected picture names");
            if (v.contains("fps")) readFloat(v["fps"], c.fps, obj, k + ".fps");
            if (v.contains("loop")) readBool(v["loop"], c.loop, obj, k + ".loop");
            if (v.contains("keys")) poses(v["keys"], c.keys, obj, k + ".keys");
            out[it.key()] = c;
        }
    }

    // A moving clip's poses: [[t, x, y, degrees], ...], times rising.
    void poses(const json& j, std::vector<AnimKey>& out, const std::string& obj, const std::string& key) {
        if (!j.is_array()) return error(obj, key, "expected [[t, x, y, degrees], ...]");
        for (auto& p : j) {
            bool ok = p.is_array() && p.size() == 4;
            for (std::size_t i = 0; ok && i < 4; ++i) ok = p[i].is_number();
            if (!ok) return error(obj, key, "expected [t, x, y, degrees], got " + p.dump());
            AnimKey a{p[0].get<float>(), {p[1].get<float>(), p[2].get<float>()}, p[3].get<float>()};
            // Equal times are allowed: 0, 0.5, 0.5 passes, while 0, 0.5, 0.4 stops at the third
            // pose.
            if (!out.empty() && a.t < out.back().t) return error(obj, key, "times must rise, got " + p.dump());
            out.push_back(a);
        }
    }

    // Creates one object, fills it and then recurses into its children, which need the finished
    // parent to be attached to. Top-level entries have depth 0, so kMaxChildDepth levels of
    // children below them are accepted. where locates an entry in error lines until its name is
    // known; for a child it is the parent's name and an index, such as menu.children[2].
    void object(const json& raw, Object* parent, const std::string& where, int depth = 0) {
        std::string name;
        if (!raw.is_object()) return error("", where, "expected an object { \"name\": ... }");
        if (depth > kMaxChildDepth)
            return error("", where, "children nested more than " + std::to_string(kMaxChildDepth) + " levels deep");
        if (!raw.contains("name") || !raw["name"].is_string() || raw["name"].get<std::string>().empty())
            return error("", where, "object without a \"name\"");
        name = raw["name"].get<std::string>();
        const json& j = raw;
        // The result goes unused: with an unknown key the rest of the entry is still read, so its
        // other errors show up in the same load.
        keys(j, {"name", "tag", "active", "position", "rotation", "scale", "survive", "sprite", "text", "button",
                 "collider", "sound", "particles", "animator", "spriteAnimator", "camera", "behaviours", "children",
                 "comment"},
             name, "");
        Object& o = world.create(name, parent);
        transform(o, j, name);
        Sprite* sprite = j.contains("sprite") ? readSprite(o, j["sprite"], name) : nullptr;
        if (j.contains("text")) readText(o, j["text"], name);
        // Comes after the sprite and the text, because the collider's default size is taken from
        // them.
        readButtonAndCollider(o, j, sprite, name);
        if (j.contains("sound")) readSound(o, j["sound"], name);
        if (j.contains("particles")) readParticles(o, j["particles"], name);
        if (j.contains("animator")) readAnimator(o, j["animator"], name);
        if (j.contains("spriteAnimator")) readSpriteAnimator(o, j["spriteAnimator"], name);
        if (j.contains("camera")) readCamera(o, j["camera"], name);

        if (j.contains("behaviours")) {
            const json& list = j["behaviours"];
            if (!list.is_array()) error(name, "behaviours", "expected a list of { \"type\": ... }");
            else
                for (std::size_t i = 0; i < list.size(); ++i) behaviour(o, list[i], name, "behaviours[" + std::to_string(i) + "]");
        }
        if (j.contains("children")) {
            const json& list = j["children"];
            if (!list.is_array()) error(name, "children", "expected a list of objects");
            else
                for (std::size_t i = 0; i < list.size(); ++i) object(list[i], &o, name + ".children[" + std::to_string(i) + "]", depth + 1);
        }
    }

    // Writes the local fields directly: create() was given the parent, so positions, angles and
    // scales in a scene are relative to it.
    void transform(Object& o, const json& j, const std::string& name) {
        if (j.contains("tag")) readString(j["tag"], o.tag, name, "tag");
        if (j.contains("active")) {
            bool a = true;
            if (readBool(j["active"], a, name, "active")) o.setActive(a);
        }
        if (j.contains("position")) readVec(j["position"], o.localPosition, name, "position", false, 0);
        if (j.contains("rotation")) {
            if (j["rotation"].is_number()) o.localRotation = {0, 0, j["rotation"].get<float>()};
            else readVec(j["rotation"], o.localRotation, name, "rotation", false, 0);
        }
        if (j.contains("scale")) readVec(j["scale"], o.localScale, name, "scale", true, 1);
        if (j.contains("survive")) readBool(j["survive"], o.surviveSceneLoads, name, "survive");
    }

    // Returns nullptr when the keys are wrong and no component was added, else the new sprite,
    // whose size the collider may take over.
    Sprite* readSprite(Object& o, const json& s, const std::string& name) {
        if (!keys(s, {"picture", "collection", "color", "alpha", "order", "mode", "size", "clip", "material", "flipX", "flipY", "pivot", "beyondView"}, name, "sprite")) return nullptr;
        Sprite& sp = o.add<Sprite>();
        std::string pic;
        if (s.contains("picture") && readString(s["picture"], pic, name, "sprite.picture") &&
            checkName(pic, name, "sprite.picture", true)) {
            // "ui/star" gives collection ui and picture star; a bare "star" leaves the collection
            // to the separate key.
            if (auto slash = pic.find('/'); slash != std::string::npos) {
                sp.collection = pic.substr(0, slash);
                sp.picture = pic.substr(slash + 1);
            } else {
                sp.picture = pic;
            }
        }
        // Read after the picture, so a collection key replaces the prefix of "ui/star". The
        // leading contains() test keeps an absent key from counting as bad.
        bool badCollection = s.contains("collection") && (!readString(s["collection"], sp.collection, name, "sprite.collection") ||
                                                           !checkName(sp.collection, name, "sprite.collection", true));
        // A picture named wrongly has been reported already.
        if (sp.picture.empty() && !s.contains("picture")) error(name, "sprite.picture", "missing picture name (\"collection/name\")");
        else if (sp.picture.empty() || badCollection) sp.collection.clear(), sp.picture.clear();
        else if (!Assets::get().pictureExists(sp.collection, sp.picture))
            error(name, "sprite.picture", "no picture " + Assets::get().picturePath(sp.collection, sp.picture).string());
        else sp.natural = Assets::get().pictureSize(sp.collection, sp.picture);
        if (s.contains("color")) readColor(s["color"], sp.color, name, "sprite.color");
        // Follows the colour, so alpha replaces a fourth number given there: color [1, 1, 1, 0.5]
        // with alpha 0.2 ends at 0.2.
        if (s.contains("alpha")) readFloat(s["alpha"], sp.color.a, name, "sprite.alpha");
        if (s.contains("order")) readInt(s["order"], sp.order, name, "sprite.order");
        if (s.contains("mode")) {
            std::string m;
            if (readString(s["mode"], m, name, "sprite.mode")) {
                if (m == "simple") sp.mode = Sprite::Mode::Simple;
                else if (m == "sliced") sp.mode = Sprite::Mode::Sliced;
                else if (m == "tiled") sp.mode = Sprite::Mode::Tiled;
                else error(name, "sprite.mode", "expected simple, sliced or tiled, got \"" + m + "\"");
            }
        }
        if (s.contains("size")) readVec2(s["size"], sp.size, name, "sprite.size");
        // A sliced or tiled sprite without a size gets the picture's own, so this has to follow
        // the picture lookup, the mode and the size. One positive side is enough to keep the given
        // size: [200, 0] stays.
        if (sp.mode != Sprite::Mode::Simple && !(sp.size.x > 0 || sp.size.y > 0)) sp.size = sp.natural;
        if (s.contains("clip")) {
            const json& c = s["clip"];
            bool numbers = c.is_array() && c.size() == 4 && std::all_of(c.begin(), c.end(), [](const json& x) { return x.is_number(); });
            if (!numbers) error(name, "sprite.clip", "expected [x, y, w, h] of numbers 0..1");
            else {
                sp.clipped = true;
                sp.clip = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
            }
        }
        if (s.contains("material")) readString(s["material"], sp.material, name, "sprite.material");
        if (s.contains("flipX")) readBool(s["flipX"], sp.flipX, name, "sprite.flipX");
        if (s.contains("flipY")) readBool(s["flipY"], sp.flipY, name, "sprite.flipY");
        if (s.contains("pivot")) readVec2(s["pivot"], sp.pivot, name, "sprite.pivot");
        if (s.contains("beyondView")) readBool(s["beyondView"], sp.beyondView, name, "sprite.beyondView");
        return &sp;
    }

    void readText(Object& o, const json& s, const std::string& name) {
        if (keys(s, {"text", "size", "color", "order", "align", "outline", "outlineWidth", "box", "translate"}, name, "text")) {
            TextMesh& t = o.add<TextMesh>();
            if (s.contains("text")) readString(s["text"], t.text, name, "text.text");
            if (s.contains("size")) readFloat(s["size"], t.size, name, "text.size");
            if (s.contains("color")) readColor(s["color"], t.color, name, "text.color");
            if (s.contains("outline")) readColor(s["outline"], t.outline, name, "text.outline");
            if (s.contains("outlineWidth")) readFloat(s["outlineWidth"], t.outlineWidth, name, "text.outlineWidth");
            // A grown-ups' text: shown in the player's language.
            bool tr = false;
            // Runs after the text was read and replaces it, so the collider's width estimate later
            // uses the translated length.
            if (s.contains("translate") && readBool(s["translate"], tr, name, "text.translate") && tr) t.text = translate(t.text);
            if (s.contains("box") && readVec2(s["box"], t.box, name, "text.box") && !(t.box.x > 0 && t.box.y > 0)) {
                error(name, "text.box", "expected a width and a height above 0, got " + brief(s["box"]));
                t.box = {};
            }
            if (s.contains("order")) readInt(s["order"], t.order, name, "text.order");
            if (s.contains("align")) {
                std::string a;
                if (readString(s["align"], a, name, "text.align")) {
                    if (a == "left") t.align = TextMesh::Align::Left;
                    else if (a == "center") t.align = TextMesh::Align::Center;
                    else if (a == "right") t.align = TextMesh::Align::Right;
                    else error(name, "text.align", "expected left, center or right");
                }
            }
        }
    }

    // Adds the button, and a collider when either key asks for one. The collider starts from a
    // size worked out from the sprite or text, which a "size" in the collider entry then
    // overrides.
    void readButtonAndCollider(Object& o, const json& j, Sprite* sprite, const std::string& name) {
        // "collider": false asks for none (a button still gets one: it must be pressable).
        bool wantsCollider = j.contains("collider") && !(j["collider"].is_boolean() && !j["collider"].get<bool>());
        if (j.contains("button")) {
            const json& s = j["button"];
            if (keys(s, {"method", "arg", "enabled", "target", "sound"}, name, "button")) {
                Button& b = o.add<Button>();
                if (s.contains("method")) readString(s["method"], b.method, name, "button.method");
                else error(name, "button.method", "missing method name");
                // hasArg follows the reader's result, so an arg that is not a whole number leaves
                // the button without one.
                if (s.contains("arg")) b.hasArg = readInt(s["arg"], b.arg, name, "button.arg");
                if (s.contains("enabled")) readBool(s["enabled"], b.enabled, name, "button.enabled");
                if (s.contains("target")) readString(s["target"], b.target, name, "button.target");
                if (s.contains("sound")) readString(s["sound"], b.sound, name, "button.sound");
                // Whether the method exists can be told only once the target has been built, so
                // the check waits for resolve().
                pendingMethods.push_back({&b, name, file});
            }
            wantsCollider = true;  // a button needs something to be pressed on
        }
        if (wantsCollider) {
            BoxCollider& c = o.add<BoxCollider>();
            if (sprite) c.size = sprite->drawnSize();
            // Without a sprite the width is estimated at 0.6 of the text size per character:
            // "Play" at size 0.5 gives 4 * 0.5 * 0.6 = 1.2 wide and 0.5 high. An empty text counts
            // as one character, so the box still has a width.
            if (auto* t = o.get<TextMesh>(); t && !sprite) c.size = {t->size * std::max<float>(1, float(t->text.size())) * 0.6f, t->size};
            if (j.contains("collider")) {
                const json& s = j["collider"];
                if (s.is_object() && keys(s, {"size", "center", "trigger", "enabled"}, name, "collider")) {
                    if (s.contains("size")) readVec2(s["size"], c.size, name, "collider.size");
                    if (s.contains("center")) readVec2(s["center"], c.center, name, "collider.center");
                    if (s.contains("trigger")) readBool(s["trigger"], c.trigger, name, "collider.trigger");
                    if (s.contains("enabled")) readBool(s["enabled"], c.enabled, name, "collider.enabled");
                } else if (!s.is_boolean()) {
                    error(name, "collider", "expected { ... } or true");
                }
            }
        }
    }

    void readSound(Object& o, const json& s, const std::string& name) {
        if (keys(s, {"clip", "loop", "volume", "playOnAwake", "music"}, name, "sound")) {
            SoundSource& so = o.add<SoundSource>();
            // The object's own name is the default clip, so an object named click needs no clip
            // key for the sound click.
            so.clip = name;
            if (s.contains("clip")) readString(s["clip"], so.clip, name, "sound.clip");
            // With an error_code, exists() reports failure through its result instead of throwing,
            // which would end the load at this point.
            std::error_code ec;
            if (!checkName(so.clip, name, "sound.clip", false)) so.clip.clear();
            else if (!std::filesystem::exists(Assets::get().soundPath(so.clip), ec))
                error(name, "sound.clip", "no sound file " + Assets::get().soundPath(so.clip).string());
            if (s.contains("loop")) readBool(s["loop"], so.loop, name, "sound.loop");
            if (s.contains("volume")) readFloat(s["volume"], so.volume, name, "sound.volume");
            if (s.contains("playOnAwake")) readBool(s["playOnAwake"], so.playOnAwake, name, "sound.playOnAwake");
            if (s.contains("music")) readBool(s["music"], so.music, name, "sound.music");
            // Only noted here; play() is called from loadChecked() once awakeAll() has run and the
            // load is known to have no errors.
            if (so.playOnAwake) autoplaySounds.push_back(&so);
        }
    }

    void readParticles(Object& o, const json& s, const std::string& name) {
        if (keys(s, {"preset", "order", "playOnAwake"}, name, "particles")) {
            ParticleSystem& ps = o.add<ParticleSystem>();
            if (s.contains("preset") && readString(s["preset"], ps.preset, name, "particles.preset") &&
                checkName(ps.preset, name, "particles.preset", false)) {
                // The file is looked for before particlePreset() is called, so a missing preset
                // becomes an error line and settings keeps its default.
                auto path = Assets::get().root() / "particles" / (ps.preset + ".json");
                std::error_code ec;
                if (!std::filesystem::exists(path, ec)) error(name, "particles.preset", "no preset file " + path.string());
                else ps.settings = Assets::get().particlePreset(ps.preset);
            } else if (!s.contains("preset")) {
                error(name, "particles.preset", "missing preset name");
            }
            if (s.contains("order")) readInt(s["order"], ps.sortingOrder, name, "particles.order");
            if (s.contains("playOnAwake")) readBool(s["playOnAwake"], ps.playOnAwake, name, "particles.playOnAwake");
        }
    }

    void readAnimator(Object& o, const json& s, const std::string& name) {
        if (keys(s, {"states", "state", "enabled"}, name, "animator")) {
            Animator& a = o.add<Animator>();
            if (s.contains("states")) clips(s["states"], a.states, name, "animator.states");
            if (s.contains("state")) readString(s["state"], a.state, name, "animator.state");
            if (s.contains("enabled")) readBool(s["enabled"], a.enabled, name, "animator.enabled");
            // Checked after both keys are read. An empty state passes, so an animator may have
            // states without a starting one.
            if (!a.state.empty() && !a.states.count(a.state)) error(name, "animator.state", "no state \"" + a.state + "\"");
        }
    }

    void readSpriteAnimator(Object& o, const json& s, const std::string& name) {
        if (keys(s, {"clips", "play"}, name, "spriteAnimator")) {
            SpriteAnimator& a = o.add<SpriteAnimator>();
            if (s.contains("clips")) clips(s["clips"], a.clips, name, "spriteAnimator.clips");
            if (s.contains("play")) readString(s["play"], a.current, name, "spriteAnimator.play"), a.playing = true;
        }
    }

    void readCamera(Object& o, const json& s, const std::string& name) {
        if (keys(s, {"halfHeight", "background"}, name, "camera")) {
            Camera& c = o.add<Camera>();
            if (s.contains("halfHeight")) readFloat(s["halfHeight"], c.halfHeight, name, "camera.halfHeight");
            if (s.contains("background")) readColor(s["background"], c.background, name, "camera.background");
        }
    }

    // Makes a registered behaviour by its type name and sets its fields through the class's
    // FieldInfo entries. An unknown type adds nothing; an unknown field is reported and the next
    // one is read. loadChecked() calls awakeAll() only after the fields and references are in
    // place.
    void behaviour(Object& o, const json& b, const std::string& name, const std::string& where) {
        if (!keys(b, {"type", "enabled", "fields"}, name, where)) return;
        if (!b.contains("type") || !b["type"].is_string()) return error(name, where + ".type", "missing component type");
        std::string type = b["type"].get<std::string>();
        const ClassInfo* ci = Registry::get().find(type);
        if (!ci) return error(name, where + ".type", "unknown component \"" + type + "\"");
        Behaviour& beh = static_cast<Behaviour&>(o.addComponent(ci->make()));
        if (b.contains("enabled")) readBool(b["enabled"], beh.enabled, name, where + ".enabled");
        if (!b.contains("fields")) return;
        const json& fs = b["fields"];
        if (!fs.is_object()) return error(name, where + ".fields", "expected { \"field\": value }");
        for (auto it = fs.begin(); it != fs.end(); ++it) {
            std::string key = type + "." + it.key();
            const FieldInfo* f = ci->field(it.key());
            if (!f) {
                std::string list;
                for (auto& ff : ci->fields) list += std::string(list.empty() ? "" : ", ") + ff.name;
                error(name, key, "unknown field of " + type + (list.empty() ? " (it has none)" : " (fields: " + list + ")"));
                continue;
            }
            const json& v = it.value();
            FieldValue fv;
            fv.kind = f->kind;
            // Turns false when a reader fails; a field with a bad value is then not set and keeps
            // the behaviour's default.
            bool ok = true;
            switch (f->kind) {
                // The target may stand later in the scene, so only its name is kept. The continue
                // moves on to the next field, past the f->set() that ends the loop body.
                case FieldKind::Object: {
                    std::string target;
                    if ((ok = readString(v, target, name, key))) pendingObjects.push_back({&beh, f, target, name, key, file});
                    continue;
                }
                case FieldKind::String: ok = readString(v, fv.text, name, key); break;
                case FieldKind::Number: {
                    float x = 0;
                    ok = readFloat(v, x, name, key);
                    fv.number = x;
                    break;
                }
                case FieldKind::Integer: {
                    int x = 0;
                    ok = readInt(v, x, name, key);
                    fv.number = x;
                    break;
                }
                case FieldKind::Bool: ok = readBool(v, fv.flag, name, key); break;
                case FieldKind::Vec2:
                case FieldKind::Vec3: ok = readVec(v, fv.vec, name, key, false, 0); break;
                case FieldKind::StringList:
                    // One entry that is not a string keeps the whole list from being set, though
                    // the loop goes on and reports each such entry.
                    if (!v.is_array()) ok = false, error(name, key, "expected a list of strings");
                    else
                        for (auto& e : v)
                            if (e.is_string()) fv.list.push_back(e.get<std::string>());
                            else ok = false, error(name, key, "expected a list of strings");
                    break;
            }
            if (ok) f->set(beh, fv);
        }
    }

    struct PendingMethod {
        Button* b;
        std::string owner;
        std::string file;
    };
    std::vector<PendingMethod> pendingMethods;
    std::vector<SoundSource*> autoplaySounds;
    // The new scene's name; world.sceneName still holds the earlier one until the load has
    // succeeded.
    std::string sceneName;

    // Second pass, run once the scene's objects exist, so references may point forwards and across
    // files. It restores file for each entry, because error() puts the current one in the line.
    void resolve() {
        for (auto& p : pendingObjects) {
            file = p.file;
            Object* o = world.findAny(p.objectName);
            if (!o) {
                error(p.ownerName, p.key, "no object \"" + p.objectName + "\" in this scene");
                continue;
            }
            FieldValue fv;
            fv.kind = FieldKind::Object;
            fv.object = o;
            p.f->set(*p.b, fv);
        }
        // Button methods must exist on their target's behaviours.
        for (auto& p : pendingMethods) {
            file = p.file;
            // A button without a target calls the object named after the scene, the same rule
            // PointerRouter::press() applies at run time.
            std::string target = p.b->target.empty() ? sceneName : p.b->target;
            Object* t = world.findAny(target);
            if (!t) {
                error(p.owner, "button.target", "no object \"" + target + "\" to call \"" + p.b->method + "\" on");
                continue;
            }
            bool found = false;
            for (auto& c : t->components())
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->info().method(p.b->method)) {
                    // The search goes on after a hit, so each behaviour with this method is
                    // checked for a needed number. An arg for a method that takes none is not an
                    // error.
                    found = true;
                    if (b->info().method(p.b->method)->takesInt && !p.b->hasArg)
                        error(p.owner, "button.arg", "method \"" + p.b->method + "\" takes a number");
                }
            if (!found) error(p.owner, "button.method", "\"" + target + "\" has no method \"" + p.b->method + "\"");
        }
    }
};

}  // namespace

namespace {
SceneLoadResult loadChecked(World& world, std::string_view text, std::string_view fileName);
}  // namespace

// Whatever a library throws on a strange file becomes an ordinary error line.
SceneLoadResult loadSceneText(World& world, std::string_view text, std::string_view fileName) {
    // Objects already in the world, such as those that survive scene loads, lie below this index
    // and are left alone by the clean-up.
    auto firstNew = world.objects().size();
    try {
        return loadChecked(world, text, fileName);
    } catch (const std::exception& e) {
        // The exception may have come while loading was still true, so it is reset before the
        // step. destroy() is deferred; the zero-length step gives the new objects a frame in which
        // to go.
        world.loading = false;
        for (std::size_t i = firstNew; i < world.objects().size(); ++i) world.destroy(*world.objects()[i]);
        world.step(0);
        SceneLoadResult r;
        r.errors.push_back(std::string(fileName) + ": cannot be read: " + e.what());
        return r;
    }
}

namespace {
// The order matters: build, resolve, check for errors, and only then set the scene name, wake and
// play. Nothing before the check calls awakeAll() or play(), so a faulty scene is torn down
// without having been started.
SceneLoadResult loadChecked(World& world, std::string_view text, std::string_view fileName) {
    Loader L{world, std::string(fileName)};
    SceneDocument doc = resolveSceneText(text, std::string(fileName), Assets::get().root());
    L.result.errors = std::move(doc.errors);
    L.result.scene = L.sceneName = doc.scene;
    // With errors and no objects there is nothing to build, and the world is left untouched. With
    // some objects the load goes on, to gather their errors too, and fails at the check below.
    if (doc.objects.empty() && !L.result.errors.empty()) return L.result;

    world.loading = true;
    auto firstNew = world.objects().size();
    for (const SceneEntry& e : doc.objects) {
        L.file = e.file;
        L.object(e.object, nullptr, e.where);
    }
    L.resolve();
    L.file = std::string(fileName);
    world.loading = false;
    if (!L.result.errors.empty()) {
        // Nothing half-made stays behind.
        for (std::size_t i = firstNew; i < world.objects().size(); ++i) world.destroy(*world.objects()[i]);
        world.step(0);
        return L.result;
    }
    // Set before awakeAll(), so behaviours see the new name as they wake.
    world.sceneName = L.sceneName;
    world.awakeAll();
    // Waking may have removed a sound or destroyed its object. The pointers still hold, since
    // removed components are freed only at the end of the frame.
    for (SoundSource* s : L.autoplaySounds)
        if (!s->removed() && !s->object().pendingDestroy()) s->play();
    // size() is read anew on each turn, so objects created while waking are covered as well.
    for (std::size_t i = firstNew; i < world.objects().size(); ++i)
        if (auto* ps = world.objects()[i]->get<ParticleSystem>(); ps && ps->playOnAwake) ps->play();
    L.result.ok = true;
    return L.result;
}

}  // namespace

// A file that cannot be read gives one error line and leaves the world untouched; otherwise the
// path also serves as the file name in later error lines.
SceneLoadResult loadSceneFile(World& world, const std::string& path) {
    std::string cause;
    auto text = readSceneFile(path, cause);
    if (!text) {
        SceneLoadResult r;
        r.errors.push_back(path + ": cannot be read: " + cause);
        return r;
    }
    return loadSceneText(world, *text, path);
}

}  // namespace sprinkle
