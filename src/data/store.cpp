#include "data/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <mutex>
#include <set>
#include <vector>
#include <sstream>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "data/data_folder.h"
#include "data/log.h"

namespace sprinkle {

namespace fs = std::filesystem;
using Values = std::map<std::string, int, std::less<>>;

namespace {

constexpr int kFormat = 1;
// A handful of keys takes a few hundred bytes: anything much bigger is not ours.
constexpr std::uintmax_t kMaxBytes = 1 << 20;
constexpr int kMaxDepth = 16;

// What a report shows of a bad value: short, and never walking a deep tree.
std::string brief(const nlohmann::json& v) {
    if (v.is_structured()) return std::string("an ") + (v.is_array() ? "array" : "object");
    std::string s = v.dump();
    return s.size() > 40 ? s.substr(0, 40) + "..." : s;
}

std::string errnoText(int err) { return std::strerror(err); }

// Writes all of `text` to a new file beside `base` and makes sure it reached the disk
// before returning; `made` is the file's name. The file is made afresh and never
// through a link: a planted link cannot redirect it. Whatever is already in the way
// (another run's temporary file, something planted) is not ours and is left alone.
bool writeDurably(const fs::path& base, const std::string& text, fs::path& made, std::string& what) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    fs::path path = base;
    int fd = ::open(path.c_str(), flags, 0644);
    for (int n = 2; fd < 0 && errno == EEXIST && n < 100; ++n) {
        path = base.string() + "-" + std::to_string(n);
        fd = ::open(path.c_str(), flags, 0644);
    }
    if (fd < 0) {
        what = "creating " + path.string() + ": " + errnoText(errno);
        return false;
    }
    made = path;
    auto failWith = [&](const std::string& step) {
        what = step + " " + path.string() + ": " + errnoText(errno);
        ::close(fd);
        ::unlink(path.c_str());  // our own file, made just now
        made.clear();
        return false;
    };
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failWith("writing");
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return failWith("flushing");
    if (::close(fd) != 0) {
        what = "closing " + path.string() + ": " + errnoText(errno);
        ::unlink(path.c_str());
        made.clear();
        return false;
    }
    return true;
}

// What is at `path` without following a link: 0 when nothing is.
mode_t kindAt(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

std::string kindName(mode_t kind) {
    switch (kind) {
    case S_IFDIR: return "a folder";
    case S_IFLNK: return "a link";
    case S_IFIFO: return "a FIFO";
    case S_IFSOCK: return "a socket";
    case S_IFCHR:
    case S_IFBLK: return "a device";
    default: return "not a regular file";
    }
}

// Renames are only durable once the folder entry itself is flushed.
bool syncFolder(const fs::path& dir, std::string& what) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        what = "opening folder " + dir.string() + ": " + errnoText(errno);
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    if (!ok) what = "flushing folder " + dir.string() + ": " + errnoText(errno);
    ::close(fd);
    return ok;
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is the useful part.
std::string plainJsonError(const char* msg) {
    std::string s = msg;
    if (!s.empty() && s[0] == '[') {
        auto close = s.find("] ");
        if (close != std::string::npos) s.erase(0, close + 2);
    }
    return s;
}

}  // namespace

void traceChanges(Store& store, std::string type) {
    store.onChange = [&store, type](std::string_view key, std::optional<int> value) {
        nlohmann::json j = key.empty() ? nlohmann::json{{"action", "erase"}}
                                       : nlohmann::json{{"key", std::string(key)}, {"value", value.value_or(0)}};
        if (!store.lastSaveOk()) j["saved"] = false;
        Trace::get().event(type, j);
    };
}

fs::path Store::backupPath(const fs::path& file) { return fs::path(file.string() + ".bak"); }
// Unique to the process: two copies of the game never share a temporary file.
fs::path Store::tempPath(const fs::path& file) { return fs::path(file.string() + ".tmp-" + std::to_string(::getpid())); }

// The writing thread: one job waiting at most (a newer change replaces the
// text of a write not started yet), the ends of writes for deliver().
struct Store::Writer {
    struct Job {
        std::string text;
        bool keepBackup = true, dropBackup = false;
        std::uint64_t write = 0;
    };
    struct Ended {
        std::uint64_t write;
        bool ok;
        std::vector<std::string> lines;
    };
    std::mutex m;
    std::condition_variable wake, idle;
    std::optional<Job> next;
    bool busy = false, stop = false;
    std::vector<Ended> ended;
    std::thread thread;

