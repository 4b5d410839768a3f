#pragma once
// Rasterised pictures kept on disk between runs, so a second start reads
// pixels instead of rasterising SVG. One file per picture and pixel size, named
// by a hash of the SVG's bytes: a changed picture is a new file, and a file
// that does not check out (short, wrong header, wrong checksum) is ignored and
// removed. The folder is bounded in size (oldest files go first) and safe to
// delete at any time.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace sprinkle {

// Pixels in SDL_PIXELFORMAT_RGBA32 order (bytes R, G, B, A), rows w * 4 bytes apart.
struct RasterPixels {
    int w = 0, h = 0;
    std::unique_ptr<std::uint8_t[]> bytes;
    // Every pixel's alpha is 255 (see findOpaque): drawn without blending.
    bool opaque = false;
    // The box that holds every pixel not wholly transparent, a pixel wider on
    // each side for what filtering reaches (within the raster): only it is drawn.
    // Width 0 until findOpaque, and when nothing shows.
    int showX = 0, showY = 0, showW = 0, showH = 0;
    std::size_t size() const { return std::size_t(w) * std::size_t(h) * 4; }
    void allocate(int width, int height);
    // Sets `opaque` and the box that shows from the pixels (on whichever thread
    // made or read them).
    void findOpaque();
};

// A 64-bit hash of bytes (for names and checksums; not for security).
std::uint64_t hashBytes(const void* data, std::size_t n, std::uint64_t seed = 0);

class RasterDiskCache {
public:
    // `salt` names what made the pixels (the rasteriser's version): other pixels, other files.
    RasterDiskCache(std::filesystem::path folder, std::uintmax_t limitBytes, std::string_view salt);
    // $XDG_CACHE_HOME/sprinkle-lane/rasters, else ~/.cache/sprinkle-lane/rasters; empty: none.
    static std::filesystem::path defaultFolder();
    static constexpr std::uintmax_t kDefaultLimit = 96u << 20;

    const std::filesystem::path& folder() const { return folder_; }
    // What a picture's bytes are known by (hashed with the salt), and the key of
    // that content at a pixel size.
    std::uint64_t content(std::string_view svg) const;
    static std::uint64_t key(std::uint64_t content, int w, int h);
    std::filesystem::path fileFor(std::uint64_t key) const;

    // Thread-safe. False when there is no good file (a damaged one is removed).
    bool load(std::uint64_t key, RasterPixels& out) const;
    bool has(std::uint64_t key) const;
    void store(std::uint64_t key, const RasterPixels& px);
    // Removes the oldest files until the folder is within its limit.
    void trim();

    // Whole files in and out, for tests and for the format's own checks.
    static std::string encode(std::uint64_t key, const RasterPixels& px);
    static bool decode(std::string_view file, std::uint64_t key, RasterPixels& out);

private:
    std::filesystem::path folder_;
    std::uintmax_t limit_;
    std::uint64_t salt_;
    mutable std::mutex trimMutex_;
    std::uintmax_t writtenSinceTrim_ = 0;
    bool made_ = false;
};

}  // namespace sprinkle
