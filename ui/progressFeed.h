// The search's progress feed: the move the search examines at each of plies 0
// to 3, shown by the thinking display at most once per clock second. The
// search calls showSearchMove through its reporting hook; the thinking display
// installs how the two parts of its window are repainted.
#pragma once

#include "rules/position.h"

#include <cstdint>

extern Move currentLine[4];         // the move examined at plies 0..3
extern std::int16_t currentLinePly; // last slot shown; -1 before any redraw
extern std::int32_t lastLineRedraw; // clock second of the last redraw

// What the thinking display shows of the search beside the line: the depth of
// the iteration being searched, and the move of the last completed iteration
// (or of the root's cached record).
std::int16_t searchDepthShown();
Move bestMoveShown();

// Called by the search for plies 0 to 3 with the move it is about to examine.
void showSearchMove(int ply, const Move& move);

// The thinking window's repaint of one rectangle (window-local, inclusive);
// none installed: nothing is repainted.
void setThinkingRepaint(void (*repaint)(int x0, int y0, int x1, int y1));
