// Iterative deepening and the one way into the search from outside it:
// deepen takes a position and its limits and returns the move, the score, the
// iterations and the node counts as a value. computeMove is the search of the
// design: it prepares the evaluation state and the game phase, runs the
// learning steps of the learning mode around the search, and deepens the
// alpha-beta search from depth 2 (or from a result cached for the position) to
// 15, each iteration inside an aspiration window around the last score, until
// the time runs out; it leaves the move in chosenMove. Callers outside search/
// call deepen and write none of the search's state.
#pragma once

#include "core/settings.h"
#include "rules/position.h"
#include "search/hashKey.h"

#include <cstdint>

inline constexpr std::int16_t MaxSearchDepth = 15;

struct SearchResult;

// How a search is bounded. With seconds and milliseconds both 0 it never
// reads the clock for time (analyse, fixed-depth benchmarks).
struct SearchLimits {
    std::int16_t depth = MaxSearchDepth; // deepest iteration, 2 to 15
    std::int32_t seconds = 0;            // whole seconds per move on the clock (the game)
    // When set (>= 0), a limit in milliseconds in place of seconds (the
    // engine protocol); 0 stops right after the depth-2 iteration.
    std::int64_t milliseconds = -1;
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
    SearchIteration iterations[MaxSearchDepth + 1]; // one per completed iteration
    int iterationCount;
    std::uint64_t nodes;   // searchNode calls (the signature's count)
    std::uint64_t qnodes;  // quiesceRoot and quiesce calls (the signature's count)
    std::uint64_t visited; // positions visited, each leaf once (for rates)
};

// The whole search of position within limits, learning steps included. The
// learning mode is that of limits for the search only; the cache table lives
// on (the caller clears it for a fresh search). At mate or stalemate nothing
// is searched and the result has no move.
SearchResult deepen(const Position& position, const SearchLimits& limits);

// The game's limits: depth 15, timePerMove seconds, the learning mode set.
SearchLimits gameSearchLimits();

// Installs how the search reports the move it is about to examine at plies 0
// to 3 (the user interface's progress feed); none: nothing is reported.
void setSearchMoveReporter(void (*report)(int ply, const Move& move));

// The deepest iteration computeMove runs: MaxSearchDepth unless deepen sets
// its limit.
extern std::int16_t iterationLimit;

// Called after each completed iteration with its depth, the score it
// returned and chosenMove after it (after deepen has taken it into its
// result). None installed: nothing is called.
extern void (*iterationReporter)(int depth, int score, const Move& move);

// The search for the game position: on return chosenMove holds the move.
int computeMove(const Position& position);
int iterativeSearch(const Position& position);
int aspirationSearch(const Position& position, HashKey key, int guess, int depth);

// The time test of every node: whether the time for the move is over. Reads
// the clock once (seconds, or milliseconds under a millisecond limit); a node
// limit counts as time too.
bool searchTimeIsOver();

// Whether the search in progress searches only some root moves, and the root
// list cut down to them (nothing happens without a restriction).
bool rootMovesRestricted();
void keepSearchedRootMoves(MoveList* list);

// 0 opening, 1 middlegame, 2 late middlegame, 3 endgame, 4 mating phase.
// Reads the piece lists of the evaluation state, which must describe position.
std::int16_t classifyPhase(const Position& position);
