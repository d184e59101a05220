#include "search/levelChoice.h"

#include "eval/evalState.h"
#include "eval/evaluate.h"
#include "rules/legality.h"
#include "search/alphaBeta.h"
#include "search/deepen.h"
#include "search/hashKey.h"
#include "search/searchState.h"

#include <cassert>

namespace {

// A small generator of the chance (splitmix64): a seed gives the same draws
// on every machine.
struct Chance {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 to n - 1.
    int below(int n) { return (int)(next() % (std::uint64_t)n); }
};

// The quick score of move: the material and position after it, for the side
// that made it, before any reply.
int quickScoreOf(SearchState& search, const Position& position, const Move& move) {
    Position* child = makeMove(position, move);
    trackMove(search.eval, move);
    const int v = -(materialScore(search.eval, *child) + evaluate(search.eval, *child));
    untrackMove(search.eval, move);
    releasePosition(child);
    return v;
}

} // namespace

int scoreRootMoves(const Position& position, int depth, const CacheTableView* table, ScoredRootMove* moves) {
    assert(depth >= 1 && depth <= MaxSearchDepth);
    // 1. A search state of its own: no learning, no clock, no reporters.
    SearchLimits limits;
    limits.learningMode = LearningOff;
    limits.writesSwapFile = false;
    limits.table = table;
    SearchState search(limits);
    beginSearch(search, position);
    setRootDepth(search, (std::int16_t)depth);
    const HashKey key = positionKey(position);

    // 2. Each legal move searched with the whole window, so that its score is
    // exact, not a bound.
    MoveList list = legalMoves(position);
    int count = 0;
    for (const Move* m = list; m && count < MaxRootMoves; m = m->next) {
        std::int16_t state = NodeUnknown;
        ScoredRootMove& row = moves[count++];
        row.move = *m;
        row.move.prev = row.move.next = nullptr;
        row.score = searchMove(search, position, key, -ScoreLimit, ScoreLimit, depth, *m, &state);
        row.quickScore = quickScoreOf(search, position, *m);
    }
    freeMoveList(&list);
    endSearch(search, position);
    return count;
}

int chooseAmong(const ScoredRootMove* moves, int count, const LevelChoice& choice, std::uint64_t seed) {
    assert(count >= 1);
    Chance chance{seed};
    int best = 0;
    for (int i = 1; i < count; ++i)
        if (moves[i].score > moves[best].score) best = i;
    const int top = moves[best].score;

    // 1. A plausible mistake, by chance: of the moves that lose more than a
    // near move does but no more than the limit, the one that looks best
    // before the reply (a capture whose recapture goes unseen, a piece left
    // standing where it can be taken).
    if (chance.below(100) < choice.mistakePercent) {
        int mistake = -1;
        for (int i = 0; i < count; ++i) {
            const int loss = top - moves[i].score;
            if (loss <= choice.nearMargin || loss > choice.mistakeLimit) continue;
            if (mistake < 0 || moves[i].quickScore > moves[mistake].quickScore) mistake = i;
        }
        if (mistake >= 0) return mistake;
    }

    // 2. Otherwise a move near the best: its weight falls from nearMargin + 1
    // for the best to 1 at the margin.
    int total = 0;
    for (int i = 0; i < count; ++i) {
        const int loss = top - moves[i].score;
        if (loss <= choice.nearMargin) total += choice.nearMargin + 1 - loss;
    }
    int pick = chance.below(total);
    for (int i = 0; i < count; ++i) {
        const int loss = top - moves[i].score;
        if (loss > choice.nearMargin) continue;
        pick -= choice.nearMargin + 1 - loss;
        if (pick < 0) return i;
    }
    return best;
}

Move chooseLevelMove(const Position& position, const LevelChoice& choice, std::uint64_t seed,
                     const CacheTableView* table) {
    assert(choice.scoreDepth >= 1);
    ScoredRootMove moves[MaxRootMoves];
    const int count = scoreRootMoves(position, choice.scoreDepth, table, moves);
    assert(count > 0 && "a level chooses only where there is a legal move");
    return moves[chooseAmong(moves, count, choice, seed)].move;
}
