/*
 * Draws into the 16-colour framebuffer using one shared drawState. Lines, bars, glyphs and
 * pictures all end in plot, which alone writes pixels, clips them and applies the write mode.
 * Callers set the area, limit, colours and font first; local coordinates become screen coordinates
 * when drawState.origin is added. Wrapped text goes through layoutText both for counting lines and
 * for drawing them, so the two agree.
 */
#include "toolkit/draw.h"

#include <cassert>

Framebuffer screen;
DrawState drawState;

namespace {

void plot(int x, int y, int color) {
    // The setters keep visible inside the screen, so this test also keeps the index within
    // screen.pixels.
    const Rect& c = drawState.visible;
    if (x < c.x0 || x > c.x1 || y < c.y0 || y > c.y1) return;
    std::uint8_t& p = screen.pixels[y][x];
    // WriteOr merges with the colour already there: 1 over 4 gives 5.
    p = (std::uint8_t)((drawState.writeMode == WriteOr ? (p | color) : color) & 15);
}

// Decodes one character: UTF-8 where the bytes form a sequence (code points
// above 255 become '?'), otherwise the byte as Latin-1.
int nextCharacter(const char*& p) {
    // Moves p on by at least one byte, so p must not be at the terminator. The result is between 0
    // and 255 and can index a font's glyphs.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    int code = u[0];
    int length = 1;
    if (code >= 0xC0 && code < 0xF8) {
        const int extra = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : 1;
        int cp = code & (0x3F >> extra);
        int i = 1;
        // The bytes C3 A9 give (3 << 6) | 0x29 = 233. The loop stops at the first byte that is not
        // a continuation, the terminator included, so a cut-off sequence is not read past its end
        // and its first byte counts as Latin-1.
        for (; i <= extra && (u[i] & 0xC0) == 0x80; ++i) cp = (cp << 6) | (u[i] & 0x3F);
        if (i > extra) {
            code = cp < 256 ? cp : '?';
            length = extra + 1;
        }
    }
    p += length;
    return code;
}

void drawGlyph(const Font& font, int code, int x, int y) {
    for (int row = 0; row < font.height; ++row) {
        // Only set bits are plotted, so the background shows through between the strokes.
        const std::uint8_t bits = font.glyphs[code][row];
        if (!bits) continue;
        for (int col = 0; col < font.width && col < 8; ++col)
            if (bits & (0x80 >> col)) plot(x + col, y + row, drawState.textColor);
    }
}

// Lays text out as TextDraw does; line(begin, end, characters, index) is
// called for each line in order.
template <typename LineFn> int layoutText(int width, const char* text, LineFn line) {
    const int advance = drawState.font ? drawState.font->width + drawState.spacing : 8;
    // The last character needs no spacing after it, hence the added spacing: with a font 8 wide
    // and spacing 2, a width of 48 holds (48 + 2) / 10 = 5 characters.
    int maxChars = advance > 0 ? (width + drawState.spacing) / advance : width;
    if (maxChars < 1) maxChars = 1;
    int lines = 0;
    const char* s = text;
    for (;;) {
        const char* p = s;
        const char* lastBlank = nullptr;
        int blankCount = 0;
        bool seenWord = false;
        int n = 0;
        const char* end = nullptr;
        const char* resume = nullptr;
        int drawn = 0;
        while (*p && *p != '\n') {
            // The line is full and text remains. With room for 6, "one two" stops at the last "o"
            // and goes back to the blank after "one"; with room for 7, "one two three" breaks at
            // the blank it has just reached. The blank at a break belongs to neither line. A word
            // with no earlier blank to break at runs on to its end.
            if (n == maxChars) {
                if (*p == ' ' && seenWord) {
                    end = p, drawn = n, resume = p + 1;
                } else if (lastBlank) {
                    end = lastBlank, drawn = blankCount, resume = lastBlank + 1;
                } else {
                    while (*p && *p != ' ' && *p != '\n') nextCharacter(p), ++n;
                    end = p, drawn = n, resume = *p ? p + 1 : p;
                }
                break;
            }
            if (*p == ' ') {
                // Blanks before the first word are no place to break, so indentation stays with
                // its line.
                if (seenWord) lastBlank = p, blankCount = n;
            } else {
                seenWord = true;
            }
            nextCharacter(p);
            ++n;
        }
        if (!end) end = p, drawn = n, resume = *p ? p + 1 : p;
        line(s, end, drawn, lines);
        ++lines;
        // A blank that ended the last line adds no further line, but a final newline does: "ab\n"
        // gives two lines, and empty text gives one.
        if (*end == '\0' || (*resume == '\0' && *end != '\n')) break;
        s = resume;
    }
    return lines;
}

void drawLines(Rect rect, const char* text, int top) {
    const Font* font = drawState.font;
    if (!font || !text) return;
    const int width = rect.x1 - rect.x0 + 1;
    const int advance = font->width + drawState.spacing;
    layoutText(width, text, [&](const char* b, const char* e, int n, int index) {
        int x = drawState.origin.x + rect.x0;
        // Centring uses the number of characters, not bytes, so a two-byte UTF-8 letter counts
        // once.
        if (drawState.alignment == AlignCentre) x += (width - textWidth(n)) / 2;
        const int y = drawState.origin.y + top + index * font->height;
        for (const char* p = b; p < e;) {
            drawGlyph(*font, nextCharacter(p), x, y);
            x += advance;
        }
    });
}

} // namespace

