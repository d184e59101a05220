// The expert search: the strategy of the expert level behind deepen, on the
// same search state as the specified search. It shares the steps around the
// iterations (beginSearch and endSearch: the learning steps and their files),
// the time test, the iteration reports and the limits of the engine
// protocol; inside, it searches its own board (search/expertBoard.h) with
// its own evaluation (search/expertEval.h) and table (search/expertTable.h).
//
// How it differs from the specified search, all in this one place:
// - principal variation search: the first move with the full window, the
//   others with a zero window, searched again only when they beat alpha;
// - null-move pruning, reverse futility and late move pruning at nodes off
//   the principal line, late move reductions of quiet moves;
// - move order: the table's move, good captures by victim and attacker,
//   two killer moves per ply, then the history of quiet moves;
// - a check extension, and a capture search that takes the window, orders
//   by victim and attacker and skips captures that lose material;
// - draws by repetition of the line's positions and of the game's (the
//   program table's game positions), by the fifty-move rule and by bare
//   material;
// - iterations beyond depth 15 (ExpertMaxDepth), inside aspiration windows
//   from depth 5.
// Learning: in the learning modes that record, the results of the root and
// of its children go to the short-term memory of the search's table as
// 12-byte records; before the search, the root's record there (which
// beginSearch loaded from the long-term memory) gives the first move.
#pragma once

#include "rules/position.h"
#include "search/searchState.h"

// computeMove's counterpart: the learning before, the expert iterations, the
// learning after; the move in search.chosenMove, the score returned.
int expertComputeMove(SearchState& search, const Position& position);
