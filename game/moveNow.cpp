#include "game/moveNow.h"

#include "game/displayHooks.h"
#include "game/gameRecord.h"
#include "game/morvikView.h"
#include "search/deepen.h"

#include <cstdint>

namespace {

// The search asks at every node: the input is looked at every this many
// times.
constexpr std::int64_t ReadsPerLook = 256;

// What this search has seen.
struct MoveNowState {
    std::int64_t reads = 0;
    bool requested = false;
    bool closeRequested = false;
    bool running = false;
};
MoveNowState state;

// Whether move now has been asked for: the search asks at every node's time
// test, the input is looked at every ReadsPerLook asks, and the first time
// the thinking window says so. The search heeds it once the depth-2
// iteration, which gives the first move, has completed.
bool moveNowAsked(void*) {
    if (!state.requested && ++state.reads % ReadsPerLook == 0) {
        const SearchInput input = displayHooks.pollSearchInput();
        if (input.moveNow) {
            state.requested = true;
            state.closeRequested = input.closeRequested;
            displayHooks.showMovingNow();
        }
    }
    return state.requested;
}

} // namespace

Move computeGameMove(const Position& position, GameSearchOptions options, MoveScore* score) {
    state = {};
    state.running = true;
    displayHooks.watchSearchInput();
    SearchLimits limits = gameSearchLimits();
    limits.interrupted = moveNowAsked;
    if (options.depthCap > 0 && options.depthCap < limits.depth) limits.depth = options.depthCap;
    limits.writesSwapFile = options.writesSwapFile;
    limits.strategy = options.strategy;
    limits.halfmoveClock = quietMoveCount;
    limits.iterationDone = noteSearchIteration;
    limits.context = const_cast<Position*>(&position);
    const SearchResult result = deepen(position, limits);
    displayHooks.unwatchSearchInput();
    state.running = false;
    if (score && result.iterationCount > 0)
        *score = moveScoreOf(result.score, result.iterations[result.iterationCount - 1].depth,
                             position.whiteToMove != 0);
    return result.move;
}

bool moveNowRequested() {
    return state.requested;
}

bool closeRequestedDuringSearch() {
    return state.closeRequested;
}

bool gameSearchRuns() {
    return state.running;
}
