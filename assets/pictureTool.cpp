// pictureTool: the 24 piece pictures of the board, 36 x 36 in four planes,
// rendered with FreeType from the chess glyphs of a font (DejaVu Sans,
// U+2654..U+265F) and written as a C++ source of their bits:
//   pictureTool FONT.ttf OUT.cpp
// Picture 4k + 2b + d shows kind k (pawn, knight, bishop, rook, queen, king)
// of White (b = 0) or Black on a light (d = 0, colour 15) or dark (colour 14)
// square. A white piece is a white body (the filled glyph's shape) inside a
// one-pixel black ring, with the lines of the outlined glyph drawn in black;
// a black piece is the filled glyph in black inside the same ring, its
// cut-outs showing the square. The last column and row are black: they fall
// on the grid lines. Exit status 1, with a reason, when the font will not do.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int Size = 36;                 // picture width and height
constexpr int Inner = 35;                // the square's interior
constexpr int RowBytes = (Size + 7) / 8; // 5
constexpr int PlaneBytes = RowBytes * Size;
constexpr int PictureBytes = 4 * PlaneBytes; // 720
constexpr int Supersample = 8;               // coverage from 8 x 8 subpixels

// Glyph sizes in pixels (width, height) and the baseline row. The pawn is
// drawn a little squat so that its head is broad: its ring's top row is row
// 11, columns 14 to 20.
constexpr int PieceWidth = 31, PieceHeight = 31;
constexpr int PawnWidth = 34, PawnHeight = 28;
constexpr int Baseline = 32;

// The outlined (white) glyphs by kind; the filled ones are 6 code points on.
constexpr unsigned WhiteGlyphs[6] = {0x2659, 0x2658, 0x2657, 0x2656, 0x2655, 0x2654};

using Coverage = std::vector<float>; // Inner x Inner, 0..1

bool fail(const std::string& reason) {
    std::fprintf(stderr, "pictureTool: %s\n", reason.c_str());
    return false;
}

// The glyph's coverage of the interior: its ink centred across, its baseline on Baseline.
bool renderGlyph(FT_Face face, unsigned codePoint, int width, int height, Coverage& out) {
    if (FT_Get_Char_Index(face, codePoint) == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "U+%04X", codePoint);
        return fail(std::string("the font has no glyph ") + name);
    }
    if (FT_Set_Pixel_Sizes(face, (FT_UInt)(width * Supersample), (FT_UInt)(height * Supersample)) != 0 ||
        FT_Load_Char(face, codePoint, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
        return fail("cannot render a glyph");
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return fail("the glyph is not a grey bitmap");
    int minX = (int)bitmap.width, maxX = -1;
    for (unsigned y = 0; y < bitmap.rows; ++y)
        for (unsigned x = 0; x < bitmap.width; ++x)
            if (bitmap.buffer[y * bitmap.pitch + x])
                minX = std::min(minX, (int)x), maxX = std::max(maxX, (int)x);
    if (maxX < 0) return fail("an empty glyph");
    const int span = Inner * Supersample;
    const int left = (int)std::lround((span - (maxX - minX + 1)) / 2.0) - minX;
    const int top = Baseline * Supersample - slot->bitmap_top;
    out.assign(Inner * Inner, 0.0f);
    for (unsigned y = 0; y < bitmap.rows; ++y)
        for (unsigned x = 0; x < bitmap.width; ++x) {
            const int sx = left + (int)x, sy = top + (int)y;
            if (sx < 0 || sy < 0 || sx >= span || sy >= span) {
                if (bitmap.buffer[y * bitmap.pitch + x]) return fail("a glyph does not fit the square");
                continue;
            }
            out[(sy / Supersample) * Inner + sx / Supersample] +=
                bitmap.buffer[y * bitmap.pitch + x] / 255.0f / (Supersample * Supersample);
        }
    return true;
}

// Colour indices of one picture, row by row.
bool drawPicture(FT_Face face, int kind, bool black, bool dark, std::vector<int>& colours) {
    const int width = kind == 0 ? PawnWidth : PieceWidth, height = kind == 0 ? PawnHeight : PieceHeight;
    Coverage outlined, filled;
    if (!renderGlyph(face, WhiteGlyphs[kind], width, height, outlined) ||
        !renderGlyph(face, WhiteGlyphs[kind] + 6, width, height, filled))
        return false;
    auto inked = [](const Coverage& c, int x, int y) { return c[y * Inner + x] >= 0.5f; };

    // The body: everything the outside cannot reach around the filled glyph.
    std::vector<char> outside(Inner * Inner, 0);
    std::vector<int> stack;
    for (int i = 0; i < Inner; ++i)
        for (int edge : {0, Inner - 1}) stack.push_back(edge * Inner + i), stack.push_back(i * Inner + edge);
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        const int x = at % Inner, y = at / Inner;
        if (outside[at] || inked(filled, x, y)) continue;
        outside[at] = 1;
        if (x > 0) stack.push_back(at - 1);
        if (x < Inner - 1) stack.push_back(at + 1);
        if (y > 0) stack.push_back(at - Inner);
        if (y < Inner - 1) stack.push_back(at + Inner);
    }
    auto inBody = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < Inner && y < Inner && !outside[y * Inner + x];
    };

    const int square = dark ? 14 : 15;
    colours.assign(Size * Size, 0);
    for (int y = 0; y < Inner; ++y)
        for (int x = 0; x < Inner; ++x) {
            int colour;
            if (inBody(x, y)) {
                if (x == 0 || y == 0 || x == Inner - 1 || y == Inner - 1)
                    return fail("a piece fills its square");
                colour = black ? (inked(filled, x, y) ? 0 : square) : (inked(outlined, x, y) ? 0 : 15);
            } else {
                bool ring = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) ring = ring || inBody(x + dx, y + dy);
                colour = ring ? 0 : square;
            }
            colours[y * Size + x] = colour;
        }
    return true;
}

