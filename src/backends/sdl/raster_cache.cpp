/*
 * Turns finished pixels into checked files on disk and back. A store packs the pixels behind a
 * fixed header, writes them to a temporary name and renames that into place, then trims the folder
 * when enough has been written. A load finds the file by key, rebuilds the pixels only if header,
 * sizes and checksum agree, and freshens its time, which is the order trimming goes by. Disk
 * errors are not reported: the caller sees a miss, or a picture that was not kept. Only the trim
 * bookkeeping is under the mutex; loads and stores rely on the atomic rename.
 */
#include "backends/sdl/raster_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#if SPRINKLE_HAVE_ZSTD
#include <zstd.h>
#endif

namespace sprinkle {

namespace {

constexpr char kMagic[8] = {'S', 'P', 'R', 'K', 'R', 'A', 'S', '1'};
constexpr std::uint32_t kRaw = 0, kZstd = 1;
constexpr int kMaxSide = 8192;

// Copied to and from the file as raw memory, so the field order, widths and the machine's byte
// order are the format. The fields add up to 48 bytes with no padding; a changed layout needs a
// new magic, or old files would be misread.
struct Header {
    char magic[8];
    std::uint64_t key;
    std::uint32_t w, h;
    std::uint32_t method;
    std::uint32_t reserved;
    std::uint64_t payload;   // bytes after the header
    std::uint64_t checksum;  // of the pixels (raw files; zstd frames check themselves)
};
static_assert(sizeof(Header) == 48);

// Each step can be undone (xor with a shift, multiply by an odd number), so two different inputs
// never give the same result. Zero stays zero.
std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

// No real entry is bigger: the largest picture, raw, after its header.
constexpr std::uint64_t kMaxEntryBytes = sizeof(Header) + std::uint64_t(kMaxSide) * kMaxSide * 4;

// The whole file; false when there is none. Only a regular file of the cache's own
// size is read, never through a link and never waiting on a FIFO; anything else reads as empty.
bool readFile(const std::filesystem::path& p, std::string& out) {
    int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // True with `out` still empty makes load fail to decode and remove the link itself, not what
    // it points to; any other failure to open counts as no file.
    if (fd < 0) return errno == ELOOP;  // a link in its place: removed as damaged
    out.clear();
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && std::uint64_t(st.st_size) <= kMaxEntryBytes) {
        out.resize(std::size_t(st.st_size));
        std::size_t got = 0;
        while (got < out.size()) {
            ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += std::size_t(n);
        }
        // A file that shrank or failed mid-read is handed on as empty, never as a part.
        if (got != out.size()) out.clear();
    }
    ::close(fd);
    return true;
}

// The cache's own names: "<16 hex digits>.raster" and its temporary "<...>.raster.tmp<n>-<n>".
bool ownName(const std::string& name, bool& temporary) {
    // 16 digits and the 7 characters of ".raster" make 23, so a longer name can only be a
    // temporary one. Trim deletes by this test, so it must stay in step with the names fileFor and
    // store make.
    if (name.size() < 23 || name.compare(16, 7, ".raster") != 0) return false;
    for (int i = 0; i < 16; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    temporary = name.size() > 23;
    if (!temporary) return true;
    if (name.compare(23, 4, ".tmp") != 0 || name.size() == 27) return false;
    return name.find_first_not_of("0123456789-", 27) == std::string::npos;
}

// A cache folder that is a link may be anyone's folder: no cache then.
bool linkedFolder(const std::filesystem::path& folder) {
    struct stat st {};
    // A missing folder gives false, so that store may go on after trying to create it; a plain
    // file at that path counts as linked too.
    return ::lstat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace

void RasterPixels::allocate(int width, int height) {
    w = width;
    h = height;
    // The bytes are left uninitialised, so the caller must fill all of them and then call
    // findOpaque. `w` and `h` are set first because size() is computed from them.
    bytes.reset(new std::uint8_t[size()]);
    opaque = false;
    showX = showY = showW = showH = 0;
}

void RasterPixels::findOpaque() {
    const std::uint8_t* p = bytes.get();
    std::size_t n = p ? size() : 0;
    // Anding every alpha together leaves 255 only if each one was 255.
    std::uint8_t all = 255;
    for (std::size_t i = 3; i < n; i += 4) all &= p[i];  // no early exit: the loop vectorises
    opaque = n > 0 && all == 255;
    showX = showY = 0;
    showW = opaque ? w : 0, showH = opaque ? h : 0;
    if (opaque || n == 0) return;
    // Transparent margins cost a software GPU as much as what shows: found here
    // once, left out of every draw.
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = p + std::size_t(y) * std::size_t(w) * 4 + 3;
        int first = 0;
        while (first < w && row[std::size_t(first) * 4] == 0) ++first;
        if (first == w) continue;
        // No lower bound is needed here: the scan from the left has already found a pixel that
        // shows in this row.
        int last = w - 1;
        while (row[std::size_t(last) * 4] == 0) --last;
        x0 = std::min(x0, first), x1 = std::max(x1, last);
        y0 = std::min(y0, y), y1 = y;
    }
    if (x1 < 0) return;  // nothing shows
    // One pixel is added on each side, clamped to the raster. With w = 10 and only column 4
    // showing, x0 = 3 and x1 = 5, so showW = 3; with only column 0 showing, x0 stays 0 and showW =
    // 2.
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
    x1 = std::min(w - 1, x1 + 1), y1 = std::min(h - 1, y1 + 1);
    showX = x0, showY = y0, showW = x1 - x0 + 1, showH = y1 - y0 + 1;
}

std::uint64_t hashBytes(const void* data, std::size_t n, std::uint64_t seed) {
    // Eight bytes at a time: a 4 MB raster is checked in well under a millisecond.
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint64_t h = mix(seed ^ (n * 0x9e3779b97f4a7c15ull));
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t v;
        std::memcpy(&v, p + i, 8);
        h = (h ^ mix(v)) * 0x9e3779b97f4a7c15ull;
    }
    // The 0 to 7 bytes left over, padded with zeros; 20 bytes make two whole words and a tail of
    // 4. The length goes into the hash as well, so the padding does not pass for real zero bytes.
    std::uint64_t tail = 0;
    std::memcpy(&tail, p + i, n - i);
    return mix(h ^ mix(tail ^ (n - i)));
}

RasterDiskCache::RasterDiskCache(std::filesystem::path folder, std::uintmax_t limitBytes, std::string_view salt)
    : folder_(std::move(folder)), limit_(limitBytes), salt_(hashBytes(salt.data(), salt.size(), 0x5157)) {}

std::filesystem::path RasterDiskCache::defaultFolder() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home == '/') base = std::filesystem::path(home) / ".cache";
    else return {};
    return base / "sprinkle-lane" / "rasters";
}

