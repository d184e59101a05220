// The screen's division, computed once at start-up from the screen size: the
// layout metrics, the board geometry inside the board window (White at the
// bottom unless the board is flipped), the two permanent objects the game
// redraws after every move, and redrawSquare. The formulas fit the 640 x 350 screen; the piece
// pictures are 36 x 36 whatever they give.
#pragma once

#include "core/settings.h"
#include "game/displayHooks.h"
#include "rules/position.h"
#include "toolkit/object.h"

#include <cstdint>

// Layout metrics: 639, 349, 20 and 309 on the 640 x 350 screen.
extern std::int16_t screenMaxX;
extern std::int16_t screenMaxY;
extern std::int16_t layoutMargin; // 0.06 x screenMaxY, truncated
extern std::int16_t boardExtent;  // screenMaxY - 2 x layoutMargin

// From the desktop's rectangle (the screen GraphicsOpen set up).
void computeLayout();

// Board geometry in the board window's coordinates, from boardExtent, in
// unsigned 16-bit arithmetic: squares of S = 35 pixels, grid lines S + 1
// apart from the origin O = 10 (x and y alike).
std::uint16_t squareSize();
std::uint16_t boardOrigin();
// The board's orientation is the setting boardFlipped (core/settings).

// The square's interior, S x S inside its grid lines, where the board's
// orientation puts the square.
Rect squareInterior(Square square);
// The square with its four grid lines.
Rect squareWithGrid(Square square);

// The permanent objects; null until start-up opens them. The rows of the
// board window are BoardIdle .. BoardGameOver (game/displayHooks.h).
extern Object* boardWindow;
extern Object* sideIndicator;
// Where the indicator writes the side to move, panel-local: (310, 0)-(639, 20).
extern Rect sideTextRect;

// Whether the object opened under this handle is still on the screen (not
// closed with the screen since).
bool boardWindowIsOpen();
bool sideIndicatorIsOpen();
// Remember the objects just opened.
void setBoardWindow(Object* window);
void setSideIndicator(Object* panel);

// Repaints one square with its grid lines through the board's draw method.
void redrawSquare(Square square);
// Repaints the side-to-move text of the indicator.
void redrawSideToMove();