    void run(Store& store) {
        std::unique_lock lock(m);
        while (true) {
            wake.wait(lock, [&] { return stop || next; });
            if (!next) break;
            Job job = std::move(*next);
            next.reset();
            busy = true;
            lock.unlock();
            Ended e{job.write, false, {}};
            e.ok = store.write(job.text, job.keepBackup, job.dropBackup, e.lines);
            lock.lock();
            busy = false;
            ended.push_back(std::move(e));
            idle.notify_all();
        }
    }
};

Store::Store(fs::path file, std::function<void(std::string_view)> report)
    : file_(std::move(file)), report_(std::move(report)) {
    if (file_.empty()) noSave_ = true;  // no folder to keep it in: this run only
    else load();
}

Store::~Store() {
    if (!writer_) return;
    {
        std::lock_guard lock(writer_->m);
        writer_->stop = true;  // the job still waiting is written first
    }
    writer_->wake.notify_all();
    writer_->thread.join();
}

void Store::writeInBackground() {
#ifndef __EMSCRIPTEN__  // no threads in the browser build; its writes go to memory anyway
    if (writer_ || noSave_) return;
    writer_ = std::make_unique<Writer>();
    writer_->thread = std::thread([this] { writer_->run(*this); });
#endif
}

void Store::deliver(bool wait) {
    if (!writer_) return;
    std::vector<Writer::Ended> ended;
    {
        std::unique_lock lock(writer_->m);
        if (wait) writer_->idle.wait(lock, [&] { return !writer_->busy && !writer_->next; });
        ended.swap(writer_->ended);
    }
    for (auto& e : ended) {
        for (auto& line : e.lines) say(line);
        lastSaveOk_ = e.ok;
        std::size_t n = 0;
        while (n < untold_.size() && untold_[n].write <= e.write) ++n;
        std::vector<Change> now(std::make_move_iterator(untold_.begin()), std::make_move_iterator(untold_.begin() + long(n)));
        untold_.erase(untold_.begin(), untold_.begin() + long(n));
        if (e.ok && onWritten) onWritten();
        for (auto& c : now)
            if (onChange) onChange(c.key, c.value);
    }
}

void Store::told(std::string_view key, std::optional<int> value) {
    if (writer_) untold_.push_back({std::string(key), value, writes_});
    else if (onChange) onChange(key, value);
}

int Store::getInt(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool Store::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Store::setInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
    save();
    told(key, value);
}

void Store::deleteAll() {
    values_.clear();
    // Every key goes, the backup's too: a later damaged main file must not bring them back.
    save(false, true);
    told("", std::nullopt);
}

void Store::say(const std::string& line) const {
    if (report_) report_(line);
}

bool Store::readFile(const fs::path& path, Values& out, std::string& what, bool& unreadable) const {
    unreadable = false;
    // Never through a link, never waiting on a FIFO, never more than a save file can hold.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        unreadable = true;
        what = errno == ELOOP ? "it is a link, not a file" : "could not open it: " + errnoText(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        unreadable = true;
        what = S_ISDIR(st.st_mode) ? "a folder is in its place" : "it is " + kindName(st.st_mode & S_IFMT) + ", not a file";
        return false;
    }
    if (std::uintmax_t(st.st_size) > kMaxBytes) {
        ::close(fd);
        what = "it is " + std::to_string(st.st_size) + " bytes, far more than a save file holds";
        return false;
    }
    std::string text;
    char piece[1 << 14];
    for (;;) {
        ssize_t n = ::read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            unreadable = true;
            what = "could not read it: " + errnoText(errno);
            return false;
        }
        if (n == 0) break;
        text.append(piece, size_t(n));
        if (text.size() > kMaxBytes) {
            ::close(fd);
            what = "it is more than " + std::to_string(kMaxBytes) + " bytes, far more than a save file holds";
            return false;
        }
    }
    ::close(fd);
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        what = "the file is empty";
        return false;
    }

    nlohmann::json doc;
    // What the parse refuses, carried out of its callback as it stands.
    struct Refused {
        std::string why;
    };
    std::vector<std::set<std::string>> seen;
    try {
        // Refused while parsing, before a deep tree is ever built.
        using Event = nlohmann::json::parse_event_t;
        doc = nlohmann::json::parse(text, [&](int depth, Event event, nlohmann::json& parsed) {
            if (depth > kMaxDepth) throw Refused{"nested more than " + std::to_string(kMaxDepth) + " levels deep"};
            if (event == Event::object_start) seen.emplace_back();
            else if (event == Event::object_end && !seen.empty()) seen.pop_back();
            // A key given twice in one object: which value was meant is unknown.
            else if (event == Event::key && !seen.empty() && !seen.back().insert(parsed.get<std::string>()).second)
                throw Refused{"the key " + brief(parsed) + " appears twice"};
            return true;
        });
    } catch (const nlohmann::json::exception& e) {
        what = "not JSON (" + plainJsonError(e.what()) + ")";
        return false;
    } catch (const Refused& r) {
        what = r.why;
        return false;
    }
    if (!doc.is_object()) {
        what = "expected a JSON object, found " + std::string(doc.type_name());
        return false;
    }
    auto format = doc.find("format");
    if (format == doc.end()) {
        what = "no \"format\" field";
        return false;
    }
    if (!format->is_number_integer() || format->get<long long>() != kFormat) {
        what = "unknown format " + brief(*format) + " (this game reads format " +
               std::to_string(kFormat) + ")";
        return false;
    }
    auto keys = doc.find("keys");
    if (keys == doc.end() || !keys->is_object()) {
        what = keys == doc.end() ? "no \"keys\" object"
                                 : "\"keys\" is " + std::string(keys->type_name()) + ", not an object";
        return false;
    }
    Values values;
    for (auto& [key, value] : keys->items()) {
        if (!value.is_number_integer()) {
            what = "value of \"" + key + "\" is not an integer: " + brief(value);
            return false;
        }
        bool fits = value.is_number_unsigned()
                        ? value.get<unsigned long long>() <=
                              static_cast<unsigned long long>(std::numeric_limits<int>::max())
                        : value.get<long long>() >= std::numeric_limits<int>::min() &&
                              value.get<long long>() <= std::numeric_limits<int>::max();
        if (!fits) {
            what = "value of \"" + key + "\" is out of range: " + brief(value);
            return false;
        }
        values.emplace(key, value.get<int>());
    }
    out = std::move(values);
    return true;
}


