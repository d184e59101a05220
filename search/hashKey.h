// Position keys: a 32-bit XOR of one table number per occupied square, the
// placement only (side to move, castling and en passant stay out). The cache
// table, the game positions and the learning files on disk are all keyed by
// it, so keyTable is part of the database format and must never change.
#pragma once

#include "rules/position.h"

#include <cassert>
#include <cstdint>

using HashKey = std::uint32_t;

// Entry (piece - 1) * 64 + file * 8 + rank: twelve blocks of 64 in piece-code
// order, each in the board's storage order. Defined in keyTable.cpp.
extern const std::uint32_t keyTable[768];

// The number of a piece on a square; 0 for Empty and for any code outside 1..12.
inline HashKey squareKey(PieceCode piece, Square square) {
    if (piece < WhiteKing || piece > BlackPawn) return 0;
    assert(square.file >= 0 && square.file < 8 && square.rank >= 0 && square.rank < 8);
    return keyTable[(piece - 1) * 64 + square.file * 8 + square.rank];
}

// From scratch, over all 64 squares; the empty board has key 0. For the root
// of a search, the game positions and the learning files.
HashKey positionKey(const Position& position);

// The key of makeMove(p, move) from the key of p, in two to six table reads:
// the form the search uses for every child.
HashKey keyAfterMove(HashKey key, const Move& move);
