/*
 * Turns scene text into a flat list of objects with includes, overrides and prefabs already
 * applied, and collects what goes wrong as error lines. The text is read whole, parsed with a
 * limit on depth, then given to one Resolver that fills its doc and prefabs step by step. The
 * order matters: the scene's own prefabs are taken first, then the included files, then the
 * scene's objects are laid over the placed ones, and a last pass merges prefabs down each tree. An
 * object can therefore use a prefab from whichever of these files gave it. An include that cannot
 * be used is reported and the rest goes on.
 */
#include "data/scene_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <stdexcept>
#include <system_error>

#include "data/assets.h"

namespace sprinkle {

using nlohmann::json;

// An empty object or key drops its part: "a.json", "", "include", "bad" gives a.json: key
// "include": bad.
std::string sceneError(const std::string& file, const std::string& object, const std::string& key,
                       const std::string& what) {
    std::string e = file + ":";
    if (!object.empty()) e += " object \"" + object + "\":";
    if (!key.empty()) e += " key \"" + key + "\":";
    return e + " " + what;
}

// An empty file succeeds with an empty text, so test the optional and not the string. Clearing the
// cause first matters further down, where an empty cause means that nothing has failed yet.
std::optional<std::string> readSceneFile(const std::filesystem::path& path, std::string& cause, std::size_t maxBytes) {
    cause.clear();
    // O_NONBLOCK lets the open of a pipe with no writer return at once, so the type check below
    // gets to refuse it. O_NOCTTY keeps a terminal from becoming the controlling one of the
    // process.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        cause = std::error_code(errno, std::generic_category()).message();
        return std::nullopt;
    }
    std::optional<std::string> text;
    struct stat st {};
    // Asks the open descriptor, not the path, so the file that is checked is the one that is read
    // even if the name is replaced in between.
    if (::fstat(fd, &st) != 0) {
        cause = std::error_code(errno, std::generic_category()).message();
    } else if (S_ISDIR(st.st_mode)) {
        cause = "a folder, not a file";
    } else if (!S_ISREG(st.st_mode)) {
        cause = "not a regular file";
    } else if (std::size_t(st.st_size) > maxBytes) {
        cause = "larger than " + std::to_string(maxBytes >> 20) + " MiB";
    } else {
        std::string s;
        // Room for what the file holds and a byte more, which tells a file that
        // grew while being read; grown as needed, never past one byte over the cap.
        // (Not the whole cap at once: clearing 4 MiB per file was most of a scene load.)
        s.resize(std::min(maxBytes + 1, std::size_t(st.st_size) + 1));
        std::size_t got = 0;
        while (true) {
            // A file of 1000 bytes starts with 1001 bytes of room: once its 1000 bytes are in, the
            // next read returns 0 and the loop ends without a resize. If the file grew meanwhile,
            // the buffer fills up and doubles to 2002.
            if (got == s.size()) {
                // A full buffer of maxBytes + 1 bytes is proof enough that the file is too large;
                // the check after the loop reports it.
                if (s.size() > maxBytes) break;
                s.resize(std::min(maxBytes + 1, s.size() * 2));
            }
            ssize_t n = ::read(fd, s.data() + got, s.size() - got);
            // A signal came before any data was read. That is no failure, so the read is tried
            // again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                cause = std::error_code(errno, std::generic_category()).message();
                break;
            }
            if (n == 0) break;
            got += std::size_t(n);
        }
        if (cause.empty() && got > maxBytes) cause = "larger than " + std::to_string(maxBytes >> 20) + " MiB";
        if (cause.empty()) {
            // Cuts off the spare room, which would otherwise reach the parser as zero bytes after
            // the text.
            s.resize(got);
            text = std::move(s);
        }
    }
    ::close(fd);
    return text;
}

// Needs an object, since it.key() throws for a list; the callers here check that first. The keys
// come out in alphabetical order, as json keeps its objects sorted, not in the order of the file.
std::vector<std::pair<std::string, std::string>> unknownKeys(const nlohmann::json& j,
                                                             std::initializer_list<const char*> allowed) {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool found = false;
        for (const char* a : allowed) found |= it.key() == a;
        if (found) continue;
        std::string list;
        for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
        out.emplace_back(it.key(), "unknown key (known: " + list + ")");
    }
    return out;
}

