// The game clocks on the screen: while the game is on the clock, the grey
// band of the side-to-move indicator left of its text shows White's and
// Black's clock side by side, the side to move's lit as the indicator is
// (yellow on blue) while the game goes on, the other black on white, a fallen
// flag white on red.
// The indicator's own text keeps its place. Off the clock the band stays the
// panel's grey.
#pragma once

#include "toolkit/framebuffer.h"

// The band, panel-local: (1, 1)-(309, 16) on the 640 x 350 screen.
Rect clockBandRect();
// The two clocks, White's first, panel-local.
Rect clockBoxRect(bool white);

// The indicator's procedure draws the band with it.
void drawClockBand();
// Repaints the band (the game's redrawClocks hook).
void redrawClocks();
// What a clock shows: "WHITE  4:57"; out holds at least 24 characters.
void clockLabel(bool white, char* out);
