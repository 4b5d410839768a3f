// Build step: the game's icon from its own mascot (assets/sprites/menu/mascot.svg),
// set on a rounded sky tile, written as an SVG and as PNGs at the sizes desktops
// ask for. The PNGs come from the same SVG rasteriser the game draws with.
//
//   make_icon MASCOT.svg OUT_DIR NAME SIZE...
//   -> OUT_DIR/NAME.svg, OUT_DIR/SIZExSIZE/NAME.png for each SIZE
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

// Returning false lets a caller report and give up in one expression; main turns it into an exit
// code with a comma, as in `return fail(...), 1`.
bool fail(const std::string& what) {
    std::fprintf(stderr, "make_icon: %s\n", what.c_str());
    return false;
}

// The whitespace demanded before the name keeps "width" from matching inside "stroke-width". Only
// the leading number is read, so "300px" gives 300. A missing attribute gives 0, which compose
// refuses.
float attribute(const std::string& tag, const char* name) {
    std::smatch m;
    std::regex r(std::string("\\s") + name + R"(\s*=\s*["']([0-9.]+))");
    return std::regex_search(tag, m, r) ? std::stof(m[1].str()) : 0.f;
}

// The mascot's drawing without its <svg> wrapper, scaled to fit the tile.
bool compose(const std::string& mascot, std::string& icon) {
    // Searching for the tag skips an XML prolog before it, and taking the last closing tag keeps
    // nested <svg> elements whole.
    auto open = mascot.find("<svg");
    auto openEnd = open == std::string::npos ? open : mascot.find('>', open);
    auto close = mascot.rfind("</svg>");
    if (openEnd == std::string::npos || close == std::string::npos || close < openEnd) return fail("the mascot is not an SVG");
    std::string tag = mascot.substr(open, openEnd - open);
    float w = attribute(tag, "width"), h = attribute(tag, "height");
    if (w <= 0 || h <= 0) return fail("the mascot has no width and height");
    const float tile = 512, room = 420;  // the mascot's box inside the tile's outline
    // The longer side fills the room and the other keeps its proportion. A 300 x 400 mascot gets
    // scale 1.05 and becomes 315 x 420, so x = 98.5 and y = 46 + 6 = 52, slightly below the
    // middle.
    float scale = room / std::max(w, h);
    float x = (tile - w * scale) / 2, y = (tile - h * scale) / 2 + 6;
    std::ostringstream out;
    // SVG paints in document order, so the tile comes first, then the shadow, then the mascot on
    // top.
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">\n"
        << "<defs><linearGradient id=\"icon_sky\" x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\">"
        << "<stop offset=\"0\" stop-color=\"#8FD8FF\"/><stop offset=\"0.6\" stop-color=\"#D4F0FF\"/>"
        << "<stop offset=\"1\" stop-color=\"#FFF1E6\"/></linearGradient></defs>\n"
        << "<rect x=\"14\" y=\"14\" width=\"484\" height=\"484\" rx=\"108\" fill=\"url(#icon_sky)\" stroke=\"#4A2E3A\" "
           "stroke-width=\"12\" stroke-linejoin=\"round\"/>\n"
        << "<ellipse cx=\"256\" cy=\"452\" rx=\"150\" ry=\"22\" fill=\"#4A2E3A\" opacity=\"0.15\"/>\n"
        << "<g transform=\"translate(" << x << " " << y << ") scale(" << scale << ")\">"
        << mascot.substr(openEnd + 1, close - openEnd - 1) << "</g>\n</svg>\n";
    icon = out.str();
    return true;
}

bool rasterise(const std::string& svg, int size, const std::filesystem::path& png) {
    // The stream reads the string's own memory without a copy, so `svg` must stay unchanged until
    // the stream is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) return fail(std::string("cannot draw the icon: ") + IMG_GetError());
    std::error_code ec;
    // With an error code this call does not throw; a folder that could not be made shows up as a
    // failed save below.
    std::filesystem::create_directories(png.parent_path(), ec);
    bool ok = IMG_SavePNG(s, png.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok || fail("cannot write " + png.string() + ": " + IMG_GetError());
}

}  // namespace

int main(int argc, char** argv) {
    // Five arguments are the program, the mascot, the folder, the name and at least one size.
    if (argc < 5) {
        std::fprintf(stderr, "usage: make_icon MASCOT.svg OUT_DIR NAME SIZE...\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return fail(std::string("cannot read ") + argv[1]), 1;
    std::stringstream text;
    text << in.rdbuf();
    std::string icon;
    if (!compose(text.str(), icon)) return 1;
    std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out);
    // The temporary stream is flushed and closed at the end of this statement, before any PNG is
    // drawn.
    std::ofstream(out / (std::string(argv[3]) + ".svg"), std::ios::binary) << icon;
    for (int i = 4; i < argc; ++i) {
        int size = std::atoi(argv[i]);
        // atoi gives 0 for text that is not a number, so the lower bound refuses that too. Files
        // written for earlier sizes stay in place.
        if (size < 8 || size > 1024) return fail(std::string("odd icon size ") + argv[i]), 1;
        auto png = out / (std::to_string(size) + "x" + std::to_string(size)) / (std::string(argv[3]) + ".png");
        if (!rasterise(icon, size, png)) return 1;
    }
    return 0;
}
