// The pseudo-legal move generator. Its production order is part of the
// contract: squares in storage order (a1, a2, .. h8), each piece's directions
// in a fixed order, and every move put in front of the list, so the list reads
// in the reverse of production. The search sees this as its initial order.
#pragma once

#include "rules/position.h"

// Every pseudo-legal move of the side to move; the caller owns the list.
MoveList generateMoves(const Position& position);

// Captures and promotions only (quiet promotions kept; castling, two-square
// steps and en passant dropped); the caller owns the list.
MoveList generateCaptures(const Position& position);

// generateCaptures with the en passant captures kept: the moves of
// generateMoves that take something or promote, in their order there.
MoveList generateTakingMoves(const Position& position);

// The moves of generateMoves written into moves[0..capacity) in production
// order (the reverse of the list's), with no list node taken and prev and
// next left as they were; returns their number, or -1 when there are more
// than capacity (moves then holds the first capacity of them). For the
// capture search, which orders them itself.
int generateMovesInto(const Position& position, Move* moves, int capacity);

// The number of moves legalMoves would list, without building the list.
int countLegalMoves(const Position& position);

// 1 when some pseudo-legal move of the side to move takes a piece other than
// a pawn, or takes a pawn too when pawnsCount (en passant included, whatever
// stands beside the destination). The same answer as a walk of
// generateMoves, without building the list.
std::int16_t canCapture(const Position& position, bool pawnsCount);
