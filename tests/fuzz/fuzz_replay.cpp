// Replay files: every line read or named as bad, and what is read prints back to
// itself. Printing rounds times and positions, so the check is that printed
// records read back whole (same events, same kinds and keys) and, once printed,
// read back exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "data/replay.h"

namespace {

std::string print(const std::vector<sprinkle::InputRecord>& records) {
    std::string text;
    for (const auto& r : records) text += sprinkle::formatRecord(r) + "\n";
    return text;
}

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using sprinkle::parseReplay;
    auto read = parseReplay(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.replay");

    auto printed = parseReplay(print(read.events), "printed.replay");
    require(printed.error.empty());
    require(printed.events.size() == read.events.size());
    for (std::size_t i = 0; i < read.events.size(); ++i) {
        const auto &a = read.events[i], &b = printed.events[i];
        require(a.kind == b.kind && a.key == b.key && a.pixels == b.pixels);
    }

    auto again = parseReplay(print(printed.events), "again.replay");
    require(again.error.empty() && again.events == printed.events);
    return 0;
}
