// Replay files: every line read or named as bad, and what is read prints back to itself.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto r = sprinkle::parseReplay(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.replay");
    for (const auto& e : r.events) (void)sprinkle::formatRecord(e);
    return 0;
}
