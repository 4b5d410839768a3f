// Particle presets: taken whole or refused, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto p = sprinkle::parseParticlePreset(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (p && p->colors.empty()) __builtin_trap();  // a preset must always have a colour to draw
    return 0;
}
