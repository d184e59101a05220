/*
 * Fills a fixed table with the program's two fonts, or ends the program when one is missing or
 * malformed. loadStandardFonts builds the list of directories, loadFonts reads each file from the
 * first that has it, and decodeFont checks the bytes before copying them. findFont sees the table
 * only once both fonts are in, and its pointers lead into that table, so a later load changes what
 * they show.
 */
#include "toolkit/font.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

#ifndef MORVIK_FONT_DIR
#define MORVIK_FONT_DIR "/usr/share/morvik"
#endif

namespace {

constexpr const char* FontFiles[] = {"NORMAL.FNT", "SMALL.FNT"};
// Must equal the number of names in FontFiles.
constexpr int FontCount = 2;

Font fonts[FontCount];
int loadedFonts = 0;

[[noreturn]] void fontFailure(const char* file, const char* reason) {
    std::fprintf(stderr, "morvik: font file %s %s\n", file, reason);
    std::exit(FontFileExitStatus);
}

// Reads a whole small file; false when it cannot be opened.
bool readSmallFile(const std::string& path, std::uint8_t* data, std::size_t capacity, std::size_t& size) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    size = std::fread(data, 1, capacity, f);
    std::fclose(f);
    return true;
}

} // namespace

bool decodeFont(const std::uint8_t* data, std::size_t size, const char* name, Font& out) {
    if (size < (std::size_t)FontHeaderSize || std::memcmp(data, FontMagic, 4) != 0) return false;
    const int width = data[5], height = data[6];
    if (data[4] != FontVersion || width != 8 || height < 1 || height > FontMaxHeight) return false;
    // The exact size, 8 + 256 * 14 = 3592 bytes for height 14, also keeps the glyph copies below
    // inside the data. Until this has passed, out is untouched.
    if (size != (std::size_t)(FontHeaderSize + FontGlyphs * height)) return false;
    out = Font{};
    std::snprintf(out.name, sizeof out.name, "%s", name);
    out.width = (std::int16_t)width;
    out.height = (std::int16_t)height;
    for (int g = 0; g < FontGlyphs; ++g)
        std::memcpy(out.glyphs[g], data + FontHeaderSize + g * height, (std::size_t)height);
    return true;
}

void loadFonts(const char* const* dirs, int dirCount) {
    // One byte more than the largest valid file, so an overlong one reads as 8201 bytes and is
    // refused instead of passing as 8200.
    static std::uint8_t data[FontHeaderSize + FontGlyphs * FontMaxHeight + 1];
    loadedFonts = 0;
    for (int i = 0; i < FontCount; ++i) {
        const char* file = FontFiles[i];
        bool found = false;
        for (int d = 0; d < dirCount && !found; ++d) {
            std::size_t size = 0;
            if (!readSmallFile(std::string(dirs[d]) + "/" + file, data, sizeof data, size)) continue;
            // A damaged file ends the search: later directories are tried only when the file
            // cannot be opened.
            if (!decodeFont(data, size, file, fonts[i]))
                fontFailure(file, ("is damaged: " + std::string(dirs[d])).c_str());
            found = true;
        }
        if (!found) {
            std::string where;
            for (int d = 0; d < dirCount; ++d) where += (d ? ", " : "") + std::string(dirs[d]);
            fontFailure(file, ("not found (looked in " + where + ")").c_str());
        }
    }
    loadedFonts = FontCount;
}

void loadStandardFonts() {
    char exe[4096];
    // readlink writes no terminator, so one byte is kept back for it. If it fails, the search
    // starts from the current directory.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string exeDir = ".";
    if (n > 0) {
        exe[n] = '\0';
        exeDir = exe;
        exeDir.erase(exeDir.rfind('/') == std::string::npos ? 0 : exeDir.rfind('/'));
    }
    const std::string share = exeDir + "/../share/morvik";
    // These point into exeDir and share, which must stay unchanged until loadFonts returns.
    const char* dirs[] = {exeDir.c_str(), share.c_str(), MORVIK_FONT_DIR};
    loadFonts(dirs, 3);
}

const Font* findFont(const char* name) {
    for (int i = 0; i < loadedFonts; ++i)
        if (name && strcasecmp(fonts[i].name, name) == 0) return &fonts[i];
    return nullptr;
}
