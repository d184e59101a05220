#include "search/alphaBeta.h"

#include "eval/evalState.h"
#include "eval/evaluate.h"
#include "rules/legality.h"
#include "rules/moveGen.h"
#include "search/cacheTable.h"
#include "search/deepen.h"
#include "search/learnCache.h"
#include "search/quiesce.h"

#include <cassert>
#include <initializer_list>

namespace {

bool capturesKing(const Move* m) {
    return m && (m->captured == WhiteKing || m->captured == BlackKing);
}

void copyMove(Move& to, const Move& from) {
    to = from;
    to.prev = to.next = nullptr;
}

// Releases a node's list on every way out.
struct ListGuard {
    MoveList* list;
    ~ListGuard() { freeMoveList(list); }
};

// Whether neither side can mate any more, read from the evaluation state's
// piece lists, which follow the line.
bool materialCannotMate(const EvalState& s) {
    if (s.whitePawns || s.blackPawns || s.whiteQueens || s.blackQueens || s.whiteRooks || s.blackRooks)
        return false;
    MaterialCount count{0, 0, 0, 0};
    for (const SquareList list : {s.whiteKnights, s.blackKnights})
        for (const SquareNode* n = list; n; n = n->next) ++count.knights;
    for (const SquareList list : {s.whiteBishops, s.blackBishops})
        for (const SquareNode* n = list; n; n = n->next)
            ++(isLightSquare(n->file, n->rank) ? count.lightBishops : count.darkBishops);
    return isInsufficientMaterial(count);
}

RememberedMoves* rememberedOf(RememberedMoveLists& remembered, const Position& position) {
    return position.whiteToMove != 0 ? &remembered.white : &remembered.black;
}

} // namespace

std::int16_t scoreForTable(int score, int ply) {
    if (!isMateScore(score)) return (std::int16_t)score;
    // Nearer to the mate by the plies from the root to this node.
    if (score > 0) return (std::int16_t)(score + ply > MateScore ? MateScore : score + ply);
    return (std::int16_t)(score - ply < -MateScore ? -MateScore : score - ply);
}

int scoreFromTable(std::int16_t stored, int ply) {
    if (!isMateScore(stored)) return stored;
    // Farther by the plies from the root to the node that reads it; a mate
    // farther than the band holds stays a mate.
    if (stored > 0) return stored - ply > KingCapturable ? stored - ply : KingCapturable + 1;
    return stored + ply < -KingCapturable ? stored + ply : -KingCapturable - 1;
}

int mateDistance(int score, int depth) {
    if (!isMateScore(score)) return -1;
    const int plies = MateScore - (score < 0 ? -score : score);
    return plies <= depth && (plies % 2 == 1) == (score > 0) ? plies : -1;
}

bool isUsableRootMove(const SearchState& search, const Position& root, HashKey key, const Move& move) {
    return isLegalMove(root, move) && !isGamePosition(search.table, keyAfterMove(key, move));
}

