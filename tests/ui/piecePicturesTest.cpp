// The generated piece pictures: each holds its square's colour around the
// piece, only the board's colours, and black on the grid lines.
#include "ui/piecePictures.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

int pixel(const PiecePicture& p, int x, int y) {
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane)
        if (p.bits[plane * 180 + y * 5 + x / 8] & (0x80 >> (x & 7))) colour |= 8 >> plane;
    return colour;
}

std::string row(const PiecePicture& p, int y) {
    std::string s;
    for (int x = 0; x < 36; ++x) s += "0123456789abcdef"[pixel(p, x, y)];
    return s;
}

TEST(PiecePictures, EachHoldsItsSquareAndOnlyTheBoardsColours) {
    for (int i = 0; i < PiecePictureCount; ++i) {
        SCOPED_TRACE(i);
        const PiecePicture& p = piecePictures[i];
        EXPECT_EQ(p.width, 36);
        EXPECT_EQ(p.height, 36);
        EXPECT_EQ(p.planes, 4);
        EXPECT_EQ(p.mask, nullptr);
        const bool dark = i % 2 == 1, black = i % 4 >= 2;
        const int square = dark ? 14 : 15;
        std::set<int> colours;
        int body = 0, outline = 0;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 36; ++x) {
                const int c = pixel(p, x, y);
                colours.insert(c);
                if (x == 35 || y == 35) {
                    EXPECT_EQ(c, 0) << "grid line at " << x << "," << y;
                    continue;
                }
                outline += c == 0;
                body += c == 15 && dark;
                // The edges of the square show the square.
                if (x == 0 || y == 0 || x == 34 || y == 34) { EXPECT_EQ(c, square) << x << "," << y; }
            }
        for (int c : colours) EXPECT_TRUE(c == 0 || c == 14 || c == 15) << c;
        EXPECT_GT(outline, 60) << "a piece is drawn";
        if (dark) { EXPECT_EQ(body > 0, !black) << "white pieces have white bodies"; }
        // Bit 4 of each row is padding.
        for (int plane = 0; plane < 4; ++plane)
            for (int y = 0; y < 36; ++y) EXPECT_EQ(p.bits[plane * 180 + y * 5 + 4] & 0x0F, 0);
    }
}

// The white pawn on a light square: white down to row 10, the top of its
// head in row 11, columns 14 to 20.
TEST(PiecePictures, TheWhitePawnsHead) {
    const std::string light = std::string(35, 'f') + "0";
    for (int y = 0; y <= 10; ++y) EXPECT_EQ(row(piecePictures[0], y), light) << y;
    EXPECT_EQ(row(piecePictures[0], 11),
              std::string(14, 'f') + std::string(7, '0') + std::string(14, 'f') + "0");
}

TEST(PiecePictures, PictureOfEachPiece) {
    struct Case {
        PieceCode code;
        bool dark;
        int index;
    };
    const Case cases[] = {{WhitePawn, false, 0}, {WhitePawn, true, 1},    {BlackPawn, false, 2},
                          {BlackPawn, true, 3},  {WhiteKnight, false, 4}, {BlackBishop, true, 11},
                          {WhiteRook, true, 13}, {BlackQueen, false, 18}, {WhiteKing, false, 20},
                          {BlackKing, true, 23}};
    for (const Case& c : cases) EXPECT_EQ(piecePictureIndex(c.code, c.dark), c.index) << c.code << c.dark;
}

} // namespace
