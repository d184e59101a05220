// The thinking window's contents while Morvik searches: a short notice, or
// the depth of the iteration, the best move so far and the line of moves
// being examined (full information), with Morvik's score and best line of
// the last completed iteration in the free rows (game/morvikView). It draws
// from the search's state, the progress feed and that view, and keeps none
// of its own.
#pragma once

#include "toolkit/object.h"

#include <cstdint>

// The window procedure: type 3 draws the contents, every type returns 1.
std::int16_t drawThinking(Object* window, std::int16_t type, void* argument);

// Left edge of the line's slot (ply 0..3): the moves read as numbered moves,
// Morvik's first move in White's or Black's place.
std::int16_t thinkingSlotX(int slot, bool morvikPlaysWhite);

// The thinking window's part in window-local coordinates repainted from the
// search (the progress feed's repaint).
void repaintThinking(int x0, int y0, int x1, int y1);

// Where the score ("Score : +0.35", right of the depth) and the best line
// ("Best Line : e5 Nf3 Nc6", between the best move and the current
// variation) stand, window-local; their repaint (the searchViewChanged hook).
inline constexpr Rect ScoreRect = {180, 10, 305, 20};
inline constexpr Rect LineRect = {10, 40, 305, 50};
void repaintThinkingView();
