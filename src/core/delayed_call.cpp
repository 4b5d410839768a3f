#include "core/delayed_call.h"

#include "data/log.h"
#include "engine/world.h"

namespace sprinkle {

void DelayedCall::start() {
    if (method.empty()) {
        fault("DelayedCall on \"" + object().name + "\" names no method");
        return;
    }
    // A routine, not a timed call: the method belongs to another object's behaviour.
    world().startRoutine(*this, [this](int step) -> float {
        if (step == 0) return delay;
        world().sendMessage(find(target.empty() ? world().sceneName : target), method);
        return -1;
    });
}

SPRINKLE_REGISTER(DelayedCall);

}  // namespace sprinkle
