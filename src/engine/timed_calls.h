#pragma once
// The World's timed calls (a behaviour's method by name, after a delay) and
// routines (steps with waits between them), both on game time. Each ends with
// its behaviour.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sprinkle {

class Behaviour;

class TimedCalls {
public:
    TimedCalls() { calls_.reserve(256); }

    // False (and nothing scheduled) when the behaviour has no such method.
    bool invoke(Behaviour& b, std::string_view method, double due);
    // `step(0)` runs now; the routine goes on with step 1 on a later frame.
    void startRoutine(Behaviour& b, std::function<float(int)> step, double now, long frame);
    void stopRoutines(const Behaviour& b);
    // A behaviour that ends: its calls and routines go with it.
    void forget(const Behaviour& b);

    // The calls due by `now`, in the order of their due times, then of their making.
    void runDue(double now);
    // Routines whose wait is over (never on the frame that started them).
    void runRoutines(double now, long frame);
    // Drops the calls of behaviours that went.
    void dropForgotten();

private:
    struct Call {
        double due;
        unsigned long seq;
        Behaviour* target;
        std::string method;
    };
    struct Routine {
        Behaviour* owner;
        std::function<float(int)> step;
        int next;
        double resumeAt;
        long notBefore;
        bool dead = false;
    };
    std::vector<Call> calls_;
    unsigned long seq_ = 0;
    std::vector<Call> due_;
    std::vector<Routine> routines_;
    std::vector<Routine> newRoutines_;
};

}  // namespace sprinkle
