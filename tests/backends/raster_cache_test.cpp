// The raster cache on disk: what names a file, that a file which does not
// check out is never used, and that the folder stays within its bound.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "backends/sdl/raster_cache.h"
#include "backends/sdl/raster_pool.h"
#include "data/assets.h"

namespace sprinkle {
namespace {

namespace fs = std::filesystem;

// Fills every seventh pixel and leaves the rest zero. With seed 9, bytes 0 to 3 become 9, 10, 11,
// 12, the next 24 are zero, and byte 28 starts over. The four channels differ, so a swapped
// channel order shows up in a comparison.
RasterPixels pattern(int w, int h, std::uint8_t seed) {
    RasterPixels px;
    px.allocate(w, h);
    for (std::size_t i = 0; i < px.size(); ++i) px.bytes[i] = std::uint8_t((i / 4) % 7 == 0 ? seed + i % 4 : 0);
    return px;
}

struct RasterCacheTest : ::testing::Test {
    // The process id and the test name are both part of the path, so test processes running side
    // by side, and the tests within one process, do not share files.
    fs::path dir = fs::temp_directory_path() / ("sprinkle-rasters-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder is gone when a test body starts, so a test that does not create it relies on the
    // cache to do so.
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }
    // A missing file reads as an empty string, so comparing the result with known contents also
    // catches a deletion.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(RasterCacheTest, TheKeyFollowsTheBytesTheSizeAndTheRasteriser) {
    // Both caches share one folder and one limit; only the third argument differs, so any
    // difference in their keys comes from it.
    RasterDiskCache a(dir, 1 << 20, "rasteriser 1"), b(dir, 1 << 20, "rasteriser 2");
    const std::string svg = R"(<svg width="10" height="10"><rect width="10" height="10" fill="#f00"/></svg>)";
    std::string changed = svg;
    // Turns #f00 into #f10. The length stays the same, so only the contents can tell the two
    // pictures apart.
    changed[changed.find("#f00") + 2] = '1';
    auto k = RasterDiskCache::key(a.content(svg), 64, 32);
    EXPECT_EQ(k, RasterDiskCache::key(a.content(std::string(svg)), 64, 32));  // the bytes, not where they are
    EXPECT_NE(k, RasterDiskCache::key(a.content(changed), 64, 32));           // one byte of the picture
    EXPECT_NE(k, RasterDiskCache::key(a.content(svg), 32, 64));               // the size, both ways
    EXPECT_NE(k, RasterDiskCache::key(a.content(svg), 64, 33));
    EXPECT_NE(k, RasterDiskCache::key(b.content(svg), 64, 32));               // what made the pixels
    EXPECT_EQ(a.fileFor(k).parent_path(), dir);
}

TEST_F(RasterCacheTest, PixelsComeBackExactlyAsStored) {
    RasterDiskCache cache(dir, 1 << 24, "t");
    // Unequal sides make a swap of width and height visible.
    RasterPixels px = pattern(37, 19, 9);
    cache.store(42, px);
    ASSERT_TRUE(fs::exists(cache.fileFor(42)));
    RasterPixels back;
    ASSERT_TRUE(cache.load(42, back));
    ASSERT_EQ(back.w, 37);
    ASSERT_EQ(back.h, 19);
    // The size checks above stop the test on a mismatch, so this comparison cannot run past the
    // end of a smaller buffer.
    EXPECT_EQ(std::memcmp(back.bytes.get(), px.bytes.get(), px.size()), 0);
    RasterPixels none;
    EXPECT_FALSE(cache.load(43, none));  // another key: no file
}

TEST_F(RasterCacheTest, ADamagedFileIsIgnoredAndRemoved) {
    struct Damage {
        const char* what;
        void (*apply)(std::string&);
    };
    // Each entry changes a valid file in one way. The offsets follow the stored layout: a 48-byte
    // header with the magic at 0, the key from 8 and the size from 16. If that layout moves, these
    // edits must move with it, or they damage something other than their label says.
    const Damage damages[] = {
        {"cut short", [](std::string& f) { f.resize(f.size() - 5); }},
        {"only the header", [](std::string& f) { f.resize(48); }},
        {"empty", [](std::string& f) { f.clear(); }},
        {"a flipped pixel byte", [](std::string& f) { f[f.size() - 3] ^= 0x40; }},
        {"another magic", [](std::string& f) { f[0] = 'X'; }},
        {"another key", [](std::string& f) { f[8] ^= 1; }},
        {"an absurd size", [](std::string& f) { f[16] = char(0xff), f[17] = char(0xff), f[18] = char(0xff); }},
        {"trailing bytes", [](std::string& f) { f += "junk"; }},
    };
    for (const Damage& d : damages) {
        // Every round starts with no folder and a new cache object, so one kind of damage cannot
        // affect the next.
        fs::remove_all(dir);
        RasterDiskCache cache(dir, 1 << 24, "t");
        cache.store(7, pattern(16, 16, 3));
        std::string file = read(cache.fileFor(7));
        d.apply(file);
        // The temporary stream is closed at the end of this statement, so the damaged bytes are on
        // file before the load below. Truncating makes the shortened versions really shorter.
        std::ofstream(cache.fileFor(7), std::ios::binary | std::ios::trunc) << file;
        RasterPixels px;
        EXPECT_FALSE(cache.load(7, px)) << d.what;
        EXPECT_FALSE(fs::exists(cache.fileFor(7))) << d.what << ": a damaged file stays";
        // And the picture is simply made and stored again.
        cache.store(7, pattern(16, 16, 3));
        // The same pixel object that just went through a failed load must be usable for a good
        // one.
        EXPECT_TRUE(cache.load(7, px)) << d.what;
    }
}

TEST_F(RasterCacheTest, DecodingRefusesWhatIsNotAWholeFile) {
    RasterPixels px = pattern(8, 4, 1), out;
    // Encoding and decoding work on bytes alone, without a folder. The key is written into the
    // file and given again when decoding, so 5 is accepted and 6 refused.
    std::string file = RasterDiskCache::encode(5, px);
    EXPECT_TRUE(RasterDiskCache::decode(file, 5, out));
    EXPECT_FALSE(RasterDiskCache::decode(file, 6, out));
    // The lengths sit around the edges: 47 is one byte short of the header, 48 is a header with no
    // pixels, and the last lacks a single byte.
    for (std::size_t n : {std::size_t(0), std::size_t(10), std::size_t(47), std::size_t(48), file.size() - 1})
        EXPECT_FALSE(RasterDiskCache::decode(std::string_view(file).substr(0, n), 5, out)) << n << " bytes";
}

TEST_F(RasterCacheTest, TheFolderIsTrimmedOldestFirst) {
    // Noise packs badly, so each file is about its raw size.
    auto noisy = [](int seed) {
        RasterPixels px;
        px.allocate(64, 64);
        // The generator below would stay at zero for good if it started there. Seeds 0 to 11 added
        // to this constant stay below 2^32, so the sum does not wrap to zero.
        std::uint32_t x = 2463534242u + std::uint32_t(seed);
        for (std::size_t i = 0; i < px.size(); ++i) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            px.bytes[i] = std::uint8_t(x);
        }
        return px;
    };
    // Room for five raw pictures of 16384 bytes, 81920 in all. The twelve stored below come to
    // about 196608, so some must go.
    const std::uintmax_t limit = 5 * 64 * 64 * 4;
    RasterDiskCache cache(dir, limit, "t");
    auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 4; ++i) {
        cache.store(std::uint64_t(100 + i), noisy(i));
        // Dates keys 100 to 103 at 10, 9, 8 and 7 hours ago. Files written in quick succession
        // could otherwise carry nearly equal times and leave the order unclear. Four files still
        // fit the limit, so each is there to be dated.
        fs::last_write_time(cache.fileFor(std::uint64_t(100 + i)), now - std::chrono::hours(10 - i));
    }
    for (int i = 4; i < 12; ++i) cache.store(std::uint64_t(100 + i), noisy(i));
    cache.trim();
    std::uintmax_t total = 0;
    for (auto& e : fs::directory_iterator(dir)) total += e.file_size();
    EXPECT_LE(total, limit);
    // Only the two ends are checked, since how many files in between survive depends on how well
    // each one packs.
    EXPECT_FALSE(fs::exists(cache.fileFor(100)));  // the oldest went first
    EXPECT_TRUE(fs::exists(cache.fileFor(111)));   // the newest stays
}

