// The one way from the game up to the user interface: repaint a board square,
// the side-to-move indicator or the whole board, set the board window's row,
// show a message window with "Ok", open and close the windows the game names
// (GameWindow), watch the input while Morvik searches (move now), and open,
// run and close the screen. The user interface installs its functions once;
// until then (and in the UCI and command-line modes) every hook does nothing.
// game/ includes no toolkit header: what it asks of the screen is said here.
#pragma once

#include "rules/position.h"

#include <cstdint>

// The rows (toolkit states) of the board window.
inline constexpr std::int16_t BoardIdle = 0;       // the pointer is outside the window
inline constexpr std::int16_t BoardReady = 1;      // takes a click on the piece to move
inline constexpr std::int16_t BoardFromChosen = 2; // a piece is framed; the next click is its destination
inline constexpr std::int16_t BoardGameOver = 3;   // the game has ended; takes no input

// The windows the game opens around what it does; the user interface draws
// them and keeps their handles. Each is open at most once at a time.
enum class GameWindow : std::int16_t {
    Promotion, // modal: asks the piece; answered by promotionChosen or promotionCancelled (controller)
    Thinking,  // while Morvik searches in the game (its move, a hint)
    Merge,     // modal: "MERGING ZUZO DATA" while the swap files are merged
    AutoLearn, // modal: "AUTO LEARN" while auto-learn plays
};

// What the player asked for while a game search ran.
struct SearchInput {
    bool moveNow;        // Space, a click in the thinking window or the close button
    bool closeRequested; // the close button among them (answered after the search)
};

struct DisplayHooks {
    void (*redrawSquare)(Square square);
    void (*redrawSideToMove)();
    // The text area of the message window is width x height pixels.
    void (*messageOk)(const char* text, std::int16_t width, std::int16_t height);
    // The board window, when it exists: its row, and a whole redraw.
    void (*setBoardRow)(std::int16_t row) = nullptr;
    void (*redrawBoard)() = nullptr;
    // The game clocks beside the side-to-move indicator (game/gameClock).
    void (*redrawClocks)() = nullptr;
    // The game record changed (a move, a take back, a new start): the marks
    // on the board and the move list follow it.
    void (*recordChanged)() = nullptr;
    // Morvik's move, just before it is played: the board may show it coming.
    void (*showMorvikMove)(const Move& move) = nullptr;
    // A game was loaded: the board turns to the player's side.
    void (*facePlayer)() = nullptr;
    // Another position of the record is shown, or the game again (game/review):
    // the board, its last-move frame, the indicator and the move list follow.
    void (*shownPositionChanged)() = nullptr;
    // A game search completed an iteration, or a new game forgot the last
    // one: Morvik's score and line (game/morvikView) are shown anew.
    void (*searchViewChanged)() = nullptr;
    // A window of the game: false when there is no screen to open it on.
    bool (*openWindow)(GameWindow window) = nullptr;
    void (*closeWindow)(GameWindow window) = nullptr;
    // Around a game search: the watch of the input starts (what came before
    // does not count), the search polls it (it may not draw), the thinking
    // window says that Morvik moves now, and the watch ends; what the watch
    // took is not delivered afterwards, but a close request.
    void (*watchSearchInput)() = nullptr;
    SearchInput (*pollSearchInput)() = nullptr;
    void (*showMovingNow)() = nullptr;
    void (*unwatchSearchInput)() = nullptr;
    // While a game is studied (game/study.h): the thinking window shows
    // studyStatus, the move studied and how many are left, or that the
    // study stops. Called between two searches, and once when a stop is
    // asked for (with the input watched as for a search).
    void (*showStudyProgress)() = nullptr;
    // Start-up, once the first game is made: the graphics screen, the
    // desktop, the layout, the menu bar, the side-to-move indicator and the
    // board window. Then the event loop until the exit is confirmed, and the
    // screen closed.
    void (*openScreen)() = nullptr;
    void (*runScreen)() = nullptr;
    void (*closeScreen)() = nullptr;
};

// Never null: unset members are functions that do nothing (a window cannot
// be opened, the player asks nothing).
extern DisplayHooks displayHooks;

// Installs hooks; a null member stands for nothing to do.
void setDisplayHooks(const DisplayHooks& hooks);
// Back to hooks that do nothing.
void resetDisplayHooks();
