#include "search/quiesce.h"

#include "eval/evalState.h"
#include "eval/evaluate.h"
#include "eval/pieceValues.h"
#include "rules/moveGen.h"
#include "search/cacheTable.h"
#include "search/searchState.h"

#include <cassert>

namespace {

// The value buckets of orderMoves, highest first: a king, a queen, a queen
// promotion, a rook, a rook promotion, a bishop, a knight, a bishop and a
// knight promotion, a pawn.
constexpr int BucketCount = 10;
constexpr std::int16_t BucketValues[BucketCount] = {20000, 950, 850, 500, 400, 310, 290, 210, 190, 100};

// A move's bucket by its gain, -1 outside all. A capture of a king is always
// in the first bucket, a pawn's capture of it with promotion (gain 20850 and
// more) included: the search recognises an illegal position by a king
// capture at the front of the list.
int bucketOfGain(PieceCode captured, std::int16_t gain) {
    if (captured == WhiteKing || captured == BlackKing) return 0;
    for (int b = 0; b < BucketCount; ++b)
        if (BucketValues[b] == gain) return b;
    return -1;
}

// The bucket of every (captured, promotion) pair of codes, filled once at
// start-up: orderMoves looks up every move of every list.
struct BucketTable {
    std::int8_t bucket[13][13];
};

BucketTable makeBucketTable() {
    BucketTable t{};
    for (PieceCode captured = 0; captured <= BlackPawn; ++captured) {
        for (PieceCode promotion = 0; promotion <= BlackPawn; ++promotion) {
            Move m{};
            m.captured = captured;
            m.promotion = promotion;
            t.bucket[captured][promotion] = (std::int8_t)bucketOfGain(captured, captureGain(m));
        }
    }
    return t;
}

const BucketTable Buckets = makeBucketTable();

int bucketOf(const Move& move) {
    assert(move.captured >= 0 && move.captured <= BlackPawn && move.promotion >= 0 &&
           move.promotion <= BlackPawn);
    return Buckets.bucket[move.captured][move.promotion];
}

bool capturesKing(const Move* m) {
    return m && (m->captured == WhiteKing || m->captured == BlackKing);
}

// Releases node and every node after it; the list ends before node.
void cutFrom(MoveList* list, Move* node) {
    if (node->prev)
        node->prev->next = nullptr;
    else
        *list = nullptr;
    node->prev = nullptr;
    freeMoveList(&node);
}

// Every move of position in the order of orderMoves.
MoveList orderedMoves(const Position& position) {
    MoveList list = generateMoves(position);
    orderMoves(&list);
    return list;
}

// What trimToCaptures leaves of orderedMoves, built from the taking moves
// alone: the bucketed moves come first in both, in the same order. A capture
// with promotion outside every bucket stays among the quiet moves there and
// survives only when no quiet move precedes it, so such a list is cut from the
// full one instead.
MoveList orderedCaptures(const Position& position) {
    MoveList list = generateTakingMoves(position);
    orderMoves(&list);
    for (const Move* m = list; m; m = m->next) {
        if (bucketOf(*m) >= 0) continue;
        freeMoveList(&list);
        list = orderedMoves(position);
        trimToCaptures(&list);
        break;
    }
    return list;
}

} // namespace

std::int16_t captureGain(const Move& move) {
    int gain = pieceMagnitude(move.captured);
    if (move.promotion != 0) gain += pieceMagnitude(move.promotion) - 100;
    return (std::int16_t)gain;
}

void moveAfter(Move* target, Move** walker) {
    Move* node = *walker;
    if (target->next == node) return;
    Move* before = node->prev;
    // Unlink: the node is never first, so it has a predecessor.
    before->next = node->next;
    if (node->next) node->next->prev = before;
    // Relink after target.
    node->prev = target;
    node->next = target->next;
    if (target->next) target->next->prev = node;
    target->next = node;
    *walker = before;
}

void orderMoves(MoveList* list) {
    Move* tails[BucketCount] = {};
    Move* first = *list;
    if (!first) return;
    // 1. The first node stays first for now.
    if (const int b = bucketOf(*first); b >= 0) tails[b] = first;
    // 2. Every following node joins the end of its bucket, or the end of the
    // next higher bucket in use, or the front; 3. the walk goes on with the
    // node that followed it.
    Move* following = nullptr;
    for (Move* node = first->next; node; node = following) {
        following = node->next;
        const int b = bucketOf(*node);
        if (b < 0) continue;
        Move* cursor = node;
        if (tails[b]) {
            moveAfter(tails[b], &cursor);
        } else {
            int higher = b - 1;
            while (higher >= 0 && !tails[higher]) --higher;
            if (higher >= 0)
                moveAfter(tails[higher], &cursor);
            else
                moveToFront(list, &cursor);
        }
        tails[b] = node;
    }
}