// A folder the cache does not own the contents of: a FIFO (or a link to one) at
// an entry's name must not hang a worker, a huge entry is not read, and a link
// someone put there is not followed.
TEST_F(RasterCacheTest, OddEntriesAreSkippedWithoutBlockingOrReading) {
    fs::create_directories(dir / "elsewhere");
    RasterDiskCache cache(dir, 1 << 20, "t");
    // Opening a FIFO for reading normally waits for a writer, and none exists here, so a plain
    // open in the cache would hang the test.
    ASSERT_EQ(::mkfifo(cache.fileFor(1).c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "elsewhere" / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir / "elsewhere" / "fifo", cache.fileFor(2));
    std::ofstream(dir / "elsewhere" / "real") << "x";
    // This link leads to an ordinary file, unlike the one before, so a check of the target's type
    // alone would let it through.
    fs::create_symlink(dir / "elsewhere" / "real", cache.fileFor(3));
    { std::ofstream(cache.fileFor(4)) << "SPRKRAS1"; }
    // The cast comes before the shift because 3 << 30 is 3221225472, too large for a 32-bit int.
    fs::resize_file(cache.fileFor(4), std::uintmax_t(3) << 30);  // sparse, far over any real entry
    RasterPixels px;
    for (std::uint64_t k : {1, 2, 3, 4}) {
        EXPECT_FALSE(cache.load(k, px)) << k;
        EXPECT_FALSE(cache.has(k)) << k;
    }
    // Load deletes entries that do not check out, so the targets of the links are checked to have
    // survived.
    EXPECT_TRUE(fs::exists(dir / "elsewhere" / "fifo"));
    EXPECT_EQ(read(dir / "elsewhere" / "real"), "x");
}

// The cache folder as a link to a user's folder, and files in the cache folder
// under other names: trimming never deletes any of them, however old.
TEST_F(RasterCacheTest, TrimmingDeletesOnlyTheCachesOwnFiles) {
    fs::create_directories(dir / "user");
    fs::create_directories(dir / "cache");
    auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    // The last name differs from a real left-over only after "tmp", where the one written below
    // has 12-3. A loose match on the name would delete it.
    for (const char* name : {"photo.jpg", "notes.raster.txt", "0123456789abcdef.raster.tmpx"}) {
        std::ofstream(dir / "user" / name) << "mine";
        std::ofstream(dir / "cache" / name) << "mine";
        fs::last_write_time(dir / "user" / name, old);
        fs::last_write_time(dir / "cache" / name, old);
    }
    std::ofstream(dir / "cache" / "0123456789abcdef.raster.tmp12-3") << "left over";
    fs::last_write_time(dir / "cache" / "0123456789abcdef.raster.tmp12-3", old);
    fs::create_directory_symlink(dir / "user", dir / "linked");
    // A limit of one byte puts both folders over their bound, so trimming has cause to delete
    // whatever it considers its own.
    RasterDiskCache linked(dir / "linked", 1, "t"), own(dir / "cache", 1, "t");
    linked.store(7, pattern(8, 8, 1));
    own.store(7, pattern(8, 8, 1));
    linked.trim();
    own.trim();
    for (const char* name : {"photo.jpg", "notes.raster.txt", "0123456789abcdef.raster.tmpx"}) {
        EXPECT_EQ(read(dir / "user" / name), "mine") << name;
        EXPECT_EQ(read(dir / "cache" / name), "mine") << name;
    }
    EXPECT_FALSE(fs::exists(dir / "user" / linked.fileFor(7).filename()));  // nothing written through the link
    EXPECT_FALSE(fs::exists(dir / "cache" / "0123456789abcdef.raster.tmp12-3"));  // its own left-over goes
}

TEST_F(RasterCacheTest, TheFolderFollowsXdgCacheHome) {
    const char* oldXdg = std::getenv("XDG_CACHE_HOME");
    // Copied because setenv may invalidate what getenv returned. After this the old pointer only
    // tells whether the variable was set, which an empty string could not.
    std::string keep = oldXdg ? oldXdg : "";
    setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
    EXPECT_EQ(RasterDiskCache::defaultFolder(), fs::path("/somewhere/cache/sprinkle-lane/rasters"));
    // Not an absolute path: ignored, as the XDG rules say.
    setenv("XDG_CACHE_HOME", "relative/cache", 1);
    // Without a home folder there is no expected path to compare with, so the check is left out.
    if (const char* home = std::getenv("HOME"); home && *home) {
        EXPECT_EQ(RasterDiskCache::defaultFolder(), fs::path(home) / ".cache" / "sprinkle-lane" / "rasters");
    }
    // The checks above do not end the test when they fail, so the variable is put back for the
    // tests that follow in this process.
    if (oldXdg) setenv("XDG_CACHE_HOME", keep.c_str(), 1);
    else unsetenv("XDG_CACHE_HOME");
}

TEST(FlatPictureTest, OnlyALoneFullRectangleOfOneColourIsFlat) {
    struct Case {
        const char* svg;
        bool flat;
    };
    // The first case is used again below and must stay first. The markup contains a bracket
    // followed by a quote, as in url(#g)", which would end a plain raw string, hence the svg
    // delimiter. The last circle covers the whole square, its corners being about 70.7 from the
    // centre against a radius of 80, yet it is not flat: the shape written counts, not the pixels
    // it would give.
    const Case cases[] = {
        {R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
            <rect x="0" y="0" width="100" height="100" fill="#000000" fill-opacity="0.55"/></svg>)svg", true},
        {R"svg(<svg width="40" height="20"><rect width="100%" height="100%" fill="#3366cc"/></svg>)svg", true},
        {R"svg(<svg width="100" height="100"><rect width="100" height="100" rx="8" fill="#000"/></svg>)svg", false},
        {R"svg(<svg width="100" height="100"><rect x="2" width="100" height="100" fill="#000"/></svg>)svg", false},
        {R"svg(<svg width="100" height="100"><rect width="90" height="100" fill="#000"/></svg>)svg", false},
        {R"svg(<svg width="100" height="100"><rect width="100" height="100" fill="#000"/><circle r="3"/></svg>)svg", false},
        {R"svg(<svg width="100" height="100"><defs><linearGradient id="g"/></defs><rect width="100" height="100" fill="url(#g)"/></svg>)svg", false},
        {R"svg(<svg width="100" height="100"><rect width="100" height="100" fill="#000" stroke="#fff" stroke-width="4"/></svg>)svg", false},
        {R"svg(<svg width="100" height="100"><rect width="100" height="100" fill="#000" transform="rotate(10)"/></svg>)svg", false},
        {R"svg(<svg width="100" height="100"><circle cx="50" cy="50" r="80" fill="#000"/></svg>)svg", false},
    };
    for (const Case& c : cases) {
        auto size = svgSize(c.svg);
        // Stops here if no size was found, because the next check reads through the result.
        ASSERT_TRUE(size) << c.svg;
        Color colour;
        EXPECT_EQ(flatColourOf(c.svg, size->x, size->y, colour), c.flat) << c.svg;
    }
    Color dim;
    ASSERT_TRUE(flatColourOf(cases[0].svg, 100, 100, dim));
    // The fill's opacity must arrive as the colour's alpha. The tolerance leaves room for rounding
    // to 8 bits: 140 / 255 is about 0.549.
    EXPECT_NEAR(dim.a, 0.55f, 0.01f);
    EXPECT_EQ(dim.r, 0);
    // The game's own dimming overlay is one.
    PictureInfo info = inspectPicture(Assets::get().picturePath("ui", "dim").string(), nullptr);
    ASSERT_TRUE(info.ok);
    EXPECT_TRUE(info.flat);
}

}  // namespace
}  // namespace sprinkle
