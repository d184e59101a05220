// The thinking window's contents while Morvik searches: a short notice, or
// the depth of the iteration, the best move so far and the line of moves
// being examined (full information). It draws from the search's state and
// the progress feed and keeps none of its own.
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
