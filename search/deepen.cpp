#include "search/deepen.h"

#include "core/settings.h"
#include "eval/evalState.h"
#include "eval/evaluate.h"
#include "eval/gamePhase.h"
#include "platform/clock.h"
#include "rules/legality.h"
#include "search/alphaBeta.h"
#include "search/cacheTable.h"
#include "search/expertSearch.h"
#include "search/learnCache.h"
#include "search/learningFiles.h"
#include "search/quiesce.h"

#include <cassert>

GameSearch gameSearch = {};

namespace {

// Window half-widths: 100 - 10 x depth up to depth 4, then 50; the step of a
// re-search beyond a failed window.
int windowHalfWidth(int depth) {
    return depth <= 4 ? 100 - 10 * depth : 50;
}
constexpr int ResearchStep = 150;

void takeCounts(const SearchState& search, SearchResult* r) {
    r->nodes = search.searchNodeCalls;
    r->qnodes = search.quiesceCalls;
    // A leaf is one searchNode call and one quiesceRoot call: counted once.
    r->visited = search.searchNodeCalls + search.quiesceCalls - search.quiesceRootCalls;
}

// A row of the search's result, then the caller's hook.
void collectIteration(SearchState& search, int depth, int score, std::int16_t bound) {
    SearchResult& r = *search.result;
    const Move& move = search.chosenMove;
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
    takeCounts(search, &r);
    if (search.limits.iterationDone) search.limits.iterationDone(r, search.limits.context);
}

// The root's record of a completed iteration, held apart (SearchState::rootRecord).
void keepRootRecord(SearchState& search, int depth, int score, std::int16_t bound) {
    if (rootMovesRestricted(search)) return;
    CacheEntry record{};
    const std::int16_t clamped = (std::int16_t)(depth > MaxEntryDepth ? MaxEntryDepth : depth);
    if (!writeEntry(record, search.rootKey, clamped, scoreForTable(score, 0), bound, search.chosenMove))
        return;
    record.flags = LearnFlag;
    search.rootRecord = record;
    search.rootRecordKept = true;
    // The line of this iteration, when the root was searched in it (not
    // answered by a record, whose line the search has not seen).
    const CacheEntry& searched = search.nodeRecord[0];
    if (search.tracksLine && entryKey(searched) == search.rootKey && entryDepth(searched) == clamped) {
        search.lineCount = search.nodeLineCount[0];
        for (int i = 0; i < search.lineCount; ++i) search.line[i] = search.nodeLine[0][i];
    } else {
        search.lineCount = 0;
    }
}

// Whether an iteration's score is the mate that a mate limit looks for: the
// side to move mates within mateMoves moves (2 x mateMoves - 1 plies).
bool mateGoalReached(const SearchState& search, int score) {
    const int moves = search.limits.mateMoves;
    return moves > 0 && score <= MateScore && score >= MateScore - (2 * moves - 1);
}

RootEnd rootEndOf(const Position& position) {
    if (isCheckmate(position)) return RootCheckmated;
    if (isStalemate(position)) return RootStalemated;
    return RootPlayable;
}

bool learningRecords(LearningMode mode) {
    return mode == LearningOn || mode == OnlyStmToLtm;
}

} // namespace

void reportIteration(SearchState& search, int depth, int score, std::int16_t bound) {
    keepRootRecord(search, depth, score, bound);
    if (search.result) collectIteration(search, depth, score, bound);
    if (search.limits.iterationReporter) search.limits.iterationReporter(depth, score, search.chosenMove);
}

SearchState::SearchState(const SearchLimits& given, SearchResult* filled)
    : eval{}, table(given.table ? *given.table : programCacheTable()), remembered(given.remembered),
      rootDepth(0), chosenMove{}, timeUp(0),
      timeLimited(given.seconds > 0 || given.milliseconds >= 0 || given.interrupted || given.nodes > 0),
      firstIteration(false), searchNodeCalls(0), quiesceCalls(0), quiesceRootCalls(0), limits(given),
      iterationLimit(given.depth < 2                ? 2
                     : given.depth > MaxSearchDepth ? MaxSearchDepth
                                                    : given.depth),
      searchStart(0), startMilliseconds(given.milliseconds >= 0 ? clockMilliseconds() : 0),
      files(learningFiles), result(filled), ownRemembered{}, rootKey(0), rootRecord{}, rootRecordKept(false),
      learntRecords(0), tracksLine(false), nodeRecord{}, nodeLine{}, nodeLineCount{}, line{}, lineCount(0) {
    if (!remembered) remembered = &ownRemembered;
    // What others read of the search starts afresh with it.
    setRootDepth(*this, 0);
    chooseMove(*this, Move{});
}

