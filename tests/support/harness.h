#pragma once
// Runs real scenes headless for tests: a fresh store in a temporary folder, the
// trace captured in memory, pointer helpers that act on named objects.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/game.h"
#include "base/services.h"
#include "core/game_manager.h"
#include "data/assets.h"
#include "data/log.h"
#include "data/store.h"
#include "engine/world.h"
#include "platform/ad_sdk.h"

namespace sprinkle::test {

class TestPlatform : public Platform {
public:
    std::vector<std::string> urls;
    int landscapeRequests = 0;
    int fullscreenToggles = 0;
    bool audioPaused = false;
    void pauseAudio(bool paused) override { audioPaused = paused; }
    void openUrl(const std::string& url) override { urls.push_back(url); }
    void requestLandscape() override { ++landscapeRequests; }
    void toggleFullscreen() override { ++fullscreenToggles; }
};

class Harness {
public:
    static constexpr float kDt = 1.0f / 60;

    explicit Harness(bool offline = false);
    // On the store files of an earlier run in `dataDir` (a next launch); the folder is the caller's.
    Harness(bool offline, std::filesystem::path dataDir);
    ~Harness();

    Game& game() { return *game_; }
    World& world() { return game_->world(); }
    Store& store() { return *store_; }
    Store& settings() { return *settings_; }
    TestPlatform& platform() { return platform_; }

    // The folder of the store files (prefs.json, settings.json).
    const std::filesystem::path& dataDir() const { return dir_; }

    // Loads a scene by index (or a scene file) as the game would.
    bool load(int index);
    bool loadFile(const std::string& path);

    void frames(int n, std::vector<InputEvent> first = {});
    void seconds(double s) { frames(int(s / kDt + 0.5)); }
    // Runs until `done` holds or `limit` seconds pass; true when it held.
    template <class F> bool until(F done, double limit = 30) {
        for (int i = 0; i < int(limit / kDt); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    // Pointer helpers in world units.
    void down(Vec3 p);
    void move(Vec3 p);
    void up(Vec3 p);
    void tap(const std::string& object);
    void tapAt(Vec3 p);
    // Presses on the object, moves it to `to` over `steps` frames and holds there
    // for `hold` frames; releases unless `release` is false.
    void drag(const std::string& object, Vec3 to, int steps = 10, int hold = 2, bool release = true);
    void back(bool down);
    // A missed drop slides home over a few frames: runs them.
    void slideHome();
    // Taps the three keys that the open parental gate asks for; false when no gate is open.
    bool passGate();

    Object* obj(const std::string& name) { return world().findAny(name); }

    // The trace so far, parsed.
    std::vector<nlohmann::json> trace(const std::string& type = "") const;
    std::vector<std::string> logLines() const;
    bool logged(const std::string& text) const;
    std::vector<std::string> adCalls() const;
    std::vector<int> scenes() const;
    long faults() const;
    // The test provokes faults on purpose: the harness does not fail it for them.
    void expectFaults() { faultsExpected_ = true; }

    // The harness's own run (trace, log, game state, adverts), shared with no other harness.
    Services& services() { return *services_; }

private:
    void setUp(bool offline);
    // From the run it is made in, the harness takes the assets folder and the
    // advertising SDK (a test installs its fake before making a harness).
    struct Machine {
        std::filesystem::path assets;
        AdSdk* adSdk;
    };
    Machine outer_{Assets::get().root(), AdSdk::current()};
    std::unique_ptr<Services> services_ = std::make_unique<Services>();
    Services::Scope active_{*services_};  // while the harness lives, unless another is made or driven
    std::filesystem::path dir_;
    bool ownsDir_ = true;
    TestPlatform platform_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Store> settings_;
    std::unique_ptr<Game> game_;
    long faultsAtStart_ = 0;
    bool faultsExpected_ = false;
};

// Every scene index of the scene list, in index order; a test over them fails
// for a scene whose file is missing, it never leaves the scene out.
std::vector<int> everyScene();

// A scene test: a harness with the scene of `index` loaded, failing on any fault.
class SceneTest : public ::testing::Test {
protected:
    Harness h;
    Object& o(const std::string& name) {
        Object* p = h.obj(name);
        if (!p) ADD_FAILURE() << "no object \"" << name << "\"";
        return p ? *p : h.world().nullObject();
    }
    void load(int index) { ASSERT_TRUE(h.load(index)) << "scene " << index; }
};

}  // namespace sprinkle::test
