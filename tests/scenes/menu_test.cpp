// The main menu: privacy notice, advertising start, title entrance, exit dialog,
// the policy panel and the music that outlives the menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/effects.h"
#include "core/game_manager.h"
#include "screens/mainmenu.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

using test::Harness;
using Strings = std::vector<std::string>;

// Checks the menu from the outside: a test builds its own Harness, loads scene 0 through open,
// acts, lets time pass and then reads back objects, store, ad calls, scenes and trace. Input comes
// by two routes: tap goes through the screen, so an overlay can swallow it, while call sends the
// message straight to the menu object. The Harness keeps its store and its ad call list across
// several open calls, and the tests that revisit the menu rely on this. A test that wants to skip
// the notice calls accepted before open.
class Menu : public ::testing::Test {
protected:
    // A failed ASSERT here returns from open alone, not from the test that called it.
    void open(Harness& h) {
        ASSERT_TRUE(h.load(0));
        h.frames(2);
    }
    // A button press by the method's name, past any overlay the scene file puts on top.
    void call(Harness& h, const char* method) { h.world().sendMessage(*h.obj("mainmenu"), method); }
    // Asks for activity in the hierarchy, so an object under a switched-off parent counts as
    // inactive.
    bool active(Harness& h, const char* name) { return h.obj(name)->activeInHierarchy(); }
    bool enabled(Harness& h, const char* name) { return h.obj(name)->button().enabled; }
    // Tells where the exit dialog stands: 10.6 while it is away, 0 once it has slid in.
    float popX(Harness& h) { return h.obj("pop")->position().x; }
    // Writes PRIVACY but not ConsentSet, enough for the menu to skip the notice on its next load.
    void accepted(Harness& h) { h.store().setInt("PRIVACY", 1); }
};

TEST_F(Menu, FirstLaunchHoldsAtTheNotice) {
    Harness h;
    open(h);
    EXPECT_TRUE(active(h, "startPrivacy"));
    EXPECT_FALSE(h.platform().multiTouch);
    EXPECT_TRUE(h.logged("Not initialize"));
    EXPECT_TRUE(h.adCalls().empty());

    h.seconds(2);  // the buttons are in
    // Sent by name, these reach the methods despite the notice, so the methods themselves must
    // refuse; the tap below tests the overlay instead.
    call(h, "play");
    call(h, "privacyBtn");
    h.tap("privacybtn");  // the notice's shade takes the touch
    h.back(true);
    h.back(false);
    h.seconds(1);
    // The list still holds just the first load, so play asked for no scene.
    EXPECT_EQ(h.scenes(), (std::vector<int>{0}));
    EXPECT_TRUE(active(h, "startPrivacy"));
    EXPECT_FALSE(active(h, "privacyPanel"));
    EXPECT_FLOAT_EQ(popX(h), 10.6f);
    // The buttons stay enabled under the notice, so a disabled button is not what stopped the
    // actions above.
    EXPECT_TRUE(enabled(h, "play"));
    EXPECT_TRUE(enabled(h, "privacybtn"));
    EXPECT_EQ(h.faults(), 0);
}

// The notice says what its OK agrees to, and the policy is one tap away from
// it: reading the policy agrees to nothing and leads back to the notice.
TEST_F(Menu, TheNoticeOpensThePolicyWithoutAgreeingToAnything) {
    Harness h;
    open(h);
    const std::string words = h.obj("noticeWords")->text().text;
    EXPECT_NE(words.find("personalised ads"), std::string::npos) << words;
    h.seconds(2);
    h.tap("noticePolicy");
    EXPECT_TRUE(active(h, "privacyPanel"));
    EXPECT_EQ(h.world().hitTest(h.obj("privacyOk")->position()), h.obj("privacyOk"));  // above the notice
    h.tap("privacyOk");
    EXPECT_FALSE(active(h, "privacyPanel"));
    EXPECT_TRUE(active(h, "startPrivacy"));
    // Closing the policy must leave both keys unwritten; the notice's own OK further down writes
    // the two together.
    EXPECT_FALSE(h.store().hasKey("PRIVACY"));
    EXPECT_FALSE(h.store().hasKey("ConsentSet"));
    h.tap("noticeOk");
    EXPECT_EQ(h.store().getInt("PRIVACY"), 1);
    EXPECT_EQ(h.store().getInt("ConsentSet"), 1);
}

TEST_F(Menu, AcceptingWithoutNetworkStillStartsAdvertising) {
    Harness h(/*offline=*/true);
    open(h);
    h.tap("noticeOk");
    EXPECT_FALSE(active(h, "startPrivacy"));
    EXPECT_EQ(h.store().getInt("PRIVACY"), 1);
    EXPECT_EQ(h.store().getInt("ConsentSet"), 1);
    // Accepting makes both ad calls without a network, unlike a launch with the notice already
    // accepted, which makes none when offline.
    EXPECT_EQ(h.adCalls(), (Strings{"InitializeAds", "showBanner"}));
    EXPECT_TRUE(h.logged("initialize"));
    EXPECT_FALSE(GameManager::Ads_Intialize);

    h.seconds(2);
    h.tap("play");
    EXPECT_EQ(h.scenes().back(), 2);
    EXPECT_EQ(h.faults(), 0);
}

