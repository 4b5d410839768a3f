// The parental gate before every link out of the game and before the grown-ups
// corner; the corner's sound settings (their own file, surviving the final
// screen's erase, really muting), the advert choice and starting over.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "ads/fake_ad_sdk.h"
#include "ads/mob_ads_network.h"
#include "app/autoplay.h"
#include "core/parent_settings.h"
#include "core/parental_gate.h"
#include "core/scene_list.h"
#include "data/assets.h"
#include "support/harness.h"

namespace sprinkle {
namespace {

namespace fs = std::filesystem;
using test::Harness;
using Strings = std::vector<std::string>;
const std::string kStorePage = "market://details?id=org.sprinklelane.game";

// The gate component sits on the object named by ParentalGate::kObject, so this works just in
// scenes that have one. The tests use it to read the current answer and whether the gate is still
// open, which the panel alone doesn't tell them.
ParentalGate& gate(Harness& h) { return *h.obj(ParentalGate::kObject)->get<ParentalGate>(); }
bool gateShown(Harness& h) { return h.obj("gatePanel")->activeInHierarchy(); }
bool cornerShown(Harness& h) { return h.obj("cornerPanel")->activeInHierarchy(); }
// The x position of the exit dialog's panel serves as its open or closed state: 10.6 is where it
// rests out of view, 0 is where the back key brings it.
float popX(Harness& h) { return h.obj("pop")->position().x; }

// Index of the first trace line matching, or -1.
template <class F> long firstLine(Harness& h, F match) {
    // The auto copy keeps begin, end and the result in one container. The index counts from 0, so
    // callers test for presence with >= 0 and compare two indexes to learn which event came first.
    auto tr = h.trace();
    auto it = std::find_if(tr.begin(), tr.end(), match);
    return it == tr.end() ? -1 : long(it - tr.begin());
}

// PRIVACY has to be stored before the load, or the first-launch notice comes up and the grown-ups
// button doesn't answer. A failed ASSERT here leaves this helper alone; the calling test runs on.
void menu(Harness& h) {
    h.store().setInt("PRIVACY", 1);
    ASSERT_TRUE(h.load(SceneList::kMainMenu));
    h.seconds(2);  // play and rate have come in
}

void finalScreen(Harness& h) {
    h.store().setInt("PRIVACY", 1);
    ASSERT_TRUE(h.load(SceneList::kFinal));
    // Waits up to 4 seconds for the rate button to become enabled, since a tap made before that
    // would say nothing about the gate.
    ASSERT_TRUE(h.until([&] { return h.obj("rateUs")->button().enabled; }, 4));
}

// Needs a menu with nothing standing over it, as menu() leaves it. The corner is checked as hidden
// between the tap and the passed gate, so a corner that opened at once would be noticed in each
// test that comes through here.
void openCorner(Harness& h) {
    h.tap("grownupsBtn");
    ASSERT_TRUE(gateShown(h));
    EXPECT_FALSE(cornerShown(h)) << "the corner waits for the gate";
    ASSERT_TRUE(h.passGate());
    ASSERT_TRUE(cornerShown(h));
}

// A folder of store files that outlives one harness: a next launch reads it.
struct DataDir {
    fs::path path;
    // The process id keeps parallel test runs apart and the counter keeps folders within one run
    // apart. The folder is cleared first because a process id can come round again and leave old
    // store files under the same name.
    DataDir() {
        static std::atomic<int> n{0};
        path = fs::temp_directory_path() / ("sprinkle-grownups-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        fs::remove_all(path);
    }
    // Declare a DataDir before the harnesses that use it: locals are destroyed in reverse order,
    // so the folder then goes after the last harness has finished with its files.
    ~DataDir() { fs::remove_all(path); }
};

// ------------------------------------------------------------------ the gate

struct Link {
    const char* name;
    // A plain function pointer, so menu and finalScreen fit as they are; it has to leave the scene
    // ready for the button to be tapped.
    void (*open)(Harness&);
    const char* button;
};
const Link kLinks[] = {{"menu rate", menu, "rate"}, {"final rate", finalScreen, "rateUs"}};

TEST(Gate, StandsBeforeEveryLinkAndTheUrlComesOnlyAfterItIsPassed) {
    for (const Link& link : kLinks) {
        SCOPED_TRACE(link.name);
        Harness h;
        link.open(h);
        const int scene = h.scenes().back();
        h.tap(link.button);
        EXPECT_TRUE(gateShown(h));
        h.seconds(2);  // waiting opens nothing
        EXPECT_TRUE(h.platform().urls.empty());
        EXPECT_TRUE(h.trace("url").empty());

        ASSERT_TRUE(h.passGate());
        EXPECT_FALSE(gateShown(h));
        EXPECT_EQ(h.platform().urls, (Strings{kStorePage}));
        long passed = firstLine(h, [](auto& j) { return j["type"] == "gate" && j["action"] == "passed"; });
        long url = firstLine(h, [](auto& j) { return j["type"] == "url"; });
        ASSERT_GE(passed, 0);
        // The ASSERT above makes passed at least 0, so a missing url line, which gives -1, fails
        // here too. One comparison covers both presence and order.
        EXPECT_GT(url, passed);
        EXPECT_EQ(h.scenes().back(), scene) << "the screen stays";
    }
}

// Every way of not passing: nothing opens then, nor by the keys tapped after.
TEST(Gate, AWrongKeyClosingOrTheBackKeyOpenNothing) {
    struct Case {
        const char* name;
        // Also the index of the digit to get wrong. With 2 and Wrong, answer[0] and answer[1] are
        // tapped correctly and the mistake replaces answer[2]. With Close or Back it is how far
        // the answer got before leaving.
        int rightFirst;  // right keys before the mistake
        enum { Wrong, Close, Back } how;
    };
    for (Case c : {Case{"first key wrong", 0, Case::Wrong}, Case{"second key wrong", 1, Case::Wrong},
                   Case{"third key wrong", 2, Case::Wrong}, Case{"closed half-way", 1, Case::Close},
                   Case{"back key half-way", 2, Case::Back}}) {
        SCOPED_TRACE(c.name);
        Harness h;
        menu(h);
        h.tap("rate");
        auto answer = gate(h).answer();
        for (int i = 0; i < c.rightFirst; ++i) h.tap("gateKey" + std::to_string(answer[i]));
        if (c.how == Case::Wrong) {
            // The smallest digit that isn't the expected one: if the expected digit is 1 this
            // becomes 2, otherwise it stays 1. It may still equal a later digit of the answer,
            // which is fine because position counts.
            int wrong = 1;
            while (wrong == answer[c.rightFirst]) ++wrong;
            h.tap("gateKey" + std::to_string(wrong));
            // The rest of the right answer, quickly, while the card still shakes.
            for (int i = c.rightFirst + 1; i < 3; ++i) h.tap("gateKey" + std::to_string(answer[i]));
        } else if (c.how == Case::Close) {
            h.tap("gateClose");
        } else {
            // One press of the key is a down followed by an up, so both halves are sent.
            h.back(true);
            h.back(false);
        }
        h.seconds(1);
        EXPECT_FALSE(gateShown(h));
        EXPECT_TRUE(h.platform().urls.empty());
        EXPECT_TRUE(h.trace("url").empty());
        EXPECT_FLOAT_EQ(popX(h), 10.6f) << "the back key was the gate's, not the exit dialog's";
        EXPECT_EQ(h.scenes(), (std::vector<int>{0}));

        // Nothing was left waiting: the next gate is a new question, and passing it opens the page once.
        h.tap("rate");
        ASSERT_TRUE(h.passGate());
        // Comparing the whole list, not just its last entry, also shows that the abandoned
        // question didn't add a second opening of its own.
        EXPECT_EQ(h.platform().urls, (Strings{kStorePage}));
    }
}

TEST(Gate, AsksForThreeDifferentNumbersInWordsAndANewQuestionEachTime) {
    Harness h;
    menu(h);
    // Order matters in the answer, so 4, 7, 2 and 2, 4, 7 count as two questions. There are 9 * 8
    // * 7 = 504 of them; 30 draws would give about one repeated pair on average, so asking for
    // more than 20 distinct ones leaves ample room for chance.
    std::set<std::array<int, 3>> seen;
    for (int i = 0; i < 30; ++i) {
        h.tap("rate");
        auto a = gate(h).answer();
        for (int d : a) EXPECT_TRUE(d >= 1 && d <= 9) << d;
        EXPECT_TRUE(a[0] != a[1] && a[1] != a[2] && a[0] != a[2]);
        EXPECT_EQ(h.obj("gatePrompt")->text().text, "Tap " + ParentalGate::word(a[0]) + ",\nthen " +
                                                        ParentalGate::word(a[1]) + ",\nthen " + ParentalGate::word(a[2]));
        // The words are what a grown-up reads; the keys show digits.
        EXPECT_EQ(h.obj("gatePrompt")->text().text.find_first_of("0123456789"), std::string::npos);
        seen.insert(a);
        h.tap("gateClose");
    }
    EXPECT_GT(seen.size(), 20u);
    EXPECT_TRUE(h.platform().urls.empty());
}

// A child who cannot read taps keys at random: about one try in 504 gets through.
TEST(Gate, AChildTappingAtRandomAlmostNeverGetsThrough) {
    Harness h;
    menu(h);
    // The fixed seed makes the tapped digits and the pauses the same in every run.
    std::mt19937 rng(7);
    const int tries = 300;
    for (int i = 0; i < tries; ++i) {
        // Calls the menu's method directly, so opening the gate 300 times doesn't depend on the
        // button being ready for a tap.
        h.world().sendMessage(*h.obj("mainmenu"), "rate");
        // The number of taps isn't fixed at three, because taps at unlucky moments may not count.
        // The cap of 40 keeps a gate that never closes from looping for ever; the wait below then
        // fails the test.
        for (int taps = 0; gate(h).isOpen() && taps < 40; ++taps) {
            // rng() % 9 gives 0 to 8, so adding 1 covers the keys 1 to 9. The 0 to 2 frames after
            // it vary the rhythm, so taps also fall close together.
            h.tap("gateKey" + std::to_string(1 + int(rng() % 9)));
            h.frames(int(rng() % 3));
        }
        // isOpen ends the tapping, but the panel may still be showing then. The next try starts
        // only when it has gone.
        ASSERT_TRUE(h.until([&] { return !gateShown(h); }, 2));
    }
    // 300 / 100 allows 3 openings, while about 300 / 504, or 0.6, are expected. The limit
    // therefore tolerates luck but not a gate that is easy to guess.
    EXPECT_LE(h.platform().urls.size(), std::size_t(tries / 100)) << "more than one try in a hundred";
}

TEST(Gate, WhileOpenTheScreenBeneathTakesNoTouch) {
    {
        Harness h;
        menu(h);
        h.tap("rate");
        h.tap("play");
        h.tap("privacybtn");
        h.tap("grownupsBtn");
        EXPECT_EQ(h.scenes(), (std::vector<int>{0}));
        EXPECT_FALSE(h.obj("privacyPanel")->activeInHierarchy());
        EXPECT_FALSE(cornerShown(h));
        EXPECT_TRUE(gateShown(h));
    }
    {
        Harness h;
        finalScreen(h);
        h.tap("rateUs");
        h.tap("home");
        h.tap("replay");
        EXPECT_EQ(h.scenes(), (std::vector<int>{SceneList::kFinal}));
        // Home and replay both erase the progress, so a surviving PRIVACY key shows that neither
        // tap got through, even if a scene change had been missed.
        EXPECT_TRUE(h.store().hasKey("PRIVACY")) << "nothing was erased";
    }
}

// Every button of every scene, pressed once on a freshly loaded scene (whether it
// is live yet or not): none opens a link by itself. A link needs the gate.
TEST(Gate, NoButtonOfAnySceneOpensALinkWithoutTheGate) {
    for (const SceneRow& row : SceneList::rows()) {
        const int index = row.index;
        SCOPED_TRACE(row.name);
        Harness h;
        h.expectFaults();  // steps called out of their order may miss objects
        h.store().setInt("PRIVACY", 1);
        ASSERT_TRUE(h.load(index));
        // The details are copied out of the buttons because the scene is loaded again before each
        // press, and pointers into the first load's objects must not be relied on after that.
        struct Press {
            std::string target, method;
            bool hasArg;
            int arg;
        };
        std::vector<Press> presses;
        for (auto& o : h.world().objects())
            if (auto* b = o->get<Button>(); b && !b->method.empty())
                presses.push_back({b->target.empty() ? h.world().sceneName : b->target, b->method, b->hasArg, b->arg});
        for (const Press& p : presses) {
            ASSERT_TRUE(h.load(index));
            h.frames(2);
            Object* target = h.world().findAny(p.target);
            if (!target) continue;
            // A button without an argument sends nullopt rather than 0, so a method that tells "no
            // argument" from "argument 0" is called as the real button would call it.
            h.world().sendMessage(*target, p.method, p.hasArg ? std::optional<int>(p.arg) : std::nullopt);
            h.frames(3);
            EXPECT_TRUE(h.trace("url").empty()) << p.target << "." << p.method << " opened a link at once";
            EXPECT_TRUE(h.platform().urls.empty());
            // The trace keeps earlier lines across loads, so after one link every later press
            // would be blamed for it as well.
            if (!h.trace("url").empty()) break;
        }
    }
}

// A scene that asks for the gate without having one opens nothing.
TEST(Gate, WithoutAGateInTheSceneNothingOpens) {
    Harness h;
    h.expectFaults();
    ASSERT_TRUE(h.load(SceneList::kSelection));
    bool ran = false;
    ParentalGate::ask(h.world(), [&] { ran = true; });
    // The callback is dropped, not run as if the gate had been passed. The single fault checked
    // next shows that the request was reported and not silently ignored.
    EXPECT_FALSE(ran);
    EXPECT_EQ(h.faults(), 1);
}

TEST(Gate, TheAutoplayPlayerPressesNoneOfTheGrownUpsButtons) {
    for (int scene : {SceneList::kMainMenu, SceneList::kFinal}) {
        Harness h;
        ASSERT_TRUE(h.load(scene));
        // Counted so that the test can't pass by finding nothing: if the names in the condition
        // stopped matching, the loop would check no button and the count would fail.
        int grownUps = 0;
        for (auto& o : h.world().objects()) {
            auto* b = o->get<Button>();
            if (!b) continue;
            if (b->target == ParentalGate::kObject || b->target == "grownups" || b->method == "grownUps") {
                ++grownUps;
                EXPECT_TRUE(Autoplayer::forbidden(b->method)) << o->name << " calls " << b->method;
            }
        }
        EXPECT_GE(grownUps, 10) << SceneList::name(scene);  // the gate's keys at least
    }
}

// ------------------------------------------------------------------ the corner

TEST(Corner, OpensOnlyThroughTheGateAndNotOverTheFirstLaunchNotice) {
    {
        Harness h;
        ASSERT_TRUE(h.load(SceneList::kMainMenu));  // first launch
        h.seconds(2);
        h.tap("grownupsBtn");
        EXPECT_FALSE(gateShown(h)) << "the notice comes first";
    }
    Harness h;
    menu(h);
    h.tap("grownupsBtn");
    h.tap("gateClose");
    EXPECT_FALSE(cornerShown(h));
    openCorner(h);
    EXPECT_TRUE(h.platform().urls.empty());
    const std::string version = h.obj("cornerVersion")->text().text;
    // rfind with position 0 can match only at the very start, so this is a "begins with" check
    // that leaves the version number itself free to change.
    EXPECT_EQ(version.rfind("Sprinkle Lane, version ", 0), 0u) << version;
    EXPECT_NE(h.obj("cornerPrivacy")->text().text.find("Kept on this device only"), std::string::npos);
    h.tap("play");  // under the corner's shade
    EXPECT_EQ(h.scenes(), (std::vector<int>{0}));
    h.tap("cornerClose");
    EXPECT_FALSE(cornerShown(h));
}

// The first-launch notice and the privacy panel tell a grown-up where the advert choice is changed.
TEST(Corner, TheNoticeAndThePrivacyPanelNameIt) {
    Harness h;
    ASSERT_TRUE(h.load(SceneList::kMainMenu));
    for (const char* words : {"noticeWords", "policyWords"}) {
        std::string text = h.obj(words)->text().text;
        // The panels break their lines by hand, so "grown-ups corner" may be split across two of
        // them. Turning newlines into spaces lets the search find it either way.
        std::replace(text.begin(), text.end(), '\n', ' ');
        EXPECT_NE(text.find("grown-ups corner"), std::string::npos) << words << ": " << text;
        EXPECT_NE(text.find("ads"), std::string::npos) << words << ": " << text;
    }
}

TEST(Corner, SoundTogglesAreSavedInTheirOwnFileAndMuteThePlatform) {
    struct Case {
        const char* toggle;
        const char* key;
        // Pointers to Platform's members let one loop check both toggles: muted is the flag this
        // toggle must change and other is the one it must leave alone.
        bool Platform::*muted;
        bool Platform::*other;
    };
    for (Case c : {Case{"musicToggle", ParentSettings::kMusic, &Platform::musicMuted, &Platform::effectsMuted},
                   Case{"effectsToggle", ParentSettings::kEffects, &Platform::effectsMuted, &Platform::musicMuted}}) {
        SCOPED_TRACE(c.toggle);
        Harness h;
        menu(h);
        openCorner(h);
        EXPECT_FALSE(h.platform().*c.muted);
        h.tap(c.toggle);
        EXPECT_TRUE(h.platform().*c.muted);
        EXPECT_FALSE(h.platform().*c.other);
        EXPECT_EQ(h.obj(c.toggle)->sprite().picture, "toggle_off");
        // On disk, beside the progress and not in it.
        Store onDisk(h.dataDir() / "settings.json");
        // A second Store reads the file afresh, so this passes only if the tap has already been
        // written out. Comparing the whole map also shows that nothing but this key was saved.
        EXPECT_EQ(onDisk.all(), (std::map<std::string, int, std::less<>>{{c.key, 0}}));
        EXPECT_FALSE(h.store().hasKey(c.key));
        auto lines = h.trace("settings");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back()["key"], c.key);

        // Muted sounds are still asked for: the trace keeps its sound lines.
        auto soundsBefore = h.trace("sound").size();
        h.tap(c.toggle);
        EXPECT_GT(h.trace("sound").size(), soundsBefore) << "the toggle's click";
        EXPECT_FALSE(h.platform().*c.muted);
        // Switching back on stores a 1 and doesn't remove the key, so a choice once made stays
        // recorded.
        EXPECT_EQ(Store(h.dataDir() / "settings.json").getInt(c.key), 1);
        EXPECT_EQ(h.obj(c.toggle)->sprite().picture, "toggle_on");
    }
}

TEST(Corner, TheFullScreenButtonAsksThePlatformAndLeavesTheCornerOpen) {
    Harness h;
    menu(h);
    openCorner(h);
    h.tap("fullscreenBtn");
    EXPECT_EQ(h.platform().fullscreenToggles, 1);
    EXPECT_TRUE(cornerShown(h));
    h.tap("fullscreenBtn");
    EXPECT_EQ(h.platform().fullscreenToggles, 2) << "the same button leaves full screen";
}

// Home and replay on the final screen erase the progress; the grown-ups' sound
// choices stay, and the next launch starts muted.
TEST(Corner, SoundSettingsSurviveTheFinalEraseAndTheNextLaunch) {
    for (const char* leave : {"home", "replay"}) {
        SCOPED_TRACE(leave);
        // Lives outside the inner block, so the first harness is gone before the second opens the
        // same folder. What the second one knows can have come only from the files.
        DataDir dir;
        {
            Harness h(false, dir.path);
            menu(h);
            openCorner(h);
            h.tap("musicToggle");
            h.tap("effectsToggle");
            h.store().setInt("Level2Lock", 1);
            finalScreen(h);
            h.tap(leave);
            h.frames(2);
            ASSERT_GE(firstLine(h, [](auto& j) { return j["type"] == "store" && j["action"] == "erase"; }), 0);
            EXPECT_TRUE(h.store().all().empty());
            EXPECT_TRUE(h.platform().musicMuted && h.platform().effectsMuted) << "still muted after the erase";
        }
        Harness next(false, dir.path);
        EXPECT_TRUE(next.store().all().empty());
        EXPECT_TRUE(next.platform().musicMuted) << "muted from the start";
        EXPECT_TRUE(next.platform().effectsMuted);
        menu(next);
        openCorner(next);
        EXPECT_EQ(next.obj("musicToggle")->sprite().picture, "toggle_off");
        EXPECT_EQ(next.obj("effectsToggle")->sprite().picture, "toggle_off");
        EXPECT_EQ(next.obj("musicState")->text().text, "Off");
    }
}

TEST(Corner, APlainFirstLaunchHasSoundOn) {
    Harness h;
    EXPECT_FALSE(h.platform().musicMuted);
    EXPECT_FALSE(h.platform().effectsMuted);
    // With no key stored the music counts as on, so the default needs no write and the settings
    // file can stay empty.
    EXPECT_TRUE(ParentSettings::musicOn(h.world()));
    EXPECT_TRUE(h.settings().all().empty()) << "nothing is written until a grown-up chooses";
}

// Harnesses are locals of the test bodies, so they are gone before TearDown runs. There the
// network is reset while the SDK is still installed, and only then is the SDK taken away.
struct Adverts : ::testing::Test {
    test::FakeAdSdk sdk;
    DataDir dir;
    void SetUp() override { AdSdk::install(&sdk); }
    void TearDown() override {
        MobAdsNetwork::resetForTests();
        AdSdk::install(nullptr);
    }
    // A launch: the menu starts the advertising service with the recorded consent.
    void launch(Harness& h) {
        ASSERT_TRUE(h.load(SceneList::kMainMenu));
        h.seconds(2);
        // The fake finishes its start-up only when told to. This comes after the menu has had its
        // 2 seconds to start the service, and the tests look at the ad requests after it.
        sdk.completeInit();
    }
    void nextLaunch() {
        MobAdsNetwork::resetForTests();
        // Assigning a fresh value empties the recorded consents, requests and banners but keeps
        // the object's address, so the pointer given to AdSdk::install stays valid.
        sdk = test::FakeAdSdk{};
    }
    // Looks for the key with whatever value, while allNpa also wants the value "1", so the two
    // aren't exact opposites. allNpa is true for an empty list, which is why the tests check
    // separately that something was requested.
    static bool anyNpa(const std::vector<AdRequest>& rs) {
        return std::any_of(rs.begin(), rs.end(), [](auto& r) { return r.extras.count("npa") > 0; });
    }
    static bool allNpa(const std::vector<AdRequest>& rs) {
        return std::all_of(rs.begin(), rs.end(), [](auto& r) { return r.extras.count("npa") && r.extras.at("npa") == "1"; });
    }
};

TEST_F(Adverts, TurningPersonalisedAdsOffIsKeptWithTheSettingsAndEveryRequestAsksForNonPersonalisedAds) {
    {
        Harness h(false, dir.path);
        h.store().setInt("PRIVACY", 1);
        h.store().setInt("ConsentSet", 1);
        launch(h);
        ASSERT_EQ(sdk.consents, (std::vector<bool>{true}));
        ASSERT_FALSE(sdk.requests().empty());
        EXPECT_FALSE(anyNpa(sdk.requests()));

        openCorner(h);
        EXPECT_EQ(h.obj("advertsToggle")->sprite().picture, "toggle_on");
        h.tap("advertsToggle");
        // Presence matters as well as the value: with no key the notice's answer decides, as at
        // the launch above, whereas a stored 0 overrules it.
        EXPECT_EQ(h.settings().hasKey(ParentSettings::kPersonalisedAds), true);
        EXPECT_EQ(h.settings().getInt(ParentSettings::kPersonalisedAds), 0) << "a plain 0 with the settings";
        EXPECT_EQ(h.store().getInt("ConsentSet"), 1) << "the notice's answer is left as it was";
        EXPECT_EQ(h.obj("advertsToggle")->sprite().picture, "toggle_off");
        EXPECT_EQ(h.obj("advertsState")->text().text, "Off");
        // What is loaded from now on is already non-personalised.
        MobAdsNetwork::instance->loadBanner();
        ASSERT_FALSE(sdk.banners.empty());
        // Just the newest banner is examined, because the earlier requests were made before the
        // toggle and rightly lack the extra.
        EXPECT_TRUE(allNpa(sdk.banners.back()->loads));
    }
    nextLaunch();
    {
        Harness h(false, dir.path);
        // Nothing is set by hand this time: PRIVACY, ConsentSet and the corner's 0 all come from
        // the files of the launch before.
        launch(h);
        EXPECT_EQ(sdk.consents, (std::vector<bool>{false}));
        ASSERT_GE(sdk.requests().size(), 3u);  // banner, full-screen, rewarded
        EXPECT_TRUE(allNpa(sdk.requests()));

        // And back on.
        openCorner(h);
        EXPECT_EQ(h.obj("advertsToggle")->sprite().picture, "toggle_off");
        h.tap("advertsToggle");
        EXPECT_EQ(h.settings().getInt(ParentSettings::kPersonalisedAds), 1);
    }
    nextLaunch();
    Harness h(false, dir.path);
    launch(h);
    EXPECT_EQ(sdk.consents, (std::vector<bool>{true}));
    EXPECT_FALSE(anyNpa(sdk.requests()));
}

// The final screen and "start over" erase every key of the progress, the
// notice's answer with them; the corner's choice is a setting and outlives it.
TEST_F(Adverts, TheCornersChoiceOutlivesAnEraseAndWinsOverTheNoticesAnswer) {
    {
        Harness h(false, dir.path);
        h.store().setInt("PRIVACY", 1);
        h.store().setInt("ConsentSet", 1);
        launch(h);
        openCorner(h);
        h.tap("advertsToggle");
        // From here the two files disagree on purpose: the progress says yes again and the
        // settings still say no. The next launch must hand the SDK false.
        h.store().deleteAll();
        h.store().setInt("PRIVACY", 1);
        h.store().setInt("ConsentSet", 1);  // the next notice, answered yes
    }
    nextLaunch();
    Harness h(false, dir.path);
    launch(h);
    EXPECT_EQ(sdk.consents, (std::vector<bool>{false}));
    ASSERT_FALSE(sdk.requests().empty());
    EXPECT_TRUE(allNpa(sdk.requests()));
    openCorner(h);
    EXPECT_EQ(h.obj("advertsToggle")->sprite().picture, "toggle_off");
}

TEST(Corner, StartOverAsksFirstThenErasesTheProgressButNotTheSoundSettings) {
    Harness h;
    menu(h);
    for (const char* key : {"Level2Lock", "Level3Lock", "ConsentSet"}) h.store().setInt(key, 1);
    openCorner(h);
    h.tap("musicToggle");
    // A copy taken after the music toggle and before the question, so the later comparison covers
    // exactly what opening and declining it did.
    const auto progress = h.store().all();

    h.tap("startOverBtn");
    EXPECT_TRUE(h.obj("startOverConfirm")->activeInHierarchy());
    h.tap("startOverNoBtn");
    EXPECT_FALSE(h.obj("startOverConfirm")->activeInHierarchy());
    EXPECT_TRUE(cornerShown(h));
    EXPECT_EQ(h.store().all(), progress) << "keep erases nothing";

    h.tap("startOverBtn");
    h.tap("startOverYesBtn");
    h.frames(2);
    EXPECT_TRUE(h.store().all().empty());
    EXPECT_GE(firstLine(h, [](auto& j) { return j["type"] == "store" && j["action"] == "erase"; }), 0);
    // One 0 for the load in menu() and one for the restart, so the menu was really loaded again
    // and not merely uncovered.
    EXPECT_EQ(h.scenes(), (std::vector<int>{0, 0})) << "the menu starts again";
    EXPECT_TRUE(h.obj("startPrivacy")->activeInHierarchy()) << "the first note shows again";
    EXPECT_FALSE(cornerShown(h));
    EXPECT_EQ(h.settings().getInt(ParentSettings::kMusic), 0);
    EXPECT_TRUE(h.platform().musicMuted);
}

TEST(Corner, TheBackKeyClosesTheQuestionThenTheCornerBeforeTheExitDialog) {
    Harness h;
    menu(h);
    openCorner(h);
    h.tap("startOverBtn");
    // One full key press and then 0.8 seconds, long enough for the exit dialog to slide in. Each
    // call should close just the topmost layer: first the question, then the corner, and with both
    // gone the menu answers by opening its dialog.
    auto back = [&] {
        h.back(true);
        h.back(false);
        h.seconds(0.8);
    };
    back();
    EXPECT_FALSE(h.obj("startOverConfirm")->activeInHierarchy());
    EXPECT_TRUE(cornerShown(h));
    back();
    EXPECT_FALSE(cornerShown(h));
    EXPECT_FLOAT_EQ(popX(h), 10.6f);
    back();
    EXPECT_NEAR(popX(h), 0, 1e-4) << "now the menu's own back key";
    EXPECT_TRUE(h.store().hasKey("PRIVACY"));
}

TEST(Corner, ItsButtonRestsWhileTheExitDialogIsOpen) {
    Harness h;
    menu(h);
    h.back(true);
    h.back(false);
    h.seconds(0.8);
    EXPECT_FALSE(h.obj("grownupsBtn")->button().enabled);
    h.tap("noBtn");
    // Checked right after the tap with no wait, so the button has to come back as soon as the
    // dialog is declined, not when its slide has ended.
    EXPECT_TRUE(h.obj("grownupsBtn")->button().enabled);
}

}  // namespace
}  // namespace sprinkle
