#pragma once
// A player that follows the game's own hints: it presses enabled buttons in view
// (never those that leave the game or open links) and drags objects that carry a
// drag component to where the shared hint arrow points, holding them there until
// they are taken.
#include <set>
#include <string>
#include <vector>

#include "core/next_moves.h"
#include "engine/world.h"

namespace sprinkle {

class Autoplayer {
public:
    Autoplayer(World& world, std::vector<int> levels, std::string leave);
    // Adds this frame's pointer events.
    void frame(std::vector<InputEvent>& out);
    bool finished() const { return finished_; }
    // Buttons whose method leaves the flow or opens something outside the game.
    static bool forbidden(const std::string& method);

private:
    struct Gesture {
        std::vector<std::pair<double, InputEvent>> steps;  // at times relative to its start
        double start = 0;
        std::size_t next = 0;
    };
    Object* pickDraggable();
    Object* pickButton();
    void planTap(Object& o);
    void planDrag(Object& o);
    void driveDrag(std::vector<InputEvent>& out);
    int nextLevel() const;

    World& world_;
    // What is live; it also keeps when each button came to rest, as a child waits for it.
    NextMoves moves_;
    std::vector<int> levels_;
    std::size_t levelIndex_ = 0;
    std::string leave_;
    bool finished_ = false;
    double idleUntil_ = 0;
    Gesture gesture_;
    bool gestureActive_ = false;
    // A drag in progress.
    // The object being dragged, by id: it may be destroyed while held (taken
    // into a mould, say), and a pointer would then dangle.
    unsigned long dragged_ = 0;
    Object* draggedObject() const;
    double dragStart_ = 0;
    Vec3 dragFrom_{}, dragTarget_{};
    bool targetKnown_ = false;
    std::set<unsigned long> gaveUp_;
    std::vector<std::pair<unsigned long, double>> recentTaps_;
    double lastAction_ = 0;
    int lastScene_ = -1;
    int adFrames_ = 0;  // frames a full-screen advertisement has been looked at
};

}  // namespace sprinkle
