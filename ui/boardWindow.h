// The board window: gamePosition as 8 x 8 piece pictures, White at the
// bottom, in a window of its own class (no frame, no title), and the two
// clicks of a human move read through its state table of four rows. The
// first click frames a square with a legal move, the second hands both
// squares to the game (humanPlays), which plays the move and lets Morvik
// reply inside the handler. The framed piece can be dragged instead: the
// button released on a square is the second click. Beyond the original
// board, each while its display option is on (core/settings): dots on the
// squares the framed piece can move to, the coordinates in the margin, and
// Morvik's move sliding to its square. While an earlier position of the game
// is shown (game/review) the board draws it and takes no move: a click asks
// ContinueQuestion, and Yes goes on with the game from there.
#pragma once

#include "rules/position.h"
#include "toolkit/event.h"
#include "toolkit/object.h"

#include <cstdint>

inline constexpr const char* ContinueQuestion = "Continue the game from here ?";

// The from-square chosen by the first click, framed while squareSelected is set.
extern std::int16_t squareSelected;
extern std::int16_t selectedFile, selectedRank;

// The marks beside the selection, each a frame inside the square in a colour
// of its own: the last move of the record (one pixel), and a hint's two
// squares (two pixels) until the next click on the board or change of the game.
inline constexpr std::int16_t SelectionColor = 0;
inline constexpr std::int16_t LastMoveColor = 12;
inline constexpr std::int16_t HintColor = 2;

// Opens boardWindow under the indicator, draws it and leaves it in BoardIdle.
void openBoardWindow();

// The class's draw method: all 64 squares, limited by the clip alone.
std::int16_t drawBoard(Object* window, void* argument);

// The handlers of ButtonPress in BoardReady and BoardFromChosen; 2 for
// another subcode, else 0. selectToSquare takes the release of a held piece too.
std::int16_t selectFromSquare(Object* window, const Event* event);
std::int16_t selectToSquare(Object* window, const Event* event);

// The square under a screen point, by the board's unsigned arithmetic: a
// point left of or above the grid gives a file or rank far out of range,
// right of or below it 8 or -1; a grid line counts for the square to its
// right or below it.
Square boardSquareAt(Point screenPoint);

// Sounds the bell.
void beep();

// The board window's row from outside (the game's hooks). Any row but
// BoardFromChosen drops a framed selection, which the new row could never
// complete.
void setBoardRow(std::int16_t row);
// The whole board drawn again; a framed selection is dropped first.
void redrawBoard();

// The last-move frame moves to the move of the position shown, the record's
// last move while the game itself is (the game's recordChanged hook); a hint
// goes.
void followLastMove();
// Frames the hint's squares; clearHint removes them.
void showHint(const Move& move);
void clearHint();
// Whether a hint is framed, and its squares.
bool hintShown(Square* from, Square* to);
// Turns the board (Black at the bottom when flipped) and draws it again,
// keeping a framed selection.
void setBoardFlipped(bool flipped);

// The board drawn again after its display options changed, the selection kept.
void boardOptionsChanged();
// Morvik's piece slides from its square to the move's (about 0.2 s, the back
// end pausing between frames) while its option is on; the game plays the
// move after it (the game's showMorvikMove hook).
void slideMorvikMove(const Move& move);
