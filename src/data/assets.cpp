#include "data/assets.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/log.h"

namespace sprinkle {

Assets& Assets::get() {
    static Assets a;
    return a;
}

namespace {
bool looksLikeAssets(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_regular_file(dir / "scenes" / "mainmenu.json", ec);
}
}  // namespace

std::filesystem::path Assets::locate(const std::filesystem::path& chosen, const std::filesystem::path& executable,
                                     std::string& error) {
    std::vector<std::filesystem::path> tried;
    if (!chosen.empty()) {
        tried.push_back(chosen);
    } else {
        std::filesystem::path dir = executable.parent_path();
        tried.push_back(dir / "assets");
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
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return self;
    return std::filesystem::absolute(argv0 ? argv0 : "", ec);
}

std::filesystem::path Assets::picturePath(const std::string& collection, const std::string& picture) const {
    return root_ / "sprites" / collection / (picture + ".svg");
}
std::filesystem::path Assets::soundPath(const std::string& clip) const { return root_ / "sounds" / (clip + ".ogg"); }
std::filesystem::path Assets::scenePath(const std::string& scene) const { return root_ / "scenes" / (scene + ".json"); }

bool Assets::pictureExists(const std::string& collection, const std::string& picture) const {
    std::error_code ec;
    return std::filesystem::exists(picturePath(collection, picture), ec);
}

std::optional<Vec2> svgSize(const std::string& text) {
    auto head = text.substr(0, std::min<size_t>(text.size(), 4000));
    std::smatch m;
    static const std::regex svgTag(R"(<svg\b[^>]*>)");
    if (!std::regex_search(head, m, svgTag)) return std::nullopt;
    std::string tag = m.str();
    auto attr = [&](const char* name) -> std::optional<float> {
        std::regex r(std::string("\\s") + name + R"(\s*=\s*["']\s*([0-9.]+)(px)?\s*["'])");
        std::smatch mm;
        if (std::regex_search(tag, mm, r)) return std::stof(mm[1].str());
        return std::nullopt;
    };
    auto w = attr("width"), h = attr("height");
    if (w && h && *w > 0 && *h > 0) return Vec2{*w, *h};
    std::regex vb(R"(viewBox\s*=\s*["']\s*([-0-9.]+)[\s,]+([-0-9.]+)[\s,]+([0-9.]+)[\s,]+([0-9.]+))");
    std::smatch mv;
    if (std::regex_search(tag, mv, vb)) return Vec2{std::stof(mv[3].str()), std::stof(mv[4].str())};
    return std::nullopt;
}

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
    sizes_[key] = size;
    return size;
}

bool Assets::checkSound(const std::string& clip) {
    if (auto it = sounds_.find(clip); it != sounds_.end()) return it->second;
    std::error_code ec;
    bool ok = std::filesystem::exists(soundPath(clip), ec);
    if (!ok) fault("missing sound \"" + clip + "\" (" + soundPath(clip).string() + "); it stays silent");
    sounds_[clip] = ok;
    return ok;
}

ParticlePreset Assets::particlePreset(const std::string& name) {
    if (auto it = presets_.find(name); it != presets_.end()) return it->second;
    ParticlePreset p;
    auto path = root_ / "particles" / (name + ".json");
    std::ifstream in(path);
    if (!in) {
        fault("missing particle preset \"" + name + "\" (" + path.string() + "); a plain burst is used");
    } else {
        try {
            auto j = nlohmann::json::parse(in, nullptr, true, true);
            auto num = [&](const char* k, float& f) { if (j.contains(k)) f = j.at(k).get<float>(); };
            if (j.contains("picture")) p.picture = j["picture"].get<std::string>();
            if (j.contains("burst")) p.burst = j["burst"].get<int>();
            if (j.contains("loop")) p.loop = j["loop"].get<bool>();
            num("rate", p.rate); num("duration", p.duration);
            num("lifeMin", p.lifeMin); num("lifeMax", p.lifeMax);
            num("speedMin", p.speedMin); num("speedMax", p.speedMax);
            num("angle", p.angle); num("spread", p.spread);
            num("sizeStart", p.sizeStart); num("sizeEnd", p.sizeEnd);
            num("gravity", p.gravity); num("spinMax", p.spinMax); num("drag", p.drag); num("swirl", p.swirl);
            if (j.contains("area")) p.area = {j["area"][0].get<float>(), j["area"][1].get<float>()};
            if (j.contains("colors")) {
                p.colors.clear();
                for (auto& c : j["colors"])
                    p.colors.push_back({c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() > 3 ? c[3].get<float>() : 1.f});
                if (p.colors.empty()) p.colors.push_back({});
            }
        } catch (const std::exception& e) {
            fault("particle preset \"" + name + "\" (" + path.string() + ") is damaged: " + e.what());
        }
    }
    presets_.insert_or_assign(name, p);
    return p;
}

}  // namespace sprinkle
