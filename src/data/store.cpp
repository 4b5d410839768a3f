#include "data/store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

namespace sprinkle {

namespace fs = std::filesystem;
using Values = std::map<std::string, int, std::less<>>;

namespace {

constexpr int kFormat = 1;

std::string errnoText(int err) { return std::strerror(err); }

// Writes all of `text` to a new file and makes sure it reached the disk before returning.
bool writeDurably(const fs::path& path, const std::string& text, std::string& what) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        what = "not JSON (" + plainJsonError(e.what()) + ")";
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
        what = "unknown format " + format->dump() + " (this game reads format " +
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
            what = "value of \"" + key + "\" is not an integer: " + value.dump();
            return false;
        }
        bool fits = value.is_number_unsigned()
                        ? value.get<unsigned long long>() <=
                              static_cast<unsigned long long>(std::numeric_limits<int>::max())
                        : value.get<long long>() >= std::numeric_limits<int>::min() &&
                              value.get<long long>() <= std::numeric_limits<int>::max();
        if (!fits) {
            what = "value of \"" + key + "\" is out of range: " + value.dump();
            return false;
        }
        values.emplace(key, value.get<int>());
    }
    out = std::move(values);
    return true;
}

fs::path Store::setAside(const fs::path& path) {
    std::string base = path.string() + ".damaged-" + timeStamp();
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) && n < 1000; ++n) target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) {
        say("store " + path.string() + ": could not move the damaged file aside to " +
            target.string() + ": " + ec.message());
        return {};
    }
    return target;
}

void Store::load() {
    std::error_code ec;
    if (!fs::exists(file_, ec)) {
        if (ec) say("store " + file_.string() + ": could not look for the file: " + ec.message());
        return;  // first run
    }

    std::string what;
    bool unreadable = false;
    if (readFile(file_, values_, what, unreadable)) return;

    if (unreadable) {
        // Not damaged, just out of reach: leave it where it is.
        say("store " + file_.string() + ": " + what + "; trying the backup");
    } else {
        fs::path aside = setAside(file_);
        if (!aside.empty())
            say("store " + file_.string() + " is damaged: " + what + "; moved it aside to " +
                aside.string());
        else
            say("store " + file_.string() + " is damaged: " + what);
    }

    fs::path bak = backupPath(file_);
    if (!fs::exists(bak, ec)) {
        say("store " + file_.string() + ": no backup " + bak.string() + "; starting empty");
        return;
    }
    std::string bakWhat;
    bool bakUnreadable = false;
    if (readFile(bak, values_, bakWhat, bakUnreadable)) {
        say("store " + file_.string() + ": loaded the backup " + bak.string() + " (" +
            std::to_string(values_.size()) + (values_.size() == 1 ? " key)" : " keys)"));
        // Put the main file back now, or the next start would find it missing.
        if (!unreadable) save();
        return;
    }
    if (!bakUnreadable) {
        fs::path aside = setAside(bak);
        say("store backup " + bak.string() + " is damaged too: " + bakWhat +
            (aside.empty() ? "" : "; moved it aside to " + aside.string()) + "; starting empty");
    } else {
        say("store backup " + bak.string() + ": " + bakWhat + "; starting empty");
    }
}

void Store::save() {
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
    if (fs::exists(file_, ec)) {
        if (::unlink(bak.c_str()) != 0 && errno != ENOENT) {
            fs::remove(tmp, ec);
            return fail("replacing backup " + bak.string() + ": " + errnoText(errno));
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
