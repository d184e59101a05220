// The expert search's evaluation: tapered between a middlegame and an
// endgame score by the pieces left, from the board alone (no state carried
// along the line, no side effects). Material, piece placement, mobility,
// pawn structure and passed pawns, king safety, the bishop pair, rooks on
// open files, and the endgame knowledge that mates need: the lone king
// driven to the edge and draws of too little material scaled down.
#pragma once

#include "search/expertBoard.h"

// The score for the side to move, in centipawns.
int expertEvaluate(const ExpertBoard& board);

// The middlegame value of a piece kind (move ordering, pruning margins).
int expertPieceValue(int kind);

// Whether the side to move has a piece besides its king and pawns (null-move
// pruning is unsafe in pawn endings, where zugzwang is common).
bool hasNonPawnMaterial(const ExpertBoard& board, int colour);
