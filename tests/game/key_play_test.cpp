// The whole game from a first launch with keys only, and with one switch only:
// the same scenes, log lines and saves as the pointer autoplay's run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/key_player.h"
#include "app/runner.h"
#include "core/game.h"
#include "core/game_manager.h"
#include "core/next_moves.h"
#include "core/scene_list.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace sprinkle;

// What a run did, without its times: scenes, log lines, store writes. Log
// lines are kept per visit of a scene, sorted: a step taken a little later by
// keys than by the pointer lets the scene's own timers (sprinkles falling, an
// advert loading) log between other lines, but never other lines.
struct Story {
    std::vector<std::string> scenes, stores;
    std::vector<std::vector<std::string>> logs;  // per scene visit, sorted
};

Story storyOf(const fs::path& trace) {
    Story s;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        json j = json::parse(line);
        std::string type = j.value("type", "");
        if (type == "scene") s.scenes.push_back(j["name"].get<std::string>()), s.logs.emplace_back();
        else if (type == "log" && !s.logs.empty()) s.logs.back().push_back(j["text"].get<std::string>());
        else if (type == "store") { j.erase("t"); j.erase("frame"); s.stores.push_back(j.dump()); }
    }
    for (auto& visit : s.logs) std::sort(visit.begin(), visit.end());
    return s;
}

// A child who knows what to do and can only use keys (or one switch): it wants
// what the autoplay player would do next and gets the ring there.
class KeyChild {
public:
    explicit KeyChild(bool oneSwitch) : oneSwitch_(oneSwitch) {}

    void operator()(Game& game, const KeyPlayer* keys, std::vector<InputEvent>& out) {
        World& w = game.world();
        if (!keys) return;
        if (w.sceneIndex != lastScene_) {
            if (SceneList::levelOf(lastScene_) > 0 &&
                (w.sceneIndex == SceneList::kSelection || w.sceneIndex == SceneList::kMainMenu))
                ++level_;
            lastScene_ = w.sceneIndex;
            taps_.clear();
            waitUntil_ = w.time() + 0.6;
        }
        // An advert holds the game's clock: it is looked at by frames.
        if (!keys->onAdvert() && (keys->acting() || w.time() < waitUntil_ || level_ > 4)) {
            adFrames_ = 0;
            return;
        }
        const auto& choices = keys->choices();
        int want = -1;
        if (keys->onAdvert()) {
            if (++adFrames_ < 60) return;  // it looks at the advert for a moment first
            want = 0;
        } else {
            adFrames_ = 0;
            want = wanted(w, choices);
        }
        if (want < 0) return;
        int at = keys->highlighted();
        Key k = Key::Space;
        if (at != want) {
            if (oneSwitch_) return;  // the ring comes round by itself
            k = Key::Right;
        } else if (!oneSwitch_ && !shown_) {
            k = Key::Right;  // the first key only shows the ring
        }
        shown_ = true;
        if (k == Key::Space && !keys->onAdvert()) taps_[choices[std::size_t(want)].id] = w.time();
        out.push_back({InputEvent::Kind::KeyDown, {}, k});
        out.push_back({InputEvent::Kind::KeyUp, {}, k});
        waitUntil_ = w.time() + (k == Key::Space ? 0.35 : 0.1);
        if (k == Key::Space) seen_.insert(choices[std::size_t(want)].kind);
    }

    std::set<NextMove::Kind> seen_;

private:
    // The autoplay player's choice: the first item to carry in the scene's
    // order, else the best press not made in the last 2.5 s.
    int wanted(World& w, const std::vector<NextMove>& choices) {
        std::map<unsigned long, std::size_t> order;
        for (std::size_t i = 0; i < w.objects().size(); ++i) order[w.objects()[i]->id()] = i;
        int best = -1, bestRank = -1;
        std::size_t bestOrder = ~std::size_t(0);
        for (std::size_t i = 0; i < choices.size(); ++i) {
            const NextMove& m = choices[i];
            std::size_t o = order[m.id];
            if (m.kind != NextMove::Kind::Press) {
                if (bestRank < 100 || o < bestOrder) best = int(i), bestRank = 100, bestOrder = o;
                continue;
            }
            if (auto t = taps_.find(m.id); t != taps_.end() && w.time() - t->second < 2.5) continue;
            int r = NextMoves::rank(w, m, level_, "home");
            if (r > bestRank || (r == bestRank && o < bestOrder)) best = int(i), bestRank = r, bestOrder = o;
        }
        return bestRank >= 0 ? best : -1;
    }

