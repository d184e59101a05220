// iconTool: the program's icon, the white knight's board picture on its dark
// square framed by the grid lines, resampled to SIZE x SIZE pixels and
// written as an RGB PNG:
//   iconTool SIZE OUT.png
// Each output pixel averages 8 x 8 samples of the picture, so small icons
// are smoothed and large ones stay sharp with soft stair edges. The bits are
// the ones the board draws (ui/piecePictures), rendered earlier in the build.
// Exit status 1, with a reason, when the size is bad or the file cannot be
// written.
#include "toolkit/framebuffer.h"
#include "ui/piecePictures.h"

#include <cstdio>
#include <cstdlib>
#include <png.h>
#include <string>
#include <vector>

namespace {

constexpr int RowBytes = 5;
constexpr int PlaneBytes = RowBytes * PiecePictureSize;
constexpr int Tile = PiecePictureSize + 1; // the picture with the grid line above and left of it
constexpr int Samples = 8;

// Colour index of picture pixel (x, y): planes drawn with colours 8, 4, 2, 1.
int pictureColour(const std::uint8_t* bits, int x, int y) {
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane)
        if (bits[plane * PlaneBytes + y * RowBytes + x / 8] & (0x80 >> (x & 7))) colour |= 8 >> plane;
    return colour;
}

// The tile's colour index at (x, y): black on the first row and column (the
// grid lines), the picture elsewhere; its own last row and column are black.
int tileColour(const std::uint8_t* bits, int x, int y) {
    if (x == 0 || y == 0) return 0;
    return pictureColour(bits, x - 1, y - 1);
}

bool writePng(const char* path, int size, const std::vector<std::uint8_t>& rgb) {
    const std::string temporary = std::string(path) + ".part";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(temporary.c_str());
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)size, (png_uint_32)size, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) png_write_row(png, &rgb[(std::size_t)y * size * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    const bool written = !std::ferror(f);
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    char* end = nullptr;
    const long size = argc == 3 ? std::strtol(argv[1], &end, 10) : 0;
    if (argc != 3 || *end != '\0' || size < 8 || size > 1024) {
        std::fprintf(stderr, "usage: iconTool SIZE OUT.png   (SIZE 8 to 1024)\n");
        return 1;
    }
    const std::uint8_t* bits = piecePictureBits[piecePictureIndex(WhiteKnight, true)];
    std::vector<std::uint8_t> rgb((std::size_t)size * size * 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int sum[3] = {0, 0, 0};
            for (int sy = 0; sy < Samples; ++sy)
                for (int sx = 0; sx < Samples; ++sx) {
                    const int tx = (int)((x * Samples + sx) * (long)Tile / (size * Samples));
                    const int ty = (int)((y * Samples + sy) * (long)Tile / (size * Samples));
                    const std::uint8_t* c = StandardPalette[tileColour(bits, tx, ty)];
                    for (int i = 0; i < 3; ++i) sum[i] += c[i];
                }
            for (int i = 0; i < 3; ++i)
                rgb[((std::size_t)y * size + x) * 3 + i] =
                    (std::uint8_t)((sum[i] + Samples * Samples / 2) / (Samples * Samples));
        }
    if (!writePng(argv[2], (int)size, rgb)) {
        std::fprintf(stderr, "iconTool: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
