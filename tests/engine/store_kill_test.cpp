// The store against kill -9: a child saves in a loop and tells the parent each
// value once setInt has returned (durably written); the parent kills it at a
// random moment and checks that a fresh store never has less than that. Half of
// the rounds start from a damaged main file, so the kill may land in the repair.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "data/store.h"

namespace sprinkle {
namespace {

namespace fs = std::filesystem;

TEST(StoreKill, NothingDurablyWrittenIsLostWhenKilledAtAnyMoment) {
    fs::path dir = fs::temp_directory_path() / ("sprinkle-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.json";
    std::mt19937 rng(7);
    int acknowledged = 0;  // the highest value a child saw saved
    int repairsKilled = 0;
    for (int round = 0; round < 300; ++round) {
        const bool damage = round % 2 == 1 && fs::exists(Store::backupPath(file));
        if (damage) {
            // Damage loses the main file's last save; what the backup holds must survive.
            auto bak = nlohmann::json::parse(std::ifstream(Store::backupPath(file)));
            acknowledged = bak["keys"].value("n", 0);
            // A new damaged file in its place (the game never writes in place, and the
            // backup may share the main file's inode for a moment).
            std::ofstream(dir / "garbage", std::ios::trunc) << "{\"format\":1,\"keys\":{\"n\":";
            fs::rename(dir / "garbage", file);
        }
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            Store s(file);
            int n = s.getInt("n");
            ::write(fds[1], "r", 1);  // loaded (and repaired)
            for (;;) {
                s.setInt("n", ++n);
                if (::write(fds[1], &n, sizeof n) != sizeof n) _exit(1);
            }
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Every value the child reported was saved before it said so.
        char first = 0;
        bool loaded = ::read(fds[0], &first, 1) == 1;
        if (damage && !loaded) ++repairsKilled;
        int v = 0;
        while (::read(fds[0], &v, sizeof v) == sizeof v) acknowledged = std::max(acknowledged, v);
        ::close(fds[0]);

        Store check(file);
        ASSERT_GE(check.getInt("n"), acknowledged) << "round " << round;
        acknowledged = check.getInt("n");
    }
    EXPECT_GT(acknowledged, 0);  // it really saved (how much depends on the machine)
    RecordProperty("repairsKilled", repairsKilled);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sprinkle
