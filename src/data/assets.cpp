/*
 * Finds the asset folder, builds the paths of the files in it and reads what the game needs from
 * them: picture sizes, the presence of sounds, and particle presets. pictureSize, checkSound and
 * particlePreset work alike: they answer from a cache if they can, otherwise look at the disk,
 * report a fault for a missing file and remember the outcome. The parsing itself sits in svgSize
 * and parseParticlePreset, which take text and open no files. Those two return nothing on bad
 * input, and the calling method then keeps its default.
 */
#include "data/assets.h"

#include <fstream>
#include <optional>
#include <stdexcept>
#include <cmath>
#include <charconv>
#include <cctype>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/number_text.h"
#include "base/services.h"
#include "data/log.h"

namespace sprinkle {

Assets& Assets::get() { return Services::active().get<Assets>(); }

namespace {
// One known file marks the folder. The error_code form makes a missing or unreadable path count as
// false, where the other form could throw and end the search.
bool looksLikeAssets(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_regular_file(dir / "scenes" / "mainmenu.json", ec);
}
}  // namespace

std::filesystem::path Assets::locate(const std::filesystem::path& chosen, const std::filesystem::path& executable,
                                     std::string& error) {
    std::vector<std::filesystem::path> tried;
    if (!chosen.empty()) {
        // A folder chosen by the caller is the sole candidate: if it is wrong the search fails and
        // does not fall back on the folders near the executable.
        tried.push_back(chosen);
    } else {
        std::filesystem::path dir = executable.parent_path();
        tried.push_back(dir / "assets");
        // For an executable in /usr/bin this is /usr/bin/../share/sprinkle-lane, which
        // lexically_normal shortens to /usr/share/sprinkle-lane by working on the text alone.
        tried.push_back(dir / ".." / "share" / "sprinkle-lane");
    }
    for (auto& p : tried)
        if (looksLikeAssets(p)) {
            error.clear();
            return p.lexically_normal();
        }
    error = "cannot find the game's assets (a folder with scenes/mainmenu.json); looked in";
    for (std::size_t i = 0; i < tried.size(); ++i) error += (i ? ", " : " ") + tried[i].lexically_normal().string();
    if (chosen.empty()) error += "; pass --assets DIR";
    return {};
}

std::filesystem::path Assets::runningExecutable(const char* argv0) {
    std::error_code ec;
    // On Linux this link names the running file even when argv[0] is a bare name found through
    // PATH. Where it cannot be read, argv[0] is taken relative to the current directory.
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return self;
    return std::filesystem::absolute(argv0 ? argv0 : "", ec);
}

// With withFolder one slash may be present, but need not be: the text after the first slash goes
// through plain again, which refuses a second one. Dots are not in the set either, so "../x" and
// "a.b" fail. The limit of 64 holds for each part, not for the whole name.
bool isAssetName(std::string_view name, bool withFolder) {
    auto plain = [](std::string_view s) {
        return !s.empty() && s.size() <= 64 &&
               s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") == std::string_view::npos;
    };
    auto slash = name.find('/');
    if (!withFolder || slash == std::string_view::npos) return plain(name);
    return plain(name.substr(0, slash)) && plain(name.substr(slash + 1));
}

std::filesystem::path Assets::picturePath(const std::string& collection, const std::string& picture) const {
    return picturePath(root_, collection, picture);
}
std::filesystem::path Assets::picturePath(const std::filesystem::path& root, const std::string& collection,
                                          const std::string& picture) {
    return root / "sprites" / collection / (picture + ".svg");
}
std::filesystem::path Assets::soundPath(const std::string& clip) const { return root_ / "sounds" / (clip + ".ogg"); }
std::filesystem::path Assets::scenePath(const std::string& scene) const { return root_ / "scenes" / (scene + ".json"); }

bool Assets::pictureExists(const std::string& collection, const std::string& picture) const {
    std::error_code ec;
    return std::filesystem::exists(picturePath(collection, picture), ec);
}

namespace {
// A hand-written reader of the few attributes we need: a std::regex built per
// call cost about 8 ms of every scene switch.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
// isalnum is undefined for negative values other than EOF, and a plain char can be negative for
// bytes above 127, hence the cast.
bool isWord(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
// Exponents and plus signs are not number characters here, so a run over "1e3" ends after the 1.
bool isNumberChar(char c, bool minus) { return (c >= '0' && c <= '9') || c == '.' || (minus && c == '-'); }

std::size_t skipSpaces(std::string_view s, std::size_t i) {
    while (i < s.size() && isSpace(s[i])) ++i;
    return i;
}
// A run of number characters at i (none: npos).
std::size_t numberEnd(std::string_view s, std::size_t i, bool minus) {
    std::size_t j = i;
    while (j < s.size() && isNumberChar(s[j], minus)) ++j;
    return j > i ? j : std::string_view::npos;
}
std::optional<float> toFloat(std::string_view s) {
    float v = 0;
    auto r = fromChars(s.data(), s.data() + s.size(), v);
    // numberEnd checks characters and not their arrangement, so the conversion can still fail;
    // nullopt carries that to the caller.
    if (r.ec != std::errc() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// `name="12.5px"` (either quote, spaces allowed), preceded by a space.
std::optional<float> lengthAttribute(std::string_view tag, std::string_view name) {
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        // The space in front rules out longer names: in "stroke-width" the match follows a hyphen,
        // so the search goes on to the next one.
        if (at == 0 || !isSpace(tag[at - 1])) continue;
        std::size_t i = skipSpaces(tag, at + name.size());
        if (i >= tag.size() || tag[i] != '=') continue;
        i = skipSpaces(tag, i + 1);
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        i = skipSpaces(tag, i + 1);
        std::size_t end = numberEnd(tag, i, false);
        if (end == std::string_view::npos) continue;
        std::size_t j = end;
        if (tag.substr(j, 2) == "px") j += 2;
        j = skipSpaces(tag, j);
        // Just a bare number or px gets through. After the number in "100%" or "12em" the closing
        // quote does not come next, so the attribute is passed over and svgSize can turn to the
        // viewBox.
        if (j >= tag.size() || (tag[j] != '"' && tag[j] != '\'')) continue;
        return toFloat(tag.substr(i, end - i));
    }
    return std::nullopt;
}

// The width and height of `viewBox="x y w h"` (commas or spaces between).
std::optional<Vec2> viewBox(std::string_view tag) {
    for (std::size_t at = tag.find("viewBox"); at != std::string_view::npos; at = tag.find("viewBox", at + 1)) {
        std::size_t i = skipSpaces(tag, at + 7);
        if (i >= tag.size() || tag[i] != '=') continue;
        i = skipSpaces(tag, i + 1);
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        i = skipSpaces(tag, i + 1);
        std::string_view parts[4];
        bool ok = true;
        for (int k = 0; k < 4 && ok; ++k) {
            if (k > 0) {
                // At least one space or comma must stand between two parts, and a mixture will do:
                // "0 0 200,100" gives four parts, of which the last two, 200 and 100, become the
                // size.
                std::size_t j = i;
                while (j < tag.size() && (isSpace(tag[j]) || tag[j] == ',')) ++j;
                if (j == i) ok = false;
                i = j;
            }
            // A minus is accepted in the first two parts, the origin, which may lie below zero. In
            // the width or height it leaves no number to read, and this viewBox is rejected.
            std::size_t end = ok ? numberEnd(tag, i, k < 2) : std::string_view::npos;
            if (end == std::string_view::npos) ok = false;
            else parts[k] = tag.substr(i, end - i), i = end;
        }
        if (!ok) continue;
        auto w = toFloat(parts[2]), h = toFloat(parts[3]);
        if (!w || !h) return std::nullopt;
        return Vec2{*w, *h};
    }
    return std::nullopt;
}
}  // namespace

std::optional<Vec2> svgSize(const std::string& text) {
    // The search covers the first 4000 bytes, so the whole opening tag, up to its closing bracket,
    // must lie within them. Otherwise there is no size.
    std::string_view head(text.data(), std::min<size_t>(text.size(), 4000));
    // A longer tag name that merely begins with "<svg" is not the one wanted: a word character
    // right after it sends the search on.
    std::size_t open = head.find("<svg");
    while (open != std::string_view::npos && open + 4 < head.size() && isWord(head[open + 4])) open = head.find("<svg", open + 1);
    if (open == std::string_view::npos) return std::nullopt;
    std::size_t close = head.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view tag = head.substr(open, close + 1 - open);
    auto w = lengthAttribute(tag, "width"), h = lengthAttribute(tag, "height");
    // The two lengths count as a pair. With width="200", height="100%" and viewBox="0 0 50 25" the
    // result is 50 x 25, never 200 combined with 25.
    if (w && h && *w > 0 && *h > 0) return Vec2{*w, *h};
    return viewBox(tag);
}

// The result is in units of 100 picture pixels: an SVG of 250 x 80 gives 2.5 x 0.8.
Vec2 Assets::pictureSize(const std::string& collection, const std::string& picture) {
    std::string key = collection + "/" + picture;
    if (auto it = sizes_.find(key); it != sizes_.end()) return it->second;
    Vec2 size{1, 1};
    std::ifstream in(picturePath(collection, picture), std::ios::binary);
    if (!in) {
        fault("missing picture \"" + key + "\" (" + picturePath(collection, picture).string() + "); a placeholder is drawn");
    } else {
        std::stringstream ss;
        ss << in.rdbuf();
        if (auto s = svgSize(ss.str())) size = {s->x / 100.f, s->y / 100.f};
        else fault("picture \"" + key + "\" has no readable width/height; drawn 1 x 1");
    }
    // The 1 x 1 default is stored as well, so a missing or unreadable picture is not opened again
    // and its fault not repeated while the entry stays.
    sizes_[key] = size;
    return size;
}

// This looks at whether the file exists, not at what it holds. A negative answer is remembered
// too, so a sound file added later goes unnoticed while the entry stays.
bool Assets::checkSound(const std::string& clip) {
    if (auto it = sounds_.find(clip); it != sounds_.end()) return it->second;
    std::error_code ec;
    bool ok = std::filesystem::exists(soundPath(clip), ec);
    if (!ok) fault("missing sound \"" + clip + "\" (" + soundPath(clip).string() + "); it stays silent");
    sounds_[clip] = ok;
    return ok;
}

std::optional<ParticlePreset> parseParticlePreset(std::string_view text, std::string& error) {
    nlohmann::json j;
    try {
        // The callback throws once the nesting passes 8, which stops deep input during the parse;
        // a preset itself needs three levels, object, colour list and colour. The two flags at the
        // end make bad input throw, to be caught below, and let the file contain comments.
        j = nlohmann::json::parse(text.begin(), text.end(), [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > 8) throw std::runtime_error("nested too deep");
            return true;
        }, true, true);
    } catch (const std::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "expected { \"key\": value }";
        return std::nullopt;
    }
    // Starts from the type's defaults, so a key left out of the file keeps its default value.
    ParticlePreset p;
    struct Num {
        const char* key;
        float* to;
        float lo, hi;
    };
    // Each row ties a key to a field of p and to its range, both ends included. The pointers aim
    // into the local p, so the table must not outlive it. Another plain number key needs just a
    // row here.
    const Num nums[] = {
        {"rate", &p.rate, 0, 10000},         {"duration", &p.duration, 0, 600},   {"lifeMin", &p.lifeMin, 0, 600},
        {"lifeMax", &p.lifeMax, 0, 600},     {"speedMin", &p.speedMin, -1000, 1000}, {"speedMax", &p.speedMax, -1000, 1000},
        {"angle", &p.angle, -3600, 3600},    {"spread", &p.spread, 0, 3600},      {"sizeStart", &p.sizeStart, 0, 100},
        {"sizeEnd", &p.sizeEnd, 0, 100},     {"gravity", &p.gravity, -1000, 1000}, {"spinMax", &p.spinMax, -36000, 36000},
        {"drag", &p.drag, 0, 100},           {"swirl", &p.swirl, -1000, 1000},
    };
    auto isNumber = [](const nlohmann::json& v, float lo, float hi) {
        // is_number has to come first, because get<double> throws on a string and no handler
        // surrounds this loop.
        return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= lo && v.get<double>() <= hi;
    };
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const nlohmann::json& v = it.value();
        bool known = false;
        for (const Num& n : nums)
            if (k == n.key) {
                known = true;
                if (!isNumber(v, n.lo, n.hi)) {
                    error = "key \"" + k + "\": expected a number from " + std::to_string(int(n.lo)) + " to " + std::to_string(int(n.hi));
                    return std::nullopt;
                }
                *n.to = v.get<float>();
            }
        // A "comment" key may hold a value of any type and is skipped. Other unknown keys end in
        // an error further down, so a misspelt key is reported and not silently ignored.
        if (known || k == "comment") continue;
        if (k == "picture") {
            // The type is tested before the text is read, since get<std::string> throws on other
            // types. The letters allowed are narrower than in isAssetName: no capitals and no
            // hyphen.
            if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().size() > 64 ||
                v.get<std::string>().find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos) {
                error = "key \"picture\": expected a picture name of the fx collection";
                return std::nullopt;
            }
            p.picture = v.get<std::string>();
        } else if (k == "burst") {
            // The number must be written as a whole one: 20 passes, while 20.0 is parsed as a
            // decimal and refused.
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1000) {
                error = "key \"burst\": expected a whole number from 0 to 1000";
                return std::nullopt;
            }
            p.burst = v.get<int>();
        } else if (k == "loop" || k == "align") {
            if (!v.is_boolean()) {
                error = "key \"" + k + "\": expected true or false";
                return std::nullopt;
            }
            (k == "loop" ? p.loop : p.align) = v.get<bool>();
        } else if (k == "area") {
            // The size is tested before v[0] and v[1] are touched, so a shorter list gives the
            // error and is not read past its end.
            if (!v.is_array() || v.size() != 2 || !isNumber(v[0], 0, 100) || !isNumber(v[1], 0, 100)) {
                error = "key \"area\": expected [width, height]";
                return std::nullopt;
            }
            p.area = {v[0].get<float>(), v[1].get<float>()};
        } else if (k == "colors") {
            if (!v.is_array() || v.empty() || v.size() > 64) {
                error = "key \"colors\": expected a list of one or more [r, g, b] or [r, g, b, a]";
                return std::nullopt;
            }
            // The file's colours replace the default ones and are not added to them.
            p.colors.clear();
            for (const auto& col : v) {
                if (!col.is_array() || col.size() < 3 || col.size() > 4) {
                    error = "key \"colors\": each colour is [r, g, b] or [r, g, b, a], got " + std::string(col.type_name());
                    return std::nullopt;
                }
                for (const auto& x : col)
                    if (!isNumber(x, 0, 1)) {
                        error = "key \"colors\": colour parts are numbers from 0 to 1";
                        return std::nullopt;
                    }
                // Three parts get a fourth of 1: [1, 0.5, 0] is stored as 1, 0.5, 0, 1.
                p.colors.push_back({col[0].get<float>(), col[1].get<float>(), col[2].get<float>(), col.size() > 3 ? col[3].get<float>() : 1.f});
            }
        } else {
            error = "unknown key \"" + k + "\"";
            return std::nullopt;
        }
    }
    // Done after the loop, when both ends are settled, because a file may give one of them and
    // leave the other at its default. A lifeMin of 3 with a lifeMax of 1 becomes 1 to 3.
    if (p.lifeMax < p.lifeMin) std::swap(p.lifeMin, p.lifeMax);
    if (p.speedMax < p.speedMin) std::swap(p.speedMin, p.speedMax);
    return p;
}

ParticlePreset Assets::particlePreset(const std::string& name) {
    // Returned by value, so a caller can change its copy without altering the cached preset.
    if (auto it = presets_.find(name); it != presets_.end()) return it->second;
    ParticlePreset p;
    auto path = root_ / "particles" / (name + ".json");
    std::ifstream in(path);
    if (!in) {
        fault("missing particle preset \"" + name + "\" (" + path.string() + "); a plain burst is used");
    } else {
        std::stringstream ss;
        ss << in.rdbuf();
        std::string error;
        // Taken whole or not at all: a half-read preset could leave nothing to draw.
        if (auto read = parseParticlePreset(ss.str(), error)) p = *read;
        else fault("particle preset \"" + name + "\" (" + path.string() + ") is damaged: " + error + "; a plain burst is used");
    }
    // A missing or damaged preset is stored as the default one, so its fault is reported at the
    // first request and later requests are answered from the cache.
    presets_.insert_or_assign(name, p);
    return p;
}

}  // namespace sprinkle
