#include "tests/toolkit/toolkitFixture.h"

#include <cstring>

namespace {

class DrawTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        std::memset(screen.pixels, 0, sizeof screen.pixels);
        resetDrawState();
    }
};

TEST_F(DrawTest, BarIsClippedAndUsesOriginPatternAndBackColour) {
    setDrawArea({100, 50}, {101, 51, 108, 54});
    const std::uint8_t pattern[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    FillPatternSet(pattern);
    FillColorSet(14);
    BackColorSet(1);
    FillStyleSet(FillOnBackground);
    BarDraw({-5, -5, 50, 50});
    Rect local;
    ClipRectGet(&local);
    EXPECT_EQ(local.x0, 1);
    EXPECT_EQ(local.y0, 1);
    EXPECT_EQ(local.x1, 8);
    EXPECT_EQ(local.y1, 4);
    // The pattern is laid on screen coordinates; nothing outside the clip changes.
    EXPECT_EQ(regionText({100, 50, 109, 55}), "0000000000\n"
                                              "0e1e1e1e10\n"
                                              "01e1e1e1e0\n"
                                              "0e1e1e1e10\n"
                                              "01e1e1e1e0\n"
                                              "0000000000\n");
    // Pattern only: clear bits leave what was there; or mode combines.
    FillStyleSet(FillPatternOnly);
    WriteModeSet(WriteOr);
    FillColorSet(2);
    BarDraw({1, 1, 2, 1});
    EXPECT_EQ(regionText({101, 51, 102, 51}), "e1\n");
}

TEST_F(DrawTest, LinesFollowTheirStyleAndEndWhereGiven) {
    LineColorSet(4);
    LineStyleSet((std::int16_t)0xCCCC);
    LineDraw({0, 0}, {9, 0});
    LineStyleSet(LineSolid);
    LineColorSet(7);
    LineDraw({0, 2}, {3, 5});
    EXPECT_EQ(regionText({0, 0, 10, 5}), "44004400440\n"
                                         "00000000000\n"
                                         "70000000000\n"
                                         "07000000000\n"
                                         "00700000000\n"
                                         "00070000000\n");
}

TEST_F(DrawTest, TextWrapsAtBlanksKeepsIndentAndHonoursNewLines) {
    FontSet("NORMAL.FNT", 0, 0, AlignLeft);
    struct Case {
        const char* text;
        int width;
        int lines;
    };
    constexpr Case Cases[] = {
        {"Merging swaped data with", 280, 1},
        {"File does not exist .", 100, 2},
        {"  I am checkmated !\n\n  Congratulations !", 250, 3},
        {"abc def ghi", 8 * 7, 2},
        {"overlongword next", 8 * 4, 2}, // a word wider than the line is not split
        {"15", 11, 1},
        {"line\n", 100, 2},
        {"", 100, 1},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(textLineCount(c.width, c.text), c.lines);
    }
    // Glyphs land where the layout says: "ab cd" in three characters' width
    // puts "cd" on the second line at the left edge, the indent kept on the first.
    const Font* font = findFont("NORMAL.FNT");
    ASSERT_NE(font, nullptr);
    TextColorSet(15);
    TextDraw({0, 0, 23, 40}, " ab cd");
    const auto glyphAt = [&](int code, int x, int y) {
        for (int row = 0; row < font->height; ++row)
            for (int col = 0; col < 8; ++col)
                if (((font->glyphs[code][row] >> (7 - col)) & 1) != (screen.pixels[y + row][x + col] == 15))
                    return false;
        return true;
    };
    EXPECT_TRUE(glyphAt('a', 8, 0));
    EXPECT_TRUE(glyphAt('b', 16, 0));
    EXPECT_TRUE(glyphAt('c', 0, 14));
    EXPECT_TRUE(glyphAt('d', 8, 14));
    // Centred, with extra spacing: "ab" is 8 + 2 + 8 pixels wide in 40.
    std::memset(screen.pixels, 0, sizeof screen.pixels);
    FontSet("SMALL.FNT", 0, 2, AlignCentre);
    TextDraw({100, 100, 139, 120}, "ab");
    font = findFont("SMALL.FNT");
    EXPECT_TRUE(glyphAt('a', 111, 100));
    EXPECT_TRUE(glyphAt('b', 121, 100));
}

TEST_F(DrawTest, PictureClearsItsRectangleAndOrsPlanesWithColours8421) {
    // A 3 x 2 picture: row 0 has pixels in planes 8 | 1, 4, none; row 1 in 2, 8 | 4 | 2 | 1, none.
    const std::uint8_t bits[] = {
        0x80, 0x40, // plane 8
        0x40, 0x40, // plane 4
        0x00, 0xC0, // plane 2
        0x80, 0x40, // plane 1
    };
    const Picture p = {3, 2, 4, nullptr, bits};
    FillColorSet(6);
    BarDraw({0, 0, 5, 3});
    WriteModeSet(WriteOr); // pictures replace whatever the write mode
    PenMove({1, 1});
    PictureDraw(&p);
    EXPECT_EQ(regionText({0, 0, 5, 3}), "666666\n"
                                        "694066\n"
                                        "62f066\n"
                                        "666666\n");
    // A mask limits the pixels drawn.
    const std::uint8_t mask[] = {0x20, 0x00};
    const Picture masked = {3, 2, 4, mask, bits};
    PenMove({0, 0});
    PictureDraw(&masked);
    EXPECT_EQ(regionText({0, 0, 5, 0}), "660666\n");
}

void recordRect(Rect r, void* argument) {
    *static_cast<Rect*>(argument) = r;
    FillColorSet(9);
    BarDraw(r);
}

TEST_F(DrawTest, ImagesDrawTextCentredVerticallyOrCallTheirFunction) {
    Rect seen = {};
    const ImageDescriptor byFunction = {ImageFunction, nullptr, recordRect, &seen};
    ImageDraw({3, 4, 5, 6}, &byFunction);
    EXPECT_EQ(seen.x0, 3);
    EXPECT_EQ(seen.y1, 6);
    EXPECT_EQ(countPixels({0, 0, 10, 10}, 9), 9);

    std::memset(screen.pixels, 0, sizeof screen.pixels);
    FontSet("SMALL.FNT", 0, 0, AlignLeft);
    TextColorSet(14);
    const ImageDescriptor text = {ImageText, "I", nullptr, nullptr};
    ImageDraw({200, 100, 300, 119}, &text); // 8 rows in 20: rows 106 to 113
    EXPECT_EQ(countPixels({200, 100, 300, 105}, 14), 0);
    EXPECT_EQ(countPixels({200, 114, 300, 119}, 14), 0);
    EXPECT_GT(countPixels({200, 106, 300, 113}, 14), 0);
}

} // namespace
