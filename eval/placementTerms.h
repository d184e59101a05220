// The knight, bishop, rook and queen groups of evaluate. Each walks the
// piece lists of the evaluation state, reads gamePhase, the king squares and
// file counts there and the position's squares where it scans lines, and adds
// a white-positive amount to the running total; none runs in the mating phase.
#pragma once

#include "eval/evalState.h"
#include "rules/position.h"

// Centralisation, 4 per step closer to the centre, in every phase but the mating one.
void knightTerms(const EvalState& state, const Position& position, int& total);
// The contents of the four diagonals, weight 3 in the middlegame and 1 in the
// late middlegame.
void bishopTerms(const EvalState& state, const Position& position, int& total);
// Lines (all four phases), closeness to the enemy king (from the middlegame on),
// open files (up to the late middlegame).
void rookTerms(const EvalState& state, const Position& position, int& total);
// Centralisation (weight -2, none, 2, 4 from the opening to the endgame) and
// closeness to the enemy king (from the middlegame on).
void queenTerms(const EvalState& state, const Position& position, int& total);
