// The one way from the game up to the user interface: repaint a board square,
// the side-to-move indicator or the whole board, set the board window's row,
// show a message window with "Ok", give the thinking window its procedure and
// place, and open the screen at start-up. The user interface installs its
// functions once; until then (and in the UCI and command-line modes) every
// hook does nothing.
#pragma once

#include "rules/position.h"
#include "toolkit/framebuffer.h"
#include "toolkit/window.h"

#include <cstdint>

// The rows (toolkit states) of the board window.
inline constexpr std::int16_t BoardIdle = 0;       // the pointer is outside the window
inline constexpr std::int16_t BoardReady = 1;      // takes a click on the piece to move
inline constexpr std::int16_t BoardFromChosen = 2; // a piece is framed; the next click is its destination
inline constexpr std::int16_t BoardGameOver = 3;   // the game has ended; takes no input

struct DisplayHooks {
    void (*redrawSquare)(Square square);
    void (*redrawSideToMove)();
    // The text area of the message window is width x height pixels.
    void (*messageOk)(const char* text, std::int16_t width, std::int16_t height);
    // The board window, when it exists: its row, and a whole redraw.
    void (*setBoardRow)(std::int16_t row) = nullptr;
    void (*redrawBoard)() = nullptr;
    // What the thinking window draws with, and its client rectangle (screen).
    WindowProc thinkingProcedure = nullptr;
    Rect (*thinkingClientRect)() = nullptr;
    // Start-up, once the desktop is open: the layout, the menu bar, the
    // side-to-move indicator and the board window.
    void (*openScreen)() = nullptr;
    // The game record changed (a move, a take back, a new start): the marks
    // on the board and the move list follow it.
    void (*recordChanged)() = nullptr;
    // Morvik's move, just before it is played: the board may show it coming.
    void (*showMorvikMove)(const Move& move) = nullptr;
};

// Never null, but for thinkingProcedure: unset members are functions that do
// nothing (a thinking window without a procedure shows its background).
extern DisplayHooks displayHooks;

// Installs hooks; a null member stands for nothing to do.
void setDisplayHooks(const DisplayHooks& hooks);
// Back to hooks that do nothing.
void resetDisplayHooks();