TEST_F(Menu, NoticeComesBackAfterTheStoreIsErasedInTheSameRun) {
    Harness h;
    open(h);
    h.tap("noticeOk");
    // A copy, since auto drops any reference: calls made later cannot alter the list they are
    // compared with.
    auto callsAfterFirstAccept = h.adCalls();

    h.store().deleteAll();  // what the final screen does
    // Two visits, because accepting here stores nothing: the notice has to return the second time
    // as well.
    for (int visit = 0; visit < 2; ++visit) {
        open(h);
        EXPECT_TRUE(active(h, "startPrivacy")) << "visit " << visit;
        h.tap("noticeOk");
        EXPECT_FALSE(active(h, "startPrivacy"));
        // Advertising was started earlier in this run: accepting only closes the notice.
        EXPECT_FALSE(h.store().hasKey("PRIVACY"));
        EXPECT_FALSE(h.store().hasKey("ConsentSet"));
    }
    // Equal lists mean that these visits added no call at all, not even another showBanner.
    EXPECT_EQ(h.adCalls(), callsAfterFirstAccept);
    EXPECT_EQ(h.faults(), 0);
}

TEST_F(Menu, AcceptedEarlierStartsAdvertisingOncePerRun) {
    Harness h;
    accepted(h);
    open(h);
    EXPECT_FALSE(active(h, "startPrivacy"));
    EXPECT_EQ(h.adCalls(), (Strings{"InitializeAds", "showBanner"}));
    EXPECT_TRUE(h.logged("initialize"));

    open(h);  // back from the selection or the final screen
    // The second visit adds one showBanner and no second InitializeAds.
    EXPECT_EQ(h.adCalls(), (Strings{"InitializeAds", "showBanner", "showBanner"}));
    EXPECT_EQ(h.faults(), 0);
}

TEST_F(Menu, NoNetworkMeansNoAdvertisingEvenWhenAccepted) {
    Harness h(/*offline=*/true);
    accepted(h);
    open(h);
    EXPECT_TRUE(h.adCalls().empty());
    // The flag is true although the call list is empty, so it cannot be read as proof that an ad
    // call was made.
    EXPECT_TRUE(GameManager::Ads_Intialize);
    EXPECT_TRUE(h.logLines().empty());
    EXPECT_EQ(h.faults(), 0);
}

TEST_F(Menu, TitleComesInThenPlayAndRate) {
    Harness h;
    accepted(h);
    open(h);
    Vec3 playStart = h.obj("play")->localPosition;
    h.seconds(0.45);
    // Compared exactly, not within a tolerance: the button must not have begun to move.
    EXPECT_EQ(h.obj("play")->localPosition, playStart) << "the buttons wait for the title";
    h.seconds(1.2);
    // The title is read in world space but the two buttons relative to their parents, so the
    // expected numbers are not in one coordinate system.
    Vec3 t = h.obj("text")->position(), p = h.obj("play")->localPosition, r = h.obj("rate")->localPosition;
    EXPECT_NEAR(t.x, 0.33f, 1e-4);
    EXPECT_NEAR(t.y, 0.95f, 1e-4);
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, -2.24f, 1e-4);
    EXPECT_NEAR(p.z, 1, 1e-4);
    EXPECT_NEAR(r.x, 1.05f, 1e-4);
    EXPECT_NEAR(r.y, -2.51f, 1e-4);
    EXPECT_NEAR(r.z, 1, 1e-4);
}

TEST_F(Menu, PlayHidesTheBannerAfterAskingForTheSelection) {
    Harness h;
    accepted(h);
    open(h);
    h.seconds(2);
    h.tap("play");
    auto tr = h.trace();
    ASSERT_GE(tr.size(), 2u);
    // The banner call comes in the same frame as the request, before the selection starts.
    auto hide = std::find_if(tr.begin(), tr.end(), [](auto& j) { return j["type"] == "ad" && j["call"] == "HideBanner"; });
    auto sel = std::find_if(tr.begin(), tr.end(), [](auto& j) { return j["type"] == "scene" && j["index"] == 2; });
    // Both entries must exist before they are dereferenced below.
    ASSERT_NE(hide, tr.end());
    ASSERT_NE(sel, tr.end());
    // Distance from the start of the trace gives the order within the frame, which the equal frame
    // numbers alone would not show.
    EXPECT_LT(hide - tr.begin(), sel - tr.begin());
    EXPECT_EQ((*hide)["frame"], (*sel)["frame"]);
}

