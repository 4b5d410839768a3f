// Renderer2D: sprites, text and particles of a World, letterboxed 16:9.
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "data/assets.h"
#include "backends/sdl/sdl_backend.h"
#include "data/log.h"

namespace sprinkle {

namespace {

constexpr float kAspect = 16.f / 9.f;
constexpr int kMaxBucket = 2048;
constexpr const char* kFonts[] = {
    "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

// Raster sizes: 32 px and then 1.25 times the step before, up to 2048. Coarse steps
// keep a growing or shrinking picture from being rasterised on every frame.
int bucketFor(float px) {
    int b = 32;
    while (b < px && b < kMaxBucket) b = std::min(kMaxBucket, int(std::ceil(b * 1.25f)));
    return b;
}

// Font sizes text is rendered at; the texture is then scaled to the exact size.
int textBucketFor(float px) {
    static const int steps[] = {8, 10, 12, 14, 16, 18, 20, 24, 28, 32, 36, 40, 48, 56, 64, 72, 80,
                                96, 112, 128, 144, 160, 192, 224, 256, 320, 400};
    for (int s : steps)
        if (s >= px) return s;
    return 400;
}

Uint8 byte(float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
Uint32 packRgba(Color c) {
    return Uint32(byte(c.r)) << 24 | Uint32(byte(c.g)) << 16 | Uint32(byte(c.b)) << 8 | byte(c.a);
}

// Broken pictures are reported once per run, however many renderers meet them.
void reportPicture(const std::string& path, const std::string& why) {
    static std::set<std::string> told;
    if (told.insert(path).second) fault("cannot draw picture " + path + " (" + why + "); a placeholder box is drawn");
}

float frac(float v) { return v - std::floor(v); }

struct Seg {
    float p0, p1;  // along the drawn area, in picture repeats
    float t0, t1;  // in the texture, 0..1
};

// Splits [lo, hi] wherever the shifted texture coordinate wraps.
void splitAxis(float lo, float hi, float off, std::vector<Seg>& out) {
    out.clear();
    float p = lo;
    while (p < hi - 1e-5f && out.size() < 64) {
        float t = frac(p + off);
        if (t > 1 - 1e-5f) t = 0;
        float len = std::min(hi - p, 1 - t);
        out.push_back({p, p + len, t, t + len});
        p += len;
    }
}

}  // namespace

size_t Renderer2D::TextKeyHash::operator()(const TextKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    auto mix = [&](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(size_t(k.px));
    mix(size_t(k.outlinePx));
    mix(size_t(k.align));
    mix(k.fill);
    mix(k.outline);
    return h;
}

Renderer2D::Renderer2D(SDL_Renderer* renderer) : r_(renderer) {
    if (!TTF_WasInit() && TTF_Init() != 0) fault(std::string("text is off: ") + TTF_GetError());
    // The missing-picture box: magenta and white checks, drawn with sharp edges.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    if (s) {
        auto* px = static_cast<Uint32*>(s->pixels);
        Uint32 magenta = SDL_MapRGBA(s->format, 255, 0, 255, 255);
        Uint32 white = SDL_MapRGBA(s->format, 255, 255, 255, 255);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) px[y * (s->pitch / 4) + x] = ((x / 2 + y / 2) % 2) ? white : magenta;
        placeholder_ = SDL_CreateTextureFromSurface(r_, s);
        if (placeholder_) SDL_SetTextureScaleMode(placeholder_, SDL_ScaleModeNearest);
        SDL_FreeSurface(s);
    }
    // GPU renderers batch; the software renderer (offscreen PNGs) keeps plain
    // per-quad copies, where batching buys nothing.
    SDL_RendererInfo info{};
    batching_ = SDL_GetRendererInfo(r_, &info) == 0 && std::string_view(info.name) != "software";
    refreshLayout();
}

Renderer2D::~Renderer2D() {
    for (auto& [path, p] : pictures_)
        for (auto* m : {&p.buckets, &p.solo})
            for (auto& [b, t] : *m)
                if (t.own) SDL_DestroyTexture(t.tex);
    for (auto& pg : pages_) SDL_DestroyTexture(pg.tex);
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
    if (placeholder_) SDL_DestroyTexture(placeholder_);
}

// ---------------------------------------------------------------- layout

void Renderer2D::refreshLayout(float halfHeight) {
    int w = 0, h = 0;
    if (SDL_Texture* target = SDL_GetRenderTarget(r_)) SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    else SDL_GetRendererOutputSize(r_, &w, &h);
    if (w <= 0 || h <= 0) w = 1280, h = 720;
    outW_ = w;
    outH_ = h;
    float viewH = 2 * halfHeight, viewW = viewH * kAspect;
    ppu_ = std::min(w / viewW, h / viewH);
    float vw = viewW * ppu_, vh = viewH * ppu_;
    view_ = {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

Vec2 Renderer2D::viewFromPixel(float x, float y) const {
    return {(x - (view_.x + view_.w / 2)) / ppu_, ((view_.y + view_.h / 2) - y) / ppu_};
}

SDL_FPoint Renderer2D::pixelFromView(Vec2 v) const {
    return {view_.x + view_.w / 2 + v.x * ppu_, view_.y + view_.h / 2 - v.y * ppu_};
}

SDL_FPoint Renderer2D::toPixel(Vec3 w) const { return pixelFromView({w.x - cam_.x, w.y - cam_.y}); }

// ---------------------------------------------------------------- pictures

Renderer2D::Picture& Renderer2D::picture(const std::string& path) const {
    Picture& p = pictures_[path];
    if (p.loaded) return p;
    p.loaded = true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        p.broken = true;
        reportPicture(path, "missing");
        return p;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    p.svg = ss.str();
    if (auto size = svgSize(p.svg); size && size->x > 0 && size->y > 0) {
        p.w = size->x;
        p.h = size->y;
    }
    return p;
}

constexpr int kPage = 2048, kCellMax = 512, kPad = 2;

// Shelf packing: small pictures share pages so neighbouring quads can batch.
Renderer2D::Raster Renderer2D::place(SDL_Surface* s) const {
    Raster out;
    if (!batching_ || s->w > kCellMax || s->h > kCellMax) return out;
    auto fits = [&](Page& pg) {
        if (pg.x + s->w + kPad > kPage) {
            pg.y += pg.shelf + kPad;
            pg.x = kPad;
            pg.shelf = 0;
        }
        return pg.y + s->h + kPad <= kPage;
    };
    Page* pg = pages_.empty() ? nullptr : &pages_.back();
    if (!pg || !fits(*pg)) {
        Page fresh;
        fresh.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kPage, kPage);
        if (!fresh.tex) return out;
        std::vector<Uint32> clear(size_t(kPage) * kPage, 0);
        SDL_UpdateTexture(fresh.tex, nullptr, clear.data(), kPage * 4);
        SDL_SetTextureBlendMode(fresh.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(fresh.tex, SDL_ScaleModeLinear);
        fresh.x = fresh.y = kPad;
        pages_.push_back(fresh);
        pg = &pages_.back();
    }
    SDL_Surface* px = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    if (!px) return out;
    SDL_Rect at{pg->x, pg->y, s->w, s->h};
    SDL_UpdateTexture(pg->tex, &at, px->pixels, px->pitch);
    SDL_FreeSurface(px);
    pg->x += s->w + kPad;
    pg->shelf = std::max(pg->shelf, s->h);
    out.tex = pg->tex;
    out.area = at;
    out.texW = out.texH = float(kPage);
    return out;
}

Renderer2D::Raster Renderer2D::rasterise(Picture& p, const std::string& path, int bucket, bool solo) const {
    auto& cache = solo ? p.solo : p.buckets;
    if (auto it = cache.find(bucket); it != cache.end()) return it->second;
    float k = bucket / std::max(p.w, p.h);
    int w = std::max(1, int(std::lround(p.w * k))), h = std::max(1, int(std::lround(p.h * k)));
    SDL_RWops* rw = SDL_RWFromConstMem(p.svg.data(), int(p.svg.size()));
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    Raster out;
    if (s && !solo) out = place(s);
    if (s && !out.tex) {
        out.tex = SDL_CreateTextureFromSurface(r_, s);
        out.own = true;
        out.area = {0, 0, s->w, s->h};
        out.texW = float(s->w);
        out.texH = float(s->h);
        if (out.tex) {
            SDL_SetTextureBlendMode(out.tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(out.tex, SDL_ScaleModeLinear);
        }
    }
    if (s) SDL_FreeSurface(s);
    if (!out.tex) {
        p.broken = true;
        reportPicture(path, IMG_GetError());
        return out;
    }
    cache[bucket] = out;
    ++rasterised_;
    return out;
}

Renderer2D::Raster Renderer2D::pictureTexture(const std::string& path, float needW, float needH, bool solo) const {
    Picture& p = picture(path);
    if (p.broken) return {};
    auto& cache = solo ? p.solo : p.buckets;
    // Long side wanted, in raster pixels, for the picture as shown.
    float f = std::max(std::abs(needW) / p.w, std::abs(needH) / p.h);
    int want = bucketFor(f * std::max(p.w, p.h));
    if (cache.empty()) {
        // First sight: at least the picture's own size in this view, so a sprite that
        // pops in from scale 0 does not climb through every bucket on the way up.
        int natural = bucketFor(std::max(p.w, p.h) / 100.f * ppu_);
        return rasterise(p, path, std::max(want, natural), solo);
    }
    auto it = cache.lower_bound(want);
    if (it == cache.end()) return rasterise(p, path, want, solo);                       // larger than ever
    if (it->first <= want * 5 / 2 || cache.size() >= 8) return it->second;             // close enough
    return rasterise(p, path, want, solo);                                              // much smaller, kept
}

// One picture as a rotated quad: clip part, repeats, and a wrapping texture shift.
// Picture space has x right and y up, both 0..1 across the drawn area.
void Renderer2D::drawQuad(const Quad& q) const {
    float aw = std::abs(q.w), ah = std::abs(q.h);
    if (aw < 0.01f || ah < 0.01f || !q.ras.tex) return;
    SDL_Texture* tex = q.ras.tex;
    const SDL_Rect& cell = q.ras.area;
    float a = q.tint.a;
    if (a <= 0.002f) return;
    if (!batching_) {
        SDL_SetTextureColorMod(tex, byte(q.tint.r), byte(q.tint.g), byte(q.tint.b));
        SDL_SetTextureAlphaMod(tex, byte(a));
    }

    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (q.clipped) {
        u0 = std::clamp(q.clip.x, 0.f, 1.f);
        u1 = std::clamp(q.clip.x + q.clip.w, 0.f, 1.f);
        v0 = std::clamp(q.clip.y, 0.f, 1.f);
        v1 = std::clamp(q.clip.y + q.clip.h, 0.f, 1.f);
        if (u1 <= u0 || v1 <= v0) return;
    }
    bool fx = q.w < 0, fy = q.h < 0;
    static thread_local std::vector<Seg> us, vs;
    splitAxis(u0 * q.repeat.x, u1 * q.repeat.x, q.offset.x, us);
    splitAxis(v0 * q.repeat.y, v1 * q.repeat.y, q.offset.y, vs);
    int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
    for (const Seg& sv : vs) {
        for (const Seg& su : us) {
            SDL_Rect src;
            src.x = int(std::floor(su.t0 * cell.w));
            src.w = std::max(1, int(std::ceil(su.t1 * cell.w)) - src.x);
            int top = int(std::floor((1 - sv.t1) * cell.h));
            src.y = top;
            src.h = std::max(1, int(std::ceil((1 - sv.t0) * cell.h)) - top);
            src.x += cell.x;
            src.y += cell.y;
            // Local pixels around the centre, y up; a flip mirrors the whole area.
            float x0 = (su.p0 / q.repeat.x - 0.5f) * aw, x1 = (su.p1 / q.repeat.x - 0.5f) * aw;
            float y0 = (sv.p0 / q.repeat.y - 0.5f) * ah, y1 = (sv.p1 / q.repeat.y - 0.5f) * ah;
            if (fx) std::tie(x0, x1) = std::pair(-x1, -x0);
            if (fy) std::tie(y0, y1) = std::pair(-y1, -y0);
            SDL_FRect dst{q.centre.x + x0, q.centre.y - y1, x1 - x0, y1 - y0};
            if (batching_) {
                batch(q, src, dst, fx, fy);
                continue;
            }
            SDL_FPoint pivot{q.centre.x - dst.x, q.centre.y - dst.y};
            SDL_RenderCopyExF(r_, tex, &src, &dst, q.angle, &pivot, SDL_RendererFlip(flip));
            ++drawCalls_;
        }
    }
}

// Quads in a row that share a texture go out as one geometry call: a burst of
// 400 particles is one draw instead of 400. Tints ride on the vertex colours.
void Renderer2D::batch(const Quad& q, const SDL_Rect& src, const SDL_FRect& dst, bool fx, bool fy) const {
    if (q.ras.tex != batchTex_) {
        flush();
        batchTex_ = q.ras.tex;
    }
    float tw = q.ras.texW, th = q.ras.texH;
    float u0 = src.x / tw, u1 = (src.x + src.w) / tw, v0 = src.y / th, v1 = (src.y + src.h) / th;
    if (fx) std::swap(u0, u1);
    if (fy) std::swap(v0, v1);
    float rad = q.angle / kRadToDeg, c = std::cos(rad), s = std::sin(rad);
    SDL_Color col{byte(q.tint.r), byte(q.tint.g), byte(q.tint.b), byte(q.tint.a)};
    auto corner = [&](float x, float y, float u, float v) {
        float dx = x - q.centre.x, dy = y - q.centre.y;
        verts_.push_back({{q.centre.x + dx * c - dy * s, q.centre.y + dx * s + dy * c}, col, {u, v}});
    };
    int base = int(verts_.size());
    corner(dst.x, dst.y, u0, v0);
    corner(dst.x + dst.w, dst.y, u1, v0);
    corner(dst.x + dst.w, dst.y + dst.h, u1, v1);
    corner(dst.x, dst.y + dst.h, u0, v1);
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

void Renderer2D::flush() const {
    if (batchTex_ && !indices_.empty()) {
        SDL_SetTextureColorMod(batchTex_, 255, 255, 255);
        SDL_SetTextureAlphaMod(batchTex_, 255);
        SDL_RenderGeometry(r_, batchTex_, verts_.data(), int(verts_.size()), indices_.data(), int(indices_.size()));
        ++drawCalls_;
    }
    verts_.clear();
    indices_.clear();
    batchTex_ = nullptr;
}

void Renderer2D::drawSprite(World& world, const Object& o, const Sprite& s) const {
    if (s.color.a <= 0.002f) return;
    Vec3 scale = o.lossyScale(), rot = o.rotation();
    Vec2 size = s.drawnSize();
    float w = size.x * scale.x * std::cos(rot.y / kRadToDeg) * ppu_;
    float h = size.y * scale.y * std::cos(rot.x / kRadToDeg) * ppu_;
    if (s.flipX) w = -w;
    if (s.flipY) h = -h;
    std::string path = Assets::get().picturePath(s.collection, s.picture).string();

    Quad q{};
    q.centre = toPixel(o.position());
    if (s.pivot.x != 0.5f || s.pivot.y != 0.5f) {
        // Pixel y runs down; the shift turns with the sprite.
        float dx = (0.5f - s.pivot.x) * std::abs(w), dy = -(0.5f - s.pivot.y) * std::abs(h);
        float a = -rot.z / kRadToDeg, c = std::cos(a), sn = std::sin(a);
        q.centre.x += dx * c - dy * sn;
        q.centre.y += dx * sn + dy * c;
    }
    q.w = w;
    q.h = h;
    q.angle = -rot.z;
    q.tint = s.color;
    q.clipped = s.clipped;
    q.clip = s.clip;
    float needW = w, needH = h;
    if (s.mode == Sprite::Mode::Tiled && s.size.x > 0 && s.size.y > 0 && s.natural.x > 0 && s.natural.y > 0) {
        q.repeat = {s.size.x / s.natural.x, s.size.y / s.natural.y};
        needW = w / q.repeat.x;
        needH = h / q.repeat.y;
    }
    if (!s.material.empty()) {
        auto it = world.materialOffsets.find(s.material);
        if (it != world.materialOffsets.end()) q.offset = it->second;
    }
    bool solo = q.repeat.x != 1 || q.repeat.y != 1 || !s.material.empty();
    q.ras = pictureTexture(path, needW, needH, solo);
    if (!q.ras.tex) {
        q.ras = placeholderRaster();
        q.tint = {1, 1, 1, 1};
        q.offset = {};
    }
    drawQuad(q);
}

void Renderer2D::drawParticles(World& world, const Object& o, const ParticleSystem& ps) const {
    if (ps.live.empty()) return;
    std::string path = Assets::get().picturePath("fx", ps.settings.picture).string();
    Picture& pic = picture(path);
    float aspectW = pic.w / std::max(pic.w, pic.h), aspectH = pic.h / std::max(pic.w, pic.h);
    // One raster for the whole system, at its largest particle.
    float biggest = std::max(ps.settings.sizeStart * 1.3f, ps.settings.sizeEnd) * ppu_;
    Raster ras = pictureTexture(path, biggest * aspectW, biggest * aspectH);
    if (!ras.tex) ras = placeholderRaster();
    for (const Particle& p : ps.live) {
        float t = p.life > 0 ? std::clamp(p.age / p.life, 0.f, 1.f) : 1.f;
        float size = lerp(p.size, p.size1, t) * ppu_;
        Color c = p.color;
        if (t > 0.7f) c.a *= (1 - t) / 0.3f;
        Quad q{};
        q.ras = ras;
        q.centre = toPixel(p.pos);
        q.w = size * aspectW;
        q.h = size * aspectH;
        q.angle = -p.angle;
        q.tint = c;
        drawQuad(q);
    }
}

// ---------------------------------------------------------------- text

TTF_Font* Renderer2D::font(int px, int outlinePx) const {
    auto key = std::pair(px, outlinePx);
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

const Renderer2D::TextTex* Renderer2D::textTexture(const TextKey& k) const {
    if (auto it = texts_.find(k); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.tex ? &it->second : nullptr;
    }
    TextTex out;
    out.lastUsed = frame_;
    TTF_Font* fill = font(k.px, 0);
    if (fill) {
        auto colour = [](Uint32 v) { return SDL_Color{Uint8(v >> 24), Uint8(v >> 16), Uint8(v >> 8), Uint8(v)}; };
        bool multiLine = k.text.find('\n') != std::string::npos;
        int wrapAlign = k.align == int(TextMesh::Align::Left)    ? TTF_WRAPPED_ALIGN_LEFT
                        : k.align == int(TextMesh::Align::Right) ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_CENTER;
        auto render = [&](TTF_Font* f, SDL_Color c) -> SDL_Surface* {
            TTF_SetFontWrappedAlign(f, wrapAlign);
            return multiLine ? TTF_RenderUTF8_Blended_Wrapped(f, k.text.c_str(), c, 0)
                             : TTF_RenderUTF8_Blended(f, k.text.c_str(), c);
        };
        SDL_Surface* body = render(fill, colour(k.fill));
        SDL_Surface* result = body;
        if (body && k.outlinePx > 0) {
            if (TTF_Font* ring = font(k.px, k.outlinePx)) {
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

// Text changes often (scores, timers): forget what has not been drawn for a while.
void Renderer2D::trimTextCache() const {
    if (texts_.size() < 256) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer2D::drawTextAt(const std::string& text, SDL_FPoint anchor, float letterPx, Vec2 scale, float angle,
                            Color color, TextMesh::Align align, Color outline, float outlinePx) const {
    if (text.empty() || color.a <= 0.002f || letterPx < 1) return;
    float shown = letterPx * std::max(std::abs(scale.x), std::abs(scale.y));
    if (shown < 1) return;
    TextKey k;
    k.text = text;
    k.px = textBucketFor(shown);
    k.outlinePx = outlinePx > 0 && outline.a > 0 ? std::max(1, int(std::lround(outlinePx / letterPx * k.px))) : 0;
    k.align = int(align);
    k.fill = packRgba({color.r, color.g, color.b, 1});
    k.outline = k.outlinePx ? packRgba(outline) : 0;
    const TextTex* t = textTexture(k);
    if (!t) return;
    float f = letterPx / k.px;
    float w = t->w * f * scale.x, h = t->h * f * scale.y;
    float aw = std::abs(w), ah = std::abs(h);
    // The anchor sits on the left edge, the middle or the right edge, halfway up.
    float ax = align == TextMesh::Align::Left ? t->pad * f * std::abs(scale.x)
             : align == TextMesh::Align::Right ? aw - t->pad * f * std::abs(scale.x)
                                               : aw / 2;
    if (w < 0) ax = aw - ax;
    SDL_FRect dst{anchor.x - ax, anchor.y - ah / 2, aw, ah};
    SDL_FPoint pivot{ax, ah / 2};
    int flip = (w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (h < 0 ? SDL_FLIP_VERTICAL : 0);
    flush();
    SDL_SetTextureColorMod(t->tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(t->tex, byte(color.a));
    SDL_RenderCopyExF(r_, t->tex, nullptr, &dst, angle, &pivot, SDL_RendererFlip(flip));
    ++drawCalls_;
}

void Renderer2D::drawTextMesh(const Object& o, const TextMesh& t) const {
    Vec3 scale = o.lossyScale(), rot = o.rotation();
    Vec2 s{scale.x * std::cos(rot.y / kRadToDeg), scale.y * std::cos(rot.x / kRadToDeg)};
    drawTextAt(t.text, toPixel(o.position()), t.size * ppu_, s, -rot.z, t.color, t.align, t.outline,
               t.outlineWidth * ppu_);
}

void Renderer2D::drawPicture(const std::string& collection, const std::string& pic, Vec2 viewCentre, Vec2 size,
                             Color tint) const {
    std::string path = Assets::get().picturePath(collection, pic).string();
    Quad q{};
    q.centre = pixelFromView(viewCentre);
    q.w = size.x * ppu_;
    q.h = size.y * ppu_;
    q.tint = tint;
    q.ras = pictureTexture(path, q.w, q.h);
    if (!q.ras.tex) q.ras = placeholderRaster(), q.tint = {};
    drawQuad(q);
    flush();
}

void Renderer2D::drawText(const std::string& text, Vec2 viewAnchor, float letterHeight, Color color,
                          TextMesh::Align align, Color outline, float outlineWidth) const {
    drawTextAt(text, pixelFromView(viewAnchor), letterHeight * ppu_, {1, 1}, 0, color, align, outline,
               outlineWidth * ppu_);
}

// ---------------------------------------------------------------- the frame

void Renderer2D::draw(World& world) {
    ++frame_;
    drawCalls_ = 0;
    Object* camObj = world.camera();
    const Camera* cam = camObj ? camObj->get<Camera>() : nullptr;
    Camera fallback;
    if (!cam) cam = &fallback;
    refreshLayout(cam->halfHeight > 0 ? cam->halfHeight : 5);
    cam_ = world.cameraPosition();

    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, kBars.r, kBars.g, kBars.b, 255);
    SDL_RenderClear(r_);
    Color bg = cam->background;
    SDL_SetRenderDrawColor(r_, byte(bg.r), byte(bg.g), byte(bg.b), 255);
    SDL_RenderFillRectF(r_, &view_);
    SDL_Rect clip{int(std::lround(view_.x)), int(std::lround(view_.y)), int(std::lround(view_.w)),
                  int(std::lround(view_.h))};
    SDL_RenderSetClipRect(r_, &clip);

    struct Item {
        int order;
        float z;
        unsigned long id;
        int part;  // sprite, text, particles of one object
        const Object* o;
        const Component* c;
    };
    static thread_local std::vector<Item> items;
    items.clear();
    for (const auto& up : world.objects()) {
        const Object& o = *up;
        if (o.pendingDestroy() || !o.activeInHierarchy()) continue;
        bool any = false;
        for (const auto& c : o.components())
            if (!c->removed() && c->enabled) {
                std::string_view k = c->kind();
                if (k == "sprite" || k == "text" || k == "particles") any = true;
            }
        if (!any) continue;
        float z = o.position().z;
        if (auto* s = o.get<Sprite>(); s && s->enabled) items.push_back({s->order, z, o.id(), 0, &o, s});
        if (auto* t = o.get<TextMesh>(); t && t->enabled && !t->text.empty())
            items.push_back({t->order, z, o.id(), 1, &o, t});
        if (auto* p = o.get<ParticleSystem>(); p && p->enabled && !p->live.empty())
            items.push_back({p->sortingOrder, z, o.id(), 2, &o, p});
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        if (a.id != b.id) return a.id < b.id;
        return a.part < b.part;
    });
    for (const Item& it : items) {
        switch (it.part) {
            case 0: drawSprite(world, *it.o, *static_cast<const Sprite*>(it.c)); break;
            case 1: drawTextMesh(*it.o, *static_cast<const TextMesh*>(it.c)); break;
            case 2: drawParticles(world, *it.o, *static_cast<const ParticleSystem*>(it.c)); break;
        }
    }
    flush();
    SDL_RenderSetClipRect(r_, nullptr);
    if (overlay) overlay(r_, *this);
    trimTextCache();
}

}  // namespace sprinkle
