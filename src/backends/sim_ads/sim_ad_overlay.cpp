// What the simulated advertising SDK shows: a friendly strip at the top of the
// window for the banner (above the view when the window has room there), and a full-screen card with a big close button.
#include <algorithm>
#include <cmath>
#include <string>

#include "backends/sim_ads/sim_ad_sdk.h"

namespace sprinkle {

namespace {

constexpr Color kPlum{0.29f, 0.18f, 0.23f, 1};
constexpr Color kCream{1, 0.99f, 0.95f, 1};

Color rgba(int r, int g, int b, int a) { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }

// Over everything, letterbox bars included: the overlay is never clipped to the view.
DrawItem& add(DrawList& out, DrawItem::Kind kind) {
    DrawItem& d = out.items.emplace_back();
    d.kind = kind;
    d.clipToView = false;
    return d;
}

// `topLeft` and `size` in view units.
void fill(DrawList& out, Vec2 topLeft, Vec2 size, Color c, bool spanX = false, bool spanY = false) {
    DrawItem& d = add(out, DrawItem::Kind::Rect);
    d.centre = topLeft;
    d.size = size;
    d.tint = c;
    d.spanX = spanX;
    d.spanY = spanY;
}

// Shown once it is made: an advert never holds up the frame for a picture.
void picture(DrawList& out, std::string_view collection, std::string_view name, Vec2 centre, Vec2 size,
             Color tint = {}) {
    DrawItem& d = add(out, DrawItem::Kind::Picture);
    d.collection = collection;
    d.name = name;
    d.centre = centre;
    d.size = size;
    d.tint = tint;
    d.late = true;
}

void text(DrawList& out, std::string_view s, Vec2 anchor, float letterHeight, Color c,
          TextAlign align = TextAlign::Center, Color outline = {0, 0, 0, 0}, float outlineWidth = 0) {
    DrawItem& d = add(out, DrawItem::Kind::Text);
    d.text = s;
    d.centre = anchor;
    d.letterHeight = letterHeight;
    d.tint = c;
    d.align = align;
    d.outline = outline;
    d.outlineWidth = outlineWidth;
}

// At the top of the window, as the SDK places it: in a window taller than the
// view that is the scenery above it, if the banner fits there; else over the
// top of the view.
float bannerTop(const DrawList& out) {
    float top = out.outputHalfHeight();
    return top - out.halfHeight >= SimulatedAdSdk::kBannerHeight ? top : out.halfHeight;
}

void banner(DrawList& out) {
    const float h = SimulatedAdSdk::kBannerHeight;
    const float edge = 4 / kPixelsPerUnit;  // 4 pixels of the reference view
    const float top = bannerTop(out);
    // Mint strip with a darker edge underneath.
    fill(out, {0, top}, {0, h}, rgba(0xDF, 0xF6, 0xEA, 0xF4), true);
    fill(out, {0, top - h + edge}, {0, edge}, rgba(0x7F, 0xC8, 0xA9, 0xFF), true);
    float y = top - h / 2;
    // An "Ad" badge, as the real ones carry.
    fill(out, {-8.2f, y + 0.2f}, {0.62f, 0.4f}, rgba(0xFF, 0xC9, 0x4A, 0xFF));
    text(out, "Ad", {-7.89f, y}, 0.3f, kPlum);
    picture(out, "ui", "icon_cupcake", {-6.9f, y}, {0.75f, 0.75f});
    text(out, "Test advertisement", {-6.3f, y + 0.02f}, 0.42f, kPlum, TextAlign::Left);
    text(out, "a pretend banner: nothing here comes from the internet", {8.4f, y}, 0.28f, {0.36f, 0.5f, 0.44f, 1},
         TextAlign::Right);
}

// A card shown as a scene begins waits for the scene's own fade first, so it
// does not pop over a scene the child has not seen yet; then it fades in over a
// quarter second, as the real ones slide in. The advert's timing is the SDK's;
// its close button takes presses once the card is in.
constexpr float kWaitForScene = SimulatedAdSdk::kWaitForScene, kFadeIn = SimulatedAdSdk::kFadeIn;

void fullScreen(DrawList& out, const SimulatedAdSdk::Screen& s, float rewardSeconds) {
    if (s.shownFor < kWaitForScene) return;
    float in = std::min(1.f, (s.shownFor - kWaitForScene) / kFadeIn);
    auto f = [in](Color c) {
        c.a *= in;
        return c;
    };
    fill(out, {}, {}, rgba(0x2B, 0x1D, 0x26, int(0xC8 * in)), true, true);
    picture(out, "ui", "panel", {0, -0.1f}, {12, 7.68f}, {1, 1, 1, in});
    text(out, "Test advertisement", {-0.4f, 3.0f}, 0.62f, f(kCream), TextAlign::Center, f(kPlum), 0.07f);

    float bob = 0.08f * std::sin(s.shownFor * 3);
    picture(out, "ui", "icon_cupcake", {-3.6f, -0.2f + bob}, {3.2f, 3.2f}, f({1, 1, 1, 1}));
    if (s.full == SimulatedAdSdk::FullScreen::Rewarded) {
        text(out, "Watch to the end", {1.6f, 1.1f}, 0.55f, f(kPlum));
        text(out, "for a little reward!", {1.6f, 0.35f}, 0.55f, f(kPlum));
        int left = int(std::ceil(s.rewardLeft));
        text(out, left > 0 ? out.keep(std::to_string(left)) : "Well done!", {1.6f, -0.75f}, 0.8f,
             f({0.91f, 0.27f, 0.5f, 1}));
        float total = std::max(0.01f, rewardSeconds);
        float done = std::clamp(1 - s.rewardLeft / total, 0.f, 1.f);
        picture(out, "ui", "bar_frame", {1.6f, -2.0f}, {5.0f, 0.6f}, f({1, 1, 1, 1}));
        if (done > 0)
            picture(out, "ui", "bar_fill", {1.6f - 2.38f * (1 - done), -2.0f}, {4.76f * done, 0.37f}, f({1, 1, 1, 1}));
    } else {
        text(out, "This is a pretend advert", {1.6f, 0.9f}, 0.5f, f(kPlum));
        text(out, "for trying the game out.", {1.6f, 0.2f}, 0.5f, f(kPlum));
        text(out, "Press the big button to go back!", {1.6f, -1.3f}, 0.4f, f({0.91f, 0.27f, 0.5f, 1}));
    }
    Rect c = SimulatedAdSdk::closeButton();
    Vec2 centre{c.x + c.w / 2, c.y + c.h / 2};
    float pulse = 1 + 0.05f * std::sin(s.shownFor * 5);
    picture(out, "ui", "btn_no", centre, {c.w * pulse, c.h * pulse}, f({1, 1, 1, 1}));
}

}  // namespace

void SimulatedAdSdk::appendOverlay(DrawList& out) const {
    Screen s = screen(false);  // every frame: the unit names would be copies
    if (s.banner) banner(out);
    if (s.full != FullScreen::None) fullScreen(out, s, options_.rewardSeconds);
}

}  // namespace sprinkle