namespace {

// A step of a path into a document: a key of an object or a place in a list.
struct PathStep {
    // Used when isIndex is false; otherwise index holds the step.
    std::string key;
    std::size_t index = 0;
    bool isIndex = false;
};

// Either doc or error is set. Duplicates do not fail the parse: they are reported later, when the
// finished doc can supply object names.
struct Parsed {
    std::optional<json> doc;
    std::string error;                             // when there is no doc
    std::vector<std::vector<PathStep>> duplicates;  // keys given twice in one object
};

// Parses with comments allowed. Depth is refused while parsing, so a deep tree
// is never built; a key given twice in one object is noted (the parser would
// silently keep the last).
Parsed parse(std::string_view text) {
    // Levels are reused, so a file of many small objects costs no allocation per object.
    struct Level {
        bool isObject = false;
        std::vector<std::string> keys;  // objects have a handful: a list beats a tree
        // The key read last in this object, so the one whose value is being parsed.
        std::string key;
        // In a list, the number of elements finished so far, which is also the place of the one
        // being read.
        std::size_t index = 0;
    };
    std::vector<Level> stack;
    // The levels open now. Entries of the stack from here on belong to closed objects and lists
    // and wait to be used again.
    std::size_t depth = 0;
    Parsed out;
    bool tooDeep = false;
    // Called when a value is complete, to move the list around it on by one. After two finished
    // elements the index is 2, the place of the third. Objects need no count, as their place is
    // the key.
    auto childDone = [&] {
        if (depth > 0 && !stack[depth - 1].isObject) ++stack[depth - 1].index;
    };
    auto push = [&](bool isObject) {
        if (depth == stack.size()) stack.emplace_back();
        // Taken only after emplace_back, which may move the levels. The fields are reset because
        // the level may have served an earlier object.
        Level& l = stack[depth++];
        l.isObject = isObject;
        l.keys.clear();
        l.key.clear();
        l.index = 0;
    };
    try {
        out.doc = json::parse(
            text.begin(), text.end(),
            [&](int level, json::parse_event_t event, json& parsed) {
                // Only an exception stops the parser: returning false would drop this value and
                // read on.
                if (level > kMaxSceneJsonDepth) {
                    tooDeep = true;
                    throw std::runtime_error("too deep");
                }
                switch (event) {
                    case json::parse_event_t::object_start: push(true); break;
                    case json::parse_event_t::array_start: push(false); break;
                    case json::parse_event_t::object_end:
                    case json::parse_event_t::array_end:
                        // The level is closed before childDone, so that the finished object or
                        // list counts in its parent and not in itself.
                        if (depth > 0) --depth;
                        childDone();
                        break;
                    case json::parse_event_t::key: {
                        if (depth == 0) break;
                        Level& top = stack[depth - 1];
                        top.key = parsed.get_ref<const std::string&>();
                        bool seen = std::find(top.keys.begin(), top.keys.end(), top.key) != top.keys.end();
                        // A key is listed once however often it comes, and each further use is
                        // noted as a duplicate. The cap of 16 keeps a broken file from filling the
                        // error list.
                        if (!seen) top.keys.push_back(top.key);
                        else if (out.duplicates.size() < 16) {
                            std::vector<PathStep> path;
                            // Each open level gives its current key or place. A second "picture"
                            // in the sprite of the third object is noted as objects, 2, sprite,
                            // picture.
                            for (std::size_t i = 0; i < depth; ++i) {
                                const Level& l = stack[i];
                                path.push_back(l.isObject ? PathStep{l.key, 0, false} : PathStep{{}, l.index, true});
                            }
                            out.duplicates.push_back(std::move(path));
                        }
                        break;
                    }
                    case json::parse_event_t::value: childDone(); break;
                }
                return true;
            },
            true, true);
    } catch (const json::exception& e) {
        out.doc.reset();
        out.error = std::string("not valid JSON: ") + e.what();
    } catch (const std::runtime_error&) {
        // The flag tells the depth stop from a runtime_error of another source, which is passed
        // on.
        if (!tooDeep) throw;
        out.doc.reset();
        out.error = "nested more than " + std::to_string(kMaxSceneJsonDepth) + " levels deep";
    }
    return out;
}

// The object and the key a path names: the innermost named object on the way
// (an entry of "objects" or "children") and the keys below it.
std::pair<std::string, std::string> describe(const json& doc, const std::vector<PathStep>& path) {
    // Follows the path in the finished document. That holds only the last value of a repeated key,
    // so a path noted inside an earlier one may lead nowhere; node is then null and the remaining
    // steps are still written out.
    const json* node = &doc;
    std::string object, key, lastKey;
    for (const PathStep& s : path) {
        if (s.isIndex) {
            key += "[" + std::to_string(s.index) + "]";
            node = node && node->is_array() && s.index < node->size() ? &(*node)[s.index] : nullptr;
            // A name restarts the key below it. For objects, 2, sprite, picture the key grows to
            // "objects[2]"; if that object is named "rock", the result is "rock" and
            // "sprite.picture", otherwise an empty name and "objects[2].sprite.picture".
            if ((lastKey == "objects" || lastKey == "children") && node && node->is_object()) {
                auto name = node->find("name");
                if (name != node->end() && name->is_string() && !name->get<std::string>().empty()) {
                    object = name->get<std::string>();
                    key.clear();
                }
            }
        } else {
            key += (key.empty() ? "" : ".") + s.key;
            auto it = node && node->is_object() ? node->find(s.key) : json::const_iterator();
            // The default iterator from the line above is never compared, because the test for an
            // object comes first here too.
            node = node && node->is_object() && it != node->end() ? &*it : nullptr;
            lastKey = s.key;
        }
    }
    return {object, key};
}

// "$scene" anywhere in a shared file's text stands for the including scene's name.
void substituteScene(json& j, const std::string& scene) {
    // Changes values only, at any depth; keys such as prefab names stay as written. In the scene
    // "lake", "$scene/rock" becomes "lake/rock".
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        for (std::size_t at; (at = s.find("$scene")) != std::string::npos;) s.replace(at, 6, scene);
        j = s;
    } else if (j.is_array() || j.is_object()) {
        for (auto& e : j) substituteScene(e, scene);
    }
}