SearchState::~SearchState() {
    releaseEvalState(eval);
    clearRememberedMoves(ownRemembered);
}

SearchResult deepen(const Position& position, const SearchLimits& limits) {
    SearchResult result{};
    // 1. An ended game has no move to search for.
    result.end = rootEndOf(position);
    if (result.end != RootPlayable) {
        result.score = result.end == RootCheckmated ? -MateScore : 0;
        return result;
    }

    // 2. The search in a state of its own.
    // The level's strategy: the specified search, or the expert search
    // (its table made at its first search).
    SearchState search(limits, &result);
    result.score = limits.strategy == SearchStrategy::Expert ? expertComputeMove(search, position)
                                                             : computeMove(search, position);

    // 3. The move played: legal, as the root takes a table's move only when
    // it is legal there and keeps a legal move until a better one comes.
    result.move = search.chosenMove;
    result.move.prev = result.move.next = nullptr;
    assert(isLegalMove(position, result.move) && "the search chose a move that is not legal");
    takeCounts(search, &result);
    result.learntRecords = search.learntRecords;
    return result;
}

SearchLimits gameSearchLimits() {
    SearchLimits limits;
    limits.seconds = timePerMove;
    limits.learningMode = learningMode;
    limits.moveReporter = gameSearch.moveReporter;
    limits.iterationReporter = gameSearch.iterationReporter;
    limits.progress = &gameSearch.progress;
    limits.remembered = &gameSearch.remembered;
    return limits;
}

void setSearchMoveReporter(void (*report)(int ply, const Move& move)) {
    gameSearch.moveReporter = report;
}

void trackLine(SearchState& search, int ply, HashKey key, const Move& move) {
    if (ply >= MaxLineRecords) return;
    // The child's result, when the child was searched (not answered by the
    // table or a leaf) and its move is the best it found.
    const CacheEntry& child = search.nodeRecord[ply + 1];
    const std::int16_t bound = entryBound(child);
    std::int16_t& count = search.nodeLineCount[ply];
    count = 0;
    if (entryKey(child) != keyAfterMove(key, move) || (bound != ExactScore && bound != LowerBound)) return;
    CacheEntry* line = search.nodeLine[ply];
    line[count++] = child;
    const std::int16_t below = ply + 1 < MaxLineRecords ? search.nodeLineCount[ply + 1] : 0;
    for (int i = 0; i < below && count < MaxLineRecords; ++i) line[count++] = search.nodeLine[ply + 1][i];
}

bool searchTimeIsOver(SearchState& search) {
    const SearchLimits& l = search.limits;
    bool over = false;
    if (l.milliseconds >= 0)
        over = clockMilliseconds() - search.startMilliseconds > l.milliseconds;
    else if (l.seconds > 0)
        over = (std::int64_t)clockSeconds() > (std::int64_t)search.searchStart + l.seconds;
    if (l.nodes > 0 && search.searchNodeCalls + search.quiesceCalls - search.quiesceRootCalls >= l.nodes)
        over = true;
    if (l.interrupted && l.interrupted(l.context)) over = true;
    return over && !search.firstIteration;
}

bool rootMovesRestricted(const SearchState& search) {
    return search.limits.rootMoves && search.limits.rootMoveCount > 0;
}

