#include "search/deepen.h"

#include "core/settings.h"
#include "eval/evalState.h"
#include "eval/evaluate.h"
#include "eval/pieceValues.h"
#include "platform/clock.h"
#include "rules/legality.h"
#include "search/alphaBeta.h"
#include "search/cacheTable.h"
#include "search/learnCache.h"
#include "search/learningFiles.h"
#include "search/quiesce.h"

#include <cassert>

std::int16_t iterationLimit = MaxSearchDepth;
void (*iterationReporter)(int depth, int score, const Move& move) = nullptr;

namespace {

// Window half-widths: 100 - 10 x depth up to depth 4, then 50; the step of a
// re-search beyond a failed window.
int windowHalfWidth(int depth) {
    return depth <= 4 ? 100 - 10 * depth : 50;
}
constexpr int ResearchStep = 150;

// The limits of the deepen call in progress (none: computeMove called
// directly, timed by timePerMove), the clock reading it started at and the
// result it fills.
const SearchLimits* activeLimits = nullptr;
std::int64_t startMilliseconds = 0;
SearchResult* collecting = nullptr;
// Set while the depth-2 iteration of a fresh search runs: it always completes.
bool firstIteration = false;

void collectIteration(int depth, int score, std::int16_t bound, const Move& move);

// A completed iteration: into deepen's result, then to the installed reporter.
void reportIteration(int depth, int score, std::int16_t bound = ExactScore) {
    if (collecting) collectIteration(depth, score, bound, chosenMove);
    if (iterationReporter) iterationReporter(depth, score, chosenMove);
}

bool isHomePiece(const Position& p, int file, int rank, PieceCode code) {
    return p.squares[file][rank] == code;
}

void takeCounts(SearchResult* r) {
    r->nodes = searchNodeCalls;
    r->qnodes = quiesceCalls;
    // A leaf is one searchNode call and one quiesceRoot call: counted once.
    r->visited = searchNodeCalls + quiesceCalls - quiesceRootCalls;
}

// A row of deepen's result, then the caller's hook.
void collectIteration(int depth, int score, std::int16_t bound, const Move& move) {
    SearchResult& r = *collecting;
    if (r.iterationCount < (int)(sizeof r.iterations / sizeof r.iterations[0])) {
        SearchIteration& row = r.iterations[r.iterationCount++];
        row.depth = (std::int16_t)depth;
        row.score = (std::int16_t)score;
        row.bound = bound;
        row.move = move;
        row.move.prev = row.move.next = nullptr;
    }
    r.score = score;
    r.move = move;
    r.move.prev = r.move.next = nullptr;
    takeCounts(&r);
    if (activeLimits && activeLimits->iterationDone) activeLimits->iterationDone(r, activeLimits->context);
}

// Whether an iteration's score is the mate that a mate limit looks for: the
// side to move mates within mateMoves moves (2 x mateMoves - 1 plies).
bool mateGoalReached(int score) {
    const SearchLimits* l = activeLimits;
    return l && l->mateMoves > 0 && score <= MateScore && score >= MateScore - (2 * l->mateMoves - 1);
}

RootEnd rootEndOf(const Position& position) {
    if (isCheckmate(position)) return RootCheckmated;
    if (isStalemate(position)) return RootStalemated;
    return RootPlayable;
}

} // namespace

SearchResult deepen(const Position& position, const SearchLimits& limits) {
    SearchResult result{};
    // 1. An ended game has no move to search for.
    result.end = rootEndOf(position);
    if (result.end != RootPlayable) {
        result.score = result.end == RootCheckmated ? -MateScore : 0;
        return result;
    }

    // 2. The search state for this search alone, put back afterwards.
    const LearningMode savedMode = learningMode;
    learningMode = limits.learningMode;
    iterationLimit = limits.depth < 2 ? 2 : limits.depth > MaxSearchDepth ? MaxSearchDepth : limits.depth;
    timeLimited = limits.seconds > 0 || limits.milliseconds >= 0 || limits.interrupted || limits.nodes > 0;
    chosenMove = Move{};
    rootDepth = 0;
    searchNodeCalls = quiesceCalls = quiesceRootCalls = 0;
    activeLimits = &limits;
    collecting = &result;
    if (limits.milliseconds >= 0) startMilliseconds = clockMilliseconds();

    // 3. The search itself.
    result.score = computeMove(position);

    collecting = nullptr;
    activeLimits = nullptr;
    timeLimited = true;
    iterationLimit = MaxSearchDepth;
    learningMode = savedMode;

    // 4. The move played: legal, as the root takes a table's move only when
    // it is legal there and keeps a legal move until a better one comes.
    result.move = chosenMove;
    result.move.prev = result.move.next = nullptr;
    assert(isLegalMove(position, result.move) && "the search chose a move that is not legal");
    takeCounts(&result);
    return result;
}