TEST_F(Menu, RateOpensTheStorePageAndStays) {
    Harness h;
    open(h);
    call(h, "rate");  // even before the notice is accepted
    h.frames(1);
    EXPECT_TRUE(h.platform().urls.empty()) << "not before a grown-up passed the gate";
    // Asserted, since the address check below means nothing unless the gate was passed.
    ASSERT_TRUE(h.passGate());
    EXPECT_EQ(h.platform().urls, (Strings{"market://details?id=org.sprinklelane.game"}));
    EXPECT_EQ(h.scenes(), (std::vector<int>{0}));
}

TEST_F(Menu, ExitDialogOpensOnReleaseAndNoClosesIt) {
    Harness h;
    accepted(h);
    open(h);
    h.seconds(2);
    h.back(true);
    // Long enough for a full slide, so a dialog opened by the press would be seen by now.
    h.seconds(0.8);
    EXPECT_FLOAT_EQ(popX(h), 10.6f) << "pressing the key is not enough";

    h.back(false);
    h.seconds(0.8);
    EXPECT_NEAR(popX(h), 0, 1e-4);
    for (const char* b : {"play", "rate", "privacybtn"}) EXPECT_FALSE(enabled(h, b)) << b;

    h.tap("noBtn");
    // The buttons come back in two steps: privacybtn with the tap itself, play and rate checked
    // after the slide out.
    EXPECT_TRUE(enabled(h, "privacybtn")) << "at once";
    EXPECT_FALSE(enabled(h, "play")) << "only once the dialog is away";
    h.seconds(0.8);
    EXPECT_NEAR(popX(h), 10.6f, 1e-4);
    EXPECT_TRUE(enabled(h, "play"));
    EXPECT_TRUE(enabled(h, "rate"));
    EXPECT_FALSE(h.platform().quitRequested);

    // Press and release with no frame asked for in between must open the dialog too, here for the
    // second time.
    h.back(true);
    h.back(false);
    h.seconds(0.8);
    h.tap("yesBtn");
    EXPECT_TRUE(h.platform().quitRequested);
    EXPECT_EQ(h.faults(), 0);
}

// The back key closes what it opened, and what a tap opened over the menu.
TEST_F(Menu, BackKeyClosesThePolicyPanelAndTheExitDialog) {
    Harness h;
    accepted(h);
    open(h);
    h.seconds(2);
    h.tap("privacybtn");
    EXPECT_TRUE(active(h, "privacyPanel"));
    for (const char* b : {"play", "rate", "privacybtn"}) EXPECT_FALSE(enabled(h, b)) << b;
    // One press and release must do one thing: close the panel, without the release also opening
    // the exit dialog.
    h.back(true);
    h.back(false);
    h.seconds(0.8);
    EXPECT_FALSE(active(h, "privacyPanel")) << "closed as its OK would";
    EXPECT_FLOAT_EQ(popX(h), 10.6f) << "and no exit dialog on the same key";
    for (const char* b : {"play", "rate", "privacybtn"}) EXPECT_TRUE(enabled(h, b)) << b;

    h.back(true);
    h.back(false);
    h.seconds(0.8);
    EXPECT_NEAR(popX(h), 0, 1e-4) << "the next one opens the exit dialog";
    // With the dialog open the same key means no, not yes: it slides away and no quit is
    // requested.
    h.back(true);
    h.back(false);
    h.seconds(0.8);
    EXPECT_NEAR(popX(h), 10.6f, 1e-4) << "and the one after closes it, as no would";
    EXPECT_TRUE(enabled(h, "play"));
    EXPECT_FALSE(h.platform().quitRequested);

    h.back(true);
    h.back(false);
    h.seconds(0.8);
    EXPECT_NEAR(popX(h), 0, 1e-4) << "and it opens again";
    EXPECT_EQ(h.faults(), 0);
}

TEST_F(Menu, MusicStartsOnceAndOutlivesEveryScene) {
    Harness h;
    accepted(h);
    open(h);
    // This pointer is used again after two more loads, so the test depends on the first music
    // object surviving them.
    Object* keeper = h.obj("bgmusic");
    ASSERT_NE(keeper, nullptr);
    ASSERT_TRUE(h.load(2));
    h.frames(2);
    open(h);  // a second copy comes with the menu and must go
    h.frames(2);
    EXPECT_EQ(BgSoundController::Instance(), keeper->get<BgSoundController>());
    int copies = 0;
    // Objects marked for destruction may still be in the list, so they are left out of the count.
    for (auto& o : h.world().objects())
        if (o->name == "bgmusic" && !o->pendingDestroy()) ++copies;
    EXPECT_EQ(copies, 1);
    int plays = 0;
    for (auto& j : h.trace("sound"))
        if (j["clip"] == "bgmusic") {
            ++plays;
            // Any other action on this clip, such as a stop at a scene change, fails here; with
            // the count of one below, the second copy never started the music either.
            EXPECT_EQ(j["action"], "play");
        }
    EXPECT_EQ(plays, 1);
    EXPECT_TRUE(keeper->sound().playing());
    EXPECT_EQ(h.faults(), 0);
}

}  // namespace
}  // namespace sprinkle