std::uint64_t RasterDiskCache::content(std::string_view svg) const { return hashBytes(svg.data(), svg.size(), salt_); }

std::uint64_t RasterDiskCache::key(std::uint64_t content, int w, int h) {
    // Width fills the upper 32 bits and height the lower, so 2 x 3 packs to 0x200000003 and 3 x 2
    // to another number. As mix never merges two inputs, the sizes of one content always get
    // different keys.
    return mix(content ^ mix(std::uint64_t(std::uint32_t(w)) << 32 | std::uint32_t(h)));
}

std::filesystem::path RasterDiskCache::fileFor(std::uint64_t key) const {
    char name[32];
    // Zero-padded to 16 digits, as ownName expects; the 23 characters and the terminator fit in
    // 32.
    std::snprintf(name, sizeof name, "%016llx.raster", static_cast<unsigned long long>(key));
    return folder_ / name;
}

std::string RasterDiskCache::encode(std::uint64_t key, const RasterPixels& px) {
    Header h{};
    std::memcpy(h.magic, kMagic, 8);
    h.key = key;
    h.w = std::uint32_t(px.w);
    h.h = std::uint32_t(px.h);
    std::string out;
#if SPRINKLE_HAVE_ZSTD
    // Flat cartoon pictures pack to a few percent and unpack in under a millisecond.
    std::string packed(ZSTD_compressBound(px.size()), '\0');
    // Without a context `n` stays 0, which zstd does not count as an error, hence the separate
    // test of `cc` below. Either failure falls through to the raw format.
    ZSTD_CCtx* cc = ZSTD_createCCtx();
    std::size_t n = 0;
    if (cc) {
        ZSTD_CCtx_setParameter(cc, ZSTD_c_compressionLevel, 1);
        ZSTD_CCtx_setParameter(cc, ZSTD_c_checksumFlag, 1);
        n = ZSTD_compress2(cc, packed.data(), packed.size(), px.bytes.get(), px.size());
        ZSTD_freeCCtx(cc);
    }
    if (cc && !ZSTD_isError(n)) {
        h.method = kZstd;
        h.payload = n;
        out.resize(sizeof h + n);
        std::memcpy(out.data(), &h, sizeof h);
        std::memcpy(out.data() + sizeof h, packed.data(), n);
        return out;
    }
#endif
    h.method = kRaw;
    h.payload = px.size();
    h.checksum = hashBytes(px.bytes.get(), px.size());
    out.resize(sizeof h + px.size());
    std::memcpy(out.data(), &h, sizeof h);
    std::memcpy(out.data() + sizeof h, px.bytes.get(), px.size());
    return out;
}

