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
    std::vector<std::uint8_t> rgb((std::size_t)size * size * 3);
    renderKnightIcon((int)size, 3, rgb.data());
    if (!writePng(argv[2], (int)size, rgb)) {
        std::fprintf(stderr, "iconTool: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
