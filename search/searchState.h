// The state of one search, in one object that the search owns and passes down
// by reference, as a worker: its view of a cache table (the learning cache it
// writes lives there), its evaluation state, its limits, counters, progress
// and reporters, and the remembered moves it reads and updates. deepen makes
// one per search, so two searches can exist at once, each with a table of its
// own (two searches on one table would meet in it); another strategy behind
// deepen works on the same state, and a larger table is a view over a block
// of its own (SearchLimits::table).
//
// What stays program-wide: the program's table behind the game positions and
// the learning files (a search reaches it through its view, unless its limits
// give it another), the installed learning files, the clock, and the record
// pools of positions, moves and square nodes. Those are single-threaded: a
// search on another thread would need pools of its own (per thread), a table
// of its own, and neither the learning files nor reporters into the screen.
#pragma once

#include "core/settings.h"
#include "eval/evalState.h"
#include "rules/position.h"
#include "search/cacheTable.h"
#include "search/learningFiles.h"

#include <cstdint>

inline constexpr std::int16_t MaxSearchDepth = 15;
// The expert search goes deeper: its iterations run to this depth.
inline constexpr std::int16_t ExpertMaxDepth = 64;

// Which search runs behind deepen: the specified one (every level up to
// "Full", and the game's hints and auto-learn) or the expert search of the
// expert level (search/expertSearch.h).
enum class SearchStrategy : std::int16_t { Specified, Expert };
inline constexpr SearchStrategy strategyOfLevel(std::int16_t level) {
    return isExpertLevel(level) ? SearchStrategy::Expert : SearchStrategy::Specified;
}

// The best moves of plies 0 to 2, most recent first, at most three per side.
// Nodes are private move copies from the move pool.
struct RememberedMoves {
    Move* first;
    Move* last;
    std::int16_t count;
};
// The lists of both sides, white's and black's. The game's live across
// searches and games (GameSearch, search/deepen.h); a search given none keeps
// its own for as long as it lives.
struct RememberedMoveLists {
    RememberedMoves white, black;
};
// Releases both lists; they are empty afterwards.
void clearRememberedMoves(RememberedMoveLists& remembered);

// What a search shows while it runs: the depth of the iteration being
// searched and the move of the last completed iteration (or of the root's
// cached record). The thinking display reads the game's.
struct SearchProgress {
    std::int16_t rootDepth;
    Move chosenMove; // links unused
};

struct SearchResult;

// How a search is bounded, and what it is connected to. With seconds and
// milliseconds both 0 it never reads the clock for time (analyse, fixed-depth
// benchmarks).
struct SearchLimits {
    std::int16_t depth = MaxSearchDepth; // deepest iteration, 2 to 15 (15: no cap for the expert search)
    SearchStrategy strategy = SearchStrategy::Specified;
    // Plies since the last capture or pawn move before the root (the
    // expert search's fifty-move rule).
    std::int16_t halfmoveClock = 0;
    std::int32_t seconds = 0; // whole seconds per move on the clock (the game)
    // When set (>= 0), a limit in milliseconds in place of seconds (the
    // engine protocol); 0 stops right after the depth-2 iteration.
    std::int64_t milliseconds = -1;
    // The learning steps around the search and the store of its nodes follow
    // this mode, for this search only.
    LearningMode learningMode = LearningOff;
    // Asked at every node's time test: true ends the search as a time-out
    // does. Never heeded inside the depth-2 iteration that gives the first
    // move. Makes the search time-limited even with no time given.
    bool (*interrupted)(void* context) = nullptr;
    void* context = nullptr;
    // Called after each completed iteration with the result so far.
    void (*iterationDone)(const SearchResult& soFar, void* context) = nullptr;
    // False: the learning mode's reading rules only, no swap file after the
    // search (a hint for the player).
    bool writesSwapFile = true;
    // Positions visited (each leaf once, as SearchResult::visited counts
    // them) after which the search ends as at a time-out; 0: no limit.
    std::uint64_t nodes = 0;
    // The root moves searched, legal ones in the caller's array; none: every
    // move. A restricted root neither takes nor stores a table record of its
    // own position: those speak of every move.
    const Move* rootMoves = nullptr;
    int rootMoveCount = 0;
    // A mate in at most this many moves, once an iteration finds it, ends the
    // search; 0: none.
    int mateMoves = 0;
    // The move the search is about to examine at plies 0 to 3 (the user
    // interface's progress feed); none: nothing is reported.
    void (*moveReporter)(int ply, const Move& move) = nullptr;
    // Each completed iteration's depth, score and move (after the result has
    // taken it); the root's cached record counts as the iteration of its depth.
    void (*iterationReporter)(int depth, int score, const Move& move) = nullptr;
    // Where the search keeps its progress for others to read; none: nowhere.
    SearchProgress* progress = nullptr;
    // The remembered moves the search reads and updates, the caller's; none:
    // the search's own, empty at its start.
    RememberedMoveLists* remembered = nullptr;
    // The table the search probes and fills; none: the program's.
    const CacheTableView* table = nullptr;
};

