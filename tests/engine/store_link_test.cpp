// Links: only the game's store pages leave the game, the same way for the
// window and the headless run, and a desktop gets the store's web page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/store_link.h"
#include "data/log.h"
#include "engine/world.h"

namespace sprinkle {
namespace {

TEST(StoreLink, OnlyADottedIdentifierAfterTheStorePrefixPasses) {
    struct Case {
        const char* url;
        const char* id;  // nullptr: refused
    };
    // "Game_2" shows that a dot is not required and that digits and underscores pass. Dots may
    // only separate non-empty parts, so a leading, trailing or doubled one is refused. The prefix
    // must match in case, and one bad character refuses the whole link; the part before it is not
    // used.
    const Case cases[] = {
        {"market://details?id=org.sprinklelane.game", "org.sprinklelane.game"},
        {"market://details?id=Game_2", "Game_2"},
        {"market://details?id=", nullptr},
        {"market://details?id=org..game", nullptr},
        {"market://details?id=.org.game", nullptr},
        {"market://details?id=org.game.", nullptr},
        {"market://details?id=org.game&referrer=x", nullptr},
        {"market://details?id=org.game; rm -rf ~", nullptr},
        {"market://details?id=org.game$(reboot)", nullptr},
        {"market://details?id=org.game`id`", nullptr},
        {"market://details?id=org.game\nx", nullptr},
        {"market://details?id=org game", nullptr},
        {"market://details?id=org/../game", nullptr},
        {"market://details?id=org.gäme", nullptr},
        {"MARKET://details?id=org.game", nullptr},
        {"https://play.google.com/store/apps/details?id=org.game", nullptr},
        {"file:///etc/passwd", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        auto id = storeIdentifier(c.url);
        if (c.id) {
            // Stops the test here, since reading *id from an empty result is undefined.
            ASSERT_TRUE(id.has_value()) << c.url;
            EXPECT_EQ(*id, c.id) << c.url;
        } else {
            EXPECT_FALSE(id.has_value()) << c.url;
        }
    }
    // Every character here is allowed, so it is the length of 151 that gets this one refused.
    EXPECT_FALSE(storeIdentifier("market://details?id=" + std::string(151, 'a')));
    EXPECT_EQ(storeWebPage("org.sprinklelane.game"), "https://play.google.com/store/apps/details?id=org.sprinklelane.game");
}

// Stands in for the real backend and keeps, in order, each link the world lets through.
class RecordingPlatform : public Platform {
public:
    std::vector<std::string> urls;
    void openUrl(const std::string& url) override { urls.push_back(url); }
};

TEST(StoreLink, TheWorldRefusesAnythingElseBeforeAnyBackendSeesIt) {
    setLogQuiet(true);
    RecordingPlatform platform;
    World w{platform};
    // The trace is shared by the whole process, so lines left by earlier tests are dropped before
    // capturing.
    Trace::get().clear();
    Trace::get().captureInMemory(true);
    // The fault count may already be above zero, so only its growth is checked: two refused links,
    // two faults.
    long faults = faultCount();

    w.openUrl("market://details?id=org.sprinklelane.game");
    w.openUrl("market://details?id=org.game; xdg-open http://elsewhere");
    w.openUrl("http://elsewhere");

    EXPECT_EQ(platform.urls, (std::vector<std::string>{"market://details?id=org.sprinklelane.game"}));
    EXPECT_EQ(faultCount() - faults, 2);
    std::vector<std::string> traced;
    // Other kinds of lines may be in the trace as well, so only those of type "url" are compared.
    for (auto& line : Trace::get().lines()) {
        auto j = nlohmann::json::parse(line);
        if (j.value("type", "") == "url") traced.push_back(j.value("url", ""));
    }
    EXPECT_EQ(traced, platform.urls);  // the trace lists what was opened, nothing refused
    // Capturing would otherwise stay on for the tests that follow.
    Trace::get().captureInMemory(false);
}

}  // namespace
}  // namespace sprinkle
