/*
 * Encodes a picture into a temporary file beside the target, which takes the target's name only
 * once encoding, the stream check and the close have all succeeded.
 */
#include "platform/headless/pngFile.h"

#include <cstdio>
#include <png.h>
#include <string>

namespace {

// libpng reports its errors by longjmp: nothing here owns more than the
// structures and the file, which the caller releases either way.
bool writeRows(std::FILE* file, const PngPicture& picture) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null info short-circuits the test, so png_jmpbuf never sees a null png; a libpng error in
    // a later call lands here again with a nonzero value.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    const bool paletted = picture.palette != nullptr;
    png_set_IHDR(png, info, (png_uint_32)picture.width, (png_uint_32)picture.height, 8,
                 paletted ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (paletted) {
        png_color colors[256];
        for (int i = 0; i < picture.colors; ++i)
            colors[i] = {picture.palette[i][0], picture.palette[i][1], picture.palette[i][2]};
        png_set_PLTE(png, info, colors, picture.colors);
    }
    png_write_info(png, info);
    // A row 640 pixels wide takes 640 bytes paletted, 1920 as RGB; size_t keeps the row offsets
    // from overflowing int.
    const std::size_t rowBytes = (std::size_t)picture.width * (paletted ? 1 : 3);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, const_cast<png_bytep>(picture.pixels + (std::size_t)y * rowBytes));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writePngFile(const char* path, const PngPicture& picture) {
    // Bounds the copy into the 256-entry array in writeRows; without a palette, colors is ignored.
    if (picture.palette && (picture.colors < 1 || picture.colors > 256)) return false;
    const std::string temporary = std::string(path) + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    const bool written = writeRows(file, picture) && !std::ferror(file);
    // fclose comes first so that the file is closed even after a failed write, and its flush can
    // still report an error before the rename.
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), path) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
