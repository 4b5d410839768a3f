#include "backends/sdl/part_present.h"

#include <cstring>

#if !defined(__EMSCRIPTEN__) && defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#define SPRINKLE_GLX_PART 1
#endif

namespace sprinkle {

#if SPRINKLE_GLX_PART
namespace {
using QueryExtensions = const char* (*)(Display*, int);
using CopySubBuffer = void (*)(Display*, Window, int, int, int, int);
using CurrentContext = void* (*)();

bool hasWord(const char* list, const char* word) {
    std::size_t n = std::strlen(word);
    for (const char* p = list; p && (p = std::strstr(p, word)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

class GlxPartPresent : public PartPresent {
public:
    GlxPartPresent(Display* d, Window w, CopySubBuffer copy) : display_(d), window_(w), copy_(copy) {}
    bool show(SDL_Renderer* renderer, const SDL_Rect& a, int outputHeight) override {
        if (a.w <= 0 || a.h <= 0) return false;
        // SDL keeps drawing commands back: they must be in the buffer first (the copy flushes GL itself).
        SDL_RenderFlush(renderer);
        copy_(display_, window_, a.x, outputHeight - a.y - a.h, a.w, a.h);  // GL counts rows from the bottom
        return true;
    }

private:
    Display* display_;
    Window window_;
    CopySubBuffer copy_;
};
}  // namespace

std::unique_ptr<PartPresent> PartPresent::open(SDL_Window* window, SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (!window || !renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "opengl") != 0)
        return nullptr;
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
    auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    auto copy = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    auto current = reinterpret_cast<CurrentContext>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
    Display* d = wm.info.x11.display;
    // SDL may have made an EGL context on X11: then GLX has none current, and is not ours to use.
    if (!query || !copy || !current || !current() || !hasWord(query(d, DefaultScreen(d)), "GLX_MESA_copy_sub_buffer"))
        return nullptr;
    return std::make_unique<GlxPartPresent>(d, wm.info.x11.window, copy);
}
#else
std::unique_ptr<PartPresent> PartPresent::open(SDL_Window*, SDL_Renderer*) { return nullptr; }
#endif

}  // namespace sprinkle
