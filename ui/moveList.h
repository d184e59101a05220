// The move list: the game's moves in standard algebraic notation, one move
// pair a line with its number and Morvik's score after them, in a framed
// panel right of the board below the thinking window's place. It follows the
// game record through the recordChanged hook (keeping the SAN of the moves it
// has already written) and then shows the last move; the wheel and its two
// arrow boxes scroll it. A click on a move shows the position after it; while
// an earlier position is shown its move stands out.
#pragma once

#include "toolkit/object.h"

#include <cstdint>
#include <string>

// The panel on the screen (screen coordinates) and its arrow boxes, the
// upper scrolling back, the lower forward (panel-local coordinates).
// The typed-move field keeps the foot of the free area below it.
inline constexpr Rect MoveListRect = {317, 180, 631, 305};
inline constexpr Rect MoveListUpArrow = {294, 1, 313, 20};
inline constexpr Rect MoveListDownArrow = {294, 105, 313, 124};
inline constexpr int MoveListLineHeight = 14;
inline constexpr int MoveListVisibleLines = 8;

// Opens the panel (start-up, after the board window).
void openMoveList();

// Brings the list up to the game record and scrolls to its end; redraws.
void followMoveList();

// Lines by a step (negative: towards the first move), within the list.
void scrollMoveList(int lines);

// The move of the position shown in view and marked (the last move's line at
// the foot while the game itself is shown); redraws.
void followShownMove();

// The record's index of the move written at that panel-local point, -1 for none.
int moveListMoveAt(Point local);

// The whole list, one line per move pair ("  1. e4       e5"), Morvik's
// score after it when it has one ("  1. e4       e5       +0.35"), each
// ending in "\n"; the first line shown; the number of lines.
std::string moveListText();
int moveListTopLine();
int moveListLineCount();