SearchLimits gameSearchLimits() {
    SearchLimits limits;
    limits.seconds = timePerMove;
    limits.learningMode = learningMode;
    return limits;
}

void setSearchMoveReporter(void (*report)(int ply, const Move& move)) {
    searchMoveReporter = report;
}

bool searchTimeIsOver() {
    const SearchLimits* l = activeLimits;
    bool over = false;
    if (l && l->milliseconds >= 0)
        over = clockMilliseconds() - startMilliseconds > l->milliseconds;
    else if (!l || l->seconds > 0)
        over = (std::int64_t)clockSeconds() > (std::int64_t)searchStart + (l ? l->seconds : timePerMove);
    if (l && l->nodes > 0 && searchNodeCalls + quiesceCalls - quiesceRootCalls >= l->nodes) over = true;
    if (l && l->interrupted && l->interrupted(l->context)) over = true;
    return over && !firstIteration;
}

bool rootMovesRestricted() {
    return activeLimits && activeLimits->rootMoves && activeLimits->rootMoveCount > 0;
}

void keepSearchedRootMoves(MoveList* list) {
    if (!rootMovesRestricted()) return;
    const SearchLimits& l = *activeLimits;
    for (Move* m = *list; m;) {
        Move* next = m->next;
        bool searched = false;
        for (int i = 0; i < l.rootMoveCount && !searched; ++i) searched = sameMove(m, &l.rootMoves[i]);
        if (!searched) {
            (m->prev ? m->prev->next : *list) = next;
            if (next) next->prev = m->prev;
            releaseMove(m);
        }
        m = next;
    }
}

int computeMove(const Position& position) {
    const HashKey key = positionKey(position);
    // 1. Learning before the search: the long-term memory of the position
    // into a cleared short-term memory, by the learning mode.
    if (learningMode == LearningOn || learningMode == OnlyLtmToStm) {
        learnClear();
        if (learningFiles.readLongTermMemory) learningFiles.readLongTermMemory(key);
    } else if (learningMode == OnlyStmToLtm) {
        learnClear();
    }
    // 2. and 3. The evaluation state and the phase, fixed for the search.
    buildEvalState(position);
    setGamePhase(classifyPhase(position));
    // 4. and 5. The search; the evaluation state lives only as long.
    const int score = iterativeSearch(position);
    releaseEvalState();
    // 6. Learning after the search.
    if (learningMode == LearningOn || learningMode == OnlyStmToLtm) {
        if (learningFiles.writeSwapFile && (!activeLimits || activeLimits->writesSwapFile))
            learningFiles.writeSwapFile(key);
        learnClear();
    } else if (learningMode == OnlyLtmToStm) {
        learnClear();
    }
    return score;
}

