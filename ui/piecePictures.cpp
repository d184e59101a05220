#include "ui/piecePictures.h"

#include <cassert>

namespace {

// Kind of each piece code 1..6 (king, queen, rook, bishop, knight, pawn) as
// the pictures are ordered (pawn, knight, bishop, rook, queen, king).
constexpr int PictureKind[7] = {-1, 5, 4, 3, 2, 1, 0};

constexpr PiecePicture picture(int i) {
    return {PiecePictureSize, PiecePictureSize, 4, nullptr, piecePictureBits[i]};
}

} // namespace

const PiecePicture piecePictures[PiecePictureCount] = {
    picture(0),  picture(1),  picture(2),  picture(3),  picture(4),  picture(5),  picture(6),  picture(7),
    picture(8),  picture(9),  picture(10), picture(11), picture(12), picture(13), picture(14), picture(15),
    picture(16), picture(17), picture(18), picture(19), picture(20), picture(21), picture(22), picture(23)};

int piecePictureIndex(PieceCode code, bool darkSquare) {
    assert(code >= WhiteKing && code <= BlackPawn);
    const bool black = code >= BlackKing;
    return 4 * PictureKind[black ? code - 6 : code] + (black ? 2 : 0) + (darkSquare ? 1 : 0);
}
