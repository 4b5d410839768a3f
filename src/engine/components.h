#pragma once
// Built-in components: what the renderer draws, what input hits, what makes noise.
#include <map>
#include <string>
#include <vector>

#include "base/math.h"
#include "data/assets.h"
#include "engine/object.h"
#include "platform/draw_list.h"

#define SPRINKLE_CLONEABLE(T) \
    std::unique_ptr<Component> clone() const override { auto c = std::make_unique<T>(*this); return c; }

namespace sprinkle {

class Sprite : public Component {
public:
    SPRINKLE_CLONEABLE(Sprite)
    const char* kind() const override { return "sprite"; }
    enum class Mode { Simple, Sliced, Tiled };
    std::string collection;  // a folder of assets/sprites
    std::string picture;     // file name without .svg
    Color color{};
    int order = 0;           // draw order: higher is drawn on top
    Mode mode = Mode::Simple;
    Vec2 size{};             // drawn size in world units (sliced/tiled); 0 = the picture's own
    bool clipped = false;
    Rect clip{};             // visible part, fractions of the picture
    std::string material;    // sprites sharing a material share its texture offset
    bool flipX = false, flipY = false;
    // Scenery for beside the view only (a wide or tall window's bars): where the
    // window has no bars it is neither drawn nor made ahead.
    bool beyondView = false;
    // The point of the picture that sits on the object, in fractions (0, 0 is the
    // bottom left): a bar with pivot x 0 grows to the right as its size grows.
    Vec2 pivot{0.5f, 0.5f};

    void setAlpha(float a) { color = Color{1, 1, 1, a}; }
    void show() { setAlpha(1); }
    void hide() { setAlpha(0); }
    // Picture size in world units (100 picture pixels per unit), filled in by the loader.
    Vec2 natural{1, 1};
    Vec2 drawnSize() const;  // before object scale
    void setPicture(const std::string& name);  // keeps the collection
    // The window's note of where it keeps this picture (see PictureSlot).
    PictureSlot drawn;
};

class TextMesh : public Component {
public:
    SPRINKLE_CLONEABLE(TextMesh)
    const char* kind() const override { return "text"; }
    std::string text;
    float size = 0.6f;  // letter height in world units
    Color color{1, 1, 1, 1};
    Color outline{0.29f, 0.18f, 0.23f, 1};
    float outlineWidth = 0.06f;  // world units; 0 = none
    int order = 0;
    enum class Align { Left, Center, Right };
    Align align = Align::Center;
    // The room the text has, world units before the object's scale, placed on
    // the anchor as the alignment says: the text wraps at spaces and shrinks to
    // stay in it, whatever font the machine has. Zero: no box (breaks only at "\n").
    Vec2 box{};
};

class Button : public Component {
public:
    SPRINKLE_CLONEABLE(Button)
    const char* kind() const override { return "button"; }
    std::string method;      // called on the target behaviour when pressed
    bool hasArg = false;
    int arg = 0;
    std::string target;      // object carrying the behaviour; empty = the scene script
    std::string sound;       // optional object with a sound source to play on press
};

class BoxCollider : public Component {
public:
    SPRINKLE_CLONEABLE(BoxCollider)
    const char* kind() const override { return "collider"; }
    Vec2 size{1, 1};    // local units
    Vec2 center{};      // local offset
    bool trigger = false;
    // Moving on its own (a missed drop sliding home): it sets off no trigger.
    bool quiet = false;
    // World-space box (axis aligned; rotation is ignored).
    void worldBox(float& x0, float& y0, float& x1, float& y1) const;
    bool contains(Vec2 worldPoint) const;
};

class SoundSource : public Component {
public:
    SPRINKLE_CLONEABLE(SoundSource)
    const char* kind() const override { return "sound"; }
    std::string clip;      // assets/sounds/<clip>.ogg
    bool loop = false;
    float volume = 1;
    bool playOnAwake = false;
    bool music = false;    // the background tune (one channel of its own)
    void play();
    void stop();
    bool playing() const { return playing_; }

private:
    friend class World;
    bool playing_ = false;
};

struct Particle {
    Vec3 pos;
    Vec2 vel;
    float age = 0, life = 1, size = 0.3f, size1 = 0.3f, spin = 0, angle = 0;
    Color color;
};


class ParticleSystem : public Component {
public:
    SPRINKLE_CLONEABLE(ParticleSystem)
    const char* kind() const override { return "particles"; }
    std::string preset;
    int sortingOrder = 50;
    bool playOnAwake = false;
    void play();
    void stop();
    bool isPlaying() const { return emitting_ || !live.empty(); }

    ParticlePreset settings;
    std::vector<Particle> live;
    void simulate(float dt, class Random& rng);

private:
    bool emitting_ = false;
    float emitTime_ = 0, emitDebt_ = 0;
    bool burstPending_ = false;
};

// One pose of a moving clip: at `t` seconds the object stands at `position`
// (local) turned `rotation` degrees about z.
struct AnimKey {
    float t = 0;
    Vec2 position{};
    float rotation = 0;
};

// Frame animation: a list of pictures of the sprite's collection played in turn,
// and, if it has keys, a motion of the object from pose to pose (a knife sawing).
struct AnimClip {
    std::vector<std::string> frames;
    float fps = 8;
    bool loop = true;
    std::vector<AnimKey> keys;  // in time order; none: the clip moves nothing
    // The pose at `clock` seconds: eased between keys, the last one held (or wrapped if looping).
    AnimKey poseAt(float clock) const;
};

class Animator : public Component {
public:
    SPRINKLE_CLONEABLE(Animator)
    const char* kind() const override { return "animator"; }
    std::map<std::string, AnimClip> states;
    std::string state;
    void play(const std::string& stateName);
    void advance(float dt);
    float clock = 0;
};

class SpriteAnimator : public Component {
public:
    SPRINKLE_CLONEABLE(SpriteAnimator)
    const char* kind() const override { return "spriteAnimator"; }
    std::map<std::string, AnimClip> clips;
    std::string current;
    bool playing = false;
    void play(const std::string& clip);
    void advance(float dt);
    float clock = 0;
};

class Camera : public Component {
public:
    SPRINKLE_CLONEABLE(Camera)
    const char* kind() const override { return "camera"; }
    float halfHeight = 5;  // 10 world units high
    Color background{1, 0.96f, 0.88f, 1};
};

}  // namespace sprinkle
