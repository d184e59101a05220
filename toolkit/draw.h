// Drawing primitives over the screen framebuffer: bars, lines, wrapped bitmap
// text, the four-plane pictures and images. Coordinates are local to the
// drawing origin (the object being drawn) and every pixel is clipped to the
// current clip rectangle. The drawing state is program-wide; the toolkit
// resets it to DefaultDrawState before each draw method it calls, so what an
// object shows never depends on what was drawn before it.
#pragma once

#include "toolkit/font.h"
#include "toolkit/framebuffer.h"

#include <cstdint>

inline constexpr std::int16_t WriteReplace = 0;
inline constexpr std::int16_t WriteOr = 2;
inline constexpr std::int16_t FillPatternOnly = 0;  // pattern bits set: fill colour; others untouched
inline constexpr std::int16_t FillOnBackground = 1; // pattern bits clear: back colour
inline constexpr std::int16_t LineSolid = -1;
inline constexpr std::int16_t AlignLeft = 0;
inline constexpr std::int16_t AlignCentre = 2;

struct DrawState {
    std::int16_t fillColor, lineColor, textColor, backColor;
    std::int16_t writeMode, fillStyle, lineStyle;
    std::uint8_t fillPattern[8];
    Point pen;
    const Font* font;
    std::int16_t spacing, alignment;
    Point origin; // screen position of local (0, 0)
    Rect clip;    // what ClipRectGet gives, screen coordinates
    Rect limit;   // the part of the screen being repainted: nothing outside changes
    Rect visible; // clip and limit together, inside the screen
};

// The state each draw method starts from: fill 15, line and text 0, back 15,
// replace, solid fill and line, "SMALL.FNT" left-aligned without extra
// spacing, the pen at (0, 0).
void resetDrawState();
// The same for colours, modes, font and pen only: origin, clip and limit stay.
void resetDrawStyle();
// Sets the origin and the clip rectangle (screen coordinates); the limit stays.
void setDrawArea(Point origin, Rect screenClip);
// Sets the part of the screen drawing may change. An object repainted in a
// part of it sees its whole clip rectangle and draws as if whole, so the
// part comes out exactly as a whole draw would leave it.
void setDrawLimit(Rect screenLimit);

extern DrawState drawState;

void FillColorSet(std::int16_t color);
void LineColorSet(std::int16_t color);
void TextColorSet(std::int16_t color);
void BackColorSet(std::int16_t color);
void WriteModeSet(std::int16_t mode);
void FillStyleSet(std::int16_t style);
void LineStyleSet(std::int16_t style); // 16-bit pattern, most significant bit first; -1 solid
void FillPatternSet(const std::uint8_t pattern[8]);
void ClipRectGet(Rect* out); // local coordinates
void PenMove(Point point);
void LineDraw(Point from, Point to);
// The rectangle's four edges as lines, in the line colour and style.
void drawFrame(Rect rect);
void BarDraw(Rect rect);
// Selects a loaded font by file name; style is unused and 0. An unknown name
// keeps the current font.
void FontSet(const char* file, std::int16_t style, std::int16_t spacing, std::int16_t alignment);
// Writes text from the top of rect, wrapping at blanks to the rectangle's
// width and starting a line at each "\n"; a word wider than the rectangle
// runs past its right edge. Only the clip rectangle cuts the glyphs.
void TextDraw(Rect rect, const char* text);

// Four-plane picture: planes drawn with colours 8, 4, 2 and 1; rows of
// (width + 7) / 8 bytes, most significant bit leftmost. A mask (one plane of
// the same layout) limits the pixels drawn; without one the picture is opaque.
struct Picture {
    std::int16_t width, height, planes;
    const std::uint8_t* mask;
    const std::uint8_t* bits;
};
// Draws at the pen: clears the picture's rectangle to 0 and ORs the planes in.
void PictureDraw(const Picture* picture);

inline constexpr std::int16_t ImageText = 2;     // text, centred vertically
inline constexpr std::int16_t ImageFunction = 3; // fn(rect, argument) draws it
struct ImageDescriptor {
    std::int16_t kind;
    const char* text;
    void (*fn)(Rect rect, void* argument);
    void* argument;
};
void ImageDraw(Rect rect, const ImageDescriptor* image);

// Width in pixels of a line of n characters in the current font and spacing.
int textWidth(int characters);
// Number of lines TextDraw gives text in a rectangle of that width.
int textLineCount(int width, const char* text);
