// TextCache: fonts, and text rendered once into textures.
#include "backends/sdl/text_cache.h"

#include <filesystem>

#include "data/log.h"

namespace sprinkle {

namespace {

constexpr const char* kFonts[] = {
    "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

}  // namespace

int textBucketFor(float px) {
    static const int steps[] = {8, 10, 12, 14, 16, 18, 20, 24, 28, 32, 36, 40, 48, 56, 64, 72, 80,
                                96, 112, 128, 144, 160, 192, 224, 256, 320, 400};
    for (int s : steps)
        if (s >= px) return s;
    return 400;
}

size_t TextCache::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<std::string>()(k.text);
    auto mix = [&](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(size_t(k.px));
    mix(size_t(k.outlinePx));
    mix(size_t(k.align));
    mix(k.fill);
    mix(k.outline);
    return h;
}

TextCache::TextCache(SDL_Renderer* renderer) : r_(renderer) {
    if (!TTF_WasInit() && TTF_Init() != 0) fault(std::string("text is off: ") + TTF_GetError());
    scratch_.text.reserve(64);
}

TextCache::~TextCache() {
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

TTF_Font* TextCache::font(int px, int outlinePx, long frame) const {
    auto key = std::pair(px, outlinePx);
    fontUsed_[key] = frame;
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (!fontLooked_) {
        fontLooked_ = true;
        for (const char* f : kFonts) {
            std::error_code ec;
            if (std::filesystem::exists(f, ec)) {
                fontPath_ = f;
                break;
            }
        }
        if (fontPath_.empty()) fault("no font found (fonts-comic-neue or fonts-dejavu-core); text is not drawn");
    }
    TTF_Font* f = nullptr;
    if (!fontPath_.empty() && TTF_WasInit()) {
        f = TTF_OpenFont(fontPath_.c_str(), px);
        if (!f) {
            fault("cannot open font " + fontPath_ + ": " + TTF_GetError() + "; text is not drawn");
            fontPath_.clear();
        } else if (outlinePx > 0) {
            TTF_SetFontOutline(f, outlinePx);
        }
    }
    fonts_[key] = f;
    return f;
}

const TextCache::Texture* TextCache::get(const Key& k, long frame) const {
    if (auto it = texts_.find(k); it != texts_.end()) {
        it->second.lastUsed = frame;
        return it->second.tex ? &it->second : nullptr;
    }
    Texture out;
    out.lastUsed = frame;
    TTF_Font* fill = font(k.px, 0, frame);
    if (fill) {
        auto colour = [](Uint32 v) { return SDL_Color{Uint8(v >> 24), Uint8(v >> 16), Uint8(v >> 8), Uint8(v)}; };
        bool multiLine = k.text.find('\n') != std::string::npos;
        int wrapAlign = k.align == int(TextAlign::Left)    ? TTF_WRAPPED_ALIGN_LEFT
                        : k.align == int(TextAlign::Right) ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_CENTER;
        auto render = [&](TTF_Font* f, SDL_Color c) -> SDL_Surface* {
            TTF_SetFontWrappedAlign(f, wrapAlign);
            return multiLine ? TTF_RenderUTF8_Blended_Wrapped(f, k.text.c_str(), c, 0)
                             : TTF_RenderUTF8_Blended(f, k.text.c_str(), c);
        };
        SDL_Surface* body = render(fill, colour(k.fill));
        SDL_Surface* result = body;
        if (body && k.outlinePx > 0) {
            if (TTF_Font* ring = font(k.px, k.outlinePx, frame)) {
                if (SDL_Surface* under = render(ring, colour(k.outline))) {
                    SDL_Surface* canvas = SDL_ConvertSurfaceFormat(under, SDL_PIXELFORMAT_ARGB8888, 0);
                    SDL_FreeSurface(under);
                    if (canvas) {
                        SDL_SetSurfaceBlendMode(body, SDL_BLENDMODE_BLEND);
                        SDL_Rect at{k.outlinePx, k.outlinePx, body->w, body->h};
                        SDL_BlitSurface(body, nullptr, canvas, &at);
                        SDL_FreeSurface(body);
                        result = canvas;
                        out.pad = k.outlinePx;
                    }
                }
            }
        }
        if (result) {
            out.tex = SDL_CreateTextureFromSurface(r_, result);
            out.w = result->w;
            out.h = result->h;
            SDL_FreeSurface(result);
            if (out.tex) {
                SDL_SetTextureBlendMode(out.tex, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(out.tex, SDL_ScaleModeLinear);
            }
        }
    }
    auto [it, _] = texts_.emplace(k, out);
    return it->second.tex ? &it->second : nullptr;
}

void TextCache::trim(long frame) const {
    if (texts_.size() < 256) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame - it->second.lastUsed > 120) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextCache::releaseUnusedSince(long frame) {
    // A font at every size a scene once used adds up (each is a face of its own).
    for (auto it = fonts_.begin(); it != fonts_.end();) {
        if (it->second && fontUsed_[it->first] <= frame) {
            TTF_CloseFont(it->second);
            fontUsed_.erase(it->first);
            it = fonts_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.lastUsed <= frame) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sprinkle
