#include "game/moveNow.h"

#include "game/controller.h"
#include "search/deepen.h"
#include "toolkit/eventLoop.h"
#include "toolkit/window.h"

#include <cstdint>

namespace {

// The search asks at every node: the input is looked at every this many
// times.
constexpr std::int64_t ReadsPerLook = 256;
constexpr const char* MovingNowTitle = "Morvik moves now...";

// What this search has seen.
struct MoveNowState {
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

// Whether move now has been asked for: the search asks at every node's time
// test, the input is looked at every ReadsPerLook asks, and the first time
// the thinking window says so. The search heeds it once the depth-2
// iteration, which gives the first move, has completed.
bool moveNowAsked(void*) {
    if (!state.requested && ++state.reads % ReadsPerLook == 0 && interruptRequested()) {
        state.requested = true;
        WindowTitleSet(thinkingWindow, MovingNowTitle);
    }
    return state.requested;
}

} // namespace

Move computeGameMove(const Position& position, GameSearchOptions options) {
    state.reads = 0;
    state.requested = state.closeRequested = false;
    clearInterrupt();
    setInterruptTest(endsTheSearch);
    SearchLimits limits = gameSearchLimits();
    limits.interrupted = moveNowAsked;
    if (options.depthCap > 0 && options.depthCap < limits.depth) limits.depth = options.depthCap;
    limits.writesSwapFile = options.writesSwapFile;
    const Move move = deepen(position, limits).move;
    setInterruptTest(nullptr);
    return move;
}

bool moveNowRequested() {
    return state.requested;
}

bool closeRequestedDuringSearch() {
    return state.closeRequested;
}
