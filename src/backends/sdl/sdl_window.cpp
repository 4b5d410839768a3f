// SdlWindow: the window and renderer, pointer/back input, focus; offscreen PNGs.
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "backends/sdl/sdl_backend.h"
#include "backends/sdl/part_present.h"
#include "data/assets.h"
#include "data/log.h"

namespace sprinkle {

SdlWindow::SdlWindow(const std::string& rasterCacheFolder) : disk_(openRasterCache(rasterCacheFolder)) {
#ifdef __GLIBC__
    // Rasters and textures are megabytes each and come and go with every scene:
    // always mapped on their own, so letting one go gives it back to the system
    // (glibc's moving threshold would soon keep them in the heap for good), and
    // few arenas, so the workers' leftovers do not pile up one arena each.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_ARENA_MAX, 4);
    // A fixed mmap threshold also fixes the heap's trim at 128 KiB: a software
    // GPU's binned frame (megabytes with many sprites) went back to the system
    // and faulted in again every frame, on the thread that draws. A scene start
    // still hands everything free back (malloc_trim).
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
#endif
    pool_ = std::make_unique<RasterPool>(rasterWorkers(int(std::thread::hardware_concurrency())), disk_.get());
}

SdlWindow::~SdlWindow() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
    if (!controllers_.empty() || SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    pool_.reset();  // no worker is busy for a renderer that is gone
    partPresent_.reset();
    if (canvas_) SDL_DestroyTexture(canvas_);
    r2d_.reset();   // its textures belong to the renderer
    if (ren_) SDL_DestroyRenderer(ren_);
    if (win_) SDL_DestroyWindow(win_);
    if (win_ || ren_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::prepareScenes(const std::vector<std::string>& sceneFiles) {
    if (r2d_) r2d_->prepareScenes(sceneFiles);
    else early_ = sceneFiles;
}

void SdlWindow::sceneStarted(const std::string& sceneFile) {
    if (r2d_) r2d_->sceneStarted(sceneFile);
#ifdef __GLIBC__
    // What the last scene held is free now, much of it inside the heap where
    // glibc keeps it: given back to the system, on a worker, off the frame.
    if (pool_) pool_->run([] { malloc_trim(0); });
#endif
}

bool SdlWindow::open(int w, int h, bool fullscreen) {
    if (!early_.empty()) {
        // The first scene's pictures are made while SDL starts and the renderer is set
        // up (tens of milliseconds); the renderer adopts them when it is there.
        float ppu = std::min(w / (10 * 16.f / 9.f), h / 10.f);
        RasterPool* pool = pool_.get();
        for (const std::string& file : early_)
            pool_->run([this, pool, file, ppu, assets = Assets::get().root()] {
                auto f = Renderer2D::forecast(assets, file, ppu, pool->disk());
                Renderer2D::askFor(*pool, *f);
                pool->post([this, f] {
                    if (r2d_) r2d_->adoptForecast(f);
                });
            });
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");       // no fake fingers from the mouse
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");  // back arrives as a key
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Without a display SDL would fall back to a driver that shows nothing, and
    // the game would run where nobody can see it.
    auto set = [](const char* name) { const char* v = SDL_getenv(name); return v && *v; };
    bool chosenDriver = set("SDL_VIDEODRIVER"), x11 = set("DISPLAY"), wayland = set("WAYLAND_DISPLAY");
#ifdef __EMSCRIPTEN__
    chosenDriver = true;  // the page's canvas ("emscripten"), always there
#endif
    if (!chosenDriver && !x11 && !wayland) {
        error_ = "no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set. "
                 "Start the game from a desktop session, or pass --headless to run it without a window.";
        return false;
    }
    // The desktop matches the window to its menu entry (org.sprinklelane.game.desktop) by these.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", "org.sprinklelane.game", 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", "org.sprinklelane.game", 0);
    // Outside a Wayland session the Wayland driver only complains before giving way to X11.
    if (!chosenDriver && !wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    auto where = [&] {
        std::string w;
        if (wayland) w += std::string("WAYLAND_DISPLAY=") + SDL_getenv("WAYLAND_DISPLAY");
        if (x11) w += std::string(w.empty() ? "" : ", ") + "DISPLAY=" + SDL_getenv("DISPLAY");
        return w.empty() ? std::string("the display") : w;
    };
    // X11's input method reads the whole Compose table (thousands of lines, a
    // character at a time) as SDL starts: some 8 ms before the first picture, for
    // typing the game never asks for. Only for that moment: what the game starts
    // later (a browser for a link) gets the user's own setting.
    bool noCompose = !std::getenv("XCOMPOSEFILE");
    if (noCompose) setenv("XCOMPOSEFILE", "/dev/null", 1);
    // With no session bus, D-Bus would fork a helper to start one while the picture
    // workers are busy: a fork of a threaded process that can hang in its child.
    // The game needs no bus of its own, so none is started for it.
    bool noBus = !std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (noBus) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    int started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (noCompose) unsetenv("XCOMPOSEFILE");
    if (noBus) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // A dead display leaves SDL on a driver that shows nothing: the game would run unseen for ever.
    const char* driver = started == 0 ? SDL_GetCurrentVideoDriver() : nullptr;
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_SetError("only the \"%s\" video driver started, which shows nothing", driver);
        started = -1;
    }
    if (started != 0) {
        error_ = "cannot open a window on " + where() + " (" + SDL_GetError() +
                 "). Is the display running? --headless runs the game without a window.";
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    win_ = SDL_CreateWindow("Sprinkle Lane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win_) {
        error_ = "cannot open a window on " + where() + " (" + SDL_GetError() + "). --headless runs the game without a window.";
        return false;
    }
    ren_ = SDL_CreateRenderer(win_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!ren_) {
        note(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
        ren_ = SDL_CreateRenderer(win_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!ren_) {
        error_ = std::string("cannot draw in the window (") + SDL_GetError() + ")";
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(ren_, &info) == 0) note(std::string("renderer: ") + info.name);
    partPresent_ = PartPresent::open(win_, ren_);
    if (partPresent_) note("a small change is presented on its own");
    r2d_ = std::make_unique<Renderer2D>(ren_, pool_.get());
    r2d_->awaitForecasts(early_);
    IMG_Init(IMG_INIT_PNG);
    return true;
}

void SdlWindow::openControllers() {
    if (controllersTried_ || !ren_) return;
    controllersTried_ = true;
    // Controllers are a help, not a need: without the subsystem the game plays on.
    // Those already plugged in arrive as "added" events, as a new one would.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) note(std::string("no game controllers (") + SDL_GetError() + ")");
}

void SdlWindow::toggleFullscreen() {
    if (!win_) return;
    bool full = SDL_GetWindowFlags(win_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(win_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) fullscreenSwitch_ = !full;
}

Vec2 SdlWindow::viewFromWindow(float x, float y) {
    if (!r2d_) return {};
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(win_, &ww, &wh);
    SDL_GetRendererOutputSize(ren_, &ow, &oh);
    r2d_->refreshLayout(halfHeight_);
    // High-DPI: the renderer may have more pixels than the window has points.
    return r2d_->viewFromPixel(x * float(ow) / float(std::max(ww, 1)), y * float(oh) / float(std::max(wh, 1)));
}

void SdlWindow::setFocus(bool on) {
    if (on == focused_) return;
    focused_ = on;
    if (!on) {
        // The release may never come: let go now, so the next touch counts.
        mouseHeld_ = fingerHeld_ = false;
        focusLost_ = true;
    }
}

void SdlWindow::poll(std::vector<InputEvent>& out) {
    auto push = [&](InputEvent::Kind k, Vec2 v) { out.push_back({k, v}); };
    auto fingerView = [&](float nx, float ny) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(win_, &ww, &wh);
        return viewFromWindow(nx * ww, ny * wh);
    };
    // Closing the window (or Ctrl+C, or the session ending) is the player leaving,
    // told once though SDL sends both a close and a quit for the last window.
    auto leave = [&] { quit_ = true; };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: leave(); break;
            case SDL_APP_WILLENTERBACKGROUND: setFocus(false); break;
            case SDL_APP_DIDENTERFOREGROUND: setFocus(true); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: leave(); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED: setFocus(false); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: setFocus(true); break;
                    case SDL_WINDOWEVENT_RESTORED:
                        setFocus(true);
                        redraw_ = true;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_SHOWN: redraw_ = true; break;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET: redraw_ = true; break;  // the kept frame is gone
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerHeld_) break;
                mouseHeld_ = true;
                push(InputEvent::Kind::Down, viewFromWindow(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld_) break;
                push(InputEvent::Kind::Move, viewFromWindow(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) break;
                mouseHeld_ = false;
                push(InputEvent::Kind::Up, viewFromWindow(float(e.button.x), float(e.button.y)));
                break;
            case SDL_FINGERDOWN:
                if (fingerHeld_ || mouseHeld_) break;  // one pointer at a time
                fingerHeld_ = true;
                finger_ = e.tfinger.fingerId;
                push(InputEvent::Kind::Down, fingerView(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                if (!fingerHeld_ || e.tfinger.fingerId != finger_) break;
                push(InputEvent::Kind::Move, fingerView(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (!fingerHeld_ || e.tfinger.fingerId != finger_) break;
                fingerHeld_ = false;
                push(InputEvent::Kind::Up, fingerView(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                SDL_Scancode sc = e.key.keysym.scancode;
                bool down = e.type == SDL_KEYDOWN;
                Key key = Key::None;
                switch (sc) {
                    case SDL_SCANCODE_LEFT: key = Key::Left; break;
                    case SDL_SCANCODE_RIGHT: key = Key::Right; break;
                    case SDL_SCANCODE_UP: key = Key::Up; break;
                    case SDL_SCANCODE_DOWN: key = Key::Down; break;
                    case SDL_SCANCODE_SPACE: key = Key::Space; break;
                    case SDL_SCANCODE_RETURN:
                    case SDL_SCANCODE_KP_ENTER: key = Key::Return; break;
                    default: break;
                }
                if (sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_AC_BACK)
                    push(down ? InputEvent::Kind::BackDown : InputEvent::Kind::BackUp, {});
                else if (sc == SDL_SCANCODE_F11 && down)
                    toggleFullscreen();
                else if (key != Key::None)
                    out.push_back({down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, {}, key});
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
            case SDL_CONTROLLERAXISMOTION: controllerEvent(e, out); break;
        }
    }
}

void SdlWindow::controllerEvent(const SDL_Event& e, std::vector<InputEvent>& out) {
    auto key = [&](bool down, Key k) { out.push_back({down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, {}, k}); };
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // which is a device index here, an instance id everywhere else.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                if (controllers_.count(id)) SDL_GameControllerClose(c);
                else controllers_[id] = c, note(std::string("game controller: ") + (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
            }
            // An arrow its stick held is let go.
            for (auto it = stick_.begin(); it != stick_.end();)
                if (it->first.first == e.cdevice.which) {
                    if (it->second != Key::None) key(false, it->second);
                    it = stick_.erase(it);
                } else {
                    ++it;
                }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_B:
                case SDL_CONTROLLER_BUTTON_BACK:
                    out.push_back({down ? InputEvent::Kind::BackDown : InputEvent::Kind::BackUp, {}});
                    break;
                case SDL_CONTROLLER_BUTTON_A: key(down, Key::PadA); break;
                case SDL_CONTROLLER_BUTTON_X: key(down, Key::PadX); break;
                case SDL_CONTROLLER_BUTTON_Y: key(down, Key::PadY); break;
                case SDL_CONTROLLER_BUTTON_START: key(down, Key::PadStart); break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key(down, Key::Left); break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key(down, Key::Right); break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: key(down, Key::Up); break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key(down, Key::Down); break;
                default: break;
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            int axis = e.caxis.axis;
            if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) break;
            // Past half way the stick is an arrow; back under a third it lets go
            // (the gap keeps a shaky hand from tapping it many times).
            int v = e.caxis.value;
            Key& held = stick_[{e.caxis.which, axis}];
            Key now = held;
            bool x = axis == SDL_CONTROLLER_AXIS_LEFTX;
            if (v > 16384) now = x ? Key::Right : Key::Down;
            else if (v < -16384) now = x ? Key::Left : Key::Up;
            else if (std::abs(v) < 10923) now = Key::None;
            if (now != held) {
                if (held != Key::None) key(false, held);
                if (now != Key::None) key(true, now);
                held = now;
            }
            break;
        }
    }
}

void SdlWindow::render(const DrawList& list, bool quiet) {
    if (!ren_) return;
    halfHeight_ = list.halfHeight > 0 ? list.halfHeight : 5;  // input is read in the view last drawn
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(ren_, &ow, &oh);
    if (canvasW_ != ow || canvasH_ != oh) {
        if (canvas_) SDL_DestroyTexture(canvas_);
        canvas_ = nullptr;
        canvasW_ = ow, canvasH_ = oh;
        onScreen_.forget();
        canvasHolds_ = false;
    }
    bool targets = !canvasTried_;
    SDL_Rect area{};
    bool known = targets && onScreen_.has() && !wholeNext_ && r2d_->changedArea(onScreen_.frame(), list, area);
    wholeNext_ = false;
    bool straight = !quiet && (!known || float(area.w) * float(area.h) >= kStraightFrom * float(ow) * float(oh));
    if (!straight && !canvas_ && targets) {
        // Made when a frame first draws only a part: a game played on and on never needs it.
        canvas_ = SDL_RenderTargetSupported(ren_) && ow > 0 && oh > 0
                      ? SDL_CreateTexture(ren_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, ow, oh)
                      : nullptr;
        if (canvas_) {
            // Copied pixel for pixel, never blended: the cheapest copy there is.
            SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeNearest);
        }
        canvasTried_ = !canvas_;  // no targets here: every frame is drawn whole
    }
    if (!canvas_ || straight) {
        r2d_->draw(list);
        SDL_RenderPresent(ren_);
        canvasHolds_ = false;
    } else {
        bool part = known && canvasHolds_;
        SDL_SetRenderTarget(ren_, canvas_);
        if (!part || area.w > 0) r2d_->draw(list, part ? &area : nullptr);
        SDL_SetRenderTarget(ren_, nullptr);
        canvasHolds_ = true;
        // A quiet frame's change is shown on its own: copying and presenting the
        // whole output costs far more than drawing that change.
        if (!(quiet && part && area.w > 0 && partPresent_ && SDL_RenderCopy(ren_, canvas_, &area, &area) == 0 &&
              partPresent_->show(ren_, area, oh))) {
            SDL_RenderCopy(ren_, canvas_, nullptr, nullptr);
            SDL_RenderPresent(ren_);
        }
    }
    if (!canvasTried_) onScreen_.keep(list);
    r2d_->refreshLayout(halfHeight_);
}

float SdlWindow::changedShare(const DrawList& list) {
    if (canvasTried_ || !onScreen_.has() || wholeNext_) return 1;
    SDL_Rect area{};
    if (!r2d_->changedArea(onScreen_.frame(), list, area)) return 1;
    return float(area.w) * float(area.h) / float(std::max(1, canvasW_ * canvasH_));
}

bool SdlWindow::takeRedraw() {
    bool r = redraw_;
    redraw_ = false;
    // Pictures keep arriving while nothing is drawn.
    if (r2d_ && r2d_->pumpBetweenFrames()) r = true;
    wholeNext_ |= r;  // what else looks different is not known: all of it
    return r;
}

bool SdlWindow::screenshot(const DrawList& list, const std::string& png) {
    if (!ren_) return renderOffscreen(list, png, 1280, 720, disk_.get());
    const int w = 1280, h = 720;
    SDL_Texture* target = SDL_RenderTargetSupported(ren_)
                              ? SDL_CreateTexture(ren_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h)
                              : nullptr;
    if (!target) return renderOffscreen(list, png, w, h, disk_.get());
    SDL_Texture* before = SDL_GetRenderTarget(ren_);
    SDL_SetRenderTarget(ren_, target);
    r2d_->setPatient(true);
    r2d_->draw(list);
    r2d_->setPatient(false);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = s && SDL_RenderReadPixels(ren_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    SDL_SetRenderTarget(ren_, before);
    SDL_DestroyTexture(target);
    r2d_->refreshLayout(halfHeight_);
    if (ok) ok = IMG_SavePNG(s, png.c_str()) == 0;
    if (!ok) fault("cannot save screenshot " + png + ": " + SDL_GetError());
    if (s) SDL_FreeSurface(s);
    return ok;
}

bool renderOffscreen(const DrawList& list, const std::string& png, int w, int h, RasterDiskCache* disk) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    bool ok = r != nullptr;
    if (r) {
        {
            Renderer2D r2d(r, nullptr, disk);
            r2d.draw(list);
            SDL_RenderFlush(r);
        }
        SDL_DestroyRenderer(r);
        ok = IMG_SavePNG(s, png.c_str()) == 0;
    }
    if (!ok) fault("cannot save picture " + png + ": " + SDL_GetError());
    if (s) SDL_FreeSurface(s);
    return ok;
}

}  // namespace sprinkle
