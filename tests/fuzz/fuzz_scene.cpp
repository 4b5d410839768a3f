// Scene files of any shape: named errors, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/assets.h"
#include "data/log.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "fuzz_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = sprinkle::fuzz::setUp();
    (void)ready;
    static sprinkle::Platform platform;
    sprinkle::World world(platform);
    sprinkle::loadSceneText(world, std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    world.step(1.f / 60);
    return 0;
}