    bool oneSwitch_;
    bool shown_ = false;
    int lastScene_ = -1, level_ = 1, adFrames_ = 0;
    double waitUntil_ = 0;
    std::map<unsigned long, double> taps_;
};

class KeyPlay : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sprinkle-keys-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);  // kept to look at when something differs
    }

    RunOptions options(const std::string& name) {
        RunOptions o;
        o.headless = true;
        o.quiet = true;
        o.assets = SPRINKLE_TEST_DIR "/../assets";
        o.dataDir = (dir / name).string();
        o.trace = (dir / (name + ".jsonl")).string();
        o.seconds = 1500;
        return o;
    }
    Story run(RunOptions o) {
        GameManager::resetForTests();
        RunResult r = runGame(o);
        EXPECT_EQ(r.exitCode, 0) << r.error;
        return storyOf(o.trace);
    }
    // The pointer autoplay's whole game, once for every test here.
    const Story& pointer() {
        static Story s = [&] {
            RunOptions o = options("pointer");
            o.autoplay = true;
            return run(o);
        }();
        return s;
    }
    // Played by the child until it is back on the menu after the last level.
    Story byKeys(const std::string& name, bool oneSwitch, std::set<NextMove::Kind>* seen = nullptr,
                 const std::string& record = "") {
        RunOptions o = options(name);
        o.switchPlay = oneSwitch;
        o.record = record;
        auto child = std::make_shared<KeyChild>(oneSwitch);
        o.feed = [child](Game& g, const KeyPlayer* k, std::vector<InputEvent>& out) { (*child)(g, k, out); };
        o.watch = [last = -1, after = -1](Game& g) mutable {
            // Home from the final screen: the whole game is done; a second more for the menu's start.
            if (last == SceneList::kFinal && g.world().sceneIndex != last) after = 0;
            last = g.world().sceneIndex;
            return after < 0 || ++after < 60;
        };
        Story s = run(o);
        if (seen) *seen = child->seen_;
        return s;
    }
};

void expectSameStory(const Story& keys, const Story& pointer) {
    EXPECT_EQ(keys.scenes, pointer.scenes);
    EXPECT_EQ(keys.logs, pointer.logs);
    EXPECT_EQ(keys.stores, pointer.stores);
}

TEST_F(KeyPlay, EveryLevelWithKeysOnlyIsThePointersGame) {
    std::set<NextMove::Kind> seen;
    Story keys = byKeys("keys", false, &seen, (dir / "keys.replay").string());
    const Story& p = pointer();
    ASSERT_FALSE(p.scenes.empty());
    // Each level on its own, so that a difference says where it is.
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto first = std::string(SceneList::name(*SceneList::firstSceneOfLevel(level)));
        EXPECT_NE(std::find(keys.scenes.begin(), keys.scenes.end(), first), keys.scenes.end());
    }
    expectSameStory(keys, p);
    // Presses, carries and the spoon's hold, all by keys.
    EXPECT_EQ(seen, (std::set<NextMove::Kind>{NextMove::Kind::Press, NextMove::Kind::Carry, NextMove::Kind::Hold}));

    // Kept on request: the screenshots of docs/screenshots/ are taken from it.
    if (const char* keep = std::getenv("SPRINKLE_KEEP_KEYS_REPLAY"))
        fs::copy_file(dir / "keys.replay", keep, fs::copy_options::overwrite_existing);
    // The recording holds keys, not a finger, and plays back to the same game.
    std::ifstream rec(dir / "keys.replay");
    std::stringstream text;
    text << rec.rdbuf();
    EXPECT_NE(text.str().find("key down space"), std::string::npos);
    EXPECT_NE(text.str().find("key down right"), std::string::npos);
    std::string line;
    for (std::istringstream lines(text.str()); std::getline(lines, line);)
        EXPECT_EQ(line.find(" down "), line.find(" key down ") == std::string::npos ? std::string::npos : line.find(" key down ") + 4)
            << "a finger in a keys-only run: " << line;
    RunOptions o = options("replayed");
    o.replay = (dir / "keys.replay").string();
    o.seconds = -1;
    expectSameStory(run(o), keys);
}

TEST_F(KeyPlay, EveryLevelWithOneSwitchIsThePointersGame) {
    Story sw = byKeys("switch", true);
    expectSameStory(sw, pointer());
}

}  // namespace
