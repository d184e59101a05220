// fontTool: converts a gzip-compressed console font (PSF 1 or 2, 8 pixels
// wide) into the toolkit's font file: 256 glyphs by Latin-1 code, taken
// through the font's Unicode table. Run at build time:
//   fontTool Lat15-VGA14.psf.gz NORMAL.FNT
#include "toolkit/font.h"

#include <cstdio>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace {

int fail(const char* what, const char* path) {
    std::fprintf(stderr, "fontTool: %s: %s\n", what, path);
    return 1;
}

// Builds the value byte by byte, so neither the host's byte order nor the alignment of p matters.
// The cast keeps a top byte of 0x80 or more from being shifted into the sign bit of an int.
std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | (std::uint32_t)p[3] << 24;
}

// Decodes one UTF-8 sequence of a PSF2 table; advances p.
std::uint32_t utf8(const std::uint8_t*& p, const std::uint8_t* end) {
    // The caller must ensure p < end, since the lead byte is read unchecked. That byte sets how
    // many bytes follow and which of its bits count: C3 A9 gives extra 1, C3 & 3F = 3, then 3 << 6
    // | 29 = E9.
    const std::uint8_t c = *p++;
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    std::uint32_t cp = c & (0x7F >> extra);
    for (int i = 0; i < extra && p < end; ++i) cp = cp << 6 | (*p++ & 0x3F);
    return cp;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fontTool FONT.psf.gz OUT.FNT\n");
        return 2;
    }
    gzFile in = gzopen(argv[1], "rb");
    if (!in) return fail("cannot open", argv[1]);
    std::vector<std::uint8_t> data;
    std::uint8_t chunk[16384];
    // gzread hands uncompressed input through unchanged, so a plain PSF file works too.
    for (int n; (n = gzread(in, chunk, sizeof chunk)) > 0;) data.insert(data.end(), chunk, chunk + n);
    gzclose(in);

    int glyphCount = 0, height = 0, width = 8, rowBytes = 1;
    std::size_t glyphOffset = 0, tableOffset = 0;
    bool hasTable = false, psf2 = false;
    if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
        // Width and rowBytes keep their defaults here, as this header holds only a height.
        glyphCount = data[2] & 1 ? 512 : 256;
        hasTable = data[2] & 6;
        height = data[3];
        glyphOffset = 4;
    } else if (data.size() >= 32 && le32(data.data()) == 0x864AB572u) {
        psf2 = true;
        glyphOffset = le32(&data[8]);
        hasTable = le32(&data[12]) & 1;
        glyphCount = (int)le32(&data[16]);
        height = (int)le32(&data[24]);
        width = (int)le32(&data[28]);
        rowBytes = (width + 7) / 8;
    } else {
        return fail("not a PSF font", argv[1]);
    }
    const std::size_t glyphBytes = (std::size_t)rowBytes * height;
    // A 256-glyph PSF1 font of height 14 has its table at 4 + 14 * 256 = 3588.
    tableOffset = glyphOffset + glyphBytes * glyphCount;
    // Past this check rowBytes is 1, so glyphBytes equals height, and every glyph lies inside
    // data.
    if (width != 8 || height < 1 || height > FontMaxHeight || tableOffset > data.size())
        return fail("unsupported or damaged font", argv[1]);

    // Latin-1 code -> glyph, from the first glyph that lists the code point.
    int glyphOf[FontGlyphs];
    // Glyph 0 is valid, so -1 marks a code without one.
    for (int& g : glyphOf) g = -1;
    if (!hasTable) {
        for (int c = 0; c < FontGlyphs && c < glyphCount; ++c) glyphOf[c] = c;
    } else {
        const std::uint8_t* p = data.data() + tableOffset;
        const std::uint8_t* end = data.data() + data.size();
        // Each pass consumes one glyph's entry with its terminator, which keeps g in step with p.
        // If the table ends early, the remaining codes stay at -1.
        for (int g = 0; g < glyphCount && p < end; ++g) {
            bool sequence = false; // after the sequence marker, code points combine: skip them
            while (p < end) {
                std::uint32_t cp;
                if (psf2) {
                    // FF and FE never occur in UTF-8, so they are tested before decoding.
                    if (*p == 0xFF) {
                        ++p;
                        break;
                    }
                    if (*p == 0xFE) {
                        ++p;
                        sequence = true;
                        continue;
                    }
                    cp = utf8(p, end);
                } else {
                    // A lone last byte cannot form a 16-bit unit; moving p to end stops both
                    // loops.
                    if (p + 1 >= end) {
                        p = end;
                        break;
                    }
                    cp = p[0] | p[1] << 8;
                    p += 2;
                    if (cp == 0xFFFF) break;
                    if (cp == 0xFFFE) {
                        sequence = true;
                        continue;
                    }
                }
                if (!sequence && cp < FontGlyphs && glyphOf[cp] < 0) glyphOf[cp] = g;
            }
        }
    }

    // The zero fill is what leaves skipped codes blank.
    std::vector<std::uint8_t> out(FontHeaderSize + FontGlyphs * height, 0);
    std::memcpy(out.data(), FontMagic, 4);
    out[4] = FontVersion;
    out[5] = 8;
    out[6] = (std::uint8_t)height;
    for (int c = 0; c < FontGlyphs; ++c) {
        int g = glyphOf[c];
        // Control codes stay blank; a printable code the font lacks shows '?'.
        if (g < 0 && (c >= 0x20 && c != 0x7F && (c < 0x80 || c >= 0xA0))) g = glyphOf['?'];
        // Still negative for control codes, or when the font has no '?' either.
        if (g < 0) continue;
        std::memcpy(&out[FontHeaderSize + c * height], &data[glyphOffset + glyphBytes * g],
                    (std::size_t)height);
    }
    std::FILE* f = std::fopen(argv[2], "wb");
    if (!f) return fail("cannot write", argv[2]);
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose flushes buffered bytes, so a full disk may show only here. It comes first in the test
    // so that the file is closed even after a short write.
    if (std::fclose(f) != 0 || !written) return fail("cannot write", argv[2]);
    return 0;
}
