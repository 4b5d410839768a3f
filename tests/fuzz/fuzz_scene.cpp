// Scene files of any shape: named errors, never a crash, in the loader and in
// the picture forecast that walks the same document.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/assets.h"
#include "data/log.h"
#include "data/scene_pictures.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "fuzz_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = sprinkle::fuzz::setUp();
    (void)ready;
    static sprinkle::Platform platform;
    sprinkle::World world(platform);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    sprinkle::loadSceneText(world, text, "fuzz.json");
    world.step(1.f / 60);
    sprinkle::scenePicturesOfText(sprinkle::Assets::get().root(), text, "fuzz.json");
    return 0;
}
