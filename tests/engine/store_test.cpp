#include "data/store.h"

#include "data/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace sprinkle {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// Files in `dir` whose names start with `prefix`.
std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
    return found;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "sprinkle-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir / "prefs.json";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    Store open() {
        return Store(file, [this](std::string_view line) { reports.emplace_back(line); });
    }
    std::string allReports() const {
        std::string s;
        for (auto& r : reports) s += r + "\n";
        return s;
    }

    fs::path dir, file;
    std::vector<std::string> reports;
};

TEST_F(StoreTest, MissingFileIsAnEmptyStoreWithoutComplaint) {
    Store store = open();
    EXPECT_TRUE(store.all().empty());
    EXPECT_EQ(store.getInt("Level2Lock"), 0);
    EXPECT_FALSE(store.hasKey("Level2Lock"));
    EXPECT_TRUE(reports.empty()) << allReports();
    EXPECT_FALSE(fs::exists(file));  // nothing written until something changes
}

TEST_F(StoreTest, ValuesSurviveANewStoreOnTheSameFile) {
    {
        Store store = open();
        store.setInt("Level2Lock", 1);
        store.setInt("Privacy", -7);
        store.setInt("Big", 2147483647);
        store.setInt("Level2Lock", 3);  // overwrite
    }
    Store again = open();
    EXPECT_EQ(again.getInt("Level2Lock"), 3);
    EXPECT_EQ(again.getInt("Privacy"), -7);
    EXPECT_EQ(again.getInt("Big"), 2147483647);
    EXPECT_EQ(again.all().size(), 3u);
    EXPECT_TRUE(reports.empty()) << allReports();
}

TEST_F(StoreTest, HasKeyTellsAStoredZeroFromAMissingKey) {
    Store store = open();
    store.setInt("Zero", 0);
    EXPECT_TRUE(store.hasKey("Zero"));
    EXPECT_EQ(store.getInt("Zero"), 0);
    EXPECT_FALSE(store.hasKey("zero"));  // keys are case-sensitive
}

TEST_F(StoreTest, DeleteAllPersists) {
    {
        Store store = open();
        store.setInt("A", 1);
        store.setInt("B", 2);
        store.deleteAll();
        EXPECT_TRUE(store.all().empty());
    }
    Store again = open();
    EXPECT_TRUE(again.all().empty());
    EXPECT_FALSE(again.hasKey("A"));
    EXPECT_TRUE(reports.empty()) << allReports();
}

TEST_F(StoreTest, OnChangeSeesEverySetAndTheErase) {
    Store store = open();
    std::vector<std::pair<std::string, std::optional<int>>> seen;
    store.onChange = [&](std::string_view k, std::optional<int> v) { seen.emplace_back(k, v); };
    store.setInt("A", 5);
    store.deleteAll();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::pair<std::string, std::optional<int>>{"A", 5}));
    EXPECT_EQ(seen[1], (std::pair<std::string, std::optional<int>>{"", std::nullopt}));
}

TEST_F(StoreTest, ReplacementKeepsThePreviousFileAsBackupAndLeavesNoTemp) {
    Store store = open();
    store.setInt("A", 1);
    EXPECT_FALSE(fs::exists(Store::backupPath(file)));  // nothing to back up on the first write
    std::string first = readText(file);

    store.setInt("A", 2);
    EXPECT_EQ(readText(Store::backupPath(file)), first);
    EXPECT_NE(readText(file), first);
    EXPECT_FALSE(fs::exists(Store::tempPath(file)));

    std::string second = readText(file);
    store.setInt("B", 9);
    EXPECT_EQ(readText(Store::backupPath(file)), second);
    EXPECT_FALSE(fs::exists(Store::tempPath(file)));
}

TEST_F(StoreTest, WritesTheDocumentedShape) {
    Store store = open();
    store.setInt("Level2Lock", 1);
    std::string text = readText(file);
    EXPECT_NE(text.find("\"format\": 1"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Level2Lock\": 1"), std::string::npos) << text;
}

TEST_F(StoreTest, CreatesAMissingFolder) {
    file = dir / "deep" / "er" / "prefs.json";
    Store store = open();
    store.setInt("A", 4);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(open().getInt("A"), 4);
}

