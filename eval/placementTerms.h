// The knight, bishop, rook and queen groups of evaluate. Each walks the
// piece lists of the evaluation state, reads gamePhase, the king squares and
// file counts there and the position's squares where it scans lines, and adds
// a white-positive amount to the running total; none runs in the mating phase.
#pragma once

#include "eval/evalState.h"
#include "rules/position.h"

// Centralisation, 4 per step closer to the centre, in phases 0 to 3.
void knightTerms(const EvalState& state, const Position& position, int& total);
// The contents of the four diagonals, weight 3 in phase 1 and 1 in phase 2.
void bishopTerms(const EvalState& state, const Position& position, int& total);
// Lines (all phases), closeness to the enemy king (1 to 3), open files (0 to 2).
void rookTerms(const EvalState& state, const Position& position, int& total);
// Centralisation (weight -2, none, 2, 4 in phases 0 to 3) and closeness to the
// enemy king (1 to 3).
void queenTerms(const EvalState& state, const Position& position, int& total);
