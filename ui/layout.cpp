/*
 * Derives the board's pixel geometry from the screen size and repaints parts of the two permanent
 * objects. Square size, origin and rectangles are worked out from boardExtent and boardFlipped at
 * each call, so they follow a change of either at once, but the screen needs its own redraw. Each
 * object's handle is kept with its serial, which the redraws check first.
 */
#include "ui/layout.h"

std::int16_t screenMaxX = 639;
std::int16_t screenMaxY = 349;
std::int16_t layoutMargin = 20;
std::int16_t boardExtent = 309;

Object* boardWindow = nullptr;
Object* sideIndicator = nullptr;
Rect sideTextRect = {310, 0, 639, 20};

namespace {

std::uint32_t boardSerial = 0;
std::uint32_t indicatorSerial = 0;

std::uint16_t gridLine(int k) {
    return (std::uint16_t)(boardOrigin() + k * (squareSize() + 1));
}

// Grid column and row of a square, 0 at the left and at the top.
int columnOf(int file) {
    return boardFlipped ? 7 - file : file;
}
int rowOf(int rank) {
    return boardFlipped ? rank : 7 - rank;
}

} // namespace

void computeLayout() {
    // Before the desktop exists, the toolkit's ScreenRect stands in for it.
    const Rect screenRect = desktop ? desktop->rect : ScreenRect;
    screenMaxX = screenRect.x1;
    screenMaxY = screenRect.y1;
    layoutMargin = (std::int16_t)(0.06 * screenMaxY);
    boardExtent = (std::int16_t)(screenMaxY - 2 * layoutMargin);
}

std::uint16_t squareSize() {
    // With boardExtent 309: 310 - 29 = 281, and 281 >> 3 gives 35.
    return (std::uint16_t)((std::uint16_t)(boardExtent + 1 - 29) >> 3);
}

std::uint16_t boardOrigin() {
    // Halves what eight squares and nine grid lines leave over: 310 - 280 - 9 = 21, giving 10.
    return (std::uint16_t)((std::uint16_t)(boardExtent + 1 - 8 * squareSize() - 9) >> 1);
}

Rect squareInterior(Square square) {
    const std::uint16_t s = squareSize();
    const std::int16_t x0 = (std::int16_t)(boardOrigin() + 1 + columnOf(square.file) * (s + 1));
    const std::int16_t y0 = (std::int16_t)(boardOrigin() + 1 + rowOf(square.rank) * (s + 1));
    return {x0, y0, (std::int16_t)(x0 + s - 1), (std::int16_t)(y0 + s - 1)};
}

Rect squareWithGrid(Square square) {
    const int column = columnOf(square.file), row = rowOf(square.rank);
    return {(std::int16_t)gridLine(column), (std::int16_t)gridLine(row), (std::int16_t)gridLine(column + 1),
            (std::int16_t)gridLine(row + 1)};
}

bool boardWindowIsOpen() {
    return objectStillOpen(boardWindow, boardSerial);
}
bool sideIndicatorIsOpen() {
    return objectStillOpen(sideIndicator, indicatorSerial);
}

void setBoardWindow(Object* window) {
    boardWindow = window;
    // The serial must be stored with the pointer: the object can be closed while the handle stays
    // set.
    boardSerial = window ? window->serial : 0;
}

void setSideIndicator(Object* panel) {
    sideIndicator = panel;
    indicatorSerial = panel ? panel->serial : 0;
}

void redrawSquare(Square square) {
    if (!boardWindowIsOpen()) return;
    ObjectClipSet(boardWindow, squareWithGrid(square));
    ObjectDraw(boardWindow, DrawClipped);
}

void redrawSideToMove() {
    if (!sideIndicatorIsOpen()) return;
    ObjectClipSet(sideIndicator, sideTextRect);
    ObjectDraw(sideIndicator, DrawClipped);
}
