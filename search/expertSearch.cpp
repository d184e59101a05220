#include "search/expertSearch.h"

#include "core/settings.h"
#include "platform/clock.h"
#include "rules/legality.h"
#include "search/alphaBeta.h"
#include "search/cacheTable.h"
#include "search/deepen.h"
#include "search/expertBoard.h"
#include "search/expertEval.h"
#include "search/expertTable.h"
#include "search/learnCache.h"

#include <cassert>
#include <cmath>
#include <cstring>

namespace {

constexpr int MaxPly = 128;
constexpr int Infinite = MateScore + 1;
// Scores beyond this are mates (a mated side scores ply - MateScore).
constexpr int MateBound = KingCapturable;

// The search's working memory beside its state: the board, the line's undo
// records and keys, the killers and the history of quiet moves. One expert
// search at a time runs (single-threaded, as the record pools are); its
// start clears it.
struct Worker {
    SearchState* search;
    ExpertBoard board;
    BoardUndo undo[MaxPly + 1];
    std::uint64_t keys[MaxPly + 1];     // the line's board keys, the root's at 0
    std::int16_t lineStart[MaxPly + 1]; // the first ply a repetition may reach back to (after a null move)
    int staticEval[MaxPly + 1];
    BoardMove killers[MaxPly + 1][2];
    BoardMove played[MaxPly + 1]; // the move into each ply; 0 for a null move
    std::int16_t history[2][64][64];
    int rootRule50;
    bool learns; // the learning mode records node results
    // The root's moves, kept in order from one iteration to the next.
    BoardMove rootMoves[MaxBoardMoves];
    int rootCount;
    BoardMove bestThisIteration;
};
Worker worker;

// Late move reductions by depth and move number: about ln(d) ln(m) / 2.
struct Reductions {
    std::int8_t r[64][64];
};
Reductions makeReductions() {
    Reductions t{};
    for (int d = 1; d < 64; ++d)
        for (int m = 1; m < 64; ++m) t.r[d][m] = (std::int8_t)(0.5 + std::log(d) * std::log(m) / 2.0);
    return t;
}
const Reductions LateReductions = makeReductions();

int reduction(int depth, int moveNumber) {
    return LateReductions.r[depth < 63 ? depth : 63][moveNumber < 63 ? moveNumber : 63];
}

// Mates through the table: stored from the record's node, read from the reader's.
int scoreToTable(int score, int ply) {
    return score > MateBound ? score + ply : score < -MateBound ? score - ply : score;
}
int scoreOfTable(int score, int ply) {
    return score > MateBound ? score - ply : score < -MateBound ? score + ply : score;
}

// Whether a record's bound settles the window: its score (from this ply) in *score.
bool tableAnswers(const ExpertEntry& e, int ply, int alpha, int beta, int* score) {
    *score = scoreOfTable(e.score, ply);
    const int bound = entryBoundOf(e);
    return bound == ExactScore || (bound == LowerBound && *score >= beta) ||
           (bound == UpperBound && *score <= alpha);
}

bool timeIsUp(Worker& w) {
    SearchState& s = *w.search;
    if (s.timeUp) return true;
    if (s.timeLimited && ((s.searchNodeCalls + s.quiesceCalls) & 255) == 0 && searchTimeIsOver(s))
        s.timeUp = 1;
    return s.timeUp != 0;
}

bool bareMaterial(const ExpertBoard& b) {
    if (b.pieces[Pawn] | b.pieces[6 + Pawn] | b.pieces[Rook] | b.pieces[6 + Rook] | b.pieces[Queen] |
        b.pieces[6 + Queen])
        return false;
    return popCount(b.pieces[Knight] | b.pieces[6 + Knight] | b.pieces[Bishop] | b.pieces[6 + Bishop]) <= 1;
}

// A draw below the root: fifty moves, bare material, a repetition of the
// line's own positions, or a return to a position of the game (only while
// the line has made no irreversible move and no null move: otherwise none
// of the game's positions can come back).
bool isDrawn(Worker& w, int ply) {
    const ExpertBoard& b = w.board;
    if (b.rule50 >= 100 || bareMaterial(b)) return true;
    int from = ply - b.rule50;
    if (from < w.lineStart[ply]) from = w.lineStart[ply];
    for (int i = ply - 2; i >= from; i -= 2)
        if (w.keys[i] == b.key) return true;
    return w.lineStart[ply] == 0 && b.rule50 - w.rootRule50 == ply &&
           isGamePosition(w.search->table, b.placementKey);
}

// The program's bound of a node's result in the window it was searched in.
std::int16_t boundOf(int best, int alpha, int beta) {
    return best >= beta ? LowerBound : best > alpha ? ExactScore : UpperBound;
}

// In learning modes that record: the node's result into the short-term
// memory, as the program's 12-byte record of its placement key.
void learnNode(Worker& w, int ply, int depth, int score, std::int16_t bound, BoardMove move) {
    if (!w.learns || move == 0) return;
    const Move m = programMove(w.board, move);
    const std::int16_t d = (std::int16_t)(depth > MaxEntryDepth ? MaxEntryDepth : depth);
    learnStore(w.search->table, w.board.placementKey, d, scoreForTable(score, ply), bound, m);
}

// Move order: the table's move, then good captures and promotions by victim
// and attacker, the killers, the quiet moves by history, and last the
// captures that lose material.
constexpr int TableMoveOrder = 1 << 30, GoodCaptureOrder = 1 << 28, KillerOrder = 1 << 27,
              BadCaptureOrder = -(1 << 28);

int victimAttackerOrder(const ExpertBoard& b, BoardMove m) {
    const int victim = capturedPiece(b, m);
    const int victimValue = victim == NoPiece ? 0 : expertPieceValue(kindOf(victim));
    const int promotion = isPromotion(m) ? expertPieceValue(promotionKind(m)) : 0;
    return (victimValue + promotion) * 8 - kindOf(b.squares[moveFrom(m)]);
}

void scoreMoves(Worker& w, const BoardMoveList& list, int* order, BoardMove tableMove, int ply) {
    const ExpertBoard& b = w.board;
    for (int i = 0; i < list.count; ++i) {
        const BoardMove m = list.moves[i];
        if (m == tableMove)
            order[i] = TableMoveOrder;
        else if (!isQuietMove(b, m))
            order[i] =
                (exchangeAtLeast(b, m, 0) ? GoodCaptureOrder : BadCaptureOrder) + victimAttackerOrder(b, m);
        else if (m == w.killers[ply][0])
            order[i] = KillerOrder + 1;
        else if (m == w.killers[ply][1])
            order[i] = KillerOrder;
        else
            order[i] = w.history[b.side][moveFrom(m)][moveTo(m)];
    }
}

// The best remaining move to the front of the rest (selection: most nodes
// cut off after a move or two, so sorting the whole list would waste work).
BoardMove pickMove(BoardMoveList& list, int* order, int index) {
    int best = index;
    for (int i = index + 1; i < list.count; ++i)
        if (order[i] > order[best]) best = i;
    const BoardMove m = list.moves[best];
    const int o = order[best];
    list.moves[best] = list.moves[index];
    order[best] = order[index];
    list.moves[index] = m;
    order[index] = o;
    return m;
}

void updateHistory(Worker& w, BoardMove m, int bonus) {
    std::int16_t& h = w.history[w.board.side][moveFrom(m)][moveTo(m)];
    // Gravity: a bonus counts less the larger the entry already is.
    const int v = h + bonus - h * (bonus < 0 ? -bonus : bonus) / 16384;
    h = (std::int16_t)(v > 16000 ? 16000 : v < -16000 ? -16000 : v);
}

// Makes move if it is legal (the mover's king not attacked afterwards);
// false, and the board as it was, otherwise.
bool makeLegalMove(Worker& w, BoardMove move, int ply) {
    ExpertBoard& b = w.board;
    makeBoardMove(b, move, w.undo[ply]);
    if (kingInCheck(b, b.side ^ 1)) {
        unmakeBoardMove(b, move, w.undo[ply]);
        return false;
    }
    w.keys[ply + 1] = b.key;
    w.lineStart[ply + 1] = w.lineStart[ply];
    w.played[ply + 1] = move;
    return true;
}

int quiesce(Worker& w, int alpha, int beta, int ply) {
    SearchState& s = *w.search;
    ++s.quiesceCalls;
    if (timeIsUp(w)) return 0;
    ExpertBoard& b = w.board;
    if (ply > 0 && (b.rule50 >= 100 || bareMaterial(b))) return 0;
    if (ply >= MaxPly) return expertEvaluate(b);
    const bool inCheck = kingInCheck(b, b.side);

    // 1. The table answers when its bound does.
    const ExpertEntry* e = probeExpertTable(b.key);
    const BoardMove tableMove = e ? e->move : 0;
    int answer = 0;
    if (e && tableAnswers(*e, ply, alpha, beta, &answer)) return answer;

    // 2. Standing pat: out of check the side to move may take nothing.
    int best = -Infinite, stand = 0;
    if (!inCheck) {
        stand = e ? e->eval : expertEvaluate(b);
        if (stand >= beta) return stand;
        best = stand;
        if (stand > alpha) alpha = stand;
    }
    const int windowAlpha = alpha;

    // 3. Captures (every move in check), by victim and attacker; captures that
    // lose material and those that cannot reach alpha are skipped.
    BoardMoveList list;
    list.count = 0;
    if (inCheck)
        generateBoardMoves(b, list);
    else
        generateBoardCaptures(b, list);
    int order[MaxBoardMoves];
    for (int i = 0; i < list.count; ++i)
        order[i] = list.moves[i] == tableMove ? TableMoveOrder
                   : isQuietMove(b, list.moves[i])
                       ? w.history[b.side][moveFrom(list.moves[i])][moveTo(list.moves[i])] - (1 << 20)
                       : victimAttackerOrder(b, list.moves[i]);
    BoardMove bestMove = 0;
    int legal = 0;
    for (int i = 0; i < list.count; ++i) {
        const BoardMove m = pickMove(list, order, i);
        if (!inCheck) {
            const int victim = capturedPiece(b, m);
            const int gain = (victim == NoPiece ? 0 : expertPieceValue(kindOf(victim))) +
                             (isPromotion(m) ? expertPieceValue(Queen) - expertPieceValue(Pawn) : 0);
            if (stand + gain + 200 <= alpha) continue;
            if (!exchangeAtLeast(b, m, 0)) continue;
        }
        if (!makeLegalMove(w, m, ply)) continue;
        ++legal;
        const int v = -quiesce(w, -beta, -alpha, ply + 1);
        unmakeBoardMove(b, m, w.undo[ply]);
        if (s.timeUp) return 0;
        if (v > best) {
            best = v;
            if (v > alpha) {
                alpha = v;
                bestMove = m;
                if (v >= beta) break;
            }
        }
    }
    // 4. Mated: in check with no legal move.
    if (inCheck && legal == 0) return ply - MateScore;
    storeExpertTable(b.key, bestMove, scoreToTable(best, ply), inCheck ? 0 : stand, 0,
                     boundOf(best, windowAlpha, beta));
    return best;
}

int searchExpertNode(Worker& w, int alpha, int beta, int depth, int ply) {
    if (depth <= 0) return quiesce(w, alpha, beta, ply);
    SearchState& s = *w.search;
    ++s.searchNodeCalls;
    if (timeIsUp(w)) return 0;
    ExpertBoard& b = w.board;
    const bool pv = beta - alpha > 1;

    // 1. Draws, and a window no mate from here can fall into.
    if (isDrawn(w, ply)) return 0;
    if (ply >= MaxPly) return expertEvaluate(b);
    if (alpha < ply - MateScore) alpha = ply - MateScore;
    if (beta > MateScore - ply - 1) beta = MateScore - ply - 1;
    if (alpha >= beta) return alpha;
    const bool inCheck = kingInCheck(b, b.side);

    // 2. The table: its move first, and off the principal line its result
    // when it was searched deep enough.
    const ExpertEntry* e = probeExpertTable(b.key);
    BoardMove tableMove = e ? e->move : 0;
    int answer = 0;
    if (e && !pv && e->depth >= depth && tableAnswers(*e, ply, alpha, beta, &answer)) return answer;

    // 3. The static evaluation, and whether it rose since this side's last move.
    const int eval = inCheck ? -Infinite : e ? e->eval : expertEvaluate(b);
    w.staticEval[ply] = eval;
    const bool improving = !inCheck && ply >= 2 && eval > w.staticEval[ply - 2];
    w.killers[ply + 1][0] = w.killers[ply + 1][1] = 0;

    if (!pv && !inCheck && beta > -MateBound && beta < MateBound) {
        // 4. Reverse futility: far above beta near the leaves, the node fails high.
        if (depth <= 7 && eval - (improving ? 70 : 90) * depth >= beta) return eval;
        // 5. Null move: when passing still keeps the score above beta, a move
        // surely does too. Not in pawn endings (zugzwang), not twice in a row.
        if (depth >= 3 && eval >= beta && w.played[ply] != 0 && hasNonPawnMaterial(b, b.side)) {
            const int r = 3 + depth / 4 + ((eval - beta) / 200 < 3 ? (eval - beta) / 200 : 3);
            makeNullMove(b, w.undo[ply]);
            w.keys[ply + 1] = b.key;
            w.lineStart[ply + 1] = (std::int16_t)(ply + 1);
            w.played[ply + 1] = 0;
            const int v = -searchExpertNode(w, -beta, -beta + 1, depth - 1 - r, ply + 1);
            unmakeNullMove(b, w.undo[ply]);
            if (s.timeUp) return 0;
            if (v >= beta) return v >= MateBound ? beta : v;
        }
    }
    // 6. Without a move from the table a deep node is searched a ply shallower.
    if (depth >= 4 && !tableMove) --depth;

    // 7. The moves in order.
    BoardMoveList list;
    list.count = 0;
    generateBoardMoves(b, list);
    int order[MaxBoardMoves];
    scoreMoves(w, list, order, tableMove, ply);
    BoardMove quiets[MaxBoardMoves];
    int quietCount = 0, legal = 0;
    int best = -Infinite;
    BoardMove bestMove = 0, firstLegal = 0;
    const int windowAlpha = alpha;
    const bool reportMoves = ply < 4 && s.limits.moveReporter;
    for (int i = 0; i < list.count; ++i) {
        const BoardMove m = pickMove(list, order, i);
        const bool quiet = isQuietMove(b, m);
        // 8. Pruning of late moves off the principal line, once a move has
        // kept the node from being mated: quiet moves beyond a count that
        // grows with the depth and quiet moves that cannot lift the
        // evaluation to alpha (checks excepted), and captures that lose too much.
        bool prunable = false;
        if (!pv && !inCheck && best > -MateBound) {
            prunable = quiet && ((depth <= 8 && quietCount >= (3 + depth * depth) / (improving ? 1 : 2)) ||
                                 (depth <= 6 && eval + 100 + 90 * depth <= alpha && order[i] < KillerOrder));
            if (!quiet && depth <= 6 && order[i] < GoodCaptureOrder && !exchangeAtLeast(b, m, -100 * depth))
                continue;
        }
        if (reportMoves) s.limits.moveReporter(ply, programMove(b, m));
        if (!makeLegalMove(w, m, ply)) continue;
        const bool givesCheck = kingInCheck(b, b.side);
        if (prunable && !givesCheck) {
            unmakeBoardMove(b, m, w.undo[ply]);
            continue;
        }
        if (++legal == 1) firstLegal = m;
        // 9. A check is searched a ply deeper.
        const int newDepth = depth - 1 + (givesCheck && ply < 2 * s.rootDepth ? 1 : 0);
        int v;
        if (legal == 1) {
            v = -searchExpertNode(w, -beta, -alpha, newDepth, ply + 1);
        } else {
            // 10. Late quiet moves are searched shallower with a zero window,
            // again at full depth when they beat alpha, and with the full
            // window on the principal line when they land inside it.
            int r = 0;
            if (depth >= 3 && legal > 1 + (pv ? 1 : 0) && (quiet || order[i] < 0) && !inCheck &&
                !givesCheck) {
                r = reduction(depth, legal);
                if (pv) --r;
                if (!improving) ++r;
                if (order[i] >= KillerOrder)
                    --r;
                else if (quiet)
                    r -= order[i] / 6000;
                if (r > newDepth - 1) r = newDepth - 1;
                if (r < 0) r = 0;
            }
            v = -searchExpertNode(w, -alpha - 1, -alpha, newDepth - r, ply + 1);
            if (v > alpha && r > 0) v = -searchExpertNode(w, -alpha - 1, -alpha, newDepth, ply + 1);
            if (v > alpha && v < beta) v = -searchExpertNode(w, -beta, -alpha, newDepth, ply + 1);
        }
        unmakeBoardMove(b, m, w.undo[ply]);
        if (s.timeUp) return 0;
        if (v > best) {
            best = v;
            if (v > alpha) {
                alpha = v;
                bestMove = m;
                if (v >= beta) {
                    // 11. A quiet move that refutes the node: a killer, and
                    // history for it and against the quiet moves before it.
                    if (quiet) {
                        if (w.killers[ply][0] != m) {
                            w.killers[ply][1] = w.killers[ply][0];
                            w.killers[ply][0] = m;
                        }
                        const int bonus = depth * depth > 1200 ? 1200 : depth * depth;
                        updateHistory(w, m, bonus * 8);
                        for (int q = 0; q < quietCount; ++q) updateHistory(w, quiets[q], -bonus * 8);
                    }
                    break;
                }
            }
        }
        if (quiet) quiets[quietCount++] = m;
    }
    // 12. No legal move: mate or stalemate.
    if (legal == 0) return inCheck ? ply - MateScore : 0;
    const std::int16_t bound = boundOf(best, windowAlpha, beta);
    storeExpertTable(b.key, bestMove, scoreToTable(best, ply), inCheck ? 0 : eval, depth, bound);
    if (ply == 1) learnNode(w, ply, depth, best, bound, bestMove ? bestMove : firstLegal);
    return best;
}

// The root: every root move (or the restricted ones) in the order of the
// last iteration, the best brought to the front.
int searchRoot(Worker& w, int alpha, int beta, int depth) {
    SearchState& s = *w.search;
    ExpertBoard& b = w.board;
    ++s.searchNodeCalls;
    const bool inCheck = kingInCheck(b, b.side);
    int best = -Infinite, bestIndex = 0;
    w.bestThisIteration = 0;
    w.staticEval[0] = inCheck ? -Infinite : expertEvaluate(b);
    w.killers[1][0] = w.killers[1][1] = 0;
    const int windowAlpha = alpha;
    for (int i = 0; i < w.rootCount; ++i) {
        const BoardMove m = w.rootMoves[i];
        if (s.limits.moveReporter) s.limits.moveReporter(0, programMove(b, m));
        makeLegalMove(w, m, 0);
        const bool givesCheck = kingInCheck(b, b.side);
        const int newDepth = depth - 1 + (givesCheck ? 1 : 0);
        int v;
        if (i == 0) {
            v = -searchExpertNode(w, -beta, -alpha, newDepth, 1);
        } else {
            int r = 0;
            if (depth >= 3 && i >= 3 && isQuietMove(b, m) && !inCheck && !givesCheck) {
                r = reduction(depth, i + 1) - 1;
                if (r > newDepth - 1) r = newDepth - 1;
                if (r < 0) r = 0;
            }
            v = -searchExpertNode(w, -alpha - 1, -alpha, newDepth - r, 1);
            if (v > alpha && r > 0) v = -searchExpertNode(w, -alpha - 1, -alpha, newDepth, 1);
            if (v > alpha && v < beta) v = -searchExpertNode(w, -beta, -alpha, newDepth, 1);
        }
        unmakeBoardMove(b, m, w.undo[0]);
        if (s.timeUp) break;
        if (v > best) {
            best = v;
            bestIndex = i;
            if (v > alpha) {
                alpha = v;
                w.bestThisIteration = m;
                if (v >= beta) break;
            }
        }
    }
    if (s.timeUp) return 0;
    // The best move first for the next iteration, the others in their order.
    const BoardMove top = w.rootMoves[bestIndex];
    for (int i = bestIndex; i > 0; --i) w.rootMoves[i] = w.rootMoves[i - 1];
    w.rootMoves[0] = top;
    storeExpertTable(b.key, top, scoreToTable(best, 0), w.staticEval[0], depth,
                     boundOf(best, windowAlpha, beta));
    return best;
}

// The root's legal moves, cut down to the searched ones of the limits; the
// move of the root's learnt or cached record of the program's table first
// when it is usable here.
void prepareRoot(Worker& w, const Position& position) {
    SearchState& s = *w.search;
    ExpertBoard& b = w.board;
    BoardMoveList list;
    list.count = 0;
    generateBoardMoves(b, list);
    w.rootCount = 0;
    for (int i = 0; i < list.count; ++i) {
        const BoardMove m = list.moves[i];
        BoardUndo undo;
        makeBoardMove(b, m, undo);
        const bool legal = !kingInCheck(b, b.side ^ 1);
        unmakeBoardMove(b, m, undo);
        if (!legal) continue;
        if (rootMovesRestricted(s)) {
            const Move pm = programMove(b, m);
            bool searched = false;
            for (int k = 0; k < s.limits.rootMoveCount && !searched; ++k)
                searched = sameMove(&pm, &s.limits.rootMoves[k]);
            if (!searched) continue;
        }
        w.rootMoves[w.rootCount++] = m;
    }
    // Captures first by victim and attacker, then the rest as generated.
    for (int i = 1; i < w.rootCount; ++i) {
        const BoardMove m = w.rootMoves[i];
        const int o = isQuietMove(b, m) ? -1 : victimAttackerOrder(b, m);
        int j = i;
        for (; j > 0 &&
               (isQuietMove(b, w.rootMoves[j - 1]) ? -1 : victimAttackerOrder(b, w.rootMoves[j - 1])) < o;
             --j)
            w.rootMoves[j] = w.rootMoves[j - 1];
        w.rootMoves[j] = m;
    }
    // A record of the root in the program's table (learnt, or loaded from
    // the long-term memory): its move first, as at every level.
    if (rootMovesRestricted(s)) return;
    const HashKey key = b.placementKey;
    const CacheEntry* record = nullptr;
    const CacheEntry& slot = cacheSlot(s.table, key);
    const std::int16_t bound = entryBound(slot);
    if (entryKey(slot) == key && bound >= LowerBound && bound <= ExactScore) {
        record = &slot;
    } else {
        const std::int16_t index = findOverflowRecord(s.table.learn.records, *s.table.learn.last, key);
        if (index >= 0) record = &s.table.learn.records[index];
    }
    if (!record) return;
    Move stored{};
    unpackMove(*record, stored);
    if (!isUsableRootMove(s, position, key, stored)) return;
    const BoardMove m = boardMoveOf(b, stored);
    for (int i = 0; i < w.rootCount; ++i) {
        if (w.rootMoves[i] != m) continue;
        for (int k = i; k > 0; --k) w.rootMoves[k] = w.rootMoves[k - 1];
        w.rootMoves[0] = m;
        break;
    }
}

bool learningRecords(LearningMode mode) {
    return mode == LearningOn || mode == OnlyStmToLtm;
}

int expertIterations(SearchState& search, const Position& position) {
    Worker& w = worker;
    std::memset(&w, 0, sizeof w);
    w.search = &search;
    boardFromPosition(w.board, position, search.limits.halfmoveClock);
    w.rootRule50 = w.board.rule50;
    w.keys[0] = w.board.key;
    w.played[0] = 1; // the root may try a null move below it
    w.learns = learningRecords(search.limits.learningMode);
    if (!expertTable.buckets) resizeExpertTable(hashMegabytes);
    ageExpertTable();
    if (search.timeLimited) search.searchStart = clockSeconds();
    search.timeUp = 0;

    prepareRoot(w, position);
    if (w.rootCount == 0) return 0;
    ExpertBoard& b = w.board;
    chooseMove(search, programMove(b, w.rootMoves[0]));
    const int limit = search.limits.depth >= MaxSearchDepth ? ExpertMaxDepth : search.iterationLimit;
    int score = 0;
    for (int depth = 1; depth <= limit; ++depth) {
        // 1. The first iteration always completes: it gives the move. The
        // time is looked at before each later one; no time at all (a limit
        // of 0 ms) is the first iteration alone.
        if (depth > 1 && search.timeLimited && (search.limits.milliseconds == 0 || searchTimeIsOver(search)))
            break;
        search.firstIteration = depth == 1;
        setRootDepth(search, (std::int16_t)(depth > MaxSearchDepth ? MaxSearchDepth : depth));
        // 2. From depth 5 a window around the last score, widened on failure.
        int delta = 25, alpha = -Infinite, beta = Infinite;
        if (depth >= 5 && score > -MateBound && score < MateBound) {
            alpha = score - delta;
            beta = score + delta;
        }
        int v;
        for (;;) {
            v = searchRoot(w, alpha, beta, depth);
            if (search.timeUp) break;
            if (v <= alpha) {
                beta = (alpha + beta) / 2;
                alpha = v - delta < -Infinite ? -Infinite : v - delta;
            } else if (v >= beta) {
                beta = v + delta > Infinite ? Infinite : v + delta;
            } else {
                break;
            }
            delta += delta;
            if (delta > 1000) alpha = -Infinite, beta = Infinite;
        }
        search.firstIteration = false;
        // 3. A time-out keeps the last iteration's move, unless a move of
        // this one had already beaten the window's lower end.
        if (search.timeUp) {
            if (w.bestThisIteration) chooseMove(search, programMove(b, w.bestThisIteration));
            break;
        }
        score = v;
        chooseMove(search, programMove(b, w.rootMoves[0]));
        learnNode(w, 0, depth, score, ExactScore, w.rootMoves[0]);
        reportIteration(search, depth, score);
        // 4. A mate found ends the search once the depth is well past it
        // (a shorter one would have been seen), and so does the mate a
        // limit looks for.
        const int plies = MateScore - (score < 0 ? -score : score);
        if (score > MateBound || score < -MateBound) {
            if (depth >= 2 * plies + 2) break;
            if (score > 0 && search.limits.mateMoves > 0 && plies <= 2 * search.limits.mateMoves - 1) break;
        }
        if (w.rootCount == 1 && depth >= 8 && search.timeLimited) break;
    }
    return score;
}

} // namespace

int expertComputeMove(SearchState& search, const Position& position) {
    beginSearch(search, position);
    const int score = expertIterations(search, position);
    endSearch(search, position);
    return score;
}
