// TextCache: fonts, and text rendered once into textures.
#include "backends/sdl/text_cache.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>

#if SPRINKLE_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include "data/log.h"

namespace sprinkle {

namespace {

// The game is drawn for Comic Neue Bold: where distributions (and the browser
// build's bundle) put it, and the usual fallback for when fontconfig finds nothing.
constexpr const char* kFamily = "Comic Neue";
constexpr const char* kOwnFamilyFiles[] = {
    "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
    "/usr/share/fonts/truetype/comic-neue/ComicNeue-Bold.ttf",
};
constexpr const char* kKnownFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans-Bold.ttf",
};

// Held for both the read and the write of chosenFontFile, so the choice can be made on one thread
// while another looks for a font.
std::mutex fontChoiceMutex;
std::string chosenFontFile;  // useFontFile()

// The error_code form does not throw for a path that cannot be examined; such a path just counts
// as no file.
bool isFile(const std::string& f) {
    std::error_code ec;
    return !f.empty() && std::filesystem::is_regular_file(f, ec);
}

#if SPRINKLE_HAVE_FONTCONFIG
// The file fontconfig gives for `pattern` (its best match: another family when
// the one asked for is missing), and that face's family.
std::string fontconfigMatch(const char* pattern, std::string& family) {
    std::string file;
    if (!FcInit()) return file;
    FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!want) return file;
    // Both substitutions must come before the match: they apply the user's configuration and fill
    // in the properties the pattern leaves open.
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result = FcResultNoMatch;
    if (FcPattern* got = FcFontMatch(nullptr, want, &result)) {
        FcChar8* value = nullptr;
        // The value points into `got`, so it is copied into a string before that pattern is
        // destroyed.
        if (FcPatternGetString(got, FC_FILE, 0, &value) == FcResultMatch) file = reinterpret_cast<const char*>(value);
        if (FcPatternGetString(got, FC_FAMILY, 0, &value) == FcResultMatch) family = reinterpret_cast<const char*>(value);
        FcPatternDestroy(got);
    }
    FcPatternDestroy(want);
    return file;
}
#endif

}  // namespace

std::string findFontFile() {
    {
        std::lock_guard lock(fontChoiceMutex);
        // Returned without a check that the file exists; a bad path shows up later, when font()
        // fails to open it. The copy is made while the lock is held.
        if (!chosenFontFile.empty()) return chosenFontFile;
    }
    // Where the family is installed as the distribution puts it, it is taken
    // without asking fontconfig: its start costs a first frame some 5 to 8 ms
    // and the process over a megabyte, for the same answer.
    for (const char* f : kOwnFamilyFiles)
        if (isFile(f)) return f;
#if SPRINKLE_HAVE_FONTCONFIG
    std::string family;
    std::string file = fontconfigMatch("Comic Neue:bold:scalable=true", family);
    // An empty result from a failed match is turned away here too, and the search goes on to the
    // known files.
    if (isFile(file)) {
        if (family != kFamily) note("font: " + std::string(kFamily) + " is not installed; the text is in " + family);
        return file;
    }
#endif
    for (const char* f : kKnownFiles)
        if (isFile(f)) return f;
    return {};
}

// Affects only lookups made afterwards: a TextCache that has already looked for its font keeps the
// path it found.
void useFontFile(std::string path) {
    std::lock_guard lock(fontChoiceMutex);
    chosenFontFile = std::move(path);
}