int searchNode(SearchState& search, const Position& position, HashKey key, int alpha, int beta, int depth) {
    // 1. The time test runs at every node, leaves included, before anything else.
    if (search.timeLimited && searchTimeIsOver(search)) {
        search.timeUp = 1;
        return 0;
    }
    ++search.searchNodeCalls;
    const int rootDepth = search.rootDepth;
    // 2. A leaf. Below the root a position where neither side can mate is a
    // draw, once the move into it is known to be legal.
    if (depth == 0) {
        const int v = leafValue(search, position);
        return v != KingCapturable && depth < rootDepth && materialCannotMate(search.eval) ? 0 : v;
    }

    // 3. The moves; a king capture means the move into this node was illegal.
    MoveList list = nullptr;
    ListGuard guard{&list};
    if (!nodeMoves(search, position, &list)) return KingCapturable;
    if (depth < rootDepth && materialCannotMate(search.eval)) return 0;
    // A root restricted to some moves (the engine protocol's searchmoves) has only those.
    if (depth == rootDepth) keepSearchedRootMoves(search, &list);
    // No move at all: a draw like a stalemate, with nothing to store.
    if (!list) return 0;

    // 4. The cache move, when it is among the moves, is now the first.
    // A mate read from the table is as far from this root as the record's
    // node is from its mate, plus this node's ply.
    std::int16_t stored = 0, result = ProbeEmpty;
    Move cached = {};
    cacheProbe(search.table, key, (std::int16_t)depth, &list, &stored, &result, &cached);
    const bool atRoot = depth == rootDepth;
    const int score = scoreFromTable(stored, rootDepth - depth);
    const int windowAlpha = alpha, windowBeta = beta;
    // The table's record of a restricted root speaks of every move: unused.
    if (atRoot && rootMovesRestricted(search)) result = ProbeMiss;

    // 5. A stored bound narrows the window.
    if (result == LowerBound && score > alpha) alpha = score;
    if (result == UpperBound && score < beta) beta = score;
    // 6. An exact result, or a window closed by a bound, answers the node.
    // 7. So does a position of the game, scored a draw, except at the root
    // when a draw would not fail low.
    bool answered = result == ExactScore || alpha >= beta;
    answered = answered || (result == GamePosition && (depth < rootDepth || beta < 0));
    // At the root the answer's move becomes the move played: a record whose
    // move is not legal here (another position with the same placement, or
    // a node whose every move lost), or leads back into the game, is ignored
    // and the root searched.
    if (answered && atRoot && !isUsableRootMove(search, position, key, cached)) {
        answered = false;
        alpha = windowAlpha;
        beta = windowBeta;
    }
    if (answered) {
        if (atRoot) chooseMove(search, cached);
        return score;
    }

    // 8. The moves in order.
    int best = -ScoreLimit;
    const Move* bestMove = list;
    // At the root the move kept until a better one comes is the first legal
    // one: an illegal move never beats -ScoreLimit, so it must not be kept
    // when every legal move scores that low.
    if (atRoot) {
        const LegalityContext c = legalityContext(position);
        while (bestMove && isIllegalMove(position, *bestMove, c)) bestMove = bestMove->next;
        if (!bestMove) bestMove = list;
    }
    std::int16_t state = NodeUnknown;
    for (const Move* m = list; m; m = m->next) {
        const int v = searchMove(search, position, key, alpha > best ? alpha : best, beta, depth, *m, &state);
        if (state == NodeStalemate) {
            storeNodeResult(search, key, MaxEntryDepth, 0, ExactScore, *bestMove);
            return 0;
        }
        if (state == NodeCheckmate) {
            storeNodeResult(search, key, MaxEntryDepth, -MateScore, ExactScore, *bestMove);
            return rootDepth - depth - MateScore;
        }
        if (search.timeUp) return 0; // nothing is stored
        if (v > best) {
            best = v;
            bestMove = m;
            if (search.tracksLine) trackLine(search, rootDepth - depth, key, *m);
            if (best >= beta) break;
        }
    }
    // 9. Store the node's result and release its moves.
    return finishNode(search, position, key, alpha, beta, depth, best, &list, *bestMove);
}

int searchMove(SearchState& search, const Position& position, HashKey key, int alpha, int beta, int depth,
               const Move& move, std::int16_t* state) {
    // 1. The progress feed sees plies 0 to 3.
    const int ply = search.rootDepth - depth;
    if (ply < 4 && search.limits.moveReporter) search.limits.moveReporter(ply, move);
    // 2. The child, with the evaluation state and the key carried along.
    Position* child = makeMove(position, move);
    trackMove(search.eval, move);
    const HashKey childKey = keyAfterMove(key, move);
    // The incremental key and evaluation state against their from-scratch twins.
    assert(childKey == positionKey(*child));
    assert(evalStateMatches(search.eval, *child));
    // 3. Search the child with the window turned round.
    int v = -searchNode(search, *child, childKey, -beta, -alpha, depth - 1);
    // 4. The reply can take the king: the move is illegal. The first illegal
    // move of a node decides whether the node is mate, stalemate or neither.
    if (v == -KingCapturable) {
        if (*state == NodeUnknown) {
            if (isCheckmate(position))
                *state = NodeCheckmate;
            else if (isStalemate(position))
                *state = NodeStalemate;
            else {
                *state = NodeHasLegalMoves;
                v = -MateScore;
            }
        } else {
            v = -MateScore;
        }
        // At the root an illegal move scores below every legal one, so that
        // no tie with a legal move can keep the illegal one.
        if (ply == 0 && *state == NodeHasLegalMoves) v = -ScoreLimit;
    }
    // 5. Undo the evaluation state and release the child.
    untrackMove(search.eval, move);
    assert(evalStateMatches(search.eval, position));
    releasePosition(child);
    return v;
}

int leafValue(SearchState& search, const Position& position) {
    const int q = quiesceRoot(search, position);
    if (q == KingCapturable) return q;
    // The positional score of the leaf itself. Kept inside the 16-bit range a
    // stored score has (a side with no move at all scores -32767 here).
    const int v = q + evaluate(search.eval, position);
    return v < -ScoreLimit ? -ScoreLimit : v > ScoreLimit ? ScoreLimit : v;
}