// Each damaged file is set aside under its own name, never deleted, and the backup takes over.
TEST_F(StoreTest, DamagedFileIsSetAsideAndTheBackupUsed) {
    struct Case {
        const char* name;
        std::string text;
        std::string problem;  // expected in the report
    };
    const std::vector<Case> cases = {
        {"not json", "{\"format\":1,\"keys\":{\"A\":", "not JSON"},
        {"empty", "", "the file is empty"},
        {"array", "[1,2]", "expected a JSON object, found array"},
        {"no format", "{\"keys\":{}}", "no \"format\" field"},
        {"future format", "{\"format\":2,\"keys\":{}}", "unknown format 2"},
        {"keys not object", "{\"format\":1,\"keys\":[1]}", "\"keys\" is array, not an object"},
        {"string value", "{\"format\":1,\"keys\":{\"A\":\"yes\"}}",
         "value of \"A\" is not an integer: \"yes\""},
        {"fraction", "{\"format\":1,\"keys\":{\"A\":1.5}}", "value of \"A\" is not an integer: 1.5"},
        {"bool", "{\"format\":1,\"keys\":{\"A\":true}}", "value of \"A\" is not an integer: true"},
        {"too big", "{\"format\":1,\"keys\":{\"A\":3000000000}}",
         "value of \"A\" is out of range: 3000000000"},
        {"a key twice", "{\"format\":1,\"keys\":{\"A\":1,\"A\":0}}", "the key \"A\" appears twice"},
        {"format twice", "{\"format\":1,\"keys\":{},\"format\":1}", "the key \"format\" appears twice"},
        {"empty key twice", "{\"\":1,\"\":2}", "the key \"\" appears twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        reports.clear();
        writeText(Store::backupPath(file), "{\"format\":1,\"keys\":{\"Level2Lock\":1}}");
        writeText(file, c.text);

        Store store = open();
        EXPECT_EQ(store.getInt("Level2Lock"), 1);
        EXPECT_EQ(store.all().size(), 1u);

        auto aside = filesStartingWith(dir, "prefs.json.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readText(aside[0]), c.text);
        std::string name = aside[0].filename().string();
        EXPECT_EQ(name.size(), std::string("prefs.json.damaged-YYYYMMDD-HHMMSS").size()) << name;

        std::string all = allReports();
        EXPECT_NE(all.find(file.string() + " is damaged: " + c.problem), std::string::npos) << all;
        EXPECT_NE(all.find(aside[0].string()), std::string::npos) << all;
        EXPECT_NE(all.find("loaded the backup"), std::string::npos) << all;

        // The main file was put back from the backup, so the next start is quiet.
        reports.clear();
        EXPECT_EQ(open().getInt("Level2Lock"), 1);
        EXPECT_TRUE(reports.empty()) << allReports();
    }
}

TEST_F(StoreTest, DamagedFileWithoutBackupStartsEmptyAndKeepsTheFile) {
    writeText(file, "garbage");
    Store store = open();
    EXPECT_TRUE(store.all().empty());
    auto aside = filesStartingWith(dir, "prefs.json.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readText(aside[0]), "garbage");
    EXPECT_NE(allReports().find("no backup"), std::string::npos) << allReports();
    EXPECT_NE(allReports().find("starting empty"), std::string::npos) << allReports();
}

TEST_F(StoreTest, DamagedBackupIsSetAsideToo) {
    writeText(file, "garbage");
    writeText(Store::backupPath(file), "also garbage");
    Store store = open();
    EXPECT_TRUE(store.all().empty());
    EXPECT_EQ(filesStartingWith(dir, "prefs.json.damaged-").size(), 1u);
    auto bakAside = filesStartingWith(dir, "prefs.json.bak.damaged-");
    ASSERT_EQ(bakAside.size(), 1u);
    EXPECT_EQ(readText(bakAside[0]), "also garbage");
    EXPECT_NE(allReports().find("damaged too"), std::string::npos) << allReports();

    // Two writes later the damaged copies are still there.
    store.setInt("A", 1);
    store.setInt("A", 2);
    EXPECT_EQ(filesStartingWith(dir, "prefs.json.damaged-").size(), 1u);
    EXPECT_EQ(filesStartingWith(dir, "prefs.json.bak.damaged-").size(), 1u);
}

TEST_F(StoreTest, SecondDamageInTheSameSecondGetsItsOwnName) {
    writeText(file, "first");
    open();
    writeText(file, "second");
    open();
    auto aside = filesStartingWith(dir, "prefs.json.damaged-");
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> texts = {readText(aside[0]), readText(aside[1])};
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "second"}));
}