// The object's own keys win over the base's; component keys merge one by one.
json mergeOnto(json base, const json& own, bool skipPrefab) {
    // With a base sprite of picture "a" and mode "sliced", an own sprite of picture "b" gives
    // picture "b" and mode "sliced". The merge goes just one level into a component: objects
    // deeper down, and lists such as "children", are replaced whole.
    for (auto it = own.begin(); it != own.end(); ++it) {
        if (skipPrefab && it.key() == "prefab") continue;
        if (base.contains(it.key()) && base[it.key()].is_object() && it.value().is_object()) base[it.key()].update(it.value());
        else base[it.key()] = it.value();
    }
    return base;
}

// Reports each unknown key before returning false, so one run shows them all. The callers then
// give up the file.
bool onlyKeys(const json& j, std::initializer_list<const char*> allowed, const std::string& file,
              std::vector<std::string>& errors) {
    auto unknown = unknownKeys(j, allowed);
    for (auto& [key, what] : unknown) errors.push_back(sceneError(file, "", key, what));
    return unknown.empty();
}

// Serves one scene: doc and prefabs build up over the main file and its includes, so an instance
// must not be used twice.
struct Resolver {
    std::filesystem::path assetsRoot;
    SceneDocument doc;
    json prefabs = json::object();

    void error(const std::string& file, const std::string& object, const std::string& key, const std::string& what) {
        doc.errors.push_back(sceneError(file, object, key, what));
    }

    // Needs p.doc to be set, so the callers return on a parse error first.
    void duplicates(const Parsed& p, const std::string& file) {
        for (const auto& path : p.duplicates) {
            auto [object, key] = describe(*p.doc, path);
            error(file, object, key, "given more than once");
        }
    }

    // Prefab keys under the object's own (the object's win; components merge key
    // by key). A prefab that cannot be had is named once and left out.
    json expand(const json& j, const std::string& name, const std::string& file, std::vector<std::string> chain = {}) {
        // The result has no "prefab" key, whether the merge worked or not, so expanding it again
        // changes nothing.
        if (!j.is_object() || !j.contains("prefab")) return j;
        auto without = [&] {
            json k = j;
            k.erase("prefab");
            return k;
        };
        if (!j["prefab"].is_string()) {
            error(file, name, "prefab", "expected a prefab name");
            return without();
        }
        std::string p = j["prefab"].get<std::string>();
        if (!prefabs.contains(p)) {
            error(file, name, "prefab", "no prefab \"" + p + "\" in this file");
            return without();
        }
        // The chain is a copy and holds just the prefabs on the way to this one. If a names b and
        // b names a, it becomes a, b, a: the second a is refused, and the object keeps the keys of
        // a and b.
        chain.push_back(p);
        if (std::count(chain.begin(), chain.end(), p) > 1 || chain.size() > kMaxPrefabChain) {
            std::string path;
            for (auto& c : chain) path += (path.empty() ? "" : " -> ") + c;
            error(file, name, "prefab", "prefabs name each other in a loop or too deep: " + path);
            return without();
        }
        // The prefab's own prefab is resolved first, so the keys nearest the object win over those
        // further up the chain.
        return mergeOnto(expand(prefabs[p], name, file, chain), j, true);
    }

