/*
 * Turns the world into a flat list of things to draw for one frame, from back to front.
 * buildDrawList settles the camera, gathers the visible sprites, texts and particle systems, sorts
 * them and passes each to the matching add function, which places it relative to the camera.
 * Particle items hold only a range within the shared out.particles. SceneFade spots a new scene by
 * its name and camera id, and its cover is added last, over everything else.
 */
#include "engine/draw_list_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/components.h"
#include "engine/world.h"

namespace sprinkle {

namespace {

TextAlign alignOf(TextMesh::Align a) {
    switch (a) {
        case TextMesh::Align::Left: return TextAlign::Left;
        case TextMesh::Align::Right: return TextAlign::Right;
        default: return TextAlign::Center;
    }
}

void addSprite(World& world, const Object& o, const Sprite& s, Vec3 cam, DrawList& out) {
    // A sprite this faint makes no item at all, so it does not take the first place that the
    // backdrop test below looks for.
    if (s.color.a <= 0.002f) return;
    DrawItem& d = out.items.emplace_back();
    d.kind = DrawItem::Kind::Picture;
    d.collection = s.collection;
    d.name = s.picture;
    // Points into the Sprite itself, so the item must not be used after that sprite is gone.
    d.slot = &s.drawn;
    Vec3 scale = o.lossyScale(), rot = o.rotation(), pos = o.position();
    Vec2 size = s.drawnSize();
    // Turned about x or y, a flat picture looks narrower.
    float w = size.x * scale.x * std::cos(rot.y / kRadToDeg);
    // A turn of 60 degrees about x halves the height; past 90 the cosine is negative and mirrors
    // the picture, just as the flips below do.
    float h = size.y * scale.y * std::cos(rot.x / kRadToDeg);
    if (s.flipX) w = -w;
    if (s.flipY) h = -h;
    d.size = {w, h};
    // A 6 x 2 area of a 2 x 2 picture repeats {3, 1} times. The checks on natural keep the
    // division away from zero.
    if (s.mode == Sprite::Mode::Tiled && s.size.x > 0 && s.size.y > 0 && s.natural.x > 0 && s.natural.y > 0)
        d.repeat = {s.size.x / s.natural.x, s.size.y / s.natural.y};
    if (!s.material.empty()) {
        auto it = world.materialOffsets.find(s.material);
        if (it != world.materialOffsets.end()) d.offset = it->second;
    }
    // Any named material counts, even one with no offset entry yet. Needs repeat to be settled
    // first, and the backdrop test below reads the result.
    d.ownTexture = d.repeat.x != 1 || d.repeat.y != 1 || !s.material.empty();
    d.centre = {pos.x - cam.x, pos.y - cam.y};
    d.pivot = s.pivot;
    d.angle = rot.z;
    d.tint = s.color;
    d.clipped = s.clipped;
    d.clip = s.clip;
    d.beyondView = s.beyondView;
    // The first picture drawn, plain, upright and centred over the whole view: the background.
    d.backdrop = out.items.size() == 1 && !d.clipped && !d.ownTexture && std::abs(d.angle) < 0.01f &&
                 d.pivot == Vec2{0.5f, 0.5f} && std::abs(d.centre.x) < 0.05f && std::abs(d.centre.y) < 0.05f &&
                 std::abs(d.size.x) >= out.halfHeight * 32 / 9 - 0.05f && std::abs(d.size.y) >= 2 * out.halfHeight - 0.05f;
}

void addText(const Object& o, const TextMesh& t, Vec3 cam, DrawList& out) {
    DrawItem& d = out.items.emplace_back();
    d.kind = DrawItem::Kind::Text;
    Vec3 scale = o.lossyScale(), rot = o.rotation(), pos = o.position();
    d.text = t.text;
    d.centre = {pos.x - cam.x, pos.y - cam.y};
    d.letterHeight = t.size;
    // Kept apart from letterHeight and box, which stay in units before the object's scale.
    d.scale = {scale.x * std::cos(rot.y / kRadToDeg), scale.y * std::cos(rot.x / kRadToDeg)};
    d.angle = rot.z;
    d.tint = t.color;
    d.align = alignOf(t.align);
    d.outline = t.outline;
    d.outlineWidth = t.outlineWidth;
    d.box = t.box;
}

void addParticles(const ParticleSystem& ps, Vec3 cam, DrawList& out) {
    DrawItem& d = out.items.emplace_back();
    d.kind = DrawItem::Kind::Particles;
    d.collection = "fx";
    d.name = ps.settings.picture;
    // One raster for the whole burst, at its largest particle.
    d.largest = std::max(ps.settings.sizeStart * 1.3f, ps.settings.sizeEnd);
    // An index, not a pointer, because out.particles may move in memory as it grows. The count is
    // the growth since this point, so nothing else may append particles in between.
    d.first = out.particles.size();
    for (const Particle& p : ps.live) {
        // A particle with no lifetime counts as finished, which avoids dividing by zero and leaves
        // it fully faded.
        float t = p.life > 0 ? std::clamp(p.age / p.life, 0.f, 1.f) : 1.f;
        Color c = p.color;
        // Full strength up to 0.7 of its life; at 0.85 the alpha is halved, since 0.15 / 0.3 is
        // 0.5.
        if (t > 0.7f) c.a *= (1 - t) / 0.3f;  // fades out over the last part of its life
        out.particles.push_back({{p.pos.x - cam.x, p.pos.y - cam.y}, lerp(p.size, p.size1, t), p.angle, c});
    }
    d.count = out.particles.size() - d.first;
}

}  // namespace

// Does nothing while name and camera id stay the same, so it may be called more than once a frame.
void SceneFade::note(World& world) {
    Object* cam = world.camera();
    unsigned long camera = cam ? cam->id() : 0;
    // A scene loaded again has the same name but a camera of its own.
    if (world.sceneName != scene_ || camera != camera_) {
        // Must run before seen_ is set: launch_ outlives the first scene noted and is cleared at
        // the second, from where the eased fade takes over.
        launch_ = launch_ && !seen_;
        if (seen_ || launch_) since_ = world.time();
        scene_ = world.sceneName;
        camera_ = camera;
        seen_ = true;
    }
}

float SceneFade::cover(World& world) {
    // Noting the scene here starts the fade in the very frame that first draws the new scene.
    note(world);
    if (launch_) return world.time() == since_ ? 1.f : 0.f;  // the first frame's time only
    double p = (world.time() - since_) / kSeconds;
    // Also gives no cover when the world's time lies before since_.
    if (p >= 1 || p < 0) return 0;
    float left = float(1 - p);
    // Starts at 1 and ends at 0 with a gentle slope at both ends: a quarter of the way through,
    // left is 0.75 and the cover about 0.84.
    return left * left * (3 - 2 * left);  // eases out of the dark
}

void buildDrawList(World& world, DrawList& out, SceneFade* fade) {
    out.clear();
    Object* camObj = world.camera();
    const Camera* cam = camObj ? camObj->get<Camera>() : nullptr;
    static const Camera fallback;
    // Without a camera component the view still gets a default height and background.
    if (!cam) cam = &fallback;
    out.halfHeight = cam->halfHeight > 0 ? cam->halfHeight : 5;
    out.background = cam->background;
    Vec3 camPos = world.cameraPosition();

    // Draw order: sorting order, then farther first (larger z), then creation.
    struct Item {
        int order;
        float z;
        unsigned long id;
        int part;  // sprite, text, particles of one object
        const Object* o;
        const Component* c;
    };
    // Keeps its memory from one call to the next. The clear below is needed because the old
    // entries point at objects that may be gone.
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
        // Objects with nothing to show are dropped before their world position is worked out.
        if (!any) continue;
        float z = o.position().z;
        // One object can add up to three entries, each with its own order, so its text may be
        // drawn apart from its sprite.
        if (auto* s = o.get<Sprite>(); s && s->enabled) items.push_back({s->order, z, o.id(), 0, &o, s});
        if (auto* t = o.get<TextMesh>(); t && t->enabled && !t->text.empty())
            items.push_back({t->order, z, o.id(), 1, &o, t});
        if (auto* p = o.get<ParticleSystem>(); p && p->enabled && !p->live.empty())
            items.push_back({p->sortingOrder, z, o.id(), 2, &o, p});
    }
    // std::sort does not keep equal entries in place, so id and part settle every tie; otherwise
    // overlapping pictures could swap between frames. With equal order, z 2 is drawn before z 0.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        if (a.id != b.id) return a.id < b.id;
        return a.part < b.part;
    });
    for (const Item& it : items) {
        // The part number decides the cast, so it must match the component type stored with it
        // above.
        switch (it.part) {
            case 0: addSprite(world, *it.o, *static_cast<const Sprite*>(it.c), camPos, out); break;
            case 1: addText(*it.o, *static_cast<const TextMesh*>(it.c), camPos, out); break;
            case 2: addParticles(*static_cast<const ParticleSystem*>(it.c), camPos, out); break;
        }
    }
    // Added after the sort so that it lies on top whatever the sorting orders. cover() is asked on
    // every build with a fade, since it also notes scene changes.
    if (float a = fade ? fade->cover(world) : 0; a > 0.002f) {
        DrawItem& d = out.items.emplace_back();
        d.kind = DrawItem::Kind::Rect;
        d.clipToView = false;
        d.spanX = d.spanY = true;
        d.tint = SceneFade::kColour;
        d.tint.a = a;
    }
}

}  // namespace sprinkle
