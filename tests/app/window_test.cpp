// The real window under Xvfb: the game draws, and a mouse click through the X
// server reaches a button.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "backends/sdl/sdl_backend.h"
#include "backends/sdl/sdl_entry.h"
#include "data/assets.h"
#include "data/log.h"
#include "engine/draw_list_builder.h"
#include "engine/world.h"

namespace {

namespace fs = std::filesystem;

bool have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

struct WindowTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("sprinkle-window-" + std::to_string(::getpid()));
    std::string display;
    pid_t xvfb = -1;
    pid_t gamePid = -1;  // the game startGame started

    void SetUp() override {
        if (!have("Xvfb") || !have("xdotool")) {
            if (std::getenv("CI")) FAIL() << "Xvfb and xdotool are needed (make setup installs them)";
            GTEST_SKIP() << "Xvfb or xdotool missing";
        }
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Xvfb picks a free display and writes its number to the pipe.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        xvfb = fork();
        if (xvfb == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        // Up to the newline: Xvfb writes it separately and dies if the pipe is gone by then.
        char buf[32] = {};
        std::size_t got = 0;
        while (got < sizeof buf - 1 && (got == 0 || buf[got - 1] != '\n')) {
            ssize_t n = ::read(fds[0], buf + got, sizeof buf - 1 - got);
            if (n <= 0) break;
            got += std::size_t(n);
        }
        close(fds[0]);
        ASSERT_GT(got, 0u) << "Xvfb did not start";
        display = ":" + std::to_string(std::atoi(buf));
        for (int i = 0; i < 50; ++i) {
            if (std::system(("xdpyinfo -display " + display + " >/dev/null 2>&1").c_str()) == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    void TearDown() override {
        stopGame();
        if (xvfb > 0) kill(xvfb, SIGTERM);
        fs::remove_all(dir);
    }
    // The game's window, once it is mapped; fails the test after 20 s.
    std::string gameWindow(const std::string& env) {
        std::string find = env + "xdotool search --sync --onlyvisible --name 'Sprinkle Lane' >" + (dir / "win.txt").string();
        if (std::system(("timeout 20 sh -c \"" + find + "\"").c_str()) != 0) return {};
        std::string win = read(dir / "win.txt");
        return win.substr(0, win.find('\n'));
    }
    // Starts the game in the background and keeps its pid: only that game is stopped.
    void startGame(const std::string& command) {
        ASSERT_EQ(std::system((command + " & echo $! >" + (dir / "game.pid").string()).c_str()), 0);
        gamePid = std::atoi(read(dir / "game.pid").c_str());
        ASSERT_GT(gamePid, 0);
    }
    void stopGame() {
        if (gamePid <= 0) return;
        kill(gamePid, SIGTERM);
        for (int i = 0; i < 50 && kill(gamePid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (kill(gamePid, 0) == 0) kill(gamePid, SIGKILL);
        gamePid = -1;
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(WindowTest, TheGameDrawsInAWindowAndAClickPressesAButton) {
    std::string env = "DISPLAY=" + display + " SDL_AUDIODRIVER=dummy ";
    std::string game = env + SPRINKLE_DEV_EXE + " --quiet --data-dir " + (dir / "data").string() + " --scene-file " +
                       SPRINKLE_TEST_DIR "/fixtures/devscene.json --seconds 30 --trace " + (dir / "t.jsonl").string() +
                       " --shot 1.5=" + (dir / "shot.png").string() + " 2>" + (dir / "err.txt").string();
    startGame(game);
    // Wait for the window, then click the star button (world (0, 3): 640, 144 in a 1280 x 720 window).
    std::string win = gameWindow(env);
    ASSERT_FALSE(win.empty()) << read(dir / "err.txt");
    // Game time runs with the wall clock: on a busy machine a fixed sleep is not enough.
    for (int i = 0; i < 200 && !fs::exists(dir / "shot.png"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::string click = env + "xdotool mousemove --window " + win + " 640 144 mousedown 1 sleep 0.1 mouseup 1";
    ASSERT_EQ(std::system(click.c_str()), 0);
    for (int i = 0; i < 100 && read(dir / "t.jsonl").find("\"bell\"") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string trace = read(dir / "t.jsonl");
    EXPECT_NE(trace.find("\"type\":\"press\",\"name\":\"bell\""), std::string::npos) << trace << read(dir / "err.txt");
    sprinkle::ImageStats st;
    ASSERT_TRUE(sprinkle::readPngStats((dir / "shot.png").string(), st)) << read(dir / "err.txt");
    EXPECT_EQ(st.width, 1280);
    EXPECT_EQ(st.height, 720);
    EXPECT_GT(st.distinctColours, 50);  // a real picture, not a blank frame
    EXPECT_LT(st.topColourShare, 0.5);
    stopGame();
}

TEST_F(WindowTest, TheMenuShowsItsTitleAndButtonsAndPlayLeadsToTheLevels) {
    // A returning player: the notice was accepted before.
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "prefs.json") << R"({"format":1,"keys":{"PRIVACY":1,"ConsentSet":1}})";
    std::string env = "DISPLAY=" + display + " SDL_AUDIODRIVER=dummy ";
    std::string game = env + SPRINKLE_EXE + " --quiet --offline --data-dir " + (dir / "data").string() + " --seconds 30 --trace " +
                       (dir / "t.jsonl").string() + " --shot 2=" + (dir / "menu.png").string() + " 2>" + (dir / "err.txt").string();
    startGame(game);
    std::string win = gameWindow(env);
    ASSERT_FALSE(win.empty()) << read(dir / "err.txt");
    // Wait for the screenshot (the buttons have come in by then), then press play at (0, -2.24).
    for (int i = 0; i < 100 && !fs::exists(dir / "menu.png"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string click = env + "xdotool mousemove --window " + win + " 640 521 mousedown 1 sleep 0.1 mouseup 1";
    ASSERT_EQ(std::system(click.c_str()), 0);
    for (int i = 0; i < 100 && read(dir / "t.jsonl").find("\"name\":\"selection\"") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string trace = read(dir / "t.jsonl");
    EXPECT_NE(trace.find("\"type\":\"press\",\"name\":\"play\""), std::string::npos) << trace << read(dir / "err.txt");
    EXPECT_NE(trace.find("\"type\":\"scene\",\"index\":2"), std::string::npos) << trace;
    sprinkle::ImageStats st;
    ASSERT_TRUE(sprinkle::readPngStats((dir / "menu.png").string(), st)) << read(dir / "err.txt");
    EXPECT_GT(st.distinctColours, 100);
    EXPECT_LT(st.topColourShare, 0.4);
    stopGame();
}

// On a GPU renderer a picture is drawn only where it is not transparent. Upright
// at its own size, turned, mirrored or scaled, the pixels are those of the whole
// quad (a clip over all of it draws the whole quad; being clipped, it is never
// set on whole pixels, so the scaled case is turned a little to match).
TEST_F(WindowTest, TransparentMarginsAreLeftOutWithTheSamePixels) {
    using namespace sprinkle;
    setLogQuiet(true);
    Assets::get().setRoot(fs::path(SPRINKLE_TEST_DIR "/../assets").lexically_normal());
    setenv("DISPLAY", display.c_str(), 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* win = SDL_CreateWindow("trim", 0, 0, 640, 360, SDL_WINDOW_HIDDEN);
    SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    SDL_Texture* target = ren ? SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 640, 360) : nullptr;
    ASSERT_TRUE(target) << SDL_GetError();
    SDL_SetRenderTarget(ren, target);
    struct Case {
        float angle, scale;
        bool mirrored;
    };
    {
        Renderer2D r2d(ren);
        for (Case c : {Case{0, 1, false}, Case{0, 1, true}, Case{30, 1, false}, Case{0.5f, 1.37f, false}, Case{-75, 0.6f, true}}) {
            SCOPED_TRACE(testing::Message() << c.angle << " " << c.scale << " " << c.mirrored);
            Platform platform;
            World w{platform};
            w.create("cam").add<Camera>();
            w.objects().back()->localPosition = {0, 0, -10};
            Object& o = w.create("cart");
            Sprite& s = o.add<Sprite>();
            s.collection = "ui";
            s.setPicture("icon_cart");  // its top and bottom are transparent
            o.localRotation = {0, 0, c.angle};
            o.localScale = {c.mirrored ? -c.scale : c.scale, c.scale, 1};
            w.step(1.f / 60);
            std::vector<std::uint32_t> frames[2];
            for (int whole = 0; whole < 2; ++whole) {
                DrawList list;
                buildDrawList(w, list);
                ASSERT_EQ(list.items.size(), 1u);
                if (whole) list.items[0].clipped = true, list.items[0].clip = {0, 0, 1, 1};
                r2d.setPatient(true);  // the raster at the size shown, not one near it
                r2d.draw(list);
                frames[whole].resize(640 * 360);
                ASSERT_EQ(SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_ARGB8888, frames[whole].data(), 640 * 4), 0);
            }
            // Texture coordinates run across other triangles: a level's rounding at most.
            int most = 0;
            long shown = 0;
            for (std::size_t i = 0; i < frames[0].size(); ++i) {
                shown += frames[1][i] != frames[1][0];
                for (int k = 0; k < 32; k += 8)
                    most = std::max(most, std::abs(int(frames[0][i] >> k & 255) - int(frames[1][i] >> k & 255)));
            }
            EXPECT_GT(shown, 500);  // the cart is there
            EXPECT_LE(most, 1);
        }
    }
    SDL_DestroyTexture(target);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_Quit();
}

// A drag the window loses focus in the middle of (another program comes up, a
// phone call): the release never reaches the game. When the game is back, the
// next touch counts, as it does after a full-screen advert.
TEST_F(WindowTest, ADragCutShortByLosingFocusLetsTheNextTouchCount) {
    std::string env = "DISPLAY=" + display + " SDL_AUDIODRIVER=dummy ";
    std::string game = env + SPRINKLE_DEV_EXE + " --quiet --data-dir " + (dir / "data").string() + " --scene-file " +
                       SPRINKLE_TEST_DIR "/fixtures/devscene.json --seconds 30 --trace " + (dir / "t.jsonl").string() +
                       " --shot 1=" + (dir / "shot.png").string() + " 2>" + (dir / "err.txt").string();
    startGame(game);
    std::string win = gameWindow(env);
    ASSERT_FALSE(win.empty()) << read(dir / "err.txt");
    for (int i = 0; i < 200 && !fs::exists(dir / "shot.png"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Take the cake (world (-4, -0.5): 352, 396), carry it off; the root window takes
    // the focus before the button comes up; then the game has it again and the bell
    // (640, 144) is pressed.
    std::string x = env + "xdotool ";
    std::string steps = x + "windowfocus " + win + " && " + x + "mousemove --window " + win + " 352 396 mousedown 1 sleep 0.2 " +
                        "mousemove --window " + win + " 200 250 sleep 0.3 && " + x + "windowfocus $(" + env +
                        "xwininfo -root | awk '/Window id/{print $4}') && sleep 0.5 && " + x + "mouseup 1 sleep 0.3 && " + x +
                        "windowfocus " + win + " && sleep 0.5 && " + x + "mousemove --window " + win +
                        " 640 144 mousedown 1 sleep 0.1 mouseup 1";
    ASSERT_EQ(std::system(("sh -c \"" + steps + "\"").c_str()), 0) << steps;
    for (int i = 0; i < 50 && read(dir / "t.jsonl").find("\"name\":\"bell\"") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string trace = read(dir / "t.jsonl");
    EXPECT_NE(trace.find("\"type\":\"press\",\"name\":\"cake\""), std::string::npos) << trace;
    EXPECT_NE(trace.find("\"type\":\"press\",\"name\":\"bell\""), std::string::npos) << trace << read(dir / "err.txt");
    stopGame();
}

// Closing the window is the player leaving: the trace says so once, and the game
// ends well. SDL turns a SIGTERM (as when the session ends) into the same quit
// event as the window's close button, which needs a window manager to press.
TEST_F(WindowTest, ClosingTheWindowIsThePlayerLeaving) {
    std::string env = "DISPLAY=" + display + " SDL_AUDIODRIVER=dummy ";
    std::string game = env + SPRINKLE_EXE + " --quiet --offline --data-dir " + (dir / "data").string() + " --seconds 60 --trace " +
                       (dir / "t.jsonl").string() + " --shot 1=" + (dir / "shot.png").string() + " 2>" + (dir / "err.txt").string() +
                       " & echo $! >" + (dir / "pid.txt").string();
    ASSERT_EQ(std::system(game.c_str()), 0);
    pid_t pid = std::atoi(read(dir / "pid.txt").c_str());
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 200 && !fs::exists(dir / "shot.png"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(dir / "shot.png")) << read(dir / "err.txt");
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
        ended = read(dir / "t.jsonl").find("\"type\":\"quit\"") != std::string::npos && kill(pid, 0) != 0;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!ended) kill(pid, SIGKILL);
    std::string trace = read(dir / "t.jsonl");
    EXPECT_TRUE(ended) << trace << read(dir / "err.txt");
    auto first = trace.find("\"type\":\"quit\"");
    ASSERT_NE(first, std::string::npos) << trace;
    EXPECT_EQ(trace.find("\"type\":\"quit\"", first + 1), std::string::npos) << "told once: " << trace;
    EXPECT_EQ(read(dir / "err.txt").find("fault"), std::string::npos) << read(dir / "err.txt");
}

// The grown-ups' sound settings are really heard (or not): SDL's disk driver
// writes what the mixer plays to a file. The menu plays its tune and a whoosh on
// opening; the whoosh is over within a second, the tune goes on.
TEST_F(WindowTest, TheSoundSettingsMuteWhatTheMixerPlays) {
    struct Case {
        const char* name;
        const char* settings;
        bool heard, tailHeard;  // anything at all; anything in the last half second
    };
    for (Case c : {Case{"all on", nullptr, true, true}, Case{"music off", R"("Music":0)", true, false},
                   Case{"effects off", R"("Effects":0)", true, true}, Case{"both off", R"("Music":0,"Effects":0)", false, false}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        std::ofstream(dir / "data" / "prefs.json") << R"({"format":1,"keys":{"PRIVACY":1,"ConsentSet":1}})";
        if (c.settings) std::ofstream(dir / "data" / "settings.json") << R"({"format":1,"keys":{)" << c.settings << "}}";
        fs::remove(dir / "mix.raw");
        std::string game = "DISPLAY=" + display + " SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + (dir / "mix.raw").string() +
                           " timeout 60 " + SPRINKLE_EXE + " --quiet --offline --data-dir " + (dir / "data").string() +
                           " --seconds 3 --trace " + (dir / "t.jsonl").string() + " 2>" + (dir / "err.txt").string();
        ASSERT_EQ(std::system(game.c_str()), 0) << read(dir / "err.txt");
        // The mix as the mixer opens the device (float stereo at 44100 Hz): read as
        // 16-bit words, silence is still all zeros, which is all this looks at.
        std::string raw = read(dir / "mix.raw");
        ASSERT_GT(raw.size(), 44100u * 4) << read(dir / "err.txt");
        auto loudest = [&](std::size_t from, std::size_t to) {
            int peak = 0;
            for (std::size_t i = from & ~std::size_t(1); i + 1 < to; i += 2)
                peak = std::max(peak, std::abs(int(int16_t(uint8_t(raw[i]) | uint8_t(raw[i + 1]) << 8))));
            return peak;
        };
        EXPECT_EQ(loudest(0, raw.size()) > 0, c.heard);
        EXPECT_EQ(loudest(raw.size() - 44100 * 2, raw.size()) > 0, c.tailHeard);
        // Muted or not, the game still asks for its tune.
        EXPECT_NE(read(dir / "t.jsonl").find(R"("type":"sound","action":"play","clip":"bgmusic")"), std::string::npos);
    }
}

// --mute is one silent run: no sound device is opened (SDL's disk driver writes
// no file), the game still asks for its tune, and the grown-ups' switches are
// left as they were.
TEST_F(WindowTest, MuteOpensNoSoundDeviceAndLeavesTheSettingsAlone) {
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "prefs.json") << R"({"format":1,"keys":{"PRIVACY":1,"ConsentSet":1}})";
    std::string game = "DISPLAY=" + display + " SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + (dir / "mix.raw").string() +
                       " timeout 60 " + SPRINKLE_EXE + " --mute --quiet --offline --data-dir " + (dir / "data").string() +
                       " --seconds 2 --trace " + (dir / "t.jsonl").string() + " 2>" + (dir / "err.txt").string();
    ASSERT_EQ(std::system(game.c_str()), 0) << read(dir / "err.txt");
    EXPECT_FALSE(fs::exists(dir / "mix.raw"));
    EXPECT_EQ(read(dir / "err.txt"), "");  // not "no sound device found"
    EXPECT_NE(read(dir / "t.jsonl").find(R"("type":"sound","action":"play","clip":"bgmusic")"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "data" / "settings.json"));
}

// F11 is remembered: the next start opens the window fullscreen until F11
// switches back. (Xvfb has no window manager to make a window fullscreen, so the
// log says how the window was asked to open.)
TEST_F(WindowTest, TheLastFullscreenChoiceIsKeptForTheNextStart) {
    std::string env = "DISPLAY=" + display + " SDL_AUDIODRIVER=dummy ";
    auto settings = [&] { return read(dir / "data" / "settings.json"); };
    auto log = [&] { return read(dir / "data" / "sprinkle-lane.log"); };
    // Presses F11 in the game's window until the settings say `expect`.
    auto pressF11 = [&](const std::string& win, const std::string& expect) {
        for (int i = 0; i < 100 && settings().find(expect) == std::string::npos; ++i) {
            if (i % 20 == 0) std::system((env + "xdotool windowfocus " + win + " key F11").c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return settings().find(expect) != std::string::npos;
    };
    std::string game = env + SPRINKLE_EXE + " --quiet --offline --data-dir " + (dir / "data").string() + " --seconds 60 2>" +
                       (dir / "err.txt").string();

    startGame(game);
    std::string win = gameWindow(env);
    ASSERT_FALSE(win.empty()) << read(dir / "err.txt");
    EXPECT_EQ(log().find("window: fullscreen"), std::string::npos) << log();
    EXPECT_TRUE(pressF11(win, R"("Fullscreen": 1)")) << settings() << read(dir / "err.txt");
    stopGame();

    startGame(game);
    win = gameWindow(env);
    ASSERT_FALSE(win.empty()) << read(dir / "err.txt");
    EXPECT_NE(log().find("window: fullscreen (the last F11 choice)"), std::string::npos) << log();
    EXPECT_TRUE(pressF11(win, R"("Fullscreen": 0)")) << settings() << read(dir / "err.txt");
    stopGame();

    startGame(game);
    win = gameWindow(env);
    ASSERT_FALSE(win.empty()) << read(dir / "err.txt");
    EXPECT_EQ(log().find("window: fullscreen"), std::string::npos) << log();
    stopGame();
}

// A machine with no sound card: one plain line, not the sound library's probing,
// and nothing at all on standard output.
TEST_F(WindowTest, NoSoundDeviceGivesOneLineAndTheGameRunsSilent) {
    std::string env = "DISPLAY=" + display + " SDL_AUDIODRIVER=alsa ALSA_CARD=sprinkle_no_such_card ";
    std::string game = env + "timeout 60 " + SPRINKLE_EXE + " --offline --data-dir " + (dir / "data").string() + " --seconds 1 >" +
                       (dir / "out.txt").string() + " 2>" + (dir / "err.txt").string();
    ASSERT_EQ(std::system(game.c_str()), 0) << read(dir / "err.txt");
    EXPECT_EQ(read(dir / "out.txt"), "");
    EXPECT_EQ(read(dir / "err.txt"), "sprinkle-lane: no sound device found; the game runs silent\n");
    EXPECT_NE(read(dir / "data" / "sprinkle-lane.log").find("[sprinkle] sound: "), std::string::npos);  // the details
}

// Rate on a desktop: the store's web page goes to xdg-open as one argument of
// its own (never through a shell); with no xdg-open the log says so plainly.
TEST_F(WindowTest, RateOnADesktopOpensTheStoreWebPageOrSaysItCannot) {
    const std::string page = "https://play.google.com/store/apps/details?id=org.sprinklelane.game";
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "nothing");
    // A stand-in opener that writes down each argument it was given on a line.
    std::ofstream(dir / "bin" / "xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '"
                                            << (dir / "opened.txt").string() << "'\n";
    fs::permissions(dir / "bin" / "xdg-open", fs::perms::owner_all);
    // The final screen's rate button, pressed once all three buttons are in; then the
    // parental gate's three keys. The run is the same at the same seed, so a headless
    // run first tells which keys the gate will ask for.
    std::ofstream(dir / "press.replay") << "3.8 down -1.53 1.3\n3.9 up -1.53 1.3\n";
    std::string ask = std::string(SPRINKLE_EXE) + " --headless --offline --data-dir " + (dir / "ask").string() + " --scene 20 --replay " +
                      (dir / "press.replay").string() + " --seconds 4.5 --trace " + (dir / "ask.jsonl").string() + " 2>/dev/null";
    ASSERT_EQ(std::system(ask.c_str()), 0);
    std::string asked = read(dir / "ask.jsonl");
    auto at = asked.find("\"answer\":[");
    ASSERT_NE(at, std::string::npos) << "the gate did not open: " << asked;
    EXPECT_EQ(asked.find("\"type\":\"url\""), std::string::npos) << "a url before the gate was passed";
    int digits[3] = {};
    ASSERT_EQ(std::sscanf(asked.c_str() + at, "\"answer\":[%d,%d,%d]", &digits[0], &digits[1], &digits[2]), 3);
    {
        std::ofstream keys(dir / "press.replay", std::ios::app);
        double t = 4.6;
        for (int d : digits) {
            // gate.json: keys 1 to 9 in rows from the top, x 1.3, 2.5, 3.7 and y 0.75, -0.45, -1.65.
            double x = 1.3 + 1.2 * ((d - 1) % 3), y = 0.75 - 1.2 * ((d - 1) / 3);
            keys << t << " down " << x << " " << y << "\n" << t + 0.1 << " up " << x << " " << y << "\n";
            t += 0.4;
        }
    }
    for (bool opener : {true, false}) {
        SCOPED_TRACE(opener ? "with xdg-open" : "without");
        fs::remove_all(dir / "data");
        std::string game = "DISPLAY=" + display + " SDL_AUDIODRIVER=dummy timeout 60 env PATH=" +
                           (dir / (opener ? "bin" : "nothing")).string() + " " + SPRINKLE_EXE + " --offline --data-dir " +
                           (dir / "data").string() + " --scene 20 --replay " + (dir / "press.replay").string() +
                           " --seconds 6.5 --trace " + (dir / "t.jsonl").string() + " 2>" + (dir / "err.txt").string();
        ASSERT_EQ(std::system(game.c_str()), 0) << read(dir / "err.txt");
        std::string trace = read(dir / "t.jsonl");
        auto url = trace.find(R"("type":"url","url":"market://details?id=org.sprinklelane.game")");
        EXPECT_NE(url, std::string::npos) << trace;
        EXPECT_LT(trace.find(R"("type":"gate","action":"passed")"), url) << "the url only once the gate was passed";
        if (opener) {
            // The opener runs on its own: give it a moment.
            for (int i = 0; i < 50 && read(dir / "opened.txt").empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_EQ(read(dir / "opened.txt"), page + "\n");
        } else {
            EXPECT_NE(read(dir / "err.txt").find("the store page cannot be opened on this machine"), std::string::npos)
                << read(dir / "err.txt");
        }
    }
}

}  // namespace