    // Expands the object and its children. What has no name (or lies too deep)
    // is left as it is, for the builder to name.
    json expandTree(const json& raw, const std::string& file, int depth) {
        // The depth limit also ends the case of a prefab whose children use that same prefab. The
        // chain cannot see it, as each child starts a new one.
        if (!raw.is_object() || depth > kMaxChildDepth) return raw;
        auto name = raw.find("name");
        if (name == raw.end() || !name->is_string() || name->get<std::string>().empty()) return raw;
        json j = expand(raw, name->get<std::string>(), file);
        // Comes after the merge, so children that a prefab brings are expanded as well.
        if (auto children = j.find("children"); children != j.end() && children->is_array())
            for (auto& c : *children) c = expandTree(c, file, depth + 1);
        return j;
    }

    // Adds one shared file's prefabs and objects. A failure is reported and returns early, leaving
    // the files before and after it in place.
    void include(const json& entry, const std::string& key, const std::filesystem::path& here,
                 const std::string& mainFile, std::vector<SceneEntry>& placed) {
        if (!entry.is_string()) return error(mainFile, "", key, "expected the name of a shared file");
        std::string name = entry.get<std::string>();
        constexpr std::string_view kExt = ".json";
        // The name must be longer than the ending, so ".json" alone is refused, and the part
        // before it must pass isAssetName before a path is built from it.
        bool named = name.size() > kExt.size() && name.compare(name.size() - kExt.size(), kExt.size(), kExt) == 0 &&
                     isAssetName(std::string_view(name).substr(0, name.size() - kExt.size()), true);
        if (!named) {
            // Written as JSON, so quotes and control characters cannot break up the error line,
            // and cut to 60 bytes.
            std::string shown = json(name).dump();
            if (shown.size() > 60) shown = shown.substr(0, 60) + "...";
            return error(mainFile, "", key,
                         shown + " is not a shared file name (\"folder/name.json\" of letters, digits, _ and -)");
        }
        std::filesystem::path path = here / name;
        std::string cause;
        auto text = readSceneFile(path, cause);
        if (!text) return error(mainFile, "", key, "cannot read the shared file " + path.string() + ": " + cause);
        std::string file = path.string() + " (included by " + mainFile + ")";
        Parsed shared = parse(*text);
        if (!shared.doc) return error(file, "", "", shared.error);
        json& j = *shared.doc;
        duplicates(shared, file);
        if (!j.is_object()) return error(file, "", "", "expected an object { \"objects\": [...] }");
        if (!onlyKeys(j, {"prefabs", "objects", "comment"}, file, doc.errors)) return;
        // Must come before the prefabs and objects are taken out of j, or they would keep the
        // placeholder.
        substituteScene(j, doc.scene);
        if (j.contains("prefabs")) {
            // Prefabs already held win: the scene's own, then those of earlier includes. Where
            // both have the same name, components only this file gives are added, and a component
            // in both stays as held.
            if (!j["prefabs"].is_object()) error(file, "", "prefabs", "expected { \"name\": { ... } }");
            else prefabs = mergeOnto(j["prefabs"], prefabs, false);
        }
        if (!j.contains("objects") || !j["objects"].is_array()) return error(file, "", "objects", "missing the list of objects");
        for (std::size_t i = 0; i < j["objects"].size(); ++i)
            placed.push_back({std::move(j["objects"][i]), file, "objects[" + std::to_string(i) + "]"});
    }

