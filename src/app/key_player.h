#pragma once
// Plays with keys, a game controller or one switch instead of a finger. A ring
// shows the choice the highlight is on (the live things of core/next_moves, in
// screen order); the arrows move it, Space, Return or the controller's A does
// it. In switch play the highlight steps on by itself and any key, mouse button
// or press on the screen chooses. Doing goes through the finger's own path: a
// press, a calm carry along the hint to the drop point, a hold for as long as
// the step needs, a release; so every scene's rules apply as to a finger.
#include <set>
#include <vector>

#include "core/next_moves.h"
#include "engine/world.h"
#include "platform/draw_list.h"

namespace sprinkle {

class KeyPlayer {
public:
    static constexpr float kSpeed = 3.5f;        // world units a second, carried
    static constexpr double kShortestCarry = 0.9; // seconds
    static constexpr double kTap = 0.12;          // a press's length
    static constexpr double kHoldSpare = 5;       // past the step's own hold, then it lets go

    // `forceSwitch`: switch play for this run whatever the corner says.
    KeyPlayer(World& world, bool forceSwitch);

    // Takes this frame's play keys (and, in switch play, the presses that choose)
    // out of `events` and adds the pointer events of what is being done.
    void frame(std::vector<InputEvent>& events);
    // The ring over the highlighted choice (and a fainter one at a carry's drop point).
    void appendHighlight(DrawList& out);

    bool switchPlay();
    // What the highlight can be on now, in screen order; the highlighted one (-1: none).
    const std::vector<NextMove>& choices() const { return choices_; }
    int highlighted() const;
    bool acting() const { return act_ != Act::None; }
    // An advertisement covers the game: the one choice is its close button.
    bool onAdvert() const { return advert_; }
    bool shown();

private:
    enum class Act { None, Tap, Carry };
    void refresh();
    void move(int by);
    void choose(std::vector<InputEvent>& out);
    void drive(std::vector<InputEvent>& out);
    Vec3 ringAt(const NextMove& m) const;
    float ringSize(const NextMove& m) const;

    World& world_;
    NextMoves moves_;
    bool forceSwitch_;
    std::vector<NextMove> choices_;
    unsigned long highlightId_ = 0;
    bool advert_ = false;
    bool used_ = false;       // a play key was pressed: the ring shows
    double stepClock_ = 0;    // switch play: time on this choice
    int lastScene_ = -1;
    bool passing_ = false;    // switch play: a press on something for grown-ups goes through
    // What is being done.
    Act act_ = Act::None;
    NextMove doing_;
    double actStart_ = 0;
    Vec3 from_{}, to_{};
    bool aimed_ = false;
    double carryTime_ = 0;
};

}  // namespace sprinkle