void resetDrawStyle() {
    // resetDrawState overwrites the whole structure, so the placement is saved around it.
    const Point origin = drawState.origin;
    const Rect clip = drawState.clip, limit = drawState.limit, visible = drawState.visible;
    resetDrawState();
    drawState.origin = origin;
    drawState.clip = clip;
    drawState.limit = limit;
    drawState.visible = visible;
}

void resetDrawState() {
    // Zeroes everything first; the fields not set below, such as the line and text colours,
    // spacing, pen and origin, rely on that.
    drawState = DrawState{};
    drawState.fillColor = 15;
    drawState.backColor = 15;
    drawState.writeMode = WriteReplace;
    drawState.fillStyle = FillOnBackground;
    drawState.lineStyle = LineSolid;
    for (std::uint8_t& b : drawState.fillPattern) b = 0xFF;
    drawState.font = findFont("SMALL.FNT");
    drawState.alignment = AlignLeft;
    drawState.clip = ScreenRect;
    drawState.limit = ScreenRect;
    drawState.visible = ScreenRect;
}

void setDrawArea(Point origin, Rect screenClip) {
    drawState.origin = origin;
    drawState.clip = intersectRects(screenClip, ScreenRect);
    // visible is derived from clip and limit, so it must be worked out again whenever either
    // changes.
    drawState.visible = intersectRects(drawState.clip, drawState.limit);
}

void setDrawLimit(Rect screenLimit) {
    drawState.limit = intersectRects(screenLimit, ScreenRect);
    drawState.visible = intersectRects(drawState.clip, drawState.limit);
}

void FillColorSet(std::int16_t color) {
    drawState.fillColor = color & 15;
}
void LineColorSet(std::int16_t color) {
    drawState.lineColor = color & 15;
}
void TextColorSet(std::int16_t color) {
    drawState.textColor = color & 15;
}
void BackColorSet(std::int16_t color) {
    drawState.backColor = color & 15;
}
void WriteModeSet(std::int16_t mode) {
    drawState.writeMode = mode;
}
void FillStyleSet(std::int16_t style) {
    drawState.fillStyle = style;
}
void LineStyleSet(std::int16_t style) {
    drawState.lineStyle = style;
}

void FillPatternSet(const std::uint8_t pattern[8]) {
    for (int i = 0; i < 8; ++i) drawState.fillPattern[i] = pattern[i];
}

void ClipRectGet(Rect* out) {
    *out = offsetRect(drawState.clip, -drawState.origin.x, -drawState.origin.y);
}

void PenMove(Point point) {
    drawState.pen = point;
}

void LineDraw(Point from, Point to) {
    int x = from.x + drawState.origin.x, y = from.y + drawState.origin.y;
    const int x1 = to.x + drawState.origin.x, y1 = to.y + drawState.origin.y;
    const int dx = x1 > x ? x1 - x : x - x1, sx = x < x1 ? 1 : -1;
    const int dy = y1 > y ? y - y1 : y1 - y, sy = y < y1 ? 1 : -1;
    const auto pattern = (std::uint16_t)drawState.lineStyle;
    // Bresenham's method with dy kept negative; both end points are plotted. From (0, 0) to (3, 1)
    // error starts at 2, and the pixels are (0, 0), (1, 0), (2, 1) and (3, 1).
    int error = dx + dy;
    for (int i = 0;; ++i) {
        // The pattern repeats every 16 steps and starts afresh with each line.
        if (pattern & (0x8000 >> (i & 15))) plot(x, y, drawState.lineColor);
        if (x == x1 && y == y1) break;
        const int e2 = 2 * error;
        if (e2 >= dy) error += dy, x += sx;
        if (e2 <= dx) error += dx, y += sy;
    }
    drawState.pen = to;
}