// A damaged file is moved aside under a dated name, never copied: a huge one costs
// nothing and no half copy is ever left on a full disk. Empty when it could not be moved.
fs::path Store::moveAside(const fs::path& path, const std::string& why) {
    std::string base = path.string() + why + timeStamp();
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; kindAt(target) != 0 && n < 1000; ++n) target = base + "-" + std::to_string(n);
    // A second name first, so nothing already there is ever replaced.
    bool moved = ::link(path.c_str(), target.c_str()) == 0 && ::unlink(path.c_str()) == 0;
    if (!moved && kindAt(target) == 0) moved = ::rename(path.c_str(), target.c_str()) == 0;
    if (!moved) {
        say("store " + path.string() + ": could not keep the file as " + target.string() + ": " + errnoText(errno));
        return {};
    }
    std::string what;
    syncFolder(target.parent_path().empty() ? fs::path(".") : target.parent_path(), what);
    return target;
}

void Store::load() {
    std::error_code ec;
    const fs::path folder = file_.parent_path().empty() ? fs::path(".") : file_.parent_path();
    // A linked save file keeps working while the link stays in the folder; a link out
    // of it is someone else's file, never read, moved or written.
    for (int hops = 0; hops < 8 && kindAt(file_) == S_IFLNK; ++hops) {
        fs::path target = fs::read_symlink(file_, ec);
        if (ec) break;
        target = target.is_absolute() ? target : file_.parent_path() / target;
        if (!insideFolder(target, folder)) {
            say("store " + file_.string() + " is a link to " + target.string() +
                ", outside the folder; it is left alone and progress is not saved this time");
            noSave_ = true;
            return;
        }
        file_ = target;
    }
    const fs::path bak = backupPath(file_);
    bool mainThere = kindAt(file_) != 0;

    std::string what;
    bool unreadable = false;
    if (mainThere) {
        if (readFile(file_, values_, what, unreadable)) return;
        if (unreadable && kindAt(file_) == S_IFREG) {
            // Saving over a file that cannot be read would lose it for good: it goes aside.
            fs::path aside = moveAside(file_, ".unreadable-");
            if (aside.empty()) noSave_ = true;
            say("store " + file_.string() + ": " + what +
                (aside.empty() ? "; it is left where it is and progress is not saved this time"
                               : "; kept it as " + aside.string()) + "; trying the backup");
            if (!aside.empty()) mainThere = false, unreadable = false;
        } else if (unreadable) {
            say("store " + file_.string() + ": " + what + "; trying the backup");
        }
    }
    bool backupThere = kindAt(bak) != 0;
    if (!mainThere && !backupThere) return;  // a first run

    // The main file is damaged or missing: a sound backup wins.
    std::string bakWhat;
    bool bakUnreadable = false;
    Values fromBackup;
    bool backupGood = backupThere && readFile(bak, fromBackup, bakWhat, bakUnreadable);
    if (mainThere && !unreadable) {
        fs::path copy = moveAside(file_, ".damaged-");
        if (copy.empty()) noSave_ = true;  // not saved over: it may be all there is
        say("store " + file_.string() + " is damaged: " + what + (copy.empty() ? "" : "; kept a copy as " + copy.string()));
    } else if (!mainThere && !noSave_ && what.empty()) {
        say("store " + file_.string() + " is missing; looking at the backup " + bak.string());
    }

    if (backupGood) {
        values_ = std::move(fromBackup);
        say("store " + file_.string() + ": loaded the backup " + bak.string() + " (" + std::to_string(values_.size()) +
            (values_.size() == 1 ? " key)" : " keys)"));
        // The sound file goes back in place before anything else moves; the
        // backup stays as it is.
        if (!unreadable) save(false);
        return;
    }
    if (!backupThere) {
        say("store " + file_.string() + ": no backup " + bak.string() + "; starting empty");
    } else if (!bakUnreadable) {
        fs::path bakCopy = moveAside(bak, ".damaged-");
        say("store backup " + bak.string() + " is damaged too: " + bakWhat +
            (bakCopy.empty() ? "" : "; kept a copy as " + bakCopy.string()) + "; starting empty");
    } else {
        say("store backup " + bak.string() + ": " + bakWhat + "; starting empty");
    }
}

