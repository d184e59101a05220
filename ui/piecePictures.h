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

// The colour index of a picture's pixel (x, y).
int piecePicturePixel(const std::uint8_t* bits, int x, int y);

// The piece alone, for drawing it anywhere on the board (dragged, sliding):
// the picture with a mask that leaves out its square's colour around the
// piece and the grid lines. The masks are made once (preparePieceMasks,
// when the board opens).
void preparePieceMasks();
PiecePicture maskedPiecePicture(PieceCode code, bool darkSquare);

// The program's icon: the white knight's picture on its dark square with the
// grid lines above and left of it, resampled to size x size pixels (each the
// average of 8 x 8 samples), channels 3 (RGB) or 4 (RGBA, opaque) bytes a
// pixel, into out.
void renderKnightIcon(int size, int channels, std::uint8_t* out);
