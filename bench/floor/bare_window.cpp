// The floor the game's own figures are read against: an SDL window with the
// game's renderer (accelerated, vsync) presenting a cleared frame every frame.
//   bare-window SECONDS [OUT.json] [--libraries]
// --libraries: the game's libraries loaded and started too (SDL_image, stb_vorbis,
// SDL_ttf), and one blended 16 px sprite drawn each frame: what Mesa compiles
// for drawing anything at all counts then.
// Writes {"first_frame_ms", "seconds", "cpu_cores", "frames_drawn", "peak_rss_mb"} like the game's --stats.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/run_stats.h"

using sprinkle::RunStats;

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    const char* out = argc > 2 && std::strcmp(argv[2], "--libraries") != 0 ? argv[2] : nullptr;
    bool libraries = false;
    for (int i = 1; i < argc; ++i) libraries |= std::strcmp(argv[i], "--libraries") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
    if (libraries) {
        IMG_Init(IMG_INIT_PNG);
        // Linked and called, as the game's mixer does (a file that is not there).
        int error = 0;
        if (stb_vorbis* v = stb_vorbis_open_filename("/nonexistent.ogg", &error, nullptr)) stb_vorbis_close(v);
        TTF_Init();
    }
    SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!r) return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
    SDL_Texture* sprite = nullptr;
    if (libraries) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        if (s) {
            SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0xf0, 0x60, 0x90, 0xc0));
            sprite = SDL_CreateTextureFromSurface(r, s);
            SDL_FreeSurface(s);
        }
        if (sprite) SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
    }
    Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    double cpu0 = RunStats::cpuMs();
    long frames = 0;
    double wall = 0, firstFrame = -1;
    for (bool quit = false; !quit && wall < seconds;) {
        for (SDL_Event e; SDL_PollEvent(&e);) quit |= e.type == SDL_QUIT;
        SDL_SetRenderDrawColor(r, 0x2b, 0x1d, 0x26, 255);
        SDL_RenderClear(r);
        if (sprite) {
            SDL_Rect at{632, 352, 16, 16};
            SDL_RenderCopy(r, sprite, nullptr, &at);
        }
        SDL_RenderPresent(r);
        if (frames == 0) firstFrame = RunStats::processAgeMs();
        ++frames;
        wall = double(SDL_GetPerformanceCounter() - start) / double(freq);
    }
    double cores = (RunStats::cpuMs() - cpu0) / 1000 / wall;
    char text[240];
    std::snprintf(text, sizeof text,
                  "{\"first_frame_ms\":%.1f,\"seconds\":%.3f,\"cpu_cores\":%.3f,\"frames_drawn\":%ld,\"peak_rss_mb\":%.1f}\n",
                  firstFrame, wall, cores, frames, RunStats::peakRssMb());
    std::fputs(text, stdout);
    if (out)
        if (std::FILE* f = std::fopen(out, "w")) std::fputs(text, f), std::fclose(f);
    if (sprite) SDL_DestroyTexture(sprite);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    if (libraries) TTF_Quit(), IMG_Quit();
    SDL_Quit();
    return 0;
}
