#pragma once
// What every fuzz target needs once: the real assets, and a quiet log.
#include <filesystem>

#include "data/assets.h"
#include "data/log.h"

namespace sprinkle::fuzz {
inline bool setUp() {
    setLogQuiet(true);
    Assets::get().setRoot(std::filesystem::path(SPRINKLE_FUZZ_ASSETS));
    return true;
}
}  // namespace sprinkle::fuzz