    void resolve(std::string_view text, const std::filesystem::path& fileName) {
        const std::string mainFile = fileName.string();
        Parsed parsed = parse(text);
        if (!parsed.doc) return error(mainFile, "", "", parsed.error);
        json& top = *parsed.doc;
        duplicates(parsed, mainFile);
        if (!top.is_object()) return error(mainFile, "", "", "expected an object { \"scene\": ..., \"objects\": [...] }");
        if (!onlyKeys(top, {"scene", "include", "prefabs", "objects", "comment"}, mainFile, doc.errors)) return;
        if (!top.contains("scene") || !top["scene"].is_string()) return error(mainFile, "", "scene", "missing the scene name");
        std::string scene = top["scene"].get<std::string>();
        // Set before the includes are read, because include() puts this name in place of "$scene".
        doc.scene = scene;
        if (top.contains("prefabs")) {
            if (!top["prefabs"].is_object()) error(mainFile, "", "prefabs", "expected { \"name\": { ... } }");
            else prefabs = top["prefabs"];
        }
        if (!top.contains("objects") || !top["objects"].is_array()) {
            // An empty name marks the file as unusable. The returns further up leave it empty by
            // coming before it is set.
            doc.scene.clear();
            return error(mainFile, "", "objects", "missing the list of objects");
        }

        // Shared files come first; a scene object named like one placed before changes it.
        std::vector<SceneEntry> placed;
        if (top.contains("include")) {
            const json& inc = top["include"];
            std::filesystem::path here = fileName.parent_path();
            std::error_code ec;
            // Text can come with a name that has no real folder. The form of is_directory with ec
            // answers false on an error instead of throwing.
            if (here.empty() || !std::filesystem::is_directory(here, ec)) here = assetsRoot / "scenes";
            if (inc.is_string()) include(inc, "include[0]", here, mainFile, placed);
            else if (inc.is_array())
                for (std::size_t i = 0; i < inc.size(); ++i) include(inc[i], "include[" + std::to_string(i) + "]", here, mainFile, placed);
            else error(mainFile, "", "include", "expected a file name or a list of them");
        }
        const json& own = top["objects"];
        for (std::size_t i = 0; i < own.size(); ++i) {
            const json& o = own[i];
            std::string where = "objects[" + std::to_string(i) + "]";
            bool merged = false;
            // The first placed object with an equal name is changed and keeps its position. The
            // list also holds the scene's own earlier objects, so a name repeated within the scene
            // file merges too.
            if (o.is_object() && o.contains("name"))
                for (auto& p : placed)
                    if (p.object.is_object() && p.object.value("name", json()) == o["name"]) {
                        // The placed object is expanded first because the scene's object may bring
                        // a "prefab" of its own, which would overwrite the earlier one. That new
                        // prefab stays in the merged object for the last pass, where it only fills
                        // in keys that are still absent.
                        p.object = mergeOnto(expand(p.object, o["name"].is_string() ? o["name"].get<std::string>() : "", p.file), o, false);
                        // Later errors about this object now point at the scene file, where it was
                        // changed last.
                        p.file = mainFile;
                        p.where = where;
                        merged = true;
                        break;
                    }
            if (!merged) placed.push_back({o, mainFile, where});
        }
        // Runs once all the files are in. Objects already expanded above pass through again for
        // their children.
        for (auto& p : placed) p.object = expandTree(p.object, p.file, 0);
        doc.objects = std::move(placed);
    }
};

}  // namespace

SceneDocument resolveSceneText(std::string_view text, const std::filesystem::path& fileName,
                               const std::filesystem::path& assetsRoot) {
    Resolver r;
    r.assetsRoot = assetsRoot;
    // Callers get a document in any case of a std::exception: scene and objects are emptied so
    // that no half-built scene is used, while errors found before it are kept.
    try {
        r.resolve(text, fileName);
    } catch (const std::exception& e) {
        // Whatever a library throws on a strange file becomes an ordinary error line.
        r.doc.scene.clear();
        r.doc.objects.clear();
        r.doc.errors.push_back(fileName.string() + ": cannot be read: " + e.what());
    }
    return std::move(r.doc);
}

// The path serves twice: to read the text, and to find the includes beside it.
SceneDocument resolveSceneFile(const std::filesystem::path& path, const std::filesystem::path& assetsRoot) {
    std::string cause;
    auto text = readSceneFile(path, cause);
    if (!text) {
        SceneDocument d;
        d.errors.push_back(path.string() + ": cannot be read: " + cause);
        return d;
    }
    return resolveSceneText(*text, path, assetsRoot);
}

}  // namespace sprinkle
