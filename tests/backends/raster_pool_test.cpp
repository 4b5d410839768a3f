// The workers that make pictures: one job per picture and size however often it
// is asked for, pictures for the disk only stay out of memory, and a wait for
// something never asked for comes back at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "backends/sdl/raster_pool.h"
#include "data/assets.h"

namespace sprinkle {
namespace {

namespace fs = std::filesystem;

struct RasterPoolTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("sprinkle-pool-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }
    static std::vector<RasterPool::Result> drain(RasterPool& pool, std::size_t atLeast) {
        std::vector<RasterPool::Result> out;
        for (int i = 0; i < 2000 && (pool.queued() > 0 || out.size() < atLeast); ++i) {
            pool.take(out);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        pool.take(out);
        return out;
    }
};

TEST_F(RasterPoolTest, OneJobPerPictureAndSizeAndItsPixelsAreTheRasterisers) {
    RasterDiskCache disk(dir, 1 << 26, "t");
    RasterPool pool(3, &disk);
    PictureInfo info = inspectPicture(Assets::get().picturePath("ui", "next").string(), &disk);
    ASSERT_TRUE(info.ok);
    pool.rasterise(info, 120, 60, false, false);
    pool.rasterise(info, 120, 60, true, false);  // the same again, wanted alone this time
    pool.rasterise(info, 60, 30, false, false);
    auto results = drain(pool, 2);
    ASSERT_EQ(results.size(), 2u);
    const RasterPool::Result* big = results[0].w == 120 ? &results[0] : &results[1];
    ASSERT_TRUE(big->ok) << big->error;
    EXPECT_TRUE(big->shared);
    EXPECT_TRUE(big->solo);
    RasterPixels direct;
    std::string error;
    ASSERT_TRUE(rasteriseSvg(*info.svg, 120, 60, direct, error));
    ASSERT_EQ(direct.size(), big->pixels.size());
    EXPECT_EQ(std::memcmp(direct.bytes.get(), big->pixels.bytes.get(), direct.size()), 0);
}

TEST_F(RasterPoolTest, APictureForTheDiskOnlyGoesThereAndIsReadBackWhenWanted) {
    RasterDiskCache disk(dir, 1 << 26, "t");
    PictureInfo info = inspectPicture(Assets::get().picturePath("ui", "glow").string(), &disk);
    ASSERT_TRUE(info.ok);
    {
        RasterPool pool(2, &disk);
        pool.rasterise(info, 300, 300, false, false, true);
        EXPECT_TRUE(drain(pool, 0).empty());  // nothing comes back into memory
    }
    EXPECT_TRUE(disk.has(RasterDiskCache::key(info.content, 300, 300)));
    RasterPool pool(2, &disk);
    pool.rasterise(info, 300, 300, false, true);
    RasterPool::Result r = pool.wait(info.path, 300, 300);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.fromDisk);
    EXPECT_EQ(r.pixels.w, 300);
}

TEST_F(RasterPoolTest, WaitingForWhatWasNeverAskedForReturnsAtOnce) {
    RasterPool pool(2, nullptr);
    auto start = std::chrono::steady_clock::now();
    RasterPool::Result r = pool.wait("/no/such/picture.svg", 10, 10);
    EXPECT_TRUE(r.unknown);
    EXPECT_FALSE(r.ok);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(RasterPoolTest, AMissingFileIsAFailedJobNotAHang) {
    RasterPool pool(2, nullptr);
    PictureInfo info;
    info.path = (dir / "gone.svg").string();
    pool.rasterise(info, 10, 10, false, true);
    RasterPool::Result r = pool.wait(info.path, 10, 10);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.unknown);
    EXPECT_EQ(r.error, "missing");
}

// Zero workers: nothing is made until the caller runs it, a bounded number at a
// time and the most urgent first; a wait makes what it waits for on the spot.
TEST_F(RasterPoolTest, WithoutWorkersTheCallerMakesEachPictureABoundedNumberAtATime) {
    RasterPool pool(0, nullptr);
    EXPECT_EQ(pool.workers(), 0);
    PictureInfo next = inspectPicture(Assets::get().picturePath("ui", "next").string(), nullptr);
    PictureInfo glow = inspectPicture(Assets::get().picturePath("ui", "glow").string(), nullptr);
    ASSERT_TRUE(next.ok && glow.ok);
    bool ran = false;
    pool.run([&] { ran = true; });
    pool.rasterise(next, 40, 20, false, false);
    pool.rasterise(glow, 30, 30, false, true);  // urgent: ahead of the task
    std::vector<RasterPool::Result> out;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pool.take(out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(pool.queued(), 3u);

    EXPECT_EQ(pool.runHere(1), 1);
    pool.take(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].path, glow.path);
    EXPECT_TRUE(out[0].ok) << out[0].error;
    EXPECT_FALSE(ran);

    RasterPool::Result r = pool.wait(next.path, 40, 20);  // behind the task: made now all the same
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.w, 40);
    EXPECT_GT(r.pixels.size(), 0u);
    EXPECT_EQ(pool.runHere(5), 1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(pool.queued(), 0u);
    EXPECT_TRUE(pool.wait("/no/such/picture.svg", 10, 10).unknown);

    RasterPool threaded(2, nullptr);
    threaded.rasterise(next, 40, 20, false, true);
    EXPECT_EQ(threaded.runHere(5), 0);  // workers of its own: the caller makes nothing
    EXPECT_TRUE(threaded.wait(next.path, 40, 20).ok);
}

// With a time budget the caller makes one job at least, and stops once the budget is spent.
TEST_F(RasterPoolTest, WithoutWorkersATimeBudgetStopsTheCallerAfterOneJobAtLeast) {
    RasterPool pool(0, nullptr);
    PictureInfo next = inspectPicture(Assets::get().picturePath("ui", "next").string(), nullptr);
    ASSERT_TRUE(next.ok);
    for (int w : {40, 50, 60, 70}) pool.rasterise(next, w, w / 2, false, false);
    EXPECT_EQ(pool.runHere(10, 0), 1);  // nothing left of the budget: the first job all the same
    EXPECT_EQ(pool.runHere(1, 1e6), 1);  // the count still bounds it
    EXPECT_EQ(pool.runHere(10, 1e6), 2);
    EXPECT_EQ(pool.queued(), 0u);
    std::vector<RasterPool::Result> out;
    pool.take(out);
    ASSERT_EQ(out.size(), 4u);
    for (auto& r : out) EXPECT_TRUE(r.ok) << r.error;
}

}  // namespace
}  // namespace sprinkle
