// The pawn, king and development groups of evaluate. Each adds white-positive
// amounts to the running total it is given and reads gamePhase, the lists,
// file counts, king squares and flags of the evaluation state, and the
// position's squares and castling rights; evaluate calls none of them in the
// mating phase.
#pragma once

#include "eval/evalState.h"
#include "rules/position.h"

// The opening: unmoved centre pawns, centralisation; the middlegame:
// centralisation; the late middlegame and the endgame: advancement (weight 2
// and 4); doubled and isolated pawns in all four.
void pawnTerms(const EvalState& state, const Position& position, int& total);

// The opening and the middlegame: king placement and pawn shield; the late
// middlegame and the endgame: centralisation (weight 3 and 8).
void kingTerms(const EvalState& state, const Position& position, int& total);

// Minor pieces developed, the queen out early (earlyQueenWeight: 15 in the
// opening, 0 in the middlegame) and the uncastled king; evaluate calls it in
// those two phases only.
void developmentTerm(const EvalState& state, const Position& position, int earlyQueenWeight, int& total);
