// Renderer2D: a draw list, letterboxed 16:9, with quads that share a texture batched.
#include <algorithm>
#include <cmath>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "backends/sdl/sdl_backend.h"

namespace sprinkle {

namespace {

constexpr float kAspect = 16.f / 9.f;

Uint8 byte(float v) { return Uint8(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
Uint32 packRgba(Color c) {
    return Uint32(byte(c.r)) << 24 | Uint32(byte(c.g)) << 16 | Uint32(byte(c.b)) << 8 | byte(c.a);
}
Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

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

// GPU renderers batch; the software renderer (offscreen PNGs) keeps plain
// per-quad copies, where batching buys nothing.
bool batches(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(r, &info) == 0 && std::string_view(info.name) != "software";
}

}  // namespace

Renderer2D::Renderer2D(SDL_Renderer* renderer, RasterPool* pool, RasterDiskCache* disk)
    : r_(renderer), store_(renderer, pool, disk, batches(renderer)), text_(renderer), batching_(batches(renderer)) {
    verts_.reserve(4096);
    indices_.reserve(6144);
    refreshLayout();
}

Renderer2D::~Renderer2D() = default;

void Renderer2D::pump(double budgetMs) {
    long from = 0;
    if (!store_.pump(budgetMs, from)) return;
    text_.releaseUnusedSince(from);
#ifdef __GLIBC__
    malloc_trim(0);  // what the old scene held goes back to the system, not just to the heap
#endif
}

bool Renderer2D::pumpBetweenFrames() {
    store_.settle();
    pump();
    return store_.wanting() && store_.rasterised() != rasterisedAtDraw_;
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
    store_.setLayout(ppu_, w, h);
}

Vec2 Renderer2D::viewFromPixel(float x, float y) const {
    return {(x - (view_.x + view_.w / 2)) / ppu_, ((view_.y + view_.h / 2) - y) / ppu_};
}

SDL_FPoint Renderer2D::pixelFromView(Vec2 v) const {
    return {view_.x + view_.w / 2 + v.x * ppu_, view_.y + view_.h / 2 - v.y * ppu_};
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
    // A picture drawn whole, once, is drawn only where it is not transparent: the
    // same pixels, without shading its empty margins. (Software copies stay whole:
    // there a part is scaled differently from the whole, and costs the same.)
    const SDL_Rect& shows = q.ras.shows;
    bool trimmed = batching_ && !q.clipped && q.repeat.x == 1 && q.repeat.y == 1 && q.offset.x == 0 && q.offset.y == 0 &&
                   shows.w > 0 && shows.h > 0 && (shows.w < cell.w || shows.h < cell.h);
    if (trimmed) {
        u0 = float(shows.x - cell.x) / float(cell.w);
        u1 = float(shows.x + shows.w - cell.x) / float(cell.w);
        v0 = float(cell.y + cell.h - shows.y - shows.h) / float(cell.h);  // picture space runs up
        v1 = float(cell.y + cell.h - shows.y) / float(cell.h);
    }
    bool fx = q.w < 0, fy = q.h < 0;
    static thread_local std::vector<Seg> us, vs;
    splitAxis(u0 * q.repeat.x, u1 * q.repeat.x, q.offset.x, us);
    splitAxis(v0 * q.repeat.y, v1 * q.repeat.y, q.offset.y, vs);
    int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
    // Upright at its raster's own size: on whole pixels, one texel to a pixel.
    // A fraction of a pixel off, filtering would soften every outline.
    bool snap = q.angle == 0 && us.size() == 1 && vs.size() == 1 && !q.clipped && q.repeat.x == 1 && q.repeat.y == 1 &&
                std::abs(aw - float(cell.w)) < 1 && std::abs(ah - float(cell.h)) < 1;
    for (const Seg& sv : vs) {
        for (const Seg& su : us) {
            SDL_Rect src = shows;  // trimmed: exactly, not through fractions
            if (!trimmed) {
                src.x = int(std::floor(su.t0 * cell.w));
                src.w = std::max(1, int(std::ceil(su.t1 * cell.w)) - src.x);
                int top = int(std::floor((1 - sv.t1) * cell.h));
                src.y = top;
                src.h = std::max(1, int(std::ceil((1 - sv.t0) * cell.h)) - top);
                src.x += cell.x;
                src.y += cell.y;
            }
            // Local pixels around the centre, y up; a flip mirrors the whole area.
            float x0 = (su.p0 / q.repeat.x - 0.5f) * aw, x1 = (su.p1 / q.repeat.x - 0.5f) * aw;
            float y0 = (sv.p0 / q.repeat.y - 0.5f) * ah, y1 = (sv.p1 / q.repeat.y - 0.5f) * ah;
            if (fx) std::tie(x0, x1) = std::pair(-x1, -x0);
            if (fy) std::tie(y0, y1) = std::pair(-y1, -y0);
            SDL_FRect dst{q.centre.x + x0, q.centre.y - y1, x1 - x0, y1 - y0};
            if (snap) {
                // Whole texels from the rounded corner of the whole picture.
                int dx = fx ? cell.x + cell.w - src.x - src.w : src.x - cell.x;
                int dy = fy ? cell.y + cell.h - src.y - src.h : src.y - cell.y;
                dst = {std::round(q.centre.x - aw / 2) + float(dx), std::round(q.centre.y - ah / 2) + float(dy),
                       float(src.w), float(src.h)};
            }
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
    // Opaque texels under an opaque tint need no blending: llvmpipe then skips
    // reading the target, which is most of a background's cost.
    bool solid = q.ras.opaque && byte(q.tint.a) == 255;
    if (q.ras.tex != batchTex_ || solid != batchSolid_) {
        flush();
        batchTex_ = q.ras.tex;
        batchSolid_ = solid;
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
        SDL_SetTextureBlendMode(batchTex_, batchSolid_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r_, batchTex_, verts_.data(), int(verts_.size()), indices_.data(), int(indices_.size()));
        ++drawCalls_;
    }
    verts_.clear();
    indices_.clear();
    batchTex_ = nullptr;
}

SDL_FPoint Renderer2D::pictureCentre(const DrawItem& d, float w, float h) const {
    SDL_FPoint c = pixelFromView(d.centre);
    if (d.pivot.x != 0.5f || d.pivot.y != 0.5f) {
        // Pixel y runs down; the shift turns with the picture.
        float dx = (0.5f - d.pivot.x) * std::abs(w), dy = -(0.5f - d.pivot.y) * std::abs(h);
        float a = -d.angle / kRadToDeg, cs = std::cos(a), sn = std::sin(a);
        c.x += dx * cs - dy * sn;
        c.y += dx * sn + dy * cs;
    }
    return c;
}

bool Renderer2D::backdropCovers(const DrawList& list) const {
    // GPU renderers only: offscreen pictures stay as they always were.
    if (!batching_ || list.items.empty()) return false;
    const DrawItem& d = list.items.front();
    if (d.kind != DrawItem::Kind::Picture || !d.backdrop || d.late || d.clipped || byte(d.tint.a) != 255) return false;
    if (d.beyondView && !hasBars()) return false;  // not drawn here
    float w, h, needW, needH;
    pictureNeed(d, ppu_, w, h, needW, needH);
    if (std::abs(w) < view_.w || std::abs(h) < view_.h) return false;
    Raster r = store_.texture(store_.pictureOf(d), needW, needH, d.ownTexture, !underCover_);
    return r.tex && r.opaque && byte(r.colour.a) == 255;
}

Renderer2D::Quad Renderer2D::quadOf(const DrawItem& d) const {
    Quad q{};
    float needW, needH;
    pictureNeed(d, ppu_, q.w, q.h, needW, needH);
    q.repeat = d.repeat;
    q.offset = d.offset;
    q.centre = pictureCentre(d, q.w, q.h);
    q.angle = -d.angle;
    q.tint = d.tint;
    q.clipped = d.clipped;
    q.clip = d.clip;
    PictureStore::Picture& p = store_.pictureOf(d);
    q.ras = store_.texture(p, needW, needH, d.ownTexture, !d.late && !underCover_);
    if (!q.ras.tex) {
        if (q.ras.coming) return q;  // shown once it is made
        q.ras = store_.placeholder();
        q.tint = {1, 1, 1, 1};
        q.offset = {};
    }
    q.tint = times(q.tint, q.ras.colour);
    return q;
}

void Renderer2D::drawPictureItem(const DrawItem& d) const {
    Quad q = quadOf(d);
    if (!q.ras.tex) return;
    drawQuad(q);
    if (d.late) flush();
}

// Above and below the view: the backdrop's top and bottom rows stretched out to
// the window's edges. Mirrored copies would show a second sun in the sky, or a
// shop front upside down; sky goes on as sky, a floor as floor.
void Renderer2D::drawBackdropEdges(const DrawItem& d) const {
    Quad q = quadOf(d);
    if (!q.ras.tex || q.ras.tex == store_.placeholder().tex) return;  // a missing picture is not spread out
    const SDL_Rect& cell = q.ras.area;
    float w = std::abs(q.w), half = std::abs(q.h) / 2, top = q.centre.y - half, bottom = q.centre.y + half;
    float windowH = 2 * view_.y + view_.h;
    // One texel row each, a pixel into the picture so no seam shows.
    auto stretch = [&](int row, float y0, float y1) {
        SDL_Rect src{cell.x, cell.y + row, cell.w, 1};
        SDL_FRect dst{q.centre.x - w / 2, y0, w, y1 - y0};
        if (batching_) {
            batch(q, src, dst, false, false);
            return;
        }
        SDL_SetTextureColorMod(q.ras.tex, byte(q.tint.r), byte(q.tint.g), byte(q.tint.b));
        SDL_SetTextureAlphaMod(q.ras.tex, byte(q.tint.a));
        SDL_RenderCopyF(r_, q.ras.tex, &src, &dst);
        ++drawCalls_;
    };
    if (top > 0) stretch(1, 0, top + 1);
    if (bottom < windowH) stretch(cell.h - 2, bottom - 1, windowH);
}

void Renderer2D::drawParticles(const DrawList& list, const DrawItem& d) const {
    if (d.count == 0) return;
    PictureStore::Picture& pic = store_.pictureOf(d);
    store_.load(pic);
    float aspectW = pic.info.w / std::max(pic.info.w, pic.info.h), aspectH = pic.info.h / std::max(pic.info.w, pic.info.h);
    // One raster for the whole system, at its largest particle.
    float biggest = d.largest * ppu_;
    Raster ras = store_.texture(pic, biggest * aspectW, biggest * aspectH, false, !underCover_);
    if (!ras.tex && ras.coming) return;
    if (!ras.tex) ras = store_.placeholder();
    for (std::size_t i = d.first; i < d.first + d.count && i < list.particles.size(); ++i) {
        const DrawParticle& p = list.particles[i];
        float size = p.size * ppu_;
        Quad q{};
        q.ras = ras;
        q.centre = pixelFromView(p.centre);
        q.w = size * aspectW;
        q.h = size * aspectH;
        q.angle = -p.angle;
        q.tint = times(p.tint, ras.colour);
        drawQuad(q);
    }
}

void Renderer2D::drawRect(const DrawItem& d) const {
    flush();
    SDL_FPoint at = pixelFromView(d.centre);
    SDL_FRect r{at.x, at.y, d.size.x * ppu_, d.size.y * ppu_};
    if (d.spanX) r.x = 0, r.w = view_.w + 2 * view_.x;
    if (d.spanY) r.y = 0, r.h = view_.h + 2 * view_.y;
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, byte(d.tint.r), byte(d.tint.g), byte(d.tint.b), byte(d.tint.a));
    SDL_RenderFillRectF(r_, &r);
}

// ---------------------------------------------------------------- changed areas

namespace {
// The box around a w x h rectangle centred on `c`, turned by `deg`.
SDL_FRect turnedBox(SDL_FPoint c, float w, float h, float deg) {
    float a = deg / kRadToDeg, cs = std::abs(std::cos(a)), sn = std::abs(std::sin(a));
    float hw = (std::abs(w) * cs + std::abs(h) * sn) / 2, hh = (std::abs(w) * sn + std::abs(h) * cs) / 2;
    return {c.x - hw, c.y - hh, 2 * hw, 2 * hh};
}
void grow(SDL_FRect& into, bool& any, const SDL_FRect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    if (!any) {
        into = r;
        any = true;
        return;
    }
    float x0 = std::min(into.x, r.x), y0 = std::min(into.y, r.y);
    float x1 = std::max(into.x + into.w, r.x + r.w), y1 = std::max(into.y + into.h, r.y + r.h);
    into = {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

bool Renderer2D::bounds(const DrawList& list, const DrawItem& d, SDL_FRect& out) const {
    bool any = false;
    switch (d.kind) {
        case DrawItem::Kind::Picture: {
            float w, h, nw, nh;
            pictureNeed(d, ppu_, w, h, nw, nh);
            grow(out, any, turnedBox(pictureCentre(d, w, h), w, h, d.angle));
            break;
        }
        case DrawItem::Kind::Text: {
            TextPlace p;
            if (!placeText(d.text, pixelFromView(d.centre), d.letterHeight * ppu_, d.scale, d.tint, d.align, d.outline,
                           d.outlineWidth * ppu_, {d.box.x * ppu_, d.box.y * ppu_}, p))
                break;
            // Turned about the pivot: the box about the rectangle's centre, moved as the centre turns.
            float a = -d.angle / kRadToDeg, cs = std::cos(a), sn = std::sin(a);
            SDL_FPoint pv{p.dst.x + p.pivot.x, p.dst.y + p.pivot.y};
            float dx = p.dst.w / 2 - p.pivot.x, dy = p.dst.h / 2 - p.pivot.y;
            SDL_FPoint c{pv.x + dx * cs - dy * sn, pv.y + dx * sn + dy * cs};
            grow(out, any, turnedBox(c, p.dst.w, p.dst.h, d.angle));
            break;
        }
        case DrawItem::Kind::Particles:
            for (std::size_t i = d.first; i < d.first + d.count && i < list.particles.size(); ++i) {
                const DrawParticle& p = list.particles[i];
                float side = p.size * ppu_ * 1.5f;  // any aspect, any turn
                SDL_FPoint c = pixelFromView(p.centre);
                grow(out, any, {c.x - side / 2, c.y - side / 2, side, side});
            }
            break;
        case DrawItem::Kind::Rect: {
            SDL_FPoint at = pixelFromView(d.centre);
            SDL_FRect r{at.x, at.y, d.size.x * ppu_, d.size.y * ppu_};
            if (d.spanX) r.x = 0, r.w = float(outW_);
            if (d.spanY) r.y = 0, r.h = float(outH_);
            grow(out, any, r);
            break;
        }
    }
    return any;
}

bool Renderer2D::changedArea(const DrawList& before, const DrawList& now, SDL_Rect& area) {
    refreshLayout(now.halfHeight > 0 ? now.halfHeight : 5);
    if (before.halfHeight != now.halfHeight || !(before.background == now.background) ||
        before.items.size() != now.items.size())
        return false;
    SDL_FRect box{};
    bool any = false;
    for (std::size_t i = 0; i < now.items.size(); ++i) {
        const DrawItem &a = before.items[i], &b = now.items[i];
        bool same = sameLook(a, b);
        if (same && (a.kind != DrawItem::Kind::Particles || a.count == 0)) continue;
        if (same) {
            bool moved = false;
            for (std::size_t k = 0; k < a.count && !moved; ++k)
                moved = !sameLook(before.particles[a.first + k], now.particles[b.first + k]);
            if (!moved) continue;
        }
        SDL_FRect r;
        if (bounds(before, a, r)) grow(box, any, r);
        if (bounds(now, b, r)) grow(box, any, r);
    }
    if (!any) {
        area = {0, 0, 0, 0};
        return true;
    }
    // Whole pixels, and two more for what linear filtering spreads.
    int x0 = std::max(0, int(std::floor(box.x)) - 2), y0 = std::max(0, int(std::floor(box.y)) - 2);
    int x1 = std::min(outW_, int(std::ceil(box.x + box.w)) + 2), y1 = std::min(outH_, int(std::ceil(box.y + box.h)) + 2);
    area = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    return true;
}

// ---------------------------------------------------------------- text

bool Renderer2D::placeText(std::string_view text, SDL_FPoint anchor, float letterPx, Vec2 scale, Color color,
                           TextAlign align, Color outline, float outlinePx, Vec2 boxPx, TextPlace& out) const {
    if (text.empty() || color.a <= 0.002f || letterPx < 1) return false;
    float shown = letterPx * std::max(std::abs(scale.x), std::abs(scale.y));
    if (shown < 1) return false;
    TextCache::Key& k = text_.scratch();  // kept: its text's room is reused frame after frame
    k.text.assign(text);
    k.px = textBucketFor(shown);
    k.outlinePx = outlinePx > 0 && outline.a > 0 ? std::max(1, int(std::lround(outlinePx / letterPx * k.px))) : 0;
    k.align = int(align);
    k.fill = packRgba({color.r, color.g, color.b, 1});
    k.outline = k.outlinePx ? packRgba(outline) : 0;
    // The box in the texture's pixels: the text is laid out at the bucket's size.
    bool boxed = boxPx.x > 0 && boxPx.y > 0;
    k.boxW = boxed ? std::max(1, int(boxPx.x / letterPx * k.px)) : 0;
    k.boxH = boxed ? std::max(1, int(boxPx.y / letterPx * k.px)) : 0;
    const TextCache::Texture* t = text_.get(k, frame_);
    if (!t) return false;
    float f = letterPx / k.px * t->fit;
    float w = t->w * f * scale.x, h = t->h * f * scale.y;
    float aw = std::abs(w), ah = std::abs(h);
    // The anchor sits on the left edge, the middle or the right edge, halfway up.
    // In a box the outline is part of what must fit: the box starts at the anchor.
    float pad = boxed ? 0 : t->pad * f * std::abs(scale.x);
    float ax = align == TextAlign::Left ? pad : align == TextAlign::Right ? aw - pad : aw / 2;
    if (w < 0) ax = aw - ax;
    out.tex = t->tex;
    out.dst = {anchor.x - ax, anchor.y - ah / 2, aw, ah};
    out.pivot = {ax, ah / 2};
    out.flip = (w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (h < 0 ? SDL_FLIP_VERTICAL : 0);
    return true;
}

void Renderer2D::drawTextAt(std::string_view text, SDL_FPoint anchor, float letterPx, Vec2 scale, float angle,
                            Color color, TextAlign align, Color outline, float outlinePx, Vec2 boxPx) const {
    TextPlace p;
    if (!placeText(text, anchor, letterPx, scale, color, align, outline, outlinePx, boxPx, p)) return;
    flush();
    SDL_SetTextureColorMod(p.tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(p.tex, byte(color.a));
    SDL_RenderCopyExF(r_, p.tex, nullptr, &p.dst, angle, &p.pivot, SDL_RendererFlip(p.flip));
    ++drawCalls_;
}

void Renderer2D::drawTextItem(const DrawItem& d) const {
    drawTextAt(d.text, pixelFromView(d.centre), d.letterHeight * ppu_, d.scale, -d.angle, d.tint, d.align, d.outline,
               d.outlineWidth * ppu_, {d.box.x * ppu_, d.box.y * ppu_});
}

void Renderer2D::draw(const DrawList& list, const SDL_Rect* only) {
    ++frame_;
    drawCalls_ = 0;
    store_.startFrame(frame_);
    pump();
    refreshLayout(list.halfHeight > 0 ? list.halfHeight : 5);

    // A new scene's first frames lie under the switch's dark cover: nothing under
    // an opaque one is drawn, and what lies under a nearly opaque one is drawn
    // without waiting for pictures still on their way (they come in a frame or
    // two, while the cover still hides them). So a switch costs no frame.
    std::size_t shownFrom = 0, coveredTo = 0;
    bool opaqueCover = false;
    for (std::size_t i = list.items.size(); i-- > 0;) {
        const DrawItem& d = list.items[i];
        if (d.kind == DrawItem::Kind::Rect && d.spanX && d.spanY && d.tint.a >= kCoverHides) {
            coveredTo = i;
            if (byte(d.tint.a) == 255) shownFrom = i, opaqueCover = true;
            break;
        }
    }
    // A look ahead: pictures this frame shows that have no raster at all are all
    // asked for at once, so the workers make them side by side while the frame
    // waits on the first. Forecasts make this rare.
    if (store_.lookAhead(list)) {
        // What the frame waits for is made and uploaded before anything is drawn:
        // an upload into an atlas page the frame has drawn from already would wait
        // for that drawing to finish (milliseconds each on a software GPU).
        bool bars = hasBars();
        for (std::size_t i = coveredTo; i < list.items.size(); ++i) {
            const DrawItem& d = list.items[i];
            if (d.kind == DrawItem::Kind::Picture && !d.late && (bars || !d.beyondView)) quadOf(d);
        }
    }

    // A whole frame under an opaque cover is one clear in its colour: no fill to
    // shade, which on a window's very first frame is a shader not yet compiled.
    opaqueCover &= !only;
    if (opaqueCover) {
        const Color& c = list.items[shownFrom++].tint;
        SDL_RenderSetClipRect(r_, nullptr);
        SDL_SetRenderDrawColor(r_, byte(c.r), byte(c.g), byte(c.b), 255);
        SDL_RenderClear(r_);
    }

    SDL_Rect whole{0, 0, outW_, outH_};
    SDL_Rect area = whole;
    if (only) SDL_IntersectRect(only, &whole, &area);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, kBars.r, kBars.g, kBars.b, 255);
    if (only) {
        // Everything is drawn again, but only inside `area`: the rest is the last frame's.
        // Each pass over the output is a good part of a frame on a software GPU:
        // the bars are filled only where there are bars.
        SDL_RenderSetClipRect(r_, &area);
        float right = view_.x + view_.w, bottom = view_.y + view_.h;
        SDL_FRect bars[4] = {{0, 0, view_.x, float(outH_)},
                             {right, 0, float(outW_) - right, float(outH_)},
                             {view_.x, 0, view_.w, view_.y},
                             {view_.x, bottom, view_.w, float(outH_) - bottom}};
        for (const SDL_FRect& b : bars)
            if (b.w > 0 && b.h > 0) SDL_RenderFillRectF(r_, &b);
    } else if (!opaqueCover) {
        SDL_RenderSetClipRect(r_, nullptr);
        // No bars: one clear in the background's colour does for both (a clear
        // is far cheaper than a filled rectangle).
        if (!hasBars()) SDL_SetRenderDrawColor(r_, byte(list.background.r), byte(list.background.g), byte(list.background.b), 255);
        SDL_RenderClear(r_);
    }
    // An opaque backdrop covers the whole view: no need to fill it first.
    underCover_ = coveredTo > 0;
    if ((only || hasBars()) && !opaqueCover && !backdropCovers(list)) {
        Color bg = list.background;
        SDL_SetRenderDrawColor(r_, byte(bg.r), byte(bg.g), byte(bg.b), 255);
        SDL_RenderFillRectF(r_, &view_);
    }
    SDL_Rect clip{int(std::lround(view_.x)), int(std::lround(view_.y)), int(std::lround(view_.w)),
                  int(std::lround(view_.h))};
    // A change that lies wholly in the bars leaves nothing of the view to draw
    // again, and SDL takes an empty clip for no clip at all: what keeps to the
    // view is left out then, or it would be drawn into the bars.
    bool viewUntouched = only && !SDL_IntersectRect(&clip, &area, &clip);
    SDL_RenderSetClipRect(r_, &clip);

    bool clipped = true, bars = hasBars();
    for (std::size_t i = shownFrom; i < list.items.size(); ++i) {
        const DrawItem& d = list.items[i];
        underCover_ = i < coveredTo;
        if (d.beyondView && !bars) continue;
        bool intoBars = d.kind == DrawItem::Kind::Picture && d.backdrop && bars;
        if (viewUntouched && d.clipToView && !intoBars) continue;
        if (d.clipToView != clipped) {
            flush();
            clipped = d.clipToView;
            SDL_RenderSetClipRect(r_, clipped ? &clip : only ? &area : nullptr);
        }
        switch (d.kind) {
            case DrawItem::Kind::Picture:
                if (intoBars) {
                    // Into the bars: the whole background (it is made larger than the
                    // view), then copies mirrored about its edges, which meet it seamlessly.
                    // A frame drawn again in part keeps to that part here too:
                    // elsewhere the last frame's pixels stay.
                    flush();
                    SDL_RenderSetClipRect(r_, only ? &area : nullptr);
                    drawPictureItem(d);
                    if (view_.x < 1) {
                        drawBackdropEdges(d);
                        flush();
                        SDL_RenderSetClipRect(r_, clipped ? &clip : only ? &area : nullptr);
                        break;
                    }
                    DrawItem m = d;
                    m.slot = nullptr;
                    for (int side : {-1, 1}) {
                        m.size = view_.x >= 1 ? Vec2{-d.size.x, d.size.y} : Vec2{d.size.x, -d.size.y};
                        m.centre = d.centre;  // centred (the builder sees to it): a flip keeps it in place
                        if (view_.x >= 1) m.centre.x += side * std::abs(d.size.x);
                        else m.centre.y += side * std::abs(d.size.y);
                        drawPictureItem(m);
                    }
                    flush();
                    SDL_RenderSetClipRect(r_, clipped ? &clip : only ? &area : nullptr);
                } else {
                    drawPictureItem(d);
                }
                break;
            case DrawItem::Kind::Text: drawTextItem(d); break;
            case DrawItem::Kind::Particles: drawParticles(list, d); break;
            case DrawItem::Kind::Rect: drawRect(d); break;
        }
    }
    flush();
    underCover_ = false;
    SDL_RenderSetClipRect(r_, nullptr);
    text_.trim(frame_);
    rasterisedAtDraw_ = store_.rasterised();
}

}  // namespace sprinkle
