#pragma once
// Whole-game tests: the built program run headless with the autoplay player,
// and what its trace says.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sprinkle::test {

struct GameRun {
    int exitCode = -1;
    std::vector<nlohmann::json> trace;
    std::string err;  // standard error

    std::vector<nlohmann::json> of(const std::string& type) const;
    std::vector<int> scenes() const;
    // Game time at which scene `index` first started; -1 if it never did.
    double sceneStart(int index) const;
    std::vector<std::string> logs() const;
    bool logged(const std::string& text) const;
    // The log lines written while the scene of `index` was running, each visit.
    std::vector<std::string> logsIn(int index) const;
    // Store changes in order: "Level2Lock=1", ..., "erase".
    std::vector<std::string> storeChanges() const;
    // The scene running when the store first changed this way; -1 if it never did.
    int sceneOfChange(const std::string& change) const;
    // The four operations the scenes call on the advertising service, in order.
    std::vector<std::string> serviceCalls() const;
};

// Runs the game headless with the autoplay player and `args`, from a saved store
// holding `keys` (a JSON object's text; empty: a first launch).
GameRun playGame(const std::string& args, const std::string& keys = "");

}  // namespace sprinkle::test
