/*
 * Settles which folder a run may write in and keeps other copies of the game off it with an flock
 * on a lock file inside. takeDataFolderForRun picks the folder, from the option or the XDG rules,
 * and holdDataFolder makes and locks it. The descriptor and the path then stay in two process-wide
 * variables until releaseDataFolder. The path is set only once the lock is held, so heldDataFolder
 * answers empty in every other case. The other functions keep no state: they judge paths or open
 * them.
 */
#include "data/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "data/log.h"

namespace sprinkle {

namespace fs = std::filesystem;

namespace {

// Closing this descriptor drops the lock, so it has to stay open for as long as gHeld names a
// folder; -1 means none is held.
int gLockFd = -1;
fs::path gHeld;

bool absolute(const char* v) { return v && v[0] == '/'; }

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); absolute(home)) return home;
    // No usable $HOME: the account's own entry, never the folder the game was started from.
    std::vector<char> buf(16384);
    // `found` stays null when the user id has no entry, even though the call returns 0, so both
    // are tested. pw_dir points into buf; the returned path copies it before buf goes.
    passwd pw{}, *found = nullptr;
    if (getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && absolute(found->pw_dir))
        return found->pw_dir;
    return {};
}

}  // namespace

fs::path defaultDataFolder() {
    fs::path base;
    // An empty or relative value is to be ignored (XDG Base Directory rules).
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); absolute(xdg)) base = xdg;
    else if (fs::path home = homeFolder(); !home.empty()) base = home / ".local" / "share";
    else return {};
    return base / "SprinkleLane" / "sprinkle-lane";
}

std::string dataDirProblem(const std::string& dir) {
    if (dir.empty()) return "--data-dir takes a folder, not an empty name";
    std::error_code ec;
    auto st = fs::status(dir, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return "--data-dir " + dir + ": " + ec.message();
    if (fs::exists(st) && !fs::is_directory(st)) return "--data-dir " + dir + " is not a folder";
    return {};
}

std::string outputFileProblem(const std::string& file) {
    if (file.empty()) return "an empty file name";
    std::error_code ec;
    auto st = fs::status(file, ec);
    if (fs::is_directory(st)) return file + " is a folder, not a file";
    if (fs::exists(st)) return {};
    fs::path parent = fs::path(file).parent_path();
    // A bare name such as out.txt has no parent part and lands in the current folder, so there is
    // nothing to look up.
    if (parent.empty()) return {};
    if (!fs::is_directory(parent, ec)) return file + ": no folder " + parent.string() + " to write it in";
    return {};
}

FolderLock holdDataFolder(const fs::path& dir, std::string& what) {
    // An flock belongs to the open file, not to the process: taking the same folder again without
    // letting go first would meet our own lock and answer Busy. It also means that a failed call
    // leaves no folder held.
    releaseDataFolder();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        what = "cannot make the folder " + dir.string() + ": " + ec.message();
        return FolderLock::Failed;
    }
    if (!fs::is_directory(dir, ec)) {
        what = dir.string() + " is not a folder";
        return FolderLock::Failed;
    }
    fs::path lock = dir / kLockFileName;
    // The lock needs no write access, and the file's content is never used. O_CLOEXEC keeps the
    // descriptor from programs started through exec, which could otherwise go on holding the lock
    // after the game ends.
    int fd = ::open(lock.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        what = "cannot open the lock file " + lock.string() + ": " + std::strerror(errno);
        return FolderLock::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        what = "the lock file " + lock.string() + " is not a regular file";
        return FolderLock::Failed;
    }
    // Held by the open file, so it goes with the process however that ends.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // Saved first because close may change errno. Busy leaves `what` untouched; the caller
        // words that case itself.
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return FolderLock::Busy;
        what = "cannot lock " + lock.string() + ": " + std::strerror(err);
        return FolderLock::Failed;
    }
    gLockFd = fd;
    gHeld = dir;
    return FolderLock::Held;
}

void releaseDataFolder() {
    if (gLockFd >= 0) ::close(gLockFd);
    gLockFd = -1;
    gHeld.clear();
}

const fs::path& heldDataFolder() { return gHeld; }

std::string takeDataFolderForRun(const std::string& option, bool& busy) {
    busy = false;
    fs::path dir = option.empty() ? defaultDataFolder() : fs::path(option);
    // Stands when dir is empty, as holdDataFolder is then not called; on Failed that function
    // overwrites it.
    std::string what = "there is no home folder";
    FolderLock lock = dir.empty() ? FolderLock::Failed : holdDataFolder(dir, what);
    if (lock == FolderLock::Busy) {
        busy = true;
        return "the game is already running with the data folder " + dir.string() + "; this copy stops";
    }
    if (lock == FolderLock::Held) return {};
    // A folder asked for by name must work or the run stops; only the default may be done without.
    if (!option.empty()) return "cannot use the data folder: " + what;
    // Never the folder the game was started from: the child plays on, nothing is kept.
    notice("no folder to keep progress in (" + what + "); progress will not be kept this time");
    return {};
}

int openOwnFileForWriting(const fs::path& path) {
    // Not blocking: a FIFO in its place must not hold the game in open.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    struct stat st {};
    // Checked on the open descriptor, so the answer is about the very file to be written, and
    // before ftruncate: open is given no O_TRUNC so that a refused file keeps its contents.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(fd);
        errno = S_ISREG(st.st_mode) ? EMLINK : EINVAL;
        return -1;
    }
    if (::ftruncate(fd, 0) != 0) {
        int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    // Writes may block again like any file's.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool insideFolder(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(path, ec);
    if (ec) return false;
    fs::path f = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    // Compares whole path parts, not characters: with the folder /a/b, the path /a/b/c runs
    // through all the folder's parts and is inside, while /a/bc differs at the part b and is not.
    // The folder counts as inside itself.
    auto [fi, pi] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
    // "a/b/" canonicalises with an empty last part; a trailing separator matches anything below.
    return fi == f.end() || (std::next(fi) == f.end() && fi->empty());
}

}  // namespace sprinkle