// Root ignores permission bits, so the folders are made unwritable by putting a plain file
// where a folder should be, or a folder where the temporary file goes.
TEST_F(StoreTest, WriteFailureIsReportedAndTheValueStaysInMemory) {
    struct Case {
        const char* name;
        std::function<void()> block;
    };
    const std::vector<Case> cases = {
        {"folder is a file",
         [&] {
             writeText(dir / "blocker", "x");
             file = dir / "blocker" / "prefs.json";
         }},
        {"file replaced by a folder", [&] { fs::create_directories(file / "inside"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "prefs.json";
        reports.clear();
        c.block();

        Store store = open();
        reports.clear();  // the last case complains on load, which is not what this checks
        int changes = 0, written = 0;
        store.onChange = [&](std::string_view, std::optional<int>) { ++changes; };
        store.onWritten = [&] { ++written; };
        EXPECT_NO_THROW(store.setInt("Level2Lock", 1));
        EXPECT_EQ(store.getInt("Level2Lock"), 1);
        EXPECT_FALSE(store.lastSaveOk());
        EXPECT_EQ(changes, 1);
        ASSERT_EQ(reports.size(), 1u) << allReports();
        EXPECT_NE(reports[0].find("could not save"), std::string::npos) << reports[0];
        EXPECT_NE(reports[0].find(file.string()), std::string::npos) << reports[0];
        EXPECT_EQ(reports[0].find('\n'), std::string::npos);
        EXPECT_EQ(reports[0].find("Success"), std::string::npos) << reports[0];  // the real cause, not a later errno
        EXPECT_NO_THROW(store.deleteAll());
        EXPECT_EQ(written, 0) << "nothing reached the disk, so there is nothing to make last";
    }
}

// A host syncs its own storage (a browser's IndexedDB) from the hook: the new
// file must already be in place when it runs.
TEST_F(StoreTest, OnWrittenComesAfterEachWriteWithTheNewFileInPlace) {
    Store store = open();
    std::vector<int> seen;
    store.onWritten = [&] { seen.push_back(Store(file).getInt("Level2Lock")); };
    store.setInt("Level2Lock", 1);
    store.setInt("Level2Lock", 2);
    store.deleteAll();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
}

// The trace tells a change that reached the disk from one that did not.
TEST_F(StoreTest, TheTraceMarksAFailedSave) {
    Trace::get().clear();
    Trace::get().captureInMemory(true);
    Store good = open();
    traceChanges(good);
    good.setInt("A", 1);
    fs::create_directories(dir / "blocked" / "prefs.json" / "inside");
    Store bad(dir / "blocked" / "prefs.json", [](std::string_view) {});
    traceChanges(bad);
    bad.setInt("A", 2);
    auto lines = Trace::get().lines();
    Trace::get().captureInMemory(false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].find("saved"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"saved\":false"), std::string::npos) << lines[1];
}

// Files nobody should ever see, and yet the game must start: each is reported,
// a copy kept, and the backup used; the message stays short.
TEST_F(StoreTest, MonstrousFilesAreRefusedNotFollowed) {
    struct Case {
        const char* name;
        std::string text;
        const char* problem;
    };
    std::string deep = "{\"format\":1,\"keys\":{\"A\":" + std::string(400000, '[') + std::string(400000, ']') + "}}";
    std::string deepish = "{\"format\":1,\"keys\":{\"A\":" + std::string(12, '[') + std::string(12, ']') + "}}";
    std::string huge = "{\"format\":1,\"keys\":{\"A\":1}," + std::string(2 << 20, ' ') + "}";
    const Case cases[] = {
        {"400,000 levels deep", deep, "nested more than 16 levels deep"},
        {"a nested value", deepish, "value of \"A\" is not an integer: an array"},
        {"2 MB", huge, "bytes, far more than a save file holds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        reports.clear();
        writeText(Store::backupPath(file), "{\"format\":1,\"keys\":{\"Level3Lock\":1}}");
        writeText(file, c.text);
        Store store = open();
        EXPECT_EQ(store.getInt("Level3Lock"), 1);
        std::string all = allReports();
        EXPECT_NE(all.find(c.problem), std::string::npos) << all.substr(0, 300);
        EXPECT_LT(all.size(), 1000u);
        ASSERT_EQ(filesStartingWith(dir, "prefs.json.damaged-").size(), 1u);
    }
}

// A missing main file is not a first run while a sound backup is there; and a
// repair writes the sound file before anything is removed.
TEST_F(StoreTest, AMissingMainFileIsRestoredFromTheBackup) {
    writeText(Store::backupPath(file), "{\"format\":1,\"keys\":{\"Level2Lock\":1,\"PRIVACY\":1}}");
    Store store = open();
    EXPECT_EQ(store.getInt("Level2Lock"), 1);
    EXPECT_EQ(store.getInt("PRIVACY"), 1);
    EXPECT_NE(allReports().find("is missing"), std::string::npos) << allReports();
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(readText(Store::backupPath(file)), "{\"format\":1,\"keys\":{\"Level2Lock\":1,\"PRIVACY\":1}}");
    // Two saves later the progress is still there.
    store.setInt("Level3Lock", 1);
    store.setInt("Level4Lock", 1);
    reports.clear();
    Store again = open();
    EXPECT_EQ(again.getInt("Level2Lock"), 1);
    EXPECT_TRUE(reports.empty()) << allReports();
}

// Links: a link planted as the temporary file does not redirect the save and,
// like anything else in the way of the temporary file, is not the game's to
// remove; a linked save file keeps working through its link.
TEST_F(StoreTest, LinksCannotRedirectASave) {
    fs::path victim = dir / "victim.txt";
    writeText(victim, "precious");
    fs::create_symlink(victim, Store::tempPath(file));
    fs::create_directories(Store::tempPath(file).string() + "-2");
    Store store = open();
    store.setInt("A", 1);
    EXPECT_TRUE(store.lastSaveOk()) << allReports();
    EXPECT_EQ(readText(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(Store::tempPath(file)));
    EXPECT_TRUE(fs::is_directory(Store::tempPath(file).string() + "-2"));
    EXPECT_EQ(filesStartingWith(dir, "prefs.json.tmp").size(), 2u);  // nothing of its own left
    EXPECT_EQ(open().getInt("A"), 1);

    fs::path real = dir / "real" / "prefs.json";
    fs::create_directories(real.parent_path());
    fs::path link = dir / "linked.json";
    fs::create_symlink(real, link);
    Store linked(link, [this](std::string_view l) { reports.emplace_back(l); });
    linked.setInt("B", 2);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Store(real).getInt("B"), 2);
    EXPECT_EQ(Store(link).getInt("B"), 2);
}

// Links out of the folder (planted in a shared folder, say) are someone else's
// files: never read, moved, removed or written through, and nothing is made where
// they point. The game says so once and plays on without saving.
TEST_F(StoreTest, ALinkOutOfTheFolderIsLeftAloneAndNothingIsSavedThroughIt) {
    fs::path outside = dir / "outside";
    fs::create_directories(outside);
    fs::path victim = outside / "notes.txt";
    writeText(victim, "{\"format\":1,\"keys\":{}} not a save file");
    struct Case {
        const char* name;
        fs::path target;
    };
    const Case cases[] = {{"to a file", victim}, {"dangling, into a missing folder", outside / "new" / "prefs.json"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(dir / "data");
        file = dir / "data" / "prefs.json";
        reports.clear();
        fs::create_symlink(c.target, file);
        {
            Store store = open();
            store.setInt("Level2Lock", 1);
            store.setInt("Level3Lock", 1);
            EXPECT_EQ(store.getInt("Level2Lock"), 1);
            EXPECT_FALSE(store.lastSaveOk());
        }
        ASSERT_EQ(reports.size(), 1u) << allReports();
        EXPECT_NE(reports[0].find("outside the folder"), std::string::npos) << reports[0];
        EXPECT_TRUE(fs::is_symlink(file));
        EXPECT_EQ(readText(victim), "{\"format\":1,\"keys\":{}} not a save file");
        EXPECT_FALSE(fs::exists(outside / "new"));
        EXPECT_EQ(filesStartingWith(outside, "").size(), 1u);
        EXPECT_EQ(filesStartingWith(dir / "data", "").size(), 1u);  // the link alone
        fs::remove_all(dir / "data");
    }
}

// Root reads any file whatever its mode, so this one needs an ordinary user.
TEST_F(StoreTest, AnUnreadableFileIsKeptAsideNotSavedOver) {
    if (::geteuid() == 0) GTEST_SKIP() << "root can read a file of mode 000";
    writeText(file, "{\"format\":1,\"keys\":{\"Level4Lock\":1}}");
    fs::permissions(file, fs::perms::none);
    {
        Store store = open();
        store.setInt("A", 1);
        store.setInt("A", 2);
    }
    auto aside = filesStartingWith(dir, "prefs.json.unreadable-");
    ASSERT_EQ(aside.size(), 1u) << allReports();
    fs::permissions(aside[0], fs::perms::owner_read);
    EXPECT_EQ(readText(aside[0]), "{\"format\":1,\"keys\":{\"Level4Lock\":1}}");
    EXPECT_NE(allReports().find(aside[0].string()), std::string::npos) << allReports();
    EXPECT_EQ(open().getInt("A"), 2);
}

// A damaged file far over the limit is moved aside whole, not copied: the same
// file under the new name, and no partial copy on a small disk.
TEST_F(StoreTest, AHugeDamagedFileIsMovedAsideNotCopied) {
    {
        std::ofstream(file) << "{";
    }
    fs::resize_file(file, std::uintmax_t(8) << 30);  // sparse: takes no room
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    Store store = open();
    auto aside = filesStartingWith(dir, "prefs.json.damaged-");
    ASSERT_EQ(aside.size(), 1u) << allReports();
    struct stat after {};
    ASSERT_EQ(::stat(aside[0].c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(filesStartingWith(dir, "prefs.json").size(), 1u) << allReports();
    EXPECT_NE(allReports().find("far more than a save file holds"), std::string::npos) << allReports();
    store.setInt("A", 1);
    EXPECT_TRUE(store.lastSaveOk()) << allReports();
}

// Something that is not the game's where the backup goes: the progress is saved
// all the same, and the missing backup said once.
TEST_F(StoreTest, AFolderAtTheBackupNameDoesNotStopSaving) {
    fs::create_directories(Store::backupPath(file) / "inside");
    Store store = open();
    reports.clear();
    store.setInt("A", 1);
    store.setInt("A", 2);
    store.setInt("A", 3);
    EXPECT_TRUE(store.lastSaveOk()) << allReports();
    ASSERT_EQ(reports.size(), 1u) << allReports();
    EXPECT_NE(reports[0].find("no backup kept"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("a folder"), std::string::npos) << reports[0];
    EXPECT_TRUE(fs::exists(Store::backupPath(file) / "inside"));
    EXPECT_EQ(open().getInt("A"), 3);
}

// Erasing every key erases the backup's too: a later damaged or missing main file
// must not bring the old progress back.
// Written in the background too: an erase queued behind a write that keeps a
// backup must not find that backup made again after it was dropped.
TEST_F(StoreTest, EraseLeavesNoOldKeysInTheBackup) {
    for (bool background : {false, true})
        for (const char* later : {"damaged", "missing"}) {
            SCOPED_TRACE(std::string(later) + (background ? ", background" : ""));
            fs::remove_all(dir);
            fs::create_directories(dir);
            {
                Store store = open();
                if (background) store.writeInBackground();
                store.setInt("Level2Lock", 1);
                store.setInt("PRIVACY", 1);
                store.deleteAll();
                store.deliver(true);
                EXPECT_TRUE(store.lastSaveOk());
                store.setInt("ConsentSet", 0);
            }
            if (std::string(later) == "damaged") writeText(file, "garbage");
            else fs::remove(file);
            Store again = open();
            EXPECT_FALSE(again.hasKey("Level2Lock"));
            EXPECT_FALSE(again.hasKey("PRIVACY"));
        }
}

// Writing in the background, a change is told (and so traced as saved) only
// once the file on disk holds it; a failed write is told as not saved.
TEST_F(StoreTest, InTheBackgroundAChangeIsToldOnlyOnceItIsOnDisk) {
    struct Told {
        std::string key;
        bool saved;
        int onDisk;
    };
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "the file replaced by a folder" : "a plain folder");
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (blocked) fs::create_directories(file / "inside");
        Store store = open();
        reports.clear();
        store.writeInBackground();
        std::vector<Told> told;
        int written = 0;
        store.onChange = [&](std::string_view key, std::optional<int>) {
            told.push_back({std::string(key), store.lastSaveOk(), blocked ? -1 : Store(file).getInt(key)});
        };
        store.onWritten = [&] { ++written; };
        for (int v = 1; v <= 5; ++v) store.setInt("Level2Lock", v);
        store.setInt("PRIVACY", 1);
        EXPECT_EQ(store.getInt("Level2Lock"), 5) << "memory has the value at once";
        EXPECT_TRUE(told.empty()) << "nothing is told before deliver()";
        store.deliver(true);
        ASSERT_EQ(told.size(), 6u);
        for (std::size_t i = 0; i < told.size(); ++i) {
            EXPECT_EQ(told[i].key, i < 5 ? "Level2Lock" : "PRIVACY");
            EXPECT_EQ(told[i].saved, !blocked);
            if (!blocked) {
                EXPECT_EQ(told[i].onDisk, i < 5 ? 5 : 1) << "told after the write that holds the last value";
            }
        }
        if (blocked) {
            EXPECT_EQ(written, 0);
            ASSERT_FALSE(reports.empty());
            EXPECT_NE(reports[0].find("could not save"), std::string::npos) << allReports();
        } else {
            EXPECT_GE(written, 1);
            EXPECT_LE(written, 6) << "a burst is written fewer times, never more";
            EXPECT_TRUE(reports.empty()) << allReports();
        }
    }
}

// A store let go with writes still queued writes them before it ends.
TEST_F(StoreTest, InTheBackgroundAStoreLetGoStillWritesItsLastChange) {
    {
        Store store = open();
        store.writeInBackground();
        for (int v = 1; v <= 20; ++v) store.setInt("Level2Lock", v);
    }
    EXPECT_EQ(open().getInt("Level2Lock"), 20);
    EXPECT_TRUE(filesStartingWith(dir, "prefs.json.tmp").empty());
}

// A FIFO at the file's name is named as what it is, and never waited on.
TEST_F(StoreTest, AFifoInPlaceIsNamedAndNotWaitedOn) {
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    Store store = open();
    EXPECT_NE(allReports().find("a FIFO"), std::string::npos) << allReports();
    reports.clear();
    store.setInt("A", 1);
    EXPECT_FALSE(store.lastSaveOk());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("a FIFO is in its place"), std::string::npos) << reports[0];
    EXPECT_EQ(reports[0].find("folder"), std::string::npos) << reports[0];
}

// What the game writes, it reads back: many keys that indented would pass the
// reader's limit are written compact instead, and too many for either are refused.
TEST_F(StoreTest, TheWriterNeverWritesAFileTheReaderRefuses) {
    // ~0.9 MB compact; indented, the same keys would be well over 1 MiB.
    std::string name(40, 'k');
    std::string text = "{\"format\":1,\"keys\":{";
    for (int i = 0; i < 18000; ++i) text += (i ? ",\"" : "\"") + name + std::to_string(i) + "\":" + std::to_string(1000000 + i);
    writeText(file, text + "}}");
    {
        Store store = open();
        ASSERT_EQ(store.all().size(), 18000u) << allReports().substr(0, 300);
        store.setInt("Level2Lock", 1);
        EXPECT_TRUE(store.lastSaveOk()) << allReports();
    }
    EXPECT_LE(fs::file_size(file), std::uintmax_t(1) << 20);
    Store again = open();
    EXPECT_EQ(again.all().size(), 18001u);
    EXPECT_TRUE(reports.empty()) << allReports().substr(0, 300);
    // Too many for either shape: refused, and the last good file stays.
    again.setInt(std::string(200000, 'z'), 1);
    EXPECT_FALSE(again.lastSaveOk());
    EXPECT_NE(allReports().find("more than a save file may hold"), std::string::npos) << allReports().substr(0, 300);
    EXPECT_EQ(open().all().size(), 18001u);
}

}  // namespace
}  // namespace sprinkle
