// Frame cost with many objects and tweens, and heap allocations per frame.
#include <benchmark/benchmark.h>

#include "allocations.h"
#include "data/log.h"
#include "engine/keyed_tween.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace sprinkle {
namespace {

// A scene of `objects` sprites with colliders; `tweens` of them always have a
// running move; `keyed` of them ask for the same keyed move every frame.
class Busy : public BehaviourOf<Busy> {
public:
    // The loop stops at the end of the object list, so a `keyed` larger than the scene is
    // harmless. It asks for the first objects in the list, while Scene gives its long moves to the
    // last ones. With 500 objects, 200 tweens and 50 keyed, those are indices 0 to 49 and 300 to
    // 499, so no object gets both.
    static constexpr const char* kName = "Busy";
    int keyed = 0;
    void update() override {
        auto& objs = world().objects();
        for (int i = 0; i < keyed && i < int(objs.size()); ++i) {
            Object& o = *objs[std::size_t(i)];
            world().keyed().moveTo(o, {{"x", 5.f}, {"y", 2.f}, {"time", 1000.f}, {"easeType", "Linear"}});
        }
    }
};

struct Scene {
    Platform platform;
    World world{platform};
    Scene(int objects, int tweens, int keyed) {
        setLogQuiet(true);
        world.objects();
        for (int i = 0; i < objects; ++i) {
            Object& o = world.create("o" + std::to_string(i));
            // Rows of 20: object 45 lands in column 5 of row 2, at x = -5 and y = 2 * 0.3 - 4 =
            // -3.4.
            o.localPosition = {float(i % 20) - 10, float(i / 20) * 0.3f - 4, 0};
            o.add<Sprite>().order = i % 7;
            o.add<BoxCollider>();
        }
        auto& objs = world.objects();
        // Counting back from the last sprite needs `tweens` to be no more than `objects`. The huge
        // duration keeps every move running through the whole measurement.
        for (int i = 0; i < tweens; ++i) world.tweens().moveTo(*objs[std::size_t(objects - 1 - i)], {3, 3, 0}, 1e6f).ease(ease::linear);
        Object& script = world.create("script");
        script.add<Busy>().keyed = keyed;
        for (int i = 0; i < 5; ++i) world.step(1.f / 60);  // running
    }
};

void BM_Frame500Objects200Tweens50Keyed(benchmark::State& state) {
    Scene s(500, 200, 50);
    // Read after the scene is built and stepped, so that setup allocations stay out of the
    // per-frame figure.
    long before = heapAllocations();
    long frames = 0;
    for (auto _ : state) {
        s.world.step(1.f / 60);
        ++frames;
    }
    state.counters["allocs/frame"] = double(heapAllocations() - before) / double(frames);
    // A fixed figure printed beside the measured time; nothing here compares the two.
    state.counters["budget_us"] = 167;
}
BENCHMARK(BM_Frame500Objects200Tweens50Keyed)->Unit(benchmark::kMicrosecond);

void BM_TweenUpdatePerActiveTween(benchmark::State& state) {
    Platform platform;
    World world{platform};
    std::vector<Object*> objs;
    for (int i = 0; i < state.range(0); ++i) {
        Object& o = world.create("t");
        world.tweens().moveTo(o, {1, 2, 0}, 1e6f);
        objs.push_back(&o);
    }
    // A step of no time before the count begins, so that one-off work of the first update is left
    // out.
    world.tweens().update(0.f);
    long before = heapAllocations();
    for (auto _ : state) world.tweens().update(1.f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // A rate that is then inverted gives seconds per tween: 200,000 tween updates in 0.01 s come
    // out as 50 ns.
    state.counters["ns/tween"] = benchmark::Counter(double(state.iterations() * state.range(0)),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // This is the total for the whole run, not a figure per iteration.
    state.counters["allocs"] = double(heapAllocations() - before);
}
BENCHMARK(BM_TweenUpdatePerActiveTween)->Arg(200)->Arg(2000);

void BM_KeyedRepeatedRequests(benchmark::State& state) {
    Platform platform;
    World world{platform};
    std::vector<Object*> objs;
    for (int i = 0; i < 50; ++i) objs.push_back(&world.create("k"));
    auto ask = [&] {
        for (Object* o : objs) world.keyed().moveTo(*o, {{"x", 5.f}, {"time", 1000.f}, {"easeType", "Linear"}});
    };
    // The first request and update happen outside the count, so the loop measures only repeats of
    // a request already made.
    ask();
    world.keyed().update(1.f / 60);
    long before = heapAllocations();
    for (auto _ : state) {
        ask();
        world.keyed().update(1.f / 60);
    }
    state.counters["allocs"] = double(heapAllocations() - before);
}
BENCHMARK(BM_KeyedRepeatedRequests)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sprinkle

BENCHMARK_MAIN();
