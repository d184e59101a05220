#include "ui/piecePictures.h"

#include <cassert>
#include <cstring>

namespace {

// Kind of each piece code 1..6 (king, queen, rook, bishop, knight, pawn) as
// the pictures are ordered (pawn, knight, bishop, rook, queen, king).
constexpr int PictureKind[7] = {-1, 5, 4, 3, 2, 1, 0};

constexpr PiecePicture picture(int i) {
    return {PiecePictureSize, PiecePictureSize, 4, nullptr, piecePictureBits[i]};
}

constexpr int RowBytes = 5;
constexpr int PlaneBytes = RowBytes * PiecePictureSize;
constexpr int MaskBytes = PlaneBytes;

// Filled once by preparePieceMasks, then only read.
std::uint8_t pieceMasks[PiecePictureCount][MaskBytes];
bool masksMade = false;

// The mask of one picture: every pixel but those of the square's colour that
// are reached from the edge through that colour, and the last row and column.
void makeMask(const std::uint8_t* bits, std::uint8_t* mask) {
    constexpr int N = PiecePictureSize - 1; // without the grid's row and column
    bool outside[N][N] = {};
    const int ground = piecePicturePixel(bits, 0, 0);
    int stack[N * N][2];
    int top = 0;
    for (int k = 0; k < N; ++k) {
        const int edge[4][2] = {{k, 0}, {k, N - 1}, {0, k}, {N - 1, k}};
        for (const auto& e : edge)
            if (!outside[e[1]][e[0]] && piecePicturePixel(bits, e[0], e[1]) == ground) {
                outside[e[1]][e[0]] = true;
                stack[top][0] = e[0], stack[top][1] = e[1], ++top;
            }
    }
    while (top > 0) {
        --top;
        const int x = stack[top][0], y = stack[top][1];
        const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const auto& n : next)
            if (n[0] >= 0 && n[0] < N && n[1] >= 0 && n[1] < N && !outside[n[1]][n[0]] &&
                piecePicturePixel(bits, n[0], n[1]) == ground) {
                outside[n[1]][n[0]] = true;
                stack[top][0] = n[0], stack[top][1] = n[1], ++top;
            }
    }
    std::memset(mask, 0, MaskBytes);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            if (!outside[y][x]) mask[y * RowBytes + x / 8] |= (std::uint8_t)(0x80 >> (x & 7));
}

} // namespace

int piecePicturePixel(const std::uint8_t* bits, int x, int y) {
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane)
        if (bits[plane * PlaneBytes + y * RowBytes + x / 8] & (0x80 >> (x & 7))) colour |= 8 >> plane;
    return colour;
}

void preparePieceMasks() {
    if (masksMade) return;
    for (int i = 0; i < PiecePictureCount; ++i) makeMask(piecePictureBits[i], pieceMasks[i]);
    masksMade = true;
}

PiecePicture maskedPiecePicture(PieceCode code, bool darkSquare) {
    assert(masksMade && "preparePieceMasks first");
    const int i = piecePictureIndex(code, darkSquare);
    return {PiecePictureSize, PiecePictureSize, 4, pieceMasks[i], piecePictureBits[i]};
}

void renderKnightIcon(int size, int channels, std::uint8_t* out) {
    constexpr int Tile = PiecePictureSize + 1; // the picture with the grid line above and left of it
    constexpr int Samples = 8;
    const std::uint8_t* bits = piecePictureBits[piecePictureIndex(WhiteKnight, true)];
    // Black on the first row and column (the grid lines), the picture elsewhere.
    const auto tileColour = [bits](int x, int y) {
        return x == 0 || y == 0 ? 0 : piecePicturePixel(bits, x - 1, y - 1);
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int sum[3] = {0, 0, 0};
            for (int sy = 0; sy < Samples; ++sy)
                for (int sx = 0; sx < Samples; ++sx) {
                    const int tx = (int)((x * Samples + sx) * (long)Tile / (size * Samples));
                    const int ty = (int)((y * Samples + sy) * (long)Tile / (size * Samples));
                    const std::uint8_t* c = StandardPalette[tileColour(tx, ty)];
                    for (int i = 0; i < 3; ++i) sum[i] += c[i];
                }
            std::uint8_t* pixel = out + ((std::size_t)y * size + x) * channels;
            for (int i = 0; i < 3; ++i)
                pixel[i] = (std::uint8_t)((sum[i] + Samples * Samples / 2) / (Samples * Samples));
            if (channels == 4) pixel[3] = 255;
        }
}

const PiecePicture piecePictures[PiecePictureCount] = {
    picture(0),  picture(1),  picture(2),  picture(3),  picture(4),  picture(5),  picture(6),  picture(7),
    picture(8),  picture(9),  picture(10), picture(11), picture(12), picture(13), picture(14), picture(15),
    picture(16), picture(17), picture(18), picture(19), picture(20), picture(21), picture(22), picture(23)};

int piecePictureIndex(PieceCode code, bool darkSquare) {
    assert(code >= WhiteKing && code <= BlackPawn);
    const bool black = code >= BlackKing;
    return 4 * PictureKind[black ? code - 6 : code] + (black ? 2 : 0) + (darkSquare ? 1 : 0);
}
