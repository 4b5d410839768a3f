// The simulated advertising SDK's share of a frame: its pump and its overlay
// in the frame's draw list, with a banner up and a rewarded advert showing.
#include <benchmark/benchmark.h>

#include "allocations.h"
#include "backends/sim_ads/sim_ad_sdk.h"
#include "data/log.h"

namespace sprinkle {
namespace {

void BM_SimulatedAdsFrame(benchmark::State& state) {
    setLogQuiet(true);
    bool paused = false;
    AdHost host{[&] { return paused; }, [&](bool on) { paused = on; }};
    SimulatedAdSdk::Options o;
    o.loadDelay = 0;
    o.rewardSeconds = 1e9f;  // it stays up for the whole run
    SimulatedAdSdk sdk(host, o);
    // Unit names longer than a short string: a copy of one would allocate.
    auto banner = sdk.createBanner("ca-app-pub-3940256099942544/6300978111", AdSize::SmartBanner, AdPosition::Top);
    auto rewarded = sdk.createRewarded("ca-app-pub-3940256099942544/5224354917");
    banner->load({});
    rewarded->load({});
    for (int i = 0; i < 3; ++i) sdk.pump(1 / 60.f);
    rewarded->show();
    DrawList list;
    for (int i = 0; i < 3; ++i) {  // the lists find their room
        sdk.pump(1 / 60.f);
        list.clear();
        sdk.appendOverlay(list);
    }
    long before = heapAllocations(), frames = 0;
    for (auto _ : state) {
        sdk.pump(1 / 60.f);
        list.clear();
        sdk.appendOverlay(list);
        benchmark::DoNotOptimize(list.items.data());
        ++frames;
    }
    state.counters["allocs/frame"] = double(heapAllocations() - before) / double(frames);
    state.counters["items"] = double(list.items.size());
}
BENCHMARK(BM_SimulatedAdsFrame);

}  // namespace
}  // namespace sprinkle
