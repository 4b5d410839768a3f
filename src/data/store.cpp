#include "data/store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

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

// Writes all of `text` to a new file and makes sure it reached the disk before returning.
// The file is made afresh and never through a link: a planted link cannot redirect it.
bool writeDurably(const fs::path& path, const std::string& text, std::string& what) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0 && errno == EEXIST) {
        // Left over from an interrupted save (or planted): unlink removes a link itself, not its target.
        if (::unlink(path.c_str()) != 0) {
            what = "removing the stale " + path.string() + ": " + errnoText(errno);
            return false;
        }
        fd = ::open(path.c_str(), flags, 0644);
    }
    if (fd < 0) {
        what = "creating " + path.string() + ": " + errnoText(errno);
        return false;
    }
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            what = "writing " + path.string() + ": " + errnoText(errno);
            ::close(fd);
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        what = "flushing " + path.string() + ": " + errnoText(errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        what = "closing " + path.string() + ": " + errnoText(errno);
        return false;
    }
    return true;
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
fs::path Store::tempPath(const fs::path& file) { return fs::path(file.string() + ".tmp"); }

Store::Store(fs::path file, std::function<void(std::string_view)> report)
    : file_(std::move(file)), report_(std::move(report)) {
    load();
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
    if (onChange) onChange(key, value);
}

void Store::deleteAll() {
    values_.clear();
    save();
    if (onChange) onChange("", std::nullopt);
}

void Store::say(const std::string& line) const {
    if (report_) report_(line);
}

bool Store::readFile(const fs::path& path, Values& out, std::string& what, bool& unreadable) const {
    unreadable = false;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        unreadable = true;
        what = ec ? "could not look at it: " + ec.message() : "it is not a regular file";
        return false;
    }
    if (auto size = fs::file_size(path, ec); !ec && size > kMaxBytes) {
        what = "it is " + std::to_string(size) + " bytes, far more than a save file holds";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        unreadable = true;
        what = "could not open it: " + errnoText(errno);
        return false;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) {
        unreadable = true;
        what = "could not read it";
        return false;
    }
    std::string text = buf.str();
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        what = "the file is empty";
        return false;
    }

    nlohmann::json doc;
    bool tooDeep = false;
    try {
        // Refused while parsing, before a deep tree is ever built.
        doc = nlohmann::json::parse(text, [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > kMaxDepth) {
                tooDeep = true;
                throw std::runtime_error("too deep");
            }
            return true;
        });
    } catch (const nlohmann::json::exception& e) {
        what = "not JSON (" + plainJsonError(e.what()) + ")";
        return false;
    } catch (const std::runtime_error&) {
        if (!tooDeep) throw;
        what = "nested more than " + std::to_string(kMaxDepth) + " levels deep";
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


// A copy of a damaged file, kept beside it under a dated name; the original stays
// until a sound file has replaced it.
fs::path Store::keepCopy(const fs::path& path) {
    std::string base = path.string() + ".damaged-" + timeStamp();
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) && n < 1000; ++n) target = base + "-" + std::to_string(n);
    fs::copy_file(path, target, fs::copy_options::none, ec);
    std::string what;
    if (ec) {
        say("store " + path.string() + ": could not keep a copy of the damaged file as " + target.string() + ": " +
            ec.message());
        return {};
    }
    syncFolder(target.parent_path().empty() ? fs::path(".") : target.parent_path(), what);
    return target;
}

void Store::load() {
    std::error_code ec;
    // A linked save file keeps working: the link's target is the file.
    for (int hops = 0; hops < 8 && fs::is_symlink(file_, ec); ++hops) {
        fs::path target = fs::read_symlink(file_, ec);
        if (ec) break;
        file_ = target.is_absolute() ? target : file_.parent_path() / target;
    }
    const fs::path bak = backupPath(file_);
    bool mainThere = fs::exists(file_, ec);
    if (ec) say("store " + file_.string() + ": could not look for the file: " + ec.message());

    std::string what;
    bool unreadable = false;
    if (mainThere) {
        if (readFile(file_, values_, what, unreadable)) return;
        if (unreadable) say("store " + file_.string() + ": " + what + "; trying the backup");
    }
    bool backupThere = fs::exists(bak, ec);
    if (!mainThere && !backupThere) return;  // a first run

    // The main file is damaged or missing: a sound backup wins.
    std::string bakWhat;
    bool bakUnreadable = false;
    Values fromBackup;
    bool backupGood = backupThere && readFile(bak, fromBackup, bakWhat, bakUnreadable);
    fs::path copy = mainThere && !unreadable ? keepCopy(file_) : fs::path();
    if (mainThere && !unreadable)
        say("store " + file_.string() + " is damaged: " + what + (copy.empty() ? "" : "; kept a copy as " + copy.string()));
    else if (!mainThere)
        say("store " + file_.string() + " is missing; looking at the backup " + bak.string());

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
        fs::path bakCopy = keepCopy(bak);
        say("store backup " + bak.string() + " is damaged too: " + bakWhat +
            (bakCopy.empty() ? "" : "; kept a copy as " + bakCopy.string()) + "; starting empty");
    } else {
        say("store backup " + bak.string() + ": " + bakWhat + "; starting empty");
    }
    // Nothing sound to keep: the damaged files go only once copies of them are safe.
    if (!copy.empty()) fs::remove(file_, ec);
    if (backupThere && !bakUnreadable && !backupGood) fs::remove(bak, ec);
}

void Store::save(bool keepBackup) {
    nlohmann::json keys = nlohmann::json::object();
    for (auto& [key, value] : values_) keys[key] = value;
    nlohmann::json doc = {{"format", kFormat}, {"keys", keys}};
    std::string text = doc.dump(2) + "\n";

    auto fail = [&](const std::string& what) {
        lastSaveOk_ = false;
        say("store " + file_.string() + ": could not save: " + what);
    };

    fs::path dir = file_.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fail("creating folder " + dir.string() + ": " + ec.message());

    fs::path tmp = tempPath(file_);
    std::string what;
    if (!writeDurably(tmp, text, what)) {
        fs::remove(tmp, ec);
        return fail(what);
    }

    // Keep the current file as the backup. A hard link means there is never a moment
    // without a good main file; filesystems without links get a copy instead.
    fs::path bak = backupPath(file_);
    if (fs::exists(file_, ec) && !fs::is_regular_file(file_, ec)) {
        fs::remove(tmp, ec);
        return fail(file_.string() + " is not a file (a folder is in its place)");
    }
    if (keepBackup && fs::exists(file_, ec)) {
        if (::unlink(bak.c_str()) != 0 && errno != ENOENT) {
            int err = errno;
            fs::remove(tmp, ec);
            return fail("replacing backup " + bak.string() + ": " + errnoText(err));
        }
        if (::link(file_.c_str(), bak.c_str()) != 0) {
            fs::copy_file(file_, bak, fs::copy_options::overwrite_existing, ec);
            if (ec) {
                fs::remove(tmp, ec);
                return fail("keeping backup " + bak.string() + ": " + ec.message());
            }
        }
    }

    if (::rename(tmp.c_str(), file_.c_str()) != 0) {
        int err = errno;
        fs::remove(tmp, ec);
        return fail("replacing " + file_.string() + ": " + errnoText(err));
    }
    if (!syncFolder(dir, what)) return fail(what);
    lastSaveOk_ = true;
}

}  // namespace sprinkle
