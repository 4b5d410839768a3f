// Each run keeps its own trace, log, game state, advertising service and music
// keeper: two games in one thread, alternating frames, never see each other's.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/mob_ads_network.h"
#include "base/services.h"
#include "core/advert_service.h"
#include "core/effects.h"
#include "core/game_manager.h"
#include "core/scene_list.h"
#include "data/log.h"
#include "support/harness.h"

namespace sprinkle::test {
namespace {

TEST(Services, ScopesNestAndGiveBackOnlyARunThatStillLives) {
    Services& outside = Services::active();
    auto a = std::make_unique<Services>();
    Services b;
    {
        Services::Scope inA(*a);
        EXPECT_EQ(&Services::active(), a.get());
        {
            Services::Scope inB(b);
            EXPECT_EQ(&Services::active(), &b);
        }
        EXPECT_EQ(&Services::active(), a.get());
        // Made active from elsewhere: the scope's end leaves that alone.
        b.activate();
    }
    EXPECT_EQ(&Services::active(), &b);
    {
        a->activate();
        Services::Scope inB(b);
        a.reset();  // the run to give back ends first: none is given back
    }
    EXPECT_EQ(&Services::active(), &outside) << "with no run active, the process's own";
}

TEST(Services, PartsEndInReverseOrderWhileTheirRunIsActive) {
    static std::vector<std::string> ended;
    ended.clear();
    struct First {
        ~First() { ended.push_back(&Services::active() == owner ? "first in its run" : "first elsewhere"); }
        Services* owner = &Services::active();
    };
    struct Second {
        ~Second() { ended.push_back("second"); }
    };
    {
        Services r;
        Services::Scope in(r);
        r.get<First>();
        r.get<Second>();
        EXPECT_EQ(&r.get<First>(), &r.get<First>());
    }
    EXPECT_EQ(ended, (std::vector<std::string>{"second", "first in its run"}));
}

// What one game did, read through its own run.
struct Seen {
    int selection;
    bool adsNotInitialised;
    MobAdsNetwork* ads;
    AdvertService* service;
    BgSoundController* music;
    long faults;
};
Seen seenBy(Harness& h) {
    Services::Scope in(h.services());
    return {GameManager::Instance().Selectionnumber, GameManager::Ads_Intialize, MobAdsNetwork::instance,
            AdvertService::current(), BgSoundController::Instance(), faultCount()};
}
bool owns(Harness& h, const Component* c) {
    return c && std::any_of(h.world().objects().begin(), h.world().objects().end(),
                            [&](auto& o) { return o.get() == &c->object(); });
}

TEST(TwoGames, AlternatingFramesEachSeesOnlyItsOwnState) {
    Harness menu, levels;
    menu.store().setInt("PRIVACY", 1);  // the menu starts advertising at once
    levels.store().setInt("PRIVACY", 1);
    ASSERT_TRUE(menu.load(SceneList::kMainMenu));
    ASSERT_TRUE(levels.load(SceneList::kSelection));
    for (int i = 0; i < 30; ++i) {
        menu.frames(1);
        levels.frames(1);
        levels.frames(1);
    }
    levels.tap("Button1");
    menu.expectFaults();
    {
        Services::Scope in(menu.services());
        menu.world().find("no such object");  // a fault in the menu's game only
    }
    levels.frames(2);

    Seen m = seenBy(menu), l = seenBy(levels);
    EXPECT_EQ(m.selection, 0);
    EXPECT_EQ(l.selection, 1);
    EXPECT_FALSE(m.adsNotInitialised) << "the menu started advertising in its own run";
    EXPECT_TRUE(l.adsNotInitialised);
    EXPECT_EQ(m.faults, 1);
    EXPECT_EQ(l.faults, 0);
    // Each game's advertising service and music keeper live in its own world.
    ASSERT_TRUE(m.ads && l.ads);
    EXPECT_TRUE(owns(menu, m.ads) && owns(levels, l.ads));
    EXPECT_EQ(m.service, m.ads);
    EXPECT_EQ(l.service, l.ads);
    EXPECT_TRUE(owns(menu, m.music));
    EXPECT_EQ(l.music, nullptr) << "the selection has no music keeper of its own";

    // Each trace has only its own game's lines, on its own clock.
    EXPECT_EQ(menu.scenes(), (std::vector<int>{SceneList::kMainMenu}));
    EXPECT_EQ(levels.scenes(), (std::vector<int>{SceneList::kSelection, SceneList::kLoading}));
    EXPECT_TRUE(menu.logged("initialize"));
    EXPECT_FALSE(levels.logged("initialize"));
    EXPECT_EQ(menu.world().frame(), 1 + 30);
    EXPECT_EQ(levels.world().frame(), 1 + 60 + 2 + 2);
    for (auto& j : menu.trace()) EXPECT_LE(j["frame"], menu.world().frame());
    EXPECT_GT(levels.trace("scene").back()["frame"], menu.world().frame()) << "the selection's lines carry its own clock";
    for (auto& j : levels.trace("ad")) EXPECT_NE(j["call"], "InitializeAds");

    // Free functions see the game a test drove last.
    menu.frames(1);
    EXPECT_EQ(&GameManager::Instance(), &menu.services().get<GameManager>());
    levels.frames(1);
    EXPECT_EQ(&GameManager::Instance(), &levels.services().get<GameManager>());
}

TEST(TwoGames, ALaterGameStartsFreshWithNothingReset) {
    {
        Harness first;
        first.store().setInt("PRIVACY", 1);
        ASSERT_TRUE(first.load(SceneList::kMainMenu));
        first.seconds(1);
        GameManager::Instance().Selectionnumber = 3;
        ASSERT_FALSE(GameManager::Ads_Intialize);
        ASSERT_NE(BgSoundController::Instance(), nullptr);
    }
    Harness next;
    Seen n = seenBy(next);
    EXPECT_EQ(n.selection, 0);
    EXPECT_TRUE(n.adsNotInitialised);
    EXPECT_TRUE(owns(next, n.ads)) << "the service made for this game, not one left over";
    EXPECT_EQ(n.music, nullptr);
    EXPECT_EQ(n.faults, 0);
    EXPECT_TRUE(next.scenes().empty());
    EXPECT_TRUE(next.logLines().empty());
}

}  // namespace
}  // namespace sprinkle::test
