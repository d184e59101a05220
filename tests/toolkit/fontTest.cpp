/*
 * Checks the fonts at three levels: the generated standard fonts found by name, font files loaded
 * from a list of directories, and the decoding of one file's bytes. A font that cannot be loaded
 * ends the process, so those cases run as death tests, while the decoder just returns false.
 */
#include "toolkit/font.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

std::string makeTempDir() {
    char dir[] = "/tmp/morvik-font-XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    return dir;
}

TEST(Fonts, GeneratedFontsHaveTheirSizesAndLatin1Glyphs) {
    loadStandardFonts();
    const Font* normal = findFont("normal.fnt");
    const Font* small = findFont("SMALL.FNT");
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(normal->height, 14);
    EXPECT_EQ(small->height, 8);
    // Counts the set bits over all rows of a glyph, a measure of its ink that needs no stored
    // picture.
    const auto inked = [](const Font* f, int code) {
        int n = 0;
        for (int r = 0; r < f->height; ++r) n += __builtin_popcount(f->glyphs[code][r]);
        return n;
    };
    for (const Font* f : {normal, small}) {
        EXPECT_GT(inked(f, 'A'), 10);
        EXPECT_GT(inked(f, 0xE9), inked(f, 'e')); // e acute: the accent is inked too
        EXPECT_EQ(inked(f, ' '), 0);
        EXPECT_EQ(inked(f, '\n'), 0);
        EXPECT_NE(inked(f, 'O'), inked(f, '0')); // the console font's zero is told from O
    }
}

TEST(Fonts, MissingOrDamagedFontFileEndsWithOneLineAndStatus1) {
    const std::string empty = makeTempDir();
    const char* dirs[] = {empty.c_str()};
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program.
    EXPECT_EXIT(loadFonts(dirs, 1), ::testing::ExitedWithCode(FontFileExitStatus), "NORMAL.FNT not found");

    const std::string damaged = makeTempDir();
    for (const char* name : {"NORMAL.FNT", "SMALL.FNT"}) {
        std::FILE* f = std::fopen((damaged + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("MVFN\x01\x08\x0e", f); // a header and no glyphs
        std::fclose(f);
    }
    const char* damagedDirs[] = {damaged.c_str()};
    EXPECT_EXIT(loadFonts(damagedDirs, 1), ::testing::ExitedWithCode(FontFileExitStatus),
                "NORMAL.FNT is damaged");
    for (const char* name : {"NORMAL.FNT", "SMALL.FNT"}) std::remove((damaged + "/" + name).c_str());
    rmdir(damaged.c_str());
    rmdir(empty.c_str());
}

TEST(Fonts, DecodeRejectsWrongHeadersAndSizes) {
    // The size is exactly a header and FontGlyphs glyphs of 8 rows; the bytes not listed are zero,
    // which makes blank glyphs. One byte less must be refused.
    std::uint8_t data[FontHeaderSize + FontGlyphs * 8] = {'M', 'V', 'F', 'N', 1, 8, 8, 0};
    Font f;
    EXPECT_TRUE(decodeFont(data, sizeof data, "X", f));
    EXPECT_FALSE(decodeFont(data, sizeof data - 1, "X", f));
    // One byte is spoiled at a time and put back before the next, so that each refusal has a
    // single cause.
    data[6] = 0;
    EXPECT_FALSE(decodeFont(data, sizeof data, "X", f));
    data[6] = 8;
    data[5] = 9;
    EXPECT_FALSE(decodeFont(data, sizeof data, "X", f));
    data[5] = 8;
    data[0] = 'X';
    EXPECT_FALSE(decodeFont(data, sizeof data, "X", f));
}

} // namespace
