/*
 * Starts the built program through the shell and turns the JSON lines of its trace file into a
 * GameRun. playGame fills the record; the queries only read it afterwards, relying on the trace
 * keeping the order of the file. Queries about one type of line go through of(), while those that
 * must know which scene was running walk the whole trace and remember the last scene line passed.
 */
#include "support/game_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sprinkle::test {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// An entry with an action is named by that alone; otherwise a key Coins with the value 5 gives
// "Coins=5".
std::string change(const json& j) {
    return j.contains("action") ? j["action"].get<std::string>()
                                : j["key"].get<std::string>() + "=" + std::to_string(j["value"].get<int>());
}
}  // namespace

std::vector<json> GameRun::of(const std::string& type) const {
    std::vector<json> out;
    for (auto& j : trace)
        if (j["type"] == type) out.push_back(j);
    return out;
}

std::vector<int> GameRun::scenes() const {
    std::vector<int> out;
    for (auto& j : of("scene")) out.push_back(j["index"]);
    return out;
}

double GameRun::sceneStart(int index) const {
    for (auto& j : of("scene"))
        if (j["index"] == index) return j["t"];
    return -1;
}

std::vector<std::string> GameRun::logs() const {
    std::vector<std::string> out;
    for (auto& j : of("log")) out.push_back(j["text"]);
    return out;
}

bool GameRun::logged(const std::string& text) const {
    for (auto& j : of("log"))
        if (j["text"] == text) return true;
    return false;
}

std::vector<std::string> GameRun::logsIn(int index) const {
    std::vector<std::string> out;
    // Log lines before the first scene line count under -1, so asking for a real index leaves them
    // out.
    int current = -1;
    for (auto& j : trace) {
        if (j["type"] == "scene") current = j["index"];
        if (j["type"] == "log" && current == index) out.push_back(j["text"]);
    }
    return out;
}

std::vector<std::string> GameRun::storeChanges() const {
    std::vector<std::string> out;
    for (auto& j : of("store")) out.push_back(change(j));
    return out;
}

int GameRun::sceneOfChange(const std::string& wanted) const {
    int current = -1;
    for (auto& j : trace) {
        if (j["type"] == "scene") current = j["index"];
        if (j["type"] == "store" && change(j) == wanted) return current;
    }
    return -1;
}

std::vector<std::string> GameRun::serviceCalls() const {
    std::vector<std::string> out;
    for (auto& j : of("ad")) {
        std::string c = j["call"];
        if (c == "InitializeAds" || c == "showBanner" || c == "HideBanner" || c == "ShowInterstitial") out.push_back(c);
    }
    return out;
}

GameRun playGame(const std::string& args, const std::string& keys) {
    static std::atomic<int> runs{0};
    // The process id keeps test programs apart, the counter the runs within one.
    fs::path dir = fs::temp_directory_path() / ("sprinkle-game-" + std::to_string(::getpid()) + "-" + std::to_string(runs++));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // The temporary stream closes at the end of this statement, so the store is whole on disk
    // before the program starts.
    if (!keys.empty()) std::ofstream(dir / "data" / "prefs.json") << R"({"format": 1, "keys": )" << keys << "}";
    std::string cmd = std::string(SPRINKLE_EXE) + " --headless --quiet --autoplay --data-dir " + (dir / "data").string() +
                      " --trace " + (dir / "t.jsonl").string() + " " + args + " 2>" + (dir / "err.txt").string();
    GameRun r;
    int rc = std::system(cmd.c_str());
    // -1 stands for a shell ended by a signal or a failed system() call.
    r.exitCode = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::ifstream in(dir / "t.jsonl");
    // A trace file that was never written gives an empty trace; a half-written line makes parse
    // throw.
    for (std::string line; std::getline(in, line);) r.trace.push_back(json::parse(line));
    std::stringstream ss;
    ss << std::ifstream(dir / "err.txt").rdbuf();
    r.err = ss.str();
    fs::remove_all(dir);
    return r;
}

}  // namespace sprinkle::test