// Wraps greedily and lowers the scale until the text fits. The text is measured at full size
// throughout; the box is enlarged by 1/fit instead, so `smallest` should be above 0. A box 200
// wide with a pad of 2 gives 196 of room at fit 1 and 246 at fit 0.8.
FittedText fitText(std::string_view text, float boxW, float boxH, float lineHeight, float pad,
                   const std::function<float(std::string_view)>& measure, float smallest) {
    // Paragraphs at the text's own breaks, words at spaces.
    std::vector<std::vector<std::string_view>> paragraphs;
    // Empty text still makes one empty paragraph, so there is at least one line later on. The
    // words are views into `text`, not copies.
    for (std::size_t start = 0;;) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view para = text.substr(start, end - start);
        auto& words = paragraphs.emplace_back();
        for (std::size_t w = 0; w < para.size();) {
            std::size_t e = std::min(para.find(' ', w), para.size());
            // A run of spaces gives empty pieces, which are dropped, so the spacing collapses to a
            // single space between words.
            if (e > w) words.push_back(para.substr(w, e - w));
            w = e + 1;
        }
        if (end >= text.size()) break;
        start = end + 1;
    }
    FittedText out;
    std::string line, candidate;
    // The scale falls by 0.04 a round and lands exactly on `smallest`, which ends the loop. The
    // layout of that last round is returned even if it overflows, with `fits` false.
    for (float fit = 1;; fit = std::max(smallest, fit - 0.04f)) {
        float roomW = boxW / fit - 2 * pad, roomH = boxH / fit - 2 * pad;
        bool overflow = false;
        int lines = 0;
        out.lines.clear();
        for (const auto& words : paragraphs) {
            line.clear();
            for (std::string_view word : words) {
                candidate = line;
                if (!candidate.empty()) candidate += ' ';
                candidate += word;
                // The first word is taken whatever its width, since words are never split; the
                // check below then marks the overflow. Without this, a wide word would push out an
                // empty line before it.
                if (line.empty() || measure(candidate) <= roomW) {
                    line.swap(candidate);
                } else {
                    out.lines += line + '\n';
                    ++lines;
                    line.assign(word);
                }
                if (measure(line) > roomW) overflow = true;  // a word wider than the box
            }
            out.lines += line + '\n';
            ++lines;
        }
        // Each line was given a newline, so the last is dropped: three lines carry two breaks, and
        // a single line carries none, which get() relies on to choose its renderer.
        out.lines.pop_back();
        out.fit = fit;
        out.fits = !overflow && lines * lineHeight <= roomH;
        if (out.fits || fit <= smallest) return out;
    }
}

// Rounds up to one of a few sizes, so that slightly different sizes share fonts and textures: 17
// gives 18 and 23 gives 24. Up to 400 the bucket is never smaller than the request; anything
// larger gets 400.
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
    // The width is shifted before the two are joined, so a 300 by 40 box and a 40 by 300 box do
    // not mix in the same value.
    mix(size_t(k.boxW) << 20 ^ size_t(k.boxH));
    return h;
}

TextCache::TextCache(SDL_Renderer* renderer) : r_(renderer) {
    // A failure is only logged. font() tests TTF_WasInit() and gives null, so the rest goes on
    // without text.
    if (!TTF_WasInit() && TTF_Init() != 0) fault(std::string("text is off: ") + TTF_GetError());
    scratch_.text.reserve(64);
}

