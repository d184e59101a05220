// Iterative deepening and the one way into the search from outside it:
// deepen takes a position and its limits and returns the move, the score, the
// iterations and the node counts as a value; it makes the search's state
// (search/searchState.h) and passes it down. computeMove is the search of the
// design: it prepares the evaluation state and the game phase, runs the
// learning steps of the learning mode around the search, and deepens the
// alpha-beta search from depth 2 (or from a result cached for the position) to
// 15, each iteration inside an aspiration window around the last score, until
// the time runs out; it leaves the move in the state's chosenMove. Callers
// outside search/ call deepen and write none of the search's state.
#pragma once

#include "core/settings.h"
#include "rules/position.h"
#include "search/hashKey.h"
#include "search/searchState.h"

#include <cstdint>

// The whole search of position within limits, learning steps included, in a
// state of its own. The learning mode is that of limits, for this search
// only; the table lives on (the caller clears it for a fresh search). At mate
// or stalemate nothing is searched and the result has no move.
SearchResult deepen(const Position& position, const SearchLimits& limits);

// What the game's searches (Morvik's moves, hints, auto-learn, and the engine
// protocol's) share from one search to the next. The remembered moves live
// across searches and games, as the design has them; the progress is what
// the thinking display shows; the reporters are installed by the user
// interface (the progress feed) and by tests. gameSearchLimits connects a
// search to it; the engine protocol passes its remembered moves itself.
struct GameSearch {
    void (*moveReporter)(int ply, const Move& move);
    void (*iterationReporter)(int depth, int score, const Move& move);
    SearchProgress progress;
    RememberedMoveLists remembered;
};
extern GameSearch gameSearch;

// The game's limits: depth 15, timePerMove seconds, the learning mode set,
// connected to gameSearch.
SearchLimits gameSearchLimits();

// Installs how the game's searches report the move they are about to examine
// at plies 0 to 3 (the user interface's progress feed); none: nothing is
// reported.
void setSearchMoveReporter(void (*report)(int ply, const Move& move));

// The search of one position: on return search.chosenMove holds the move.
// beginSearch and endSearch are its steps around the iterations: the learning
// before the search, the evaluation state and the phase; then the state
// released and the learning after the search.
int computeMove(SearchState& search, const Position& position);
void beginSearch(SearchState& search, const Position& position);
void endSearch(SearchState& search, const Position& position);
int iterativeSearch(SearchState& search, const Position& position);
int aspirationSearch(SearchState& search, const Position& position, HashKey key, int guess, int depth);

// The line below a node of ply when move improves its best: the child's
// result (when it was searched, and its move is the best it found: an exact
// score or a lower bound), then the child's own line (SearchState::nodeLine).
void trackLine(SearchState& search, int ply, HashKey key, const Move& move);

// The time test of every node: whether the time for the move is over. Reads
// the clock once (seconds, or milliseconds under a millisecond limit); a node
// limit and the interruption test count as time too.
bool searchTimeIsOver(SearchState& search);

// A completed iteration: into the search's result (and its iterationDone
// hook), then to the iteration reporter; bound says whether score is exact.
void reportIteration(SearchState& search, int depth, int score, std::int16_t bound = ExactScore);

// Whether the search searches only some root moves, and the root list cut
// down to them (nothing happens without a restriction).
bool rootMovesRestricted(const SearchState& search);
void keepSearchedRootMoves(const SearchState& search, MoveList* list);
