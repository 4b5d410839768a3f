#pragma once
// The step a script takes to bring in the items of a series one at a time.

namespace sprinkle {

// Moves `counter` on to the next of `count` items and answers whether there is
// one. Past the last it goes back to 0, ready for the next series. `shared`,
// when given, follows the counter: drag hints read the item in turn from there.
[[nodiscard]] inline bool nextInSeries(int& counter, int count, int* shared = nullptr) {
    ++counter;
    const bool more = counter <= count;
    if (!more) counter = 0;
    if (shared) *shared = counter;
    return more;
}

}  // namespace sprinkle