void keepSearchedRootMoves(const SearchState& search, MoveList* list) {
    if (!rootMovesRestricted(search)) return;
    const SearchLimits& l = search.limits;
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

int computeMove(SearchState& search, const Position& position) {
    // 1. to 3. Learning before the search, the evaluation state and the phase.
    beginSearch(search, position);
    // 4. The search.
    const int score = iterativeSearch(search, position);
    // 5. and 6. The evaluation state released, learning after the search.
    endSearch(search, position);
    return score;
}

void beginSearch(SearchState& search, const Position& position) {
    // 1. Learning before the search: the long-term memory of the position
    // into a cleared short-term memory, by the learning mode.
    search.rootKey = positionKey(position);
    search.rootRecordKept = false;
    search.tracksLine = learningRecords(search.limits.learningMode) && search.limits.writesSwapFile;
    search.lineCount = 0;
    const LearningMode mode = search.limits.learningMode;
    if (mode == LearningOn || mode == OnlyLtmToStm) {
        learnClear(search.table);
        loadLongTermMemory(search.table, search.files, positionKey(position), &search.learntRecords);
    } else if (mode == OnlyStmToLtm) {
        learnClear(search.table);
    }
    // 2. and 3. The evaluation state and the phase, fixed for the search.
    buildEvalState(search.eval, position);
    setGamePhase(search.eval, classifyPhase(search.eval, position));
}

void endSearch(SearchState& search, const Position& position) {
    // 5. The evaluation state lives only as long as the search.
    releaseEvalState(search.eval);
    // 6. Learning after the search.
    const LearningMode mode = search.limits.learningMode;
    if (learningRecords(mode)) {
        if (search.limits.writesSwapFile) {
            writeLearntRecords(search.table, search.files, positionKey(position),
                               search.rootRecordKept ? &search.rootRecord : nullptr, search.line,
                               search.lineCount);
        }
        learnClear(search.table);
    } else if (mode == OnlyLtmToStm) {
        learnClear(search.table);
    }
}

int iterativeSearch(SearchState& search, const Position& position) {
    // 1. The start of the clock, a cleared time-out and the root's key.
    if (search.timeLimited) search.searchStart = clockSeconds();
    search.timeUp = 0;
    const HashKey key = positionKey(position);
    search.rootKey = key;

    // 2. A usable record of the root starts deeper, with its move. The move
    // must be legal here (another position with the same placement, other
    // side to move or rights, shares the key) and must not return to a
    // position of the game (isUsableRootMove).
    int score = 0;
    int firstDepth = 3;
    bool fromCache = false;
    bool exact = true; // score is the root's value, not a bound of it
    const CacheEntry& slot = cacheSlot(search.table, key);
    const std::int16_t bound = entryBound(slot);
    if (!rootMovesRestricted(search) && entryKey(slot) == key &&
        (bound == LowerBound || bound == UpperBound || bound == ExactScore)) {
        Move stored = {};
        unpackMove(slot, stored);
        if (isUsableRootMove(search, position, key, stored)) {
            chooseMove(search, stored);
            score = scoreFromTable(entryScore(slot), 0);
            firstDepth = entryDepth(slot) + (bound == ExactScore ? 1 : 0);
            fromCache = true;
            exact = bound == ExactScore;
            // The record is the answer until an iteration completes: it is
            // reported as the iteration of its own depth.
            reportIteration(search, entryDepth(slot), score, bound);
        }
    }

    // 3. Otherwise a depth-2 search that always completes, around the static
    // score of the root.
    if (!fromCache) {
        score = quiesceRoot(search, position) + evaluate(search.eval, position);
        search.firstIteration = true;
        score = aspirationSearch(search, position, key, score, 2);
        search.firstIteration = false;
        reportIteration(search, 2, score);
    }

    // 4. Deeper until the limit or the time runs out, or until the mate looked
    // for is found; a timed-out iteration is discarded.
    for (int d = firstDepth; d <= search.iterationLimit && !(exact && mateGoalReached(search, score)); ++d) {
        // A mate no farther than the depth searched is final: every shorter
        // line has been searched, so a deeper iteration finds nothing else.
        if (exact && mateDistance(score, d - 1) >= 0) break;
        const int m = aspirationSearch(search, position, key, score, d);
        if (search.timeUp) break;
        score = m;
        exact = true;
        reportIteration(search, d, score);
    }
    return score;
}

int aspirationSearch(SearchState& search, const Position& position, HashKey key, int guess, int depth) {
    // 1. and 2. The iteration's depth and its window around the guess.
    setRootDepth(search, (std::int16_t)depth);
    const int w = windowHalfWidth(depth);
    const int alpha = guess - w, beta = guess + w;
    // 3. The search inside the window.
    const int r = searchNode(search, position, key, alpha, beta, depth);
    // 4. Fail low: one step below the window, then everything below it.
    if (r < alpha) {
        const int r2 = searchNode(search, position, key, alpha - ResearchStep, alpha, depth);
        if (r2 >= alpha - ResearchStep) return r2;
        return searchNode(search, position, key, -ScoreLimit, alpha - ResearchStep, depth);
    }
    // 5. Fail high: the same upwards.
    if (r > beta) {
        const int r2 = searchNode(search, position, key, beta, beta + ResearchStep, depth);
        if (r2 <= beta + ResearchStep) return r2;
        return searchNode(search, position, key, beta + ResearchStep, ScoreLimit, depth);
    }
    // 6. A result on the window's edge is accepted.
    return r;
}
