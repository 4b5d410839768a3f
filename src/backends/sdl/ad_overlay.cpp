// Draws what the simulated advertising SDK shows: a friendly strip at the top
// of the window for the banner, and a full-screen card with a big close button.
#include <cmath>
#include <string>

#include "backends/sdl/sdl_backend.h"
#include "backends/sim_ads/sim_ad_sdk.h"

namespace sprinkle {

namespace {

constexpr Color kPlum{0.29f, 0.18f, 0.23f, 1};
constexpr Color kCream{1, 0.99f, 0.95f, 1};

// Takes output pixels, not view units, so callers convert first. Blending is set on each call
// because the alpha passed in must let the game show through; the renderer keeps this mode and
// colour afterwards.
void fill(SDL_Renderer* sdl, SDL_FRect r, Uint8 cr, Uint8 cg, Uint8 cb, Uint8 ca) {
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl, cr, cg, cb, ca);
    SDL_RenderFillRectF(sdl, &r);
}

// The whole output, letterbox bars included.
SDL_FRect outputRect(const Renderer2D& r) {
    // The bars are taken as equal on opposite sides: a 1280 by 720 view at y 40 gives an output
    // 800 high.
    SDL_FRect v = r.viewRect();
    return {0, 0, v.w + 2 * v.x, v.h + 2 * v.y};
}

void drawBanner(SDL_Renderer* sdl, const Renderer2D& r) {
    const float h = SimulatedAdSdk::kBannerHeight;
    SDL_FRect out = outputRect(r);
    // View y grows upwards and 5 is the top edge, while pixels grow downwards, so the strip hangs
    // from this point by its height.
    SDL_FPoint top = r.pixelFromView({0, 5});
    float hp = h * r.pixelsPerUnit();
    // Mint strip with a darker edge underneath.
    fill(sdl, {out.x, top.y, out.w, hp}, 0xDF, 0xF6, 0xEA, 0xF4);
    fill(sdl, {out.x, top.y + hp - 4, out.w, 4}, 0x7F, 0xC8, 0xA9, 0xFF);
    float y = 5 - h / 2;
    // An "Ad" badge, as the real ones carry.
    SDL_FPoint b = r.pixelFromView({-8.2f, y + 0.2f});
    fill(sdl, {b.x, b.y, 0.62f * r.pixelsPerUnit(), 0.4f * r.pixelsPerUnit()}, 0xFF, 0xC9, 0x4A, 0xFF);
    r.drawText("Ad", {-7.89f, y}, 0.3f, kPlum);
    r.drawPicture("ui", "icon_cupcake", {-6.9f, y}, {0.75f, 0.75f});
    r.drawText("Test advertisement", {-6.3f, y + 0.02f}, 0.42f, kPlum, TextMesh::Align::Left);
    r.drawText("a pretend banner: nothing here comes from the internet", {8.4f, y}, 0.28f,
               {0.36f, 0.5f, 0.44f, 1}, TextMesh::Align::Right);
}

void drawFullScreen(SDL_Renderer* sdl, const Renderer2D& r, const SimulatedAdSdk::Screen& s) {
    SDL_FRect out = outputRect(r);
    fill(sdl, out, 0x2B, 0x1D, 0x26, 0xC8);
    // Fades in over a quarter second, as the real ones slide in.
    float in = std::min(1.f, s.shownFor / 0.25f);
    // Only the panel takes this tint: its alpha is 0.7 after 0.125 seconds, and stays at 1 from
    // 0.25 on.
    Color tint{1, 1, 1, 0.4f + 0.6f * in};
    r.drawPicture("ui", "panel", {0, -0.1f}, {12, 7.68f}, tint);
    r.drawText("Test advertisement", {-0.4f, 3.0f}, 0.62f, kCream, TextMesh::Align::Center, kPlum, 0.07f);

    float bob = 0.08f * std::sin(s.shownFor * 3);
    r.drawPicture("ui", "icon_cupcake", {-3.6f, -0.2f + bob}, {3.2f, 3.2f});
    if (s.full == SimulatedAdSdk::FullScreen::Rewarded) {
        r.drawText("Watch to the end", {1.6f, 1.1f}, 0.55f, kPlum);
        r.drawText("for a little reward!", {1.6f, 0.35f}, 0.55f, kPlum);
        // Rounding up keeps a 1 on show until the time has fully run out, and only then come the
        // words.
        int left = int(std::ceil(s.rewardLeft));
        r.drawText(left > 0 ? std::to_string(left) : "Well done!", {1.6f, -0.75f}, 0.8f, {0.91f, 0.27f, 0.5f, 1});
        float total = 5;
        // The floor keeps the division below from dividing by zero when the reward time is set to
        // 0.
        if (const SimulatedAdSdk* sdk = SimulatedAdSdk::active()) total = std::max(0.01f, sdk->options().rewardSeconds);
        float done = std::clamp(1 - s.rewardLeft / total, 0.f, 1.f);
        r.drawPicture("ui", "bar_frame", {1.6f, -2.0f}, {5.0f, 0.6f});
        // Pictures are placed by their centre, so it shifts as the width grows to hold the left
        // end at -0.78: half done gives centre 0.41 and width 2.38.
        if (done > 0) r.drawPicture("ui", "bar_fill", {1.6f - 2.38f * (1 - done), -2.0f}, {4.76f * done, 0.37f});
    } else {
        r.drawText("This is a pretend advert", {1.6f, 0.9f}, 0.5f, kPlum);
        r.drawText("for trying the game out.", {1.6f, 0.2f}, 0.5f, kPlum);
        r.drawText("Press the big button to go back!", {1.6f, -1.3f}, 0.4f, {0.91f, 0.27f, 0.5f, 1});
    }
    Rect c = SimulatedAdSdk::closeButton();
    Vec2 centre{c.x + c.w / 2, c.y + c.h / 2};
    // The picture swells and shrinks by 5% about its centre; the rectangle from closeButton()
    // stays as it is.
    float pulse = 1 + 0.05f * std::sin(s.shownFor * 5);
    r.drawPicture("ui", "btn_no", centre, {c.w * pulse, c.h * pulse});
}

}  // namespace

// The SDK is looked up on every draw, so it may start or go away after this call. The full-screen
// card comes after the banner to cover it.
void installAdOverlay(Renderer2D& renderer) {
    renderer.overlay = [](SDL_Renderer* sdl, const Renderer2D& r) {
        SimulatedAdSdk* sdk = SimulatedAdSdk::active();
        if (!sdk) return;
        SimulatedAdSdk::Screen s = sdk->screen();
        if (s.banner) drawBanner(sdl, r);
        if (s.full != SimulatedAdSdk::FullScreen::None) drawFullScreen(sdl, r, s);
    };
}

}  // namespace sprinkle