void packPlanes(const std::vector<int>& colours, std::uint8_t* bits) {
    std::fill(bits, bits + PictureBytes, 0);
    for (int plane = 0; plane < 4; ++plane)
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                if (colours[y * Size + x] & (8 >> plane))
                    bits[plane * PlaneBytes + y * RowBytes + x / 8] |= (std::uint8_t)(0x80 >> (x & 7));
}

// Written beside the target and renamed over it, so that a failed run leaves
// no half file that looks up to date.
bool writeSource(const char* path, const char* fontPath, const std::vector<std::uint8_t>& bits) {
    const std::string temporary = std::string(path) + ".part";
    std::FILE* f = std::fopen(temporary.c_str(), "w");
    if (!f) return fail(std::string("cannot write ") + temporary);
    std::fprintf(f, "// Generated by assets/pictureTool from %s; do not edit.\n", fontPath);
    std::fprintf(f, "#include \"ui/piecePictures.h\"\n\n");
    std::fprintf(f, "const std::uint8_t piecePictureBits[PiecePictureCount][PiecePictureBytes] = {\n");
    for (int p = 0; p < 24; ++p) {
        std::fprintf(f, "    {");
        for (int i = 0; i < PictureBytes; ++i)
            std::fprintf(f, "%s0x%02x",
                         i == 0        ? ""
                         : i % 16 == 0 ? ",\n     "
                                       : ", ",
                         bits[p * PictureBytes + i]);
        std::fprintf(f, "},\n");
    }
    std::fprintf(f, "};\n");
    const bool written = !std::ferror(f);
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path) != 0) {
        std::remove(temporary.c_str());
        return fail(std::string("cannot write ") + path);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pictureTool FONT.ttf OUT.cpp\n");
        return 1;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0) {
        fail("cannot start FreeType");
        return 1;
    }
    if (FT_New_Face(library, argv[1], 0, &face) != 0) {
        fail(std::string("cannot read ") + argv[1]);
        return 1;
    }
    std::vector<std::uint8_t> bits(24 * PictureBytes);
    std::vector<int> colours;
    for (int kind = 0; kind < 6; ++kind)
        for (int black = 0; black < 2; ++black)
            for (int dark = 0; dark < 2; ++dark) {
                if (!drawPicture(face, kind, black != 0, dark != 0, colours)) return 1;
                packPlanes(colours, &bits[(kind * 4 + black * 2 + dark) * PictureBytes]);
            }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return writeSource(argv[2], argv[1], bits) ? 0 : 1;
}
