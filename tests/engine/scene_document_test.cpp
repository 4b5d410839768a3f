// The scene reader on its own: which files it reads at all, how includes are
// named, and keys given twice.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "data/assets.h"
#include "data/scene_document.h"

namespace sprinkle {
namespace {

namespace fs = std::filesystem;

// Joins the errors with a newline after each, so one comparison checks their number, order and
// wording, and a failure prints them all. No errors give an empty string.
std::string lines(const std::vector<std::string>& errors) {
    std::string s;
    for (const auto& e : errors) s += e + "\n";
    return s;
}

// The process id in the folder's name keeps test processes running at the same time apart.
// GoogleTest calls TearDown after a failed ASSERT too, so the folder is removed either way.
struct SceneDocumentTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("sprinkle-document-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::create_directories(dir / "shared");
        std::ofstream(dir / "shared" / "ok.json") << R"({ "objects": [ { "name": "hint" } ] })";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file() const { return (dir / "s.json").string(); }
    // The argument is pasted into the scene as raw JSON, so a caller passes the quotes itself and
    // may give a string or a list. Each call overwrites s.json. The include is found in the folder
    // beside the scene file, although the assets root is handed over as well.
    SceneDocument withInclude(const std::string& include) {
        std::ofstream(dir / "s.json") << R"({ "scene": "s", "include": )" + include + R"(, "objects": [ { "name": "own" } ] })";
        return resolveSceneFile(dir / "s.json", Assets::get().root());
    }
};

TEST_F(SceneDocumentTest, AnIncludeIsAnAssetNameOfAJsonFile) {
    const std::string rule = " is not a shared file name (\"folder/name.json\" of letters, digits, _ and -)";
    // Names are judged by their spelling: "shared/../shared/ok.json" leads to a file that exists
    // and is still refused. The others climb out, start at the root, lack the extension, go one
    // folder too deep or have no name before the dot.
    const std::pair<const char*, std::string> refused[] = {
        {"../../../../etc/hostname", "\"../../../../etc/hostname\""},
        {"/etc/hostname", "\"/etc/hostname\""},
        {"shared/../shared/ok.json", "\"shared/../shared/ok.json\""},
        {"shared/ok", "\"shared/ok\""},
        {"a/b/c.json", "\"a/b/c.json\""},
        {".json", "\".json\""},
    };
    for (const auto& [include, shown] : refused) {
        auto d = withInclude("\"" + std::string(include) + "\"");
        // A single string is reported as include[0], just like the first entry of a list.
        EXPECT_EQ(lines(d.errors), file() + ": key \"include[0]\": " + shown + rule + "\n");
        ASSERT_EQ(d.objects.size(), 1u);  // the scene's own objects are still there to check
    }
    auto d = withInclude(R"(["shared/ok.json"])");
    EXPECT_TRUE(d.errors.empty()) << lines(d.errors);
    // Included objects come before the scene's own, so "hint" is first and "own" second.
    ASSERT_EQ(d.objects.size(), 2u);
    EXPECT_EQ(d.objects[0].object["name"], "hint");
    EXPECT_EQ(d.objects[0].file, (dir / "shared" / "ok.json").string() + " (included by " + file() + ")");
}

// A pipe, a device or a huge file is refused at once rather than waited on or
// read until memory runs out; one byte under the cap is still a scene file.
TEST_F(SceneDocumentTest, OnlyARegularFileOfBoundedSizeIsRead) {
    ASSERT_EQ(::mkfifo((dir / "shared" / "pipe.json").c_str(), 0600), 0);
    // The link has to be judged by what it points to, which is a device.
    fs::create_symlink("/dev/zero", dir / "shared" / "zero.json");
    fs::create_directories(dir / "shared" / "folder.json");
    // resize_file needs an existing file, so one byte is put first and the rest is filled with
    // zeros. The limit itself is allowed: cap.json has exactly that size and is read, big.json is
    // one byte longer and refused.
    for (auto [name, size] : {std::pair{"big.json", kMaxSceneFileBytes + 1}, std::pair{"cap.json", kMaxSceneFileBytes}}) {
        std::ofstream(dir / name).put(' ');
        fs::resize_file(dir / name, size);
    }
    const std::pair<fs::path, std::string> cases[] = {
        {dir / "shared" / "pipe.json", "not a regular file"},
        {dir / "shared" / "zero.json", "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir / "shared" / "folder.json", "a folder, not a file"},
        {dir / "big.json", "larger than 4 MiB"},
        {dir / "gone.json", "No such file or directory"},
    };
    // Each cause is checked twice: as readSceneFile gives it, and as resolveSceneFile reports it
    // behind the path.
    for (const auto& [path, cause] : cases) {
        std::string why;
        EXPECT_FALSE(readSceneFile(path, why)) << path;
        EXPECT_EQ(why, cause) << path;
        EXPECT_EQ(lines(resolveSceneFile(path, Assets::get().root()).errors), path.string() + ": cannot be read: " + cause + "\n");
    }
    std::string why;
    auto whole = readSceneFile(dir / "cap.json", why);
    ASSERT_TRUE(whole) << why;
    EXPECT_EQ(whole->size(), kMaxSceneFileBytes);

    // One unreadable include does not end the reading: both are reported, each under its own
    // index.
    auto d = withInclude(R"(["shared/pipe.json", "shared/zero.json"])");
    EXPECT_EQ(lines(d.errors), file() + ": key \"include[0]\": cannot read the shared file " + (dir / "shared" / "pipe.json").string() +
                                   ": not a regular file\n" + file() + ": key \"include[1]\": cannot read the shared file " +
                                   (dir / "shared" / "zero.json").string() + ": not a regular file\n");
}

// The parser would keep the last of two equal keys without a word.
TEST_F(SceneDocumentTest, AKeyGivenTwiceInOneObjectIsNamed) {
    // The place is told from the nearest object that has a name, so a repeat in child "c" of "p"
    // is reported under "c" alone, and the key's path starts inside that object, as in
    // "sprite.order". Outside a named object the path starts at the top of the file:
    // "prefabs.p.tag", or "objects[0].tag" for an object without a name.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"scene":"s","scene":"t","objects":[]})", "key \"scene\""},
        {R"({"scene":"s","objects":[{"name":"x","position":[0,0],"position":[1,1]}]})", "object \"x\": key \"position\""},
        {R"({"scene":"s","objects":[{"name":"x","sprite":{"order":1,"order":2}}]})", "object \"x\": key \"sprite.order\""},
        {R"({"scene":"s","objects":[{"name":"p","children":[{"name":"a"},{"name":"c","tag":"a","tag":"b"}]}]})",
         "object \"c\": key \"tag\""},
        {R"({"scene":"s","objects":[{"name":"x","behaviours":[{"type":"T","fields":{"speed":1,"speed":2}}]}]})",
         "object \"x\": key \"behaviours[0].fields.speed\""},
        {R"({"scene":"s","prefabs":{"p":{"tag":"a","tag":"b"}},"objects":[]})", "key \"prefabs.p.tag\""},
        {R"({"scene":"s","objects":[{"tag":"a","tag":"b"}]})", "key \"objects[0].tag\""},
    };
    for (const auto& [text, where] : cases)
        EXPECT_EQ(lines(resolveSceneText(text, "test.json", Assets::get().root()).errors),
                  std::string("test.json: ") + where + ": given more than once\n");
    // The same key in two objects, or in an object and its child, is no repeat.
    auto d = resolveSceneText(R"({"scene":"s","objects":[{"name":"a","tag":"t","children":[{"name":"b","tag":"t"}]},
                                  {"name":"c","tag":"t"}]})",
                              "test.json", Assets::get().root());
    EXPECT_TRUE(d.errors.empty()) << lines(d.errors);

    // A repeat in a shared file is blamed on that file, with the including scene in brackets.
    std::ofstream(dir / "shared" / "twice.json") << R"({ "objects": [ { "name": "hint", "active": true, "active": false } ] })";
    EXPECT_EQ(lines(withInclude(R"("shared/twice.json")").errors),
              (dir / "shared" / "twice.json").string() + " (included by " + file() + "): object \"hint\": key \"active\": given more than once\n");
}

}  // namespace
}  // namespace sprinkle
