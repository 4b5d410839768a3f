#pragma once
// The World's triggers: each frame, which trigger boxes newly overlap another
// box, told to the behaviours of both objects (an enter, once per overlap).
#include <set>
#include <utility>
#include <vector>

namespace sprinkle {

class BoxCollider;
class Object;

class Triggers {
public:
    void run(const std::vector<BoxCollider*>& colliders);
    // A new scene starts with no overlaps.
    void clear() { overlaps_.clear(); }

private:
    struct Box {
        Object* o;
        BoxCollider* c;
        float x0, y0, x1, y1;
    };
    std::set<std::pair<unsigned long, unsigned long>> overlaps_, overlapsNow_;
    std::vector<Box> boxes_;
    std::vector<std::pair<Object*, Object*>> enters_;
};

}  // namespace sprinkle
