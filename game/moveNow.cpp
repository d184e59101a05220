#include "game/moveNow.h"

#include "game/displayHooks.h"
#include "game/gameClock.h"
#include "game/gameRecord.h"
#include "game/morvikView.h"
#include "search/deepen.h"
#include "search/hashKey.h"
#include "search/levelChoice.h"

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
        // The clocks keep being shown while the search runs.
        refreshClockDisplay();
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
    if (options.milliseconds >= 0) {
        limits.seconds = 0;
        limits.milliseconds = options.milliseconds;
    }
    limits.iterationDone = noteSearchIteration;
    limits.context = const_cast<Position*>(&position);
    const SearchResult result = deepen(position, limits);
    Move move = result.move;
    // A beginner level chooses around the search, from the root's scored moves.
    if (options.choice.scoreDepth > 0 && result.end == RootPlayable)
        move = chooseLevelMove(position, options.choice, options.seed, limits.table);
    displayHooks.unwatchSearchInput();
    state.running = false;
    if (score && result.iterationCount > 0)
        *score = moveScoreOf(result.score, result.iterations[result.iterationCount - 1].depth,
                             position.whiteToMove != 0);
    return result.move;
}

GameSearchOptions levelSearchOptions(std::int16_t level) {
    GameSearchOptions options;
    options.depthCap = levelDepthLimit(level);
    options.strategy = strategyOfLevel(level);
    options.choice = levelRow(level).choice;
    options.seed = gameChoiceSeed();
    return options;
}

std::uint64_t gameChoiceSeed() {
    // FNV-1a over the start position's key and each move's squares and promotion.
    std::uint64_t h = 0xCBF29CE484222325ull;
    auto mix = [&h](std::uint64_t v) {
        for (int i = 0; i < 8; ++i, v >>= 8) h = (h ^ (v & 0xFF)) * 0x100000001B3ull;
    };
    mix(positionKey(gameStartPosition));
    mix((std::uint64_t)gameStartPosition.whiteToMove);
    for (const Move* m = gameRecord.head; m; m = m->next)
        mix((std::uint64_t)(m->fromFile * 8 + m->fromRank) | (std::uint64_t)(m->toFile * 8 + m->toRank) << 8 |
            (std::uint64_t)m->promotion << 16);
    return h;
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
