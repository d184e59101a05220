// Stepping through the game: the position after any number of the record's
// moves shown on the board in place of gamePosition, which does not change.
// While an earlier position is shown the board takes no move: a click asks
// whether to go on from there (continueFromShownPosition, controller). The
// controller shows the game again before anything changes it (a move, a take
// back, a new or loaded game); the screen follows through the
// shownPositionChanged hook.
#pragma once

#include "rules/position.h"

// The record's moves, and how many of them the shown position has played:
// all while the game itself is shown.
int recordLength();
int shownMoveCount();
bool showsEarlierPosition();

// What the board shows: gamePosition, or the earlier position; and the
// record's node of the move that led there (null at the start).
const Position& shownPosition();
const Move* shownLastMove();

// Shows the position after count moves of the record; count at the record's
// length shows the game again. False, and nothing changes, when count is out
// of range or already shown, while a promotion is asked or Morvik thinks, and
// when the record lost a move for lack of memory.
bool showMoves(int count);
// A step of moves from the one shown (negative: towards the start).
bool stepShownMoves(int step);
// The game itself again, when an earlier position is shown.
void showGame();