void Store::save(bool keepBackup, bool dropBackup) {
    if (noSave_) {
        lastSaveOk_ = false;  // said once, when the store was opened
        return;
    }
    nlohmann::json keys = nlohmann::json::object();
    for (auto& [key, value] : values_) keys[key] = value;
    nlohmann::json doc = {{"format", kFormat}, {"keys", keys}};
    // Never a file the next start would refuse: compact when indented would be too big.
    std::string text = doc.dump(2) + "\n";
    if (text.size() > kMaxBytes) text = doc.dump() + "\n";

    ++writes_;
    if (writer_) {
        {
            std::lock_guard lock(writer_->m);
            auto& job = writer_->next;
            // A write not started yet is replaced: the backup rules of both hold.
            if (job) keepBackup = keepBackup && job->keepBackup, dropBackup = dropBackup || job->dropBackup;
            job = Writer::Job{std::move(text), keepBackup, dropBackup, writes_};
        }
        writer_->wake.notify_one();
        return;
    }
    std::vector<std::string> lines;
    bool ok = write(text, keepBackup, dropBackup, lines);
    for (auto& line : lines) say(line);
    lastSaveOk_ = ok;
    if (ok && onWritten) onWritten();
}

bool Store::write(const std::string& text, bool keepBackup, bool dropBackup, std::vector<std::string>& lines) {
    auto fail = [&](const std::string& what) {
        lines.push_back("store " + file_.string() + ": could not save: " + what);
        return false;
    };
    if (dropBackup && kindAt(backupPath(file_)) == S_IFREG && ::unlink(backupPath(file_).c_str()) != 0)
        lines.push_back("store " + file_.string() + ": could not erase the backup " + backupPath(file_).string() +
                        ": " + errnoText(errno));
    if (text.size() > kMaxBytes)
        return fail("the keys take " + std::to_string(text.size()) + " bytes, more than a save file may hold (" +
                    std::to_string(kMaxBytes) + ")");

    fs::path dir = file_.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fail("creating folder " + dir.string() + ": " + ec.message());

    mode_t mainKind = kindAt(file_);
    if (mainKind != 0 && mainKind != S_IFREG)
        return fail(file_.string() + " is not a file (" + kindName(mainKind) + " is in its place)");

    fs::path tmp;
    std::string what;
    if (!writeDurably(tempPath(file_), text, tmp, what)) return fail(what);

    // Keep the current file as the backup. A hard link means there is never a moment
    // without a good main file; filesystems without links get a copy instead.
    fs::path bak = backupPath(file_);
    mode_t bakKind = kindAt(bak);
    if (keepBackup && mainKind == S_IFREG && bakKind != 0 && bakKind != S_IFREG) {
        // Not ours to remove: the main file is still saved, only without a backup.
        if (!saidNoBackup_)
            lines.push_back("store " + file_.string() + ": no backup kept, " + bak.string() + " is " +
                            kindName(bakKind) + "; saving without one");
        saidNoBackup_ = true;
    } else if (keepBackup && mainKind == S_IFREG) {
        if (::unlink(bak.c_str()) != 0 && errno != ENOENT) {
            int err = errno;
            ::unlink(tmp.c_str());
            return fail("replacing backup " + bak.string() + ": " + errnoText(err));
        }
        if (::link(file_.c_str(), bak.c_str()) != 0) {
            int linkErr = errno;
            bool copied = fs::copy_file(file_, bak, fs::copy_options::overwrite_existing, ec);
            if (!copied || ec) {
                ::unlink(tmp.c_str());
                return fail("keeping backup " + bak.string() + ": " + (ec ? ec.message() : errnoText(linkErr)));
            }
        }
    }

    if (::rename(tmp.c_str(), file_.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return fail("replacing " + file_.string() + ": " + errnoText(err));
    }
    if (!syncFolder(dir, what)) return fail(what);
    return true;
}

}  // namespace sprinkle
