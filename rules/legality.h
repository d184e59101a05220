// Attack and legality questions: is the king of the side to move attacked,
// which generated moves are legal, checkmate and stalemate. A move is legal
// when, after makeMove, the mover's own king is not attacked.
#pragma once

#include "rules/position.h"

// own = 1: the king of the side to move, own = 0: the other king. Scans rank
// 0..7 (outer), file 0..7 (inner); the first square holding it. A missing king
// gives (-1, -1).
Square findKing(const Position& position, std::int16_t own);

// True when the king of the side to move is attacked by the other side. A
// side to move without a king is never attacked.
bool kingAttacked(const Position& position);

// Removes and releases the moves after which the mover's king is attacked,
// keeping the order of the rest.
void removeIllegalMoves(const Position& position, MoveList* list);

// generateMoves then removeIllegalMoves; the caller owns the list.
MoveList legalMoves(const Position& position);

bool isCheckmate(const Position& position);
bool isStalemate(const Position& position);
