// The capture search below every leaf of the main search, and the ordering of
// move lists by what a move captures or promotes to, which both searches use.
// It plays captures and promotions only (every move at its first ply when a
// piece of the side to move is threatened), scores by material alone, lets
// the side to move stand pat, and stops after seven plies. Scores are for the
// side to move. Below its first ply it works on a board of square sets made
// from the evaluation state's piece lists and changed in place along the line
// (rules/captureBoard.h), with its moves in arrays; it visits the positions
// and orders the moves exactly as the list operations below describe.
#pragma once

#include "eval/evalState.h"
#include "rules/position.h"
#include "search/cacheRecord.h"

#include <cstdint>

struct SearchState;

// quiesceRoot's answer when the side to move can capture the opposing king:
// the move that led to the position was illegal.
inline constexpr std::int16_t KingCapturable = 31000;
// The open end of a search window is ScoreLimit (search/cacheRecord.h).

// |value of captured| plus, for a promotion, |value of the new piece| - 100.
std::int16_t captureGain(const Move& move);

// Captures and promotions whose gain is a bucket value (20000, 950, 850, 500,
// 400, 310, 290, 210, 190, 100) go first, by bucket from the highest, each
// bucket in its former order; every other move follows in its former order.
// Every capture of a king counts as 20000, with a promotion too.
void orderMoves(MoveList* list);

// Unlinks *walker and relinks it directly after target; *walker becomes its
// former predecessor. A node that already follows target stays (and *walker
// with it). The node is never the first of its list.
void moveAfter(Move* target, Move** walker);

// Whether the side not to move could capture a piece of the side to move (a
// pawn only in the endgame of state). Pseudo-legal: a pinned piece counts.
bool opponentThreatensCapture(const EvalState& state, const Position& position);

// Keeps the leading run of captures and promotions; releases the rest.
void trimToCaptures(MoveList* list);

// Orders a capture list and, when the side to move has lost material since
// the root (by state), releases the captures from the first that cannot win
// back all but 125 of it.
void pruneCaptures(const EvalState& state, const Position& position, MoveList* list);

// The material outcome of the exchanges from a leaf of the main search, or
// KingCapturable. The search's evaluation state must describe position; its
// quiesceCalls count every call, quiesceRootCalls those of quiesceRoot (a
// leaf's first capture ply is the leaf itself).
std::int16_t quiesceRoot(SearchState& search, const Position& position);
std::int16_t quiesce(SearchState& search, const Position& position, int alpha, int beta, int depth);