bool opponentThreatensCapture(const EvalState& state, const Position& position) {
    Position other = position;
    other.whiteToMove = position.whiteToMove != 0 ? 0 : 1;
    return canCapture(other, state.gamePhase == EndgamePhase);
}

void trimToCaptures(MoveList* list) {
    for (Move* m = *list; m; m = m->next) {
        if (m->captured == Empty && m->promotion == 0) {
            cutFrom(list, m);
            return;
        }
    }
}

void pruneCaptures(const EvalState& state, const Position& position, MoveList* list) {
    if (!*list) return;
    orderMoves(list);
    const int balance = state.balanceDelta;
    const bool white = position.whiteToMove != 0;
    if ((white && balance >= 0) || (!white && balance <= 0)) return;
    const int deficit = balance < 0 ? -balance : balance;
    for (Move* m = *list; m; m = m->next) {
        if (captureGain(*m) + 125 < deficit) {
            cutFrom(list, m);
            return;
        }
    }
}

namespace {

std::int16_t searchCaptures(SearchState& search, const Position& position, int stand, int alpha, int beta,
                            int depth);

// quiesce of the position after move, once trackCapture has taken the move
// in. The answers before the captures need only the material and the side to
// move, so the child's position is made only when its captures are searched.
std::int16_t quiesceAfter(SearchState& search, const Position& position, const Move& move, int alpha,
                          int beta, int depth) {
    ++search.quiesceCalls;
    const int stand = materialScoreFor(search.eval, position.whiteToMove == 0 ? 1 : 0);
    if (depth == 0 || stand >= beta) return (std::int16_t)stand;
    Position* child = makeMove(position, move);
    const std::int16_t v = searchCaptures(search, *child, stand, alpha, beta, depth);
    releasePosition(child);
    return v;
}

// quiesce from its third step on, for a position whose material score is stand.
std::int16_t searchCaptures(SearchState& search, const Position& position, int stand, int alpha, int beta,
                            int depth) {
    int best = stand;
    // 3. Captures and promotions that can repair a deficit.
    MoveList list = generateCaptures(position);
    if (!list) return (std::int16_t)best;
    pruneCaptures(search.eval, position, &list);
    // 4. A king can be taken: the line before was illegal.
    if (capturesKing(list)) {
        freeMoveList(&list);
        return 20000;
    }
    // 5. The captures in order, each against the best so far, until one
    // reaches beta.
    for (const Move* m = list; m; m = m->next) {
        trackCapture(search.eval, *m);
        const int v = -quiesceAfter(search, position, *m, -beta, -(best > alpha ? best : alpha), depth - 1);
        untrackCapture(search.eval, *m);
        if (v > best) {
            best = v;
            if (best >= beta) break;
        }
    }
    // 6. The list is released.
    freeMoveList(&list);
    return (std::int16_t)best;
}

} // namespace

std::int16_t quiesceRoot(SearchState& search, const Position& position) {
    ++search.quiesceCalls;
    ++search.quiesceRootCalls;
    // 1. A threatened side may not stand pat and tries every move, ordered;
    // otherwise only the leading captures and promotions of that order, from
    // the static material.
    const bool threatened = opponentThreatensCapture(search.eval, position) != 0;
    MoveList list = threatened ? orderedMoves(position) : orderedCaptures(position);
    // 2. A king capture first means an illegal position.
    if (capturesKing(list)) {
        freeMoveList(&list);
        return KingCapturable;
    }
    int best = threatened ? -ScoreLimit : materialScore(search.eval, position);
    // 3. Every move of the list against the best so far, with no cut-off at
    // this ply.
    for (const Move* m = list; m; m = m->next) {
        trackCapture(search.eval, *m);
        const int v = -quiesceAfter(search, position, *m, -ScoreLimit, -best, 6);
        untrackCapture(search.eval, *m);
        if (v > best) best = v;
    }
    // 4. The list is released.
    freeMoveList(&list);
    return (std::int16_t)best;
}

std::int16_t quiesce(SearchState& search, const Position& position, int alpha, int beta, int depth) {
    ++search.quiesceCalls;
    // 1. The last ply scores the material as it stands; 2. so does a side
    // whose material already reaches beta (stand pat).
    const int stand = materialScore(search.eval, position);
    if (depth == 0 || stand >= beta) return (std::int16_t)stand;
    // Otherwise the captures are searched.
    return searchCaptures(search, position, stand, alpha, beta, depth);
}
