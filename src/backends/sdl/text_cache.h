#pragma once
// Text as textures for one SDL_Renderer: the fonts at the sizes asked for, and
// each string rendered once per size, colours, outline, alignment and box. Text
// with a box is wrapped at spaces and shrunk until it fits, in whatever font the
// machine has.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backends/sdl/text_layout.h"
#include "platform/draw_list.h"

namespace sprinkle {

class TextCache {
public:
    struct Key {
        std::string text;
        int px, outlinePx, align;
        Uint32 fill, outline;
        int boxW = 0, boxH = 0;  // the room, in the texture's pixels; 0: no box
        bool operator==(const Key&) const = default;
    };
    struct Texture {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0, pad = 0;
        float fit = 1;  // drawn at this fraction of the size asked for, to stay in the box
        long lastUsed = 0;
    };

    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture of `key`, made on first use; nullptr when there is no font or nothing to show.
    const Texture* get(const Key& key, long frame) const;
    // A key kept for reuse: its text's room serves frame after frame.
    Key& scratch() const { return scratch_; }
    // Text changes often (scores, timers): what has not been drawn for a while goes.
    void trim(long frame) const;
    // After a scene switch: fonts and texts not used since `frame`.
    void releaseUnusedSince(long frame);

    // The font file text is drawn with (found on first use).
    const std::string& fontFile() const;

private:
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    TTF_Font* font(int px, int outlinePx, long frame) const;

    SDL_Renderer* r_;
    mutable std::unordered_map<Key, Texture, KeyHash> texts_;
    mutable Key scratch_;
    mutable std::map<std::pair<int, int>, TTF_Font*> fonts_;
    mutable std::map<std::pair<int, int>, long> fontUsed_;  // the frame each was last asked for
    mutable std::string fontPath_;
    mutable bool fontLooked_ = false;
};

// Font sizes text is rendered at; the texture is then scaled to the exact size.
int textBucketFor(float px);

}  // namespace sprinkle