// The textures belong to the renderer, so the cache must be destroyed while the renderer still
// exists.
TextCache::~TextCache() {
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

const std::string& TextCache::fontFile() const {
    if (!fontLooked_) {
        // Set before the search, so it runs once whatever it finds, and a missing font is reported
        // once and not on each call.
        fontLooked_ = true;
        fontPath_ = findFontFile();
        if (fontPath_.empty()) fault("no font found (install fonts-comic-neue); text is not drawn");
        else note("font: " + fontPath_);
    }
    return fontPath_;
}

TTF_Font* TextCache::font(int px, int outlinePx, long frame) const {
    auto key = std::pair(px, outlinePx);
    // Stamped before the lookup, so a font that is already open also counts as used in this frame.
    fontUsed_[key] = frame;
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    fontFile();
    TTF_Font* f = nullptr;
    if (!fontPath_.empty() && TTF_WasInit()) {
        f = TTF_OpenFont(fontPath_.c_str(), px);
        if (!f) {
            fault("cannot open font " + fontPath_ + ": " + TTF_GetError() + "; text is not drawn");
            // Emptying the path stops further attempts: other sizes then get null without another
            // open or another message.
            fontPath_.clear();
        } else if (outlinePx > 0) {
            TTF_SetFontOutline(f, outlinePx);
        }
    }
    // A null is stored as well, so a size that failed is not tried again on each request.
    fonts_[key] = f;
    return f;
}

// Renders on the first request and afterwards only refreshes lastUsed. A failure is cached with a
// null texture and returned as null. The pointer stays good only until trim() or
// releaseUnusedSince() drops the entry.
const TextCache::Texture* TextCache::get(const Key& k, long frame) const {
    if (auto it = texts_.find(k); it != texts_.end()) {
        it->second.lastUsed = frame;
        return it->second.tex ? &it->second : nullptr;
    }
    Texture out;
    out.lastUsed = frame;
    TTF_Font* fill = font(k.px, 0, frame);
    if (fill) {
        // Red is in the top byte and alpha in the lowest: 0xFF8000FF is red 255, green 128, blue
        // 0, alpha 255.
        auto colour = [](Uint32 v) { return SDL_Color{Uint8(v >> 24), Uint8(v >> 16), Uint8(v >> 8), Uint8(v)}; };
        // In a box: wrapped and shrunk until it fits, measured with this font.
        const std::string* shown = &k.text;
        std::string fitted;
        if (k.boxW > 0 && k.boxH > 0) {
            float lineHeight = float(std::max(TTF_FontLineSkip(fill), TTF_FontHeight(fill)));
            auto measure = [&](std::string_view line) {
                // SDL_ttf needs a terminated string, which a view does not promise. If measuring
                // fails, the huge width counts as too wide, so the text shrinks instead of passing
                // as a fit.
                std::string s(line);
                int w = 0, h = 0;
                return TTF_SizeUTF8(fill, s.c_str(), &w, &h) == 0 ? float(w) : 1e9f;
            };
            FittedText f = fitText(k.text, float(k.boxW), float(k.boxH), lineHeight, float(k.outlinePx), measure);
            fitted = std::move(f.lines);
            shown = &fitted;
            // Only the line breaks come from the fit; the text is still rendered at the full k.px,
            // and the scale is kept beside the texture.
            out.fit = f.fit;
        }
        bool multiLine = shown->find('\n') != std::string::npos;
        int wrapAlign = k.align == int(TextAlign::Left)    ? TTF_WRAPPED_ALIGN_LEFT
                        : k.align == int(TextAlign::Right) ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_CENTER;
        auto render = [&](TTF_Font* f, SDL_Color c) -> SDL_Surface* {
            // Alignment is a setting of the font, and one font serves many keys, so it is set
            // again before each render.
            TTF_SetFontWrappedAlign(f, wrapAlign);
            // A wrap width of 0 breaks only at newlines, so the lines chosen by fitText() are kept
            // as they are.
            return multiLine ? TTF_RenderUTF8_Blended_Wrapped(f, shown->c_str(), c, 0)
                             : TTF_RenderUTF8_Blended(f, shown->c_str(), c);
        };
        SDL_Surface* body = render(fill, colour(k.fill));
        SDL_Surface* result = body;
        // If any step of the outline fails, `result` is still the plain body and the text appears
        // without its ring. The body is freed only once it has been copied onto the canvas.
        if (body && k.outlinePx > 0) {
            if (TTF_Font* ring = font(k.px, k.outlinePx, frame)) {
                if (SDL_Surface* under = render(ring, colour(k.outline))) {
                    SDL_Surface* canvas = SDL_ConvertSurfaceFormat(under, SDL_PIXELFORMAT_ARGB8888, 0);
                    SDL_FreeSurface(under);
                    if (canvas) {
                        SDL_SetSurfaceBlendMode(body, SDL_BLENDMODE_BLEND);
                        // The outlined glyphs reach outlinePx further on each side, so the body is
                        // moved in by as much to sit centred: with an outline of 3 it goes at 3,
                        // 3. The same amount is recorded as the pad.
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

// Does nothing below 256 entries. Above that, a text last used in frame 100 survives frame 220 and
// goes at 221. Failed entries age out too, so get() may try them again.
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

// Unlike trim(), this has no minimum count or grace period: with frame 50, whatever was last used
// in frame 50 or before goes, and use in 51 keeps it. A font needed again is simply reopened by
// font().
void TextCache::releaseUnusedSince(long frame) {
    // A font at every size a scene once used adds up (each is a face of its own).
    for (auto it = fonts_.begin(); it != fonts_.end();) {
        // Sizes that failed to open hold null and are left in place, so they are still not
        // retried.
        if (it->second && fontUsed_[it->first] <= frame) {
            TTF_CloseFont(it->second);
            // Done before the font's own entry is erased, because the key is read through that
            // iterator.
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