int iterativeSearch(const Position& position) {
    // 1. The start of the clock, a cleared time-out and the root's key.
    if (timeLimited) searchStart = clockSeconds();
    timeUp = 0;
    const HashKey key = positionKey(position);

    // 2. A usable record of the root starts deeper, with its move. The move
    // must be legal here (another position with the same placement, other
    // side to move or rights, shares the key) and must not return to a
    // position of the game (isUsableRootMove).
    int score = 0;
    int firstDepth = 3;
    bool fromCache = false;
    bool exact = true; // score is the root's value, not a bound of it
    const CacheEntry& slot = cacheSlot(key);
    const std::int16_t bound = entryBound(slot);
    if (!rootMovesRestricted() && entryKey(slot) == key &&
        (bound == LowerBound || bound == UpperBound || bound == ExactScore)) {
        Move stored = {};
        unpackMove(slot, stored);
        if (isUsableRootMove(position, key, stored)) {
            chosenMove = stored;
            score = scoreFromTable(entryScore(slot), 0);
            firstDepth = entryDepth(slot) + (bound == ExactScore ? 1 : 0);
            fromCache = true;
            exact = bound == ExactScore;
            // The record is the answer until an iteration completes: it is
            // reported as the iteration of its own depth.
            reportIteration(entryDepth(slot), score, bound);
        }
    }

    // 3. Otherwise a depth-2 search that always completes, around the static
    // score of the root.
    if (!fromCache) {
        score = quiesceRoot(position) + evaluate(position);
        firstIteration = true;
        score = aspirationSearch(position, key, score, 2);
        firstIteration = false;
        reportIteration(2, score);
    }

    // 4. Deeper until the limit or the time runs out, or until the mate looked
    // for is found; a timed-out iteration is discarded.
    for (int d = firstDepth; d <= iterationLimit && !(exact && mateGoalReached(score)); ++d) {
        // A mate no farther than the depth searched is final: every shorter
        // line has been searched, so a deeper iteration finds nothing else.
        if (exact && mateDistance(score, d - 1) >= 0) break;
        const int m = aspirationSearch(position, key, score, d);
        if (timeUp) break;
        score = m;
        exact = true;
        reportIteration(d, score);
    }
    return score;
}

int aspirationSearch(const Position& position, HashKey key, int guess, int depth) {
    // 1. and 2. The iteration's depth and its window around the guess.
    rootDepth = (std::int16_t)depth;
    const int w = windowHalfWidth(depth);
    const int alpha = guess - w, beta = guess + w;
    // 3. The search inside the window.
    const int r = searchNode(position, key, alpha, beta, depth);
    // 4. Fail low: one step below the window, then everything below it.
    if (r < alpha) {
        const int r2 = searchNode(position, key, alpha - ResearchStep, alpha, depth);
        if (r2 >= alpha - ResearchStep) return r2;
        return searchNode(position, key, -ScoreLimit, alpha - ResearchStep, depth);
    }
    // 5. Fail high: the same upwards.
    if (r > beta) {
        const int r2 = searchNode(position, key, beta, beta + ResearchStep, depth);
        if (r2 <= beta + ResearchStep) return r2;
        return searchNode(position, key, beta + ResearchStep, ScoreLimit, depth);
    }
    // 6. A result on the window's edge is accepted.
    return r;
}

std::int16_t classifyPhase(const Position& p) {
    // 1. Pieces still on their home squares (kings not counted): many means the opening.
    static constexpr PieceCode BackRank[8] = {WhiteRook, WhiteKnight, WhiteBishop, WhiteQueen,
                                              Empty,     WhiteBishop, WhiteKnight, WhiteRook};
    int home = 0;
    for (int f = 0; f < 8; ++f) {
        home += isHomePiece(p, f, 1, WhitePawn);
        home += isHomePiece(p, f, 6, BlackPawn);
        if (BackRank[f] != Empty) {
            home += isHomePiece(p, f, 0, BackRank[f]);
            home += isHomePiece(p, f, 7, (PieceCode)(BackRank[f] + 6));
        }
    }
    if (home >= 14) return 0;

    // 2. Material of each side, kings left out; black's is negative.
    int white = 0, black = 0;
    for (int f = 0; f < 8; ++f) {
        for (int r = 0; r < 8; ++r) {
            const PieceCode c = p.squares[f][r];
            if (c == WhiteKing || c == BlackKing) continue;
            if (isWhitePiece(c))
                white += pieceValue(c);
            else if (isBlackPiece(c))
                black += pieceValue(c);
        }
    }
    // 3. A clear lead against little material, with a queen or a rook to mate
    // with or no pawn to promote: the mating phase.
    const int lead = white + black;
    if (lead >= 450 || lead <= -450) {
        const EvalState& e = evalState;
        if (lead > 0 && black >= -700 && (e.whiteQueens || e.whiteRooks || !e.whitePawns)) return 4;
        if (lead < 0 && white <= 700 && (e.blackQueens || e.blackRooks || !e.blackPawns)) return 4;
    }
    // 4. Otherwise by the material on the board.
    const int total = white - black;
    if (total <= 2800) return 3;
    if (total <= 4300) return 2;
    return 1;
}
