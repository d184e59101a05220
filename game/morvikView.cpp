#include "game/morvikView.h"

#include "game/displayHooks.h"
#include "rules/legality.h"
#include "rules/san.h"
#include "search/cacheTable.h"
#include "search/deepen.h"
#include "search/hashKey.h"

MorvikView morvikView;

namespace {

// The move a search stored for key: in its slot, else in the learning
// memory's overflow list; none for an empty slot, another key or a game
// position (its move is the game's, not the search's).
bool storedMove(HashKey key, Move* move) {
    const CacheEntry* record = &cacheSlot(key);
    if (entryKey(*record) != key) {
        const std::int16_t i = findOverflowRecord(learnOverflow, learnLast, key);
        if (i < 0) return false;
        record = &learnOverflow[i];
    }
    const std::int16_t bound = entryBound(*record);
    if (bound != LowerBound && bound != UpperBound && bound != ExactScore) return false;
    *move = Move{};
    unpackMove(*record, *move);
    return true;
}

} // namespace

int tableLine(const Position& root, const Move& first, Move* line, int maxMoves) {
    if (maxMoves <= 0 || !isLegalMove(root, first)) return 0;
    // The positions of the line by key, the root's first: a move back to one
    // of them ends the line before it.
    constexpr int MaxLine = MaxSearchDepth + 1;
    HashKey seen[MaxLine + 1];
    int count = 0;
    Position p = root;
    seen[0] = positionKey(root);
    Move move = first;
    while (count < maxMoves && count < MaxLine) {
        const HashKey next = keyAfterMove(seen[count], move);
        bool repeated = false;
        for (int i = 0; i <= count && !repeated; ++i) repeated = seen[i] == next;
        if (repeated) break;
        line[count] = move;
        line[count].prev = line[count].next = nullptr;
        Position* after = makeMove(p, move);
        p = *after;
        releasePosition(after);
        seen[++count] = next;
        if (!storedMove(next, &move) || !isLegalMove(p, move)) break;
    }
    return count;
}

void noteSearchIteration(const SearchResult& soFar, void* context) {
    if (soFar.iterationCount <= 0) return;
    const Position& root = *static_cast<const Position*>(context);
    const SearchIteration& last = soFar.iterations[soFar.iterationCount - 1];
    morvikView.score = moveScoreOf(soFar.score, last.depth, root.whiteToMove != 0);
    // At most the iteration's depth: deeper records speak of other trees.
    Move line[MaxSearchDepth + 1];
    const int n = tableLine(root, soFar.move, line, last.depth);
    std::string text;
    Position p = root;
    for (int i = 0; i < n; ++i) {
        if (i > 0) text += ' ';
        text += sanText(p, line[i]);
        Position* after = makeMove(p, line[i]);
        p = *after;
        releasePosition(after);
    }
    morvikView.line = text;
    displayHooks.searchViewChanged();
}

void forgetMorvikView() {
    morvikView = MorvikView{};
    displayHooks.searchViewChanged();
}
