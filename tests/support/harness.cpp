/*
 * Runs a Game inside the test process, one fixed step at a time, and reads back what it recorded.
 * Each harness has its own Services, active before setUp builds the stores and the game on it;
 * loading and frames() activate it again, so a test may drive two harnesses in turn. The pointer
 * helpers all end in frames(), and the queries parse the trace lines captured in memory.
 */
#include "support/harness.h"

#include <atomic>
#include <gtest/gtest.h>
#include <unistd.h>

#include "ads/mob_ads_network.h"
#include "core/drag.h"
#include "core/parental_gate.h"
#include "core/scene_list.h"
#include "data/assets.h"

namespace sprinkle::test {

// Every test reads the real assets of the source tree, harness or not.
const bool kAssetsFound = [] {
    // Runs while statics are initialised, before main; lexically_normal folds the ".." as text,
    // without touching the disk.
    Assets::get().setRoot(std::filesystem::path(SPRINKLE_TEST_DIR "/../assets").lexically_normal());
    return true;
}();

std::vector<int> everyScene() {
    std::vector<int> out;
    for (const SceneRow& row : SceneList::rows()) out.push_back(row.index);
    return out;
}

Harness::Harness(bool offline) {
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("sprinkle-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    setUp(offline);
}

// Clears nothing, unlike the other constructor, so the stores open the files the earlier run left.
Harness::Harness(bool offline, std::filesystem::path dataDir) : dir_(std::move(dataDir)), ownsDir_(false) {
    std::filesystem::create_directories(dir_);
    setUp(offline);
}

void Harness::setUp(bool offline) {
    // outer_ is declared before services_ and active_, so it was read while the surrounding run
    // was still active; its values go into the new run before the game is made.
    Assets::get().setRoot(outer_.assets);
    AdSdk::install(outer_.adSdk);
    setLogQuiet(true);
    Trace::get().captureInMemory(true);
    platform_.offline = offline;
    store_ = std::make_unique<Store>(dir_ / "prefs.json", [](std::string_view l) { fault(l); });
    traceChanges(*store_);
    settings_ = std::make_unique<Store>(dir_ / "settings.json", [](std::string_view l) { fault(l); });
    traceChanges(*settings_, "settings");
    game_ = std::make_unique<Game>(platform_, store_.get(), settings_.get(), services_.get());
    MobAdsNetwork::ensure(world());
    world().step(0);
    // Taken last, so faults() leaves out those of the set-up; the destructor goes by the trace and
    // still fails the test for them.
    faultsAtStart_ = faultCount();
}

Harness::~Harness() {
    // A fault is a broken scene: every test fails on one unless it said it expects it.
    if (!faultsExpected_)
        for (auto& f : trace("fault")) ADD_FAILURE() << "unexpected fault: " << f.value("text", f.dump());
    // Left to the member destructors, the game would end only after its folder was removed.
    game_.reset();
    std::error_code ec;
    if (ownsDir_) std::filesystem::remove_all(dir_, ec);
}

// The harness a test drove last is the run its own calls report to.
bool Harness::load(int index) {
    services_->activate();
    return game_->loadScene(index);
}
bool Harness::loadFile(const std::string& path) {
    services_->activate();
    return game_->loadSceneFile(path);
}

long Harness::faults() const {
    Services::Scope active(*services_);
    return faultCount() - faultsAtStart_;
}

void Harness::frames(int n, std::vector<InputEvent> first) {
    services_->activate();
    // Only the first frame gets the events, so each is delivered once; with n at 0 they are
    // dropped.
    for (int i = 0; i < n; ++i) {
        game_->frame(kDt, i == 0 ? first : std::vector<InputEvent>{});
    }
}

void Harness::down(Vec3 p) { frames(1, {{InputEvent::Kind::Down, world().worldToView(p)}}); }
void Harness::move(Vec3 p) { frames(1, {{InputEvent::Kind::Move, world().worldToView(p)}}); }
void Harness::up(Vec3 p) { frames(1, {{InputEvent::Kind::Up, world().worldToView(p)}}); }

void Harness::tapAt(Vec3 p) {
    down(p);
    up(p);
}

void Harness::tap(const std::string& name) {
    Object* o = world().tryFind(name);
    if (!o) {
        fault("test taps a missing object \"" + name + "\"");
        return;
    }
    tapAt(o->position());
}

void Harness::drag(const std::string& name, Vec3 to, int steps, int hold, bool release) {
    Object* o = world().tryFind(name);
    if (!o) {
        fault("test drags a missing object \"" + name + "\"");
        return;
    }
    Vec3 from = o->position();
    down(from);
    // With 10 steps, a drag from x = 0 to x = 5 moves to 0.5, 1.0 and so on up to 5. The start was
    // read before the press, so the path stays the same if the object follows the pointer. With
    // the defaults the whole drag takes 1 + 10 + 2 + 1 = 14 frames.
    for (int i = 1; i <= steps; ++i) move(lerp(from, to, float(i) / float(steps)));
    frames(hold);
    if (release) up(to);
}

void Harness::slideHome() { frames(int(DragComponent::kSlideTime / kDt) + 2); }

void Harness::back(bool isDown) {
    frames(1, {{isDown ? InputEvent::Kind::BackDown : InputEvent::Kind::BackUp, {}}});
}

bool Harness::passGate() {
    Object* o = world().findAny(ParentalGate::kObject);
    auto* gate = o ? o->get<ParentalGate>() : nullptr;
    if (!gate || !gate->isOpen()) return false;
    // Each key is a tap of two frames. The result says that the keys were tapped, not that the
    // gate accepted them.
    for (int digit : gate->answer()) tap("gateKey" + std::to_string(digit));
    return true;
}

std::vector<nlohmann::json> Harness::trace(const std::string& type) const {
    std::vector<nlohmann::json> out;
    // Read from the harness's own services, not the active run, so it holds while another harness
    // is driven.
    for (auto& line : services_->get<Trace>().lines()) {
        auto j = nlohmann::json::parse(line);
        if (type.empty() || j["type"] == type) out.push_back(j);
    }
    return out;
}

std::vector<std::string> Harness::logLines() const {
    std::vector<std::string> out;
    for (auto& j : trace("log")) out.push_back(j["text"]);
    return out;
}

bool Harness::logged(const std::string& text) const {
    for (auto& l : logLines())
        if (l == text) return true;
    return false;
}

std::vector<std::string> Harness::adCalls() const {
    std::vector<std::string> out;
    for (auto& j : trace("ad")) out.push_back(j["call"]);
    return out;
}

std::vector<int> Harness::scenes() const {
    std::vector<int> out;
    for (auto& j : trace("scene")) out.push_back(j["index"]);
    return out;
}

}  // namespace sprinkle::test
