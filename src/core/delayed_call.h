#pragma once
// A step started by the scene file rather than by another step: once its scene
// has started, it calls `method` on the object `target` after `delay` seconds.
#include <string>

#include "engine/behaviour.h"

namespace sprinkle {

class DelayedCall : public BehaviourOf<DelayedCall> {
public:
    static constexpr const char* kName = "DelayedCall";
    static void reflect(Reflect<DelayedCall>& r) { SPRINKLE_FIELDS(r, target, method, delay); }

    void start() override;

    std::string target;  // an object's name; empty: the scene-script object
    std::string method;
    float delay = 0;
};

}  // namespace sprinkle
