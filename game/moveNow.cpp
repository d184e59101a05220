#include "game/moveNow.h"

#include "game/controller.h"
#include "platform/clock.h"
#include "search/alphaBeta.h"
#include "search/deepen.h"
#include "toolkit/eventLoop.h"
#include "toolkit/window.h"

#include <cstdint>

namespace {

// The search asks at every node: the input is looked at every this many
// times.
constexpr std::int64_t ReadsPerLook = 256;
constexpr const char* MovingNowTitle = "Morvik moves now...";

// The clock the search read before, and what this search has seen.
struct MoveNowState {
    std::int32_t (*read)(void*) = nullptr;
    void* context = nullptr;
    std::int64_t reads = 0;
    bool requested = false;
    bool closeRequested = false;
};
MoveNowState state;

bool endsTheSearch(const Event& e) {
    if (e.code == CloseRequest) {
        state.closeRequested = true;
        return true;
    }
    if (e.code == KeyPressed) return e.key == ' ';
    return e.code == ButtonDown && thinkingWindow && rectContains(thinkingWindow->rect, e.x, e.y);
}

// Whether move now has been asked for: the input is looked at every
// ReadsPerLook calls, and the first time the thinking window says so.
bool moveNowAsked(void*) {
    if (!state.requested && ++state.reads % ReadsPerLook == 0 && interruptRequested()) {
        state.requested = true;
        WindowTitleSet(thinkingWindow, MovingNowTitle);
    }
    return state.requested;
}

// The clock of the search while move now can end it: once asked for, the
// time is over. The depth-2 iteration completes first: it gives the first
// move. The search's start, its first read, comes before any look at the
// input.
std::int32_t moveNowSeconds(void*) {
    const std::int32_t now = state.read(state.context);
    return moveNowAsked(nullptr) && rootDepth > 2 ? INT32_MAX : now;
}

} // namespace

Move computeGameMove(const Position& position) {
    currentClockSource(&state.read, &state.context);
    state.reads = 0;
    state.requested = state.closeRequested = false;
    clearInterrupt();
    setInterruptTest(endsTheSearch);
    setClockSource(moveNowSeconds, nullptr);
    computeMove(position);
    setClockSource(state.read, state.context);
    setInterruptTest(nullptr);
    Move move = chosenMove;
    move.prev = move.next = nullptr;
    return move;
}

bool moveNowRequested() {
    return state.requested;
}

bool closeRequestedDuringSearch() {
    return state.closeRequested;
}
