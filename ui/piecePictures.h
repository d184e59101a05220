// The 24 pictures of the pieces: 36 x 36, four planes drawn with colours 8,
// 4, 2 and 1, 5 bytes a row, opaque. Each holds the square's colour around
// its piece, and its last column and row are black: they fall on the grid
// lines right of and below the square. The bits are generated at build time
// (assets/pictureTool).
#pragma once

#include "rules/position.h"
#include "toolkit/draw.h"

#include <cstdint>

// Fields in their order: width, height, planes, mask (none), bits.
using PiecePicture = Picture;

inline constexpr int PiecePictureCount = 24;
inline constexpr int PiecePictureSize = 36;
inline constexpr int PiecePictureBytes = 4 * 5 * PiecePictureSize; // four planes of 180 bytes

extern const std::uint8_t piecePictureBits[PiecePictureCount][PiecePictureBytes];
extern const PiecePicture piecePictures[PiecePictureCount];

// The picture of a piece (codes 1 to 12) on a light or dark square: pawn,
// knight, bishop, rook, queen, king take 0, 4, .. 20, plus 2 for Black and 1
// on a dark square.
int piecePictureIndex(PieceCode code, bool darkSquare);
