// The screen: one 640 x 350 framebuffer of palette indices (0..15) that all
// drawing goes into, the rectangle and point records of the toolkit, and the
// standard 16-colour palette the back ends map the indices through. Rectangles
// are inclusive on all four sides. Only the toolkit writes the screen.
#pragma once

#include <cstdint>

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 350;

struct Rect {
    std::int16_t x0, y0, x1, y1;
};

struct Point {
    std::int16_t x, y;
};

struct Framebuffer {
    std::uint8_t pixels[ScreenHeight][ScreenWidth];
};

// RGB of the 16 indices, the standard EGA palette: black, blue, green, cyan,
// red, magenta, brown, light grey, then the eight bright variants.
inline constexpr std::uint8_t StandardPalette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

inline constexpr Rect ScreenRect = {0, 0, ScreenWidth - 1, ScreenHeight - 1};

inline bool rectIsEmpty(const Rect& r) {
    return r.x1 < r.x0 || r.y1 < r.y0;
}

inline Rect intersectRects(const Rect& a, const Rect& b) {
    return {a.x0 > b.x0 ? a.x0 : b.x0, a.y0 > b.y0 ? a.y0 : b.y0, a.x1 < b.x1 ? a.x1 : b.x1,
            a.y1 < b.y1 ? a.y1 : b.y1};
}

inline bool rectContains(const Rect& r, int x, int y) {
    return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
}

inline Rect offsetRect(const Rect& r, int dx, int dy) {
    return {(std::int16_t)(r.x0 + dx), (std::int16_t)(r.y0 + dy), (std::int16_t)(r.x1 + dx),
            (std::int16_t)(r.y1 + dy)};
}

// The screen everything is drawn into; owned by the toolkit.
extern Framebuffer screen;
