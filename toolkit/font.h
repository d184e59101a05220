// Bitmap fonts: "NORMAL.FNT" (8 x 14) and "SMALL.FNT" (8 x 8), loaded once by
// GraphicsOpen from files that assets/fontTool generates at build time. The
// file format is ours: an 8-byte header ("MVFN", version 1, width 8, height,
// 0) and then 256 glyphs indexed by Latin-1 code, one byte per row, the most
// significant bit leftmost. A missing or damaged file ends the program with
// a one-line message and status 1.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::uint8_t FontMagic[4] = {'M', 'V', 'F', 'N'};
inline constexpr std::uint8_t FontVersion = 1;
inline constexpr int FontHeaderSize = 8;
inline constexpr int FontGlyphs = 256;
inline constexpr int FontMaxHeight = 32;
inline constexpr int FontFileExitStatus = 1;

struct Font {
    char name[16]; // the file name it was loaded from, "NORMAL.FNT"
    std::int16_t width, height;
    std::uint8_t glyphs[FontGlyphs][FontMaxHeight];
};

// Decodes a font file image; false when it is not a well-formed font file.
bool decodeFont(const std::uint8_t* data, std::size_t size, const char* name, Font& out);

// Loads both fonts from the first of dirs holding each file; on failure writes
// one line to standard error and exits with FontFileExitStatus.
void loadFonts(const char* const* dirs, int dirCount);

// Loads both fonts from the standard places: the executable's directory, then
// ../share/morvik beside it (the build's bin/ and an installed or unpacked
// tree alike), then the installation's directory compiled in.
void loadStandardFonts();

// The loaded font of that file name (case-insensitive), or null.
const Font* findFont(const char* name);
