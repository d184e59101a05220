// The one PNG writer of the tree, on libpng: 8-bit pictures, paletted or
// RGB. It lives beside the headless back end, the lowest layer that writes
// pictures (its screenshots); the asset tools use it for the icons.
#pragma once

#include <cstdint>

// Rows top to bottom, width pixels each, one after the other: palette
// indices (one byte a pixel) when palette is given, else RGB triples.
struct PngPicture {
    int width, height;
    const std::uint8_t* pixels;
    const std::uint8_t (*palette)[3] = nullptr;
    int colors = 0; // palette entries, 1 to 256
};

// Written beside path and renamed over it, so that a failed write leaves an
// older file whole and no part behind; false when it cannot be written.
bool writePngFile(const char* path, const PngPicture& picture);