// The edges run clockwise from the top left, so the pen ends there again.
void drawFrame(Rect r) {
    LineDraw({r.x0, r.y0}, {r.x1, r.y0});
    LineDraw({r.x1, r.y0}, {r.x1, r.y1});
    LineDraw({r.x1, r.y1}, {r.x0, r.y1});
    LineDraw({r.x0, r.y1}, {r.x0, r.y0});
}

void BarDraw(Rect rect) {
    const Rect r =
        intersectRects(offsetRect(rect, drawState.origin.x, drawState.origin.y), drawState.visible);
    for (int y = r.y0; y <= r.y1; ++y) {
        // The pattern is tied to screen coordinates, not to the bar's corner, so adjoining bars
        // match and a clipped bar keeps its pattern in place.
        const std::uint8_t bits = drawState.fillPattern[y & 7];
        for (int x = r.x0; x <= r.x1; ++x) {
            if (bits & (0x80 >> (x & 7)))
                plot(x, y, drawState.fillColor);
            else if (drawState.fillStyle == FillOnBackground)
                plot(x, y, drawState.backColor);
        }
    }
}

void FontSet(const char* file, std::int16_t, std::int16_t spacing, std::int16_t alignment) {
    // Spacing and alignment change even when the font name is unknown.
    if (const Font* font = findFont(file)) drawState.font = font;
    drawState.spacing = spacing;
    drawState.alignment = alignment;
}

int textWidth(int characters) {
    if (characters <= 0 || !drawState.font) return 0;
    return characters * (drawState.font->width + drawState.spacing) - drawState.spacing;
}

int textLineCount(int width, const char* text) {
    return layoutText(width, text, [](const char*, const char*, int, int) {});
}

void TextDraw(Rect rect, const char* text) {
    drawLines(rect, text, rect.y0);
}

void PictureDraw(const Picture* picture) {
    assert(picture && picture->planes >= 1 && picture->planes <= 4);
    // Rows are padded to whole bytes: a width of 10 takes 2 bytes.
    const int rowBytes = (picture->width + 7) / 8;
    const int planeBytes = rowBytes * picture->height;
    const int left = drawState.pen.x + drawState.origin.x, top = drawState.pen.y + drawState.origin.y;
    const std::int16_t mode = drawState.writeMode;
    for (int row = 0; row < picture->height; ++row) {
        for (int col = 0; col < picture->width; ++col) {
            const int byte = row * rowBytes + col / 8;
            const int bit = 0x80 >> (col & 7);
            if (picture->mask && !(picture->mask[byte] & bit)) continue;
            int color = 0;
            // The first plane supplies the highest colour bit: 8 with four planes, 2 with two.
            for (int plane = 0; plane < picture->planes; ++plane)
                if (picture->bits[plane * planeBytes + byte] & bit)
                    color |= 1 << (picture->planes - 1 - plane);
            // The planes are already combined in color, so the pixel replaces what is there
            // whatever the caller's mode, which is restored at the end.
            drawState.writeMode = WriteReplace;
            plot(left + col, top + row, color);
        }
    }
    drawState.writeMode = mode;
}

void ImageDraw(Rect rect, const ImageDescriptor* image) {
    if (!image) return;
    if (image->kind == ImageText && image->text && drawState.font) {
        const int lines = textLineCount(rect.x1 - rect.x0 + 1, image->text);
        const int height = lines * drawState.font->height;
        // Two lines of an 8-pixel font in a rectangle 40 high start (40 - 16) / 2 = 12 pixels
        // down; text taller than the rectangle starts above it.
        drawLines(rect, image->text, rect.y0 + (rect.y1 - rect.y0 + 1 - height) / 2);
    } else if (image->kind == ImageFunction && image->fn) {
        image->fn(rect, image->argument);
    }
}
