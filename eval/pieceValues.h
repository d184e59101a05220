// Material values of the pieces (centipawns, white positive, black negative)
// and the two distance measures of the evaluation terms. The search weighs
// captures with pieceValue too, so these are inline: they sit on every hot
// path. Callers pass codes 0..12 and squares on the board.
#pragma once

#include "rules/position.h"

#include <cassert>
#include <cstdint>

// Indexed by PieceCode; defined in pieceValues.cpp.
extern const std::int16_t PieceValues[13];
// A white pawn's value, the unit of the scores (the table's, checked there).
inline constexpr int PawnValue = 100;

// Value of a piece code: the kings 20000 / -20000, Empty 0.
inline std::int16_t pieceValue(PieceCode code) {
    assert(code >= 0 && code <= 12);
    return PieceValues[code];
}

// |pieceValue(code)|: the material a capture takes off the total.
inline int pieceMagnitude(PieceCode code) {
    const int v = pieceValue(code);
    return v < 0 ? -v : v;
}

// |file difference| + |rank difference|, 0..14.
constexpr std::int16_t squareDistance(Square a, Square b) {
    const int df = a.file - b.file, dr = a.rank - b.rank;
    return (std::int16_t)((df < 0 ? -df : df) + (dr < 0 ? -dr : dr));
}

// Distance from the four centre squares, per axis 3 - x below 4 and x - 4
// otherwise: 0 on d4, d5, e4, e5 and 6 in the corners.
constexpr std::int16_t centreDistance(Square s) {
    return (std::int16_t)((s.file < 4 ? 3 - s.file : s.file - 4) + (s.rank < 4 ? 3 - s.rank : s.rank - 4));
}
