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

} // namespace

void computeLayout() {
    const Rect screenRect = desktop ? desktop->rect : ScreenRect;
    screenMaxX = screenRect.x1;
    screenMaxY = screenRect.y1;
    layoutMargin = (std::int16_t)(0.06 * screenMaxY);
    boardExtent = (std::int16_t)(screenMaxY - 2 * layoutMargin);
}

std::uint16_t squareSize() {
    return (std::uint16_t)((std::uint16_t)(boardExtent + 1 - 29) >> 3);
}

std::uint16_t boardOrigin() {
    return (std::uint16_t)((std::uint16_t)(boardExtent + 1 - 8 * squareSize() - 9) >> 1);
}

Rect squareInterior(Square square) {
    const std::uint16_t s = squareSize();
    const std::int16_t x0 = (std::int16_t)(boardOrigin() + 1 + square.file * (s + 1));
    const std::int16_t y0 = (std::int16_t)(boardOrigin() + 1 + (7 - square.rank) * (s + 1));
    return {x0, y0, (std::int16_t)(x0 + s - 1), (std::int16_t)(y0 + s - 1)};
}

Rect squareWithGrid(Square square) {
    const int file = square.file, rank = square.rank;
    return {(std::int16_t)gridLine(file), (std::int16_t)gridLine(7 - rank), (std::int16_t)gridLine(file + 1),
            (std::int16_t)gridLine(8 - rank)};
}

bool boardWindowIsOpen() {
    return objectStillOpen(boardWindow, boardSerial);
}
bool sideIndicatorIsOpen() {
    return objectStillOpen(sideIndicator, indicatorSerial);
}

void setBoardWindow(Object* window) {
    boardWindow = window;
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
