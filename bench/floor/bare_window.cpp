// The floor the game's own figures are read against: an SDL window with the
// game's renderer (accelerated, vsync) presenting a cleared frame every frame.
//   bare-window SECONDS [OUT.json]
// Writes {"seconds", "cpu_cores", "frames_drawn"} like the game's --stats.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    const char* out = argc > 2 ? argv[2] : nullptr;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
    SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!r) return std::fprintf(stderr, "%s\n", SDL_GetError()), 1;
    Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    double cpu0 = cpuSeconds();
    long frames = 0;
    double wall = 0;
    for (bool quit = false; !quit && wall < seconds;) {
        for (SDL_Event e; SDL_PollEvent(&e);) quit |= e.type == SDL_QUIT;
        SDL_SetRenderDrawColor(r, 0x2b, 0x1d, 0x26, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        ++frames;
        wall = double(SDL_GetPerformanceCounter() - start) / double(freq);
    }
    double cores = (cpuSeconds() - cpu0) / wall;
    char text[160];
    std::snprintf(text, sizeof text, "{\"seconds\":%.3f,\"cpu_cores\":%.3f,\"frames_drawn\":%ld}\n", wall, cores, frames);
    std::fputs(text, stdout);
    if (out)
        if (std::FILE* f = std::fopen(out, "w")) std::fputs(text, f), std::fclose(f);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
