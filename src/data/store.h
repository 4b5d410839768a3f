#pragma once
// A handful of integers under string keys (level unlocks, privacy acceptance),
// kept in a small JSON file that is rewritten safely on every change.
#include <filesystem>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sprinkle {

class Store {
public:
    // Loads `file` (missing file = empty store; an empty path: kept in memory only).
    // `report` receives one clear line per problem. A damaged or missing file is replaced
    // from "<file>.bak" when that is sound; a damaged file is first moved aside as
    // "<file>.damaged-<YYYYMMDD-HHMMSS>", so nothing is lost.
    explicit Store(std::filesystem::path file, std::function<void(std::string_view)> report = {});
    ~Store();  // waits for a write still under way
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    int getInt(std::string_view key) const;        // 0 when missing
    void setInt(std::string_view key, int value);  // written to disk at once (see writeInBackground)
    bool hasKey(std::string_view key) const;
    void deleteAll();                              // erases every key, written at once
    // From now on the writes (and their fsyncs) are done on a thread of the store's
    // own, so a change costs the frame nothing. A change is then told (onChange,
    // onWritten, problems) by deliver(), on its caller's thread, only once its
    // write has reached the disk or failed. A burst of changes is one write.
    void writeInBackground();
    // Tells the changes whose writes have ended; `wait`: every write still under way first.
    void deliver(bool wait = false);
    const std::map<std::string, int, std::less<>>& all() const { return values_; }
    const std::filesystem::path& file() const { return file_; }

    // Called after every change (key, value) or (key "", erase), even when saving failed:
    // the value in memory has changed either way.
    std::function<void(std::string_view key, std::optional<int> value)> onChange;
    // Called after each write that reached the disk (a host's own persistence follows it).
    std::function<void()> onWritten;

    // Whether the last attempt to write the file worked (true before any write).
    bool lastSaveOk() const { return lastSaveOk_; }

    // File names used beside the store file (the temporary one is the process's own).
    static std::filesystem::path backupPath(const std::filesystem::path& file);
    static std::filesystem::path tempPath(const std::filesystem::path& file);

private:
    void load();
    // Reads and checks one file; on trouble returns false and sets `what`.
    bool readFile(const std::filesystem::path& path, std::map<std::string, int, std::less<>>& out,
                  std::string& what, bool& unreadable) const;
    // Moves a file aside as "<path><why><YYYYMMDD-HHMMSS>"; empty when that failed.
    std::filesystem::path moveAside(const std::filesystem::path& path, const std::string& why);
    // keepBackup false: the current file is damaged and must not become the backup;
    // dropBackup: the backup goes first (every key was erased).
    void save(bool keepBackup = true, bool dropBackup = false);
    // One write of `text`, on whichever thread does the writing; false with `lines` saying why.
    bool write(const std::string& text, bool keepBackup, bool dropBackup, std::vector<std::string>& lines);
    void told(std::string_view key, std::optional<int> value);
    void say(const std::string& line) const;

    std::filesystem::path file_;
    std::function<void(std::string_view)> report_;
    std::map<std::string, int, std::less<>> values_;
    bool lastSaveOk_ = true;
    bool noSave_ = false;       // the file is not ours to write (a link out, kept in place): said once
    bool saidNoBackup_ = false;
    struct Writer;
    std::unique_ptr<Writer> writer_;  // null: every write in the call that made it
    struct Change {
        std::string key;  // "" with no value: every key erased
        std::optional<int> value;
        std::uint64_t write;
    };
    std::vector<Change> untold_;  // changes whose write has not ended yet
    std::uint64_t writes_ = 0;
};

// Traces every change of `store` ("store" lines, or lines of another `type`);
// a change that could not be written to disk carries "saved": false.
void traceChanges(Store& store, std::string type = "store");

}  // namespace sprinkle