// How the root position stands: the side to move may have no legal move.
// RootInsufficientMaterial is given by callers that end a game there
// (analyse): deepen itself searches such a position, so that an engine
// protocol still gets a move.
enum RootEnd : std::int16_t {
    RootPlayable = 0,
    RootCheckmated = 1,
    RootStalemated = 2,
    RootInsufficientMaterial = 3
};

struct SearchIteration {
    std::int16_t depth;
    std::int16_t score;
    Move move; // chosenMove after the iteration (links unused)
    // ExactScore, except for a root record the search started from that
    // holds a bound (LowerBound, UpperBound).
    std::int16_t bound;
};

struct SearchResult {
    Move move; // legal at the root; piece Empty when there is none (end)
    int score;
    RootEnd end;
    SearchIteration iterations[ExpertMaxDepth + 1]; // one per completed iteration
    int iterationCount;
    std::uint64_t nodes;   // searchNode calls (the signature's count)
    std::uint64_t qnodes;  // quiesceRoot and quiesce calls (the signature's count)
    std::uint64_t visited; // positions visited, each leaf once (for rates)
    // Records the learning memory took from the long-term memory before the
    // search (the root's list, and the lists along its principal line); 0
    // when none was found or the mode reads none.
    int learntRecords;
};

// One search. Made from its limits, which it copies, and the result it fills
// (none: only the state itself tells what the search found); made fresh for
// each search (deepen does). Not copied: it holds pool nodes, which it
// releases when it goes (its evaluation state's and its own remembered moves).
struct SearchState {
    explicit SearchState(const SearchLimits& limits, SearchResult* result = nullptr);
    ~SearchState();
    SearchState(const SearchState&) = delete;
    SearchState& operator=(const SearchState&) = delete;

    // What every node reads and writes; the evaluation state first, so that
    // the capture search reaches it at the state's own address.
    EvalState eval;
    CacheTableView table;
    RememberedMoveLists* remembered; // the limits', or ownRemembered
    std::int16_t rootDepth;          // depth of the iteration; a node's ply is rootDepth - depth
    Move chosenMove;                 // the root's best move (links unused)
    std::int16_t timeUp;             // set by the first node that finds the time over
    bool timeLimited;                // whether nodes run the time test (searchTimeIsOver)
    bool firstIteration;             // the depth-2 iteration of a fresh search runs: it always completes
    std::uint64_t searchNodeCalls;   // the counts of the signature; the leaf's
    std::uint64_t quiesceCalls;      // capture search counts once more in
    std::uint64_t quiesceRootCalls;  // quiesceRootCalls

    // How it is bounded and where it reports.
    SearchLimits limits;
    std::int16_t iterationLimit;    // limits.depth within 2 to 15
    std::int32_t searchStart;       // clock second at which the search started
    std::int64_t startMilliseconds; // the clock in milliseconds then, under a millisecond limit
    LearningFiles files;            // the learning files installed when it was made
    SearchResult* result;           // filled as iterations complete; may be null
    RememberedMoveLists ownRemembered;

    // The root and its result, held apart from the table, whose slot the
    // root shares with every position of the same low key bits: the record
    // of the last completed iteration, or the root's record the search
    // started from (learnFlag set, as a learning slot holds it). It is what
    // the swap file holds first. None for a restricted root.
    HashKey rootKey;
    CacheEntry rootRecord;
    bool rootRecordKept;
    int learntRecords; // loaded from the long-term memory before the search
    // The principal line below the root, for the swap file, kept while the
    // search runs in the learning modes that record: the table forgets it
    // (each node forgets its children's records). nodeRecord[p] is the
    // result of the last node finished at ply p, nodeLine[p] the line below
    // the best move found so far at a node of ply p (taken from its child's
    // when that child's move improves it); line is the root's at the last
    // completed iteration.
    bool tracksLine;
    CacheEntry nodeRecord[MaxLineRecords + 1];
    CacheEntry nodeLine[MaxLineRecords][MaxLineRecords];
    std::int16_t nodeLineCount[MaxLineRecords + 1];
    CacheEntry line[MaxLineRecords];
    int lineCount;
};

// What the search keeps for others to see: its depth and its chosen move, in
// the state and in the limits' progress.
inline void setRootDepth(SearchState& search, std::int16_t depth) {
    search.rootDepth = depth;
    if (search.limits.progress) search.limits.progress->rootDepth = depth;
}
inline void chooseMove(SearchState& search, const Move& move) {
    search.chosenMove = move;
    search.chosenMove.prev = search.chosenMove.next = nullptr;
    if (search.limits.progress) search.limits.progress->chosenMove = search.chosenMove;
}