// `out` is assigned only at the very end, so a failed decode leaves the caller's pixels as they
// were.
bool RasterDiskCache::decode(std::string_view file, std::uint64_t key, RasterPixels& out) {
    Header hd;
    if (file.size() < sizeof hd) return false;
    std::memcpy(&hd, file.data(), sizeof hd);
    if (std::memcmp(hd.magic, kMagic, 8) != 0 || hd.key != key) return false;
    // Checked before allocating, so a damaged header cannot ask for more than 8192 x 8192 x 4
    // bytes, and the casts to int cannot overflow.
    if (hd.w == 0 || hd.h == 0 || hd.w > kMaxSide || hd.h > kMaxSide) return false;
    int w = int(hd.w), h = int(hd.h);
    // An exact match refuses both a cut-off file and one with extra bytes at its end.
    if (hd.payload != file.size() - sizeof hd) return false;
    RasterPixels px;
    px.allocate(w, h);
    const char* payload = file.data() + sizeof hd;
    if (hd.method == kRaw) {
        if (hd.payload != px.size()) return false;
        std::memcpy(px.bytes.get(), payload, px.size());
        if (hashBytes(px.bytes.get(), px.size()) != hd.checksum) return false;
    } else if (hd.method == kZstd) {
#if SPRINKLE_HAVE_ZSTD
        unsigned long long size = ZSTD_getFrameContentSize(payload, hd.payload);
        // The values zstd returns for an unknown size or a bad frame are near the top of the
        // 64-bit range, so they fail this comparison too.
        if (size != px.size()) return false;
        std::size_t n = ZSTD_decompress(px.bytes.get(), px.size(), payload, hd.payload);
        if (ZSTD_isError(n) || n != px.size()) return false;
#else
        return false;
#endif
    } else {
        return false;
    }
    // The opaque flag and the visible box are not in the file; they are worked out again from the
    // pixels.
    px.findOpaque();
    out = std::move(px);
    return true;
}

bool RasterDiskCache::load(std::uint64_t key, RasterPixels& out) const {
    if (folder_.empty() || linkedFolder(folder_)) return false;
    auto path = fileFor(key);
    std::string file;
    if (!readFile(path, file)) return false;
    if (decode(file, key, out)) {
        // Recently used files are the last to go when the folder is trimmed.
        std::error_code ec;
        // A failure here is ignored: the pixels are good, and the file merely looks older to trim.
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now(), ec);
        return true;
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);  // damaged or stale: rasterised again and rewritten
    return false;
}

