#pragma once
// Showing one rectangle of the back buffer without presenting all of it, where
// the driver can (GLX_MESA_copy_sub_buffer: Mesa on X11). Kept apart from the
// window: the X11 headers it needs define names (None, Bool) the game uses.
#include <SDL.h>

#include <memory>

namespace sprinkle {

class PartPresent {
public:
    // Null unless `renderer` is SDL's OpenGL renderer on an X11 window whose
    // GLX driver copies sub-rectangles.
    static std::unique_ptr<PartPresent> open(SDL_Window* window, SDL_Renderer* renderer);
    virtual ~PartPresent() = default;
    // Copies `area` (output pixels, from the top left) of the back buffer to the
    // window; the back buffer is left as it is. False when it could not.
    virtual bool show(SDL_Renderer* renderer, const SDL_Rect& area, int outputHeight) = 0;
};

}  // namespace sprinkle