bool nodeMoves(SearchState& search, const Position& position, MoveList* list) {
    // 1. Generate the moves and record the mobility of the side to move.
    *list = generateMoves(position);
    recordMobility(search.eval, position, *list);
    // 2. Remembered moves take part with learning off only.
    if (search.limits.learningMode == LearningOff) applyRememberedMoves(*search.remembered, position, list);
    // 3. Order by capture value; 4. a king capture then comes first.
    orderMoves(list);
    return !capturesKing(*list);
}

int finishNode(SearchState& search, const Position& position, HashKey key, int alpha, int beta, int depth,
               int best, MoveList* list, const Move& bestMove) {
    // 1. The root's best move is the search's choice.
    const int rootDepth = search.rootDepth;
    if (depth == rootDepth) chooseMove(search, bestMove);
    // 2. The best moves near the root are remembered for their side.
    const int ply = rootDepth - depth;
    if (ply <= 2) rememberMove(bestMove, rememberedOf(*search.remembered, position));
    // A restricted root's result is not the position's: it is not stored.
    if (depth == rootDepth && rootMovesRestricted(search)) {
        freeMoveList(list);
        return best;
    }
    // 3. Both ends of the window count as exact, except for a mate: many
    // nodes share a mate's value, so a window's end is often one, and a
    // result on it is only the bound it is (on alpha every move failed low).
    // Taken as exact it would state a mate that is not there.
    std::int16_t bound = best < alpha ? UpperBound : best > beta ? LowerBound : ExactScore;
    if (isMateScore(best) && best == alpha) bound = UpperBound;
    if (isMateScore(best) && best == beta) bound = LowerBound;
    const std::int16_t stored = scoreForTable(best, ply);
    // The result of a node near the root, for its parent's line.
    if (search.tracksLine && ply <= MaxLineRecords) {
        CacheEntry& record = search.nodeRecord[ply];
        record = CacheEntry{};
        writeEntry(record, key, (std::int16_t)depth, stored, bound, bestMove);
        record.flags = LearnFlag;
    }
    // 4. Into the table, or in the learning modes that record into the
    // short-term memory, which forgets the node's children first.
    storeNodeResult(search, key, (std::int16_t)depth, stored, bound, bestMove, depth > 1 ? *list : nullptr);
    // 5. Release the moves.
    freeMoveList(list);
    return best;
}

void storeNodeResult(SearchState& search, HashKey key, std::int16_t depth, std::int16_t score,
                     std::int16_t bound, const Move& move, MoveList children) {
    const LearningMode mode = search.limits.learningMode;
    if (mode == LearningOn || mode == OnlyStmToLtm) {
        if (children) learnForgetChildren(search.table, key, children, search.rootKey);
        learnStore(search.table, key, depth, score, bound, move);
    } else {
        cacheStore(search.table, key, depth, score, bound, move);
    }
}

void rememberMove(const Move& move, RememberedMoves* r) {
    // 1. A known move goes first.
    for (Move* m = r->first; m; m = m->next) {
        if (!sameMove(m, &move)) continue;
        if (m == r->first) return;
        if (m == r->last) r->last = m->prev;
        m->prev->next = m->next;
        if (m->next) m->next->prev = m->prev;
        m->prev = nullptr;
        m->next = r->first;
        r->first->prev = m;
        r->first = m;
        return;
    }
    // 2. A new one is put first; the least recent of four drops out.
    Move* node = acquireMove();
    copyMove(*node, move);
    node->next = r->first;
    if (r->first) r->first->prev = node;
    r->first = node;
    if (!r->last) r->last = node;
    if (r->count == 3) {
        Move* old = r->last;
        r->last = old->prev;
        r->last->next = nullptr;
        releaseMove(old);
    } else {
        ++r->count;
    }
}

void applyRememberedMoves(const RememberedMoveLists& lists, const Position& position, MoveList* list) {
    const RememberedMoves* r = position.whiteToMove != 0 ? &lists.white : &lists.black;
    for (const Move* remembered = r->first; remembered; remembered = remembered->next) {
        if (!*list) return;
        for (Move* m = (*list)->next; m; m = m->next) {
            if (sameMove(m, remembered)) {
                Move* walker = m;
                moveToFront(list, &walker);
                break;
            }
        }
    }
}

void clearRememberedMoves(RememberedMoveLists& remembered) {
    for (RememberedMoves* r : {&remembered.white, &remembered.black}) {
        freeMoveList(&r->first);
        r->last = nullptr;
        r->count = 0;
    }
}