// Tells only that a regular file is there, without opening it, so a damaged one still counts until
// load finds out.
bool RasterDiskCache::has(std::uint64_t key) const {
    std::error_code ec;
    return !folder_.empty() && std::filesystem::is_regular_file(std::filesystem::symlink_status(fileFor(key), ec)) &&
           !linkedFolder(folder_);
}

void RasterDiskCache::store(std::uint64_t key, const RasterPixels& px) {
    if (folder_.empty() || !px.bytes) return;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (linkedFolder(folder_)) return;
    std::string file = encode(key, px);
    // Written beside and renamed over: a reader never sees half a file.
    static std::atomic<unsigned> counter{0};
    auto path = fileFor(key);
    auto tmp = path;
    // Thread and counter keep concurrent stores apart, and the name must keep to digits and '-' or
    // ownName will not let trim clear it up. It sits in the same folder because a rename is atomic
    // only within one file system.
    tmp += ".tmp" + std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()) % 100000) + "-" +
           std::to_string(counter++);
    {
        // Made afresh, never through something left at the name.
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Giving up costs only the cached copy; the caller still has its pixels.
        if (fd < 0) return;
        std::size_t done = 0;
        while (done < file.size()) {
            ssize_t n = ::write(fd, file.data() + done, file.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += std::size_t(n);
        }
        // Some file systems report a failed write only at close, so its result counts before the
        // file takes the real name.
        if (::close(fd) != 0 || done != file.size()) {
            ::unlink(tmp.c_str());
            return;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return;
    }
    bool due;
    {
        std::lock_guard lock(trimMutex_);
        writtenSinceTrim_ += file.size();
        // The first store of this object always trims, which also clears what earlier runs left.
        // After that it takes more than an eighth of the limit: over 12 MiB written with the
        // default 96 MiB.
        due = writtenSinceTrim_ > limit_ / 8 || !made_;
        made_ = true;
    }
    // Called after the lock's scope has ended, because trim takes the same mutex and it is not
    // recursive.
    if (due) trim();
}

void RasterDiskCache::trim() {
    std::lock_guard lock(trimMutex_);
    writtenSinceTrim_ = 0;
    struct Entry {
        std::filesystem::path path;
        std::filesystem::file_time_type time;
        std::uintmax_t size;
    };
    std::vector<Entry> files;
    std::uintmax_t total = 0;
    std::error_code ec;
    if (linkedFolder(folder_)) return;  // never someone else's folder
    for (auto it = std::filesystem::directory_iterator(folder_, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        // Errors of one entry go into `e2`, so a file that vanishes meanwhile is skipped; `ec`
        // would end the whole walk.
        std::error_code e2;
        bool temporary = false;
        if (!ownName(it->path().filename().string(), temporary)) continue;
        if (!std::filesystem::is_regular_file(it->symlink_status(e2))) continue;
        auto size = it->file_size(e2);
        if (e2) continue;
        auto time = it->last_write_time(e2);
        if (e2) continue;
        // Left-over temporary files of a run that stopped mid-write.
        if (temporary) {
            // A younger one may still be being written by another process, so it is left alone.
            // Temporary files do not count towards the total.
            if (time < std::filesystem::file_time_type::clock::now() - std::chrono::minutes(10)) std::filesystem::remove(it->path(), e2);
            continue;
        }
        files.push_back({it->path(), time, size});
        total += size;
    }
    if (total <= limit_) return;
    std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    for (const Entry& f : files) {
        // With a 96 MiB limit, deletion starts above 96 MiB and goes on, oldest first, until 72
        // MiB or less remain.
        if (total <= limit_ * 3 / 4) break;  // some room, so the next write does not trim again
        std::error_code e2;
        // Only a file really removed lowers the total, so one that cannot be deleted makes the
        // next oldest go instead.
        if (std::filesystem::remove(f.path, e2)) total -= f.size;
    }
}

}  // namespace sprinkle
