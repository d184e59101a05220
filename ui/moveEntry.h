// The keyboard in the game: moves typed in long algebraic or SAN into a small
// field at the foot of the free area right of the board (Enter plays,
// Escape clears, a refusal rings the bell and says why), and the position's
// FEN copied to and pasted from the system clipboard. The field is a panel
// opened while there is something to show, so it draws nothing otherwise.
#pragma once

#include "toolkit/object.h"

#include <cstdint>
#include <string>

// What is typed, and why the last Enter was refused (empty when it was not).
extern std::string typedMove;
extern std::string typedMoveRefusal;
// The open field, null otherwise.
extern Object* moveEntryField;

inline constexpr std::size_t TypedMoveLimit = 10;
inline constexpr const char* NoClipboardFenText = "The clipboard holds no text.";

// A key for the typed move; true when it was taken. The event loop's key
// function: what it leaves goes to the menu bar's keys. Keys are taken only while
// the human is to move on an open board: characters that occur in moves
// (files, ranks, KQRBN, nrqk, O, o, 0, x, -, =, +, #), Backspace and Escape
// while there is text, Enter to play it. The first of them shows the game
// again when an earlier position is shown.
bool typedMoveKey(std::int16_t key);
// Empties the field and closes it (a new game, a move made by clicking).
void clearTypedMove();

// Ctrl+C: the FEN of the game's position onto the clipboard.
void copyPosition();
// Ctrl+V: a game from the FEN on the clipboard; a refusal is shown in a
// message window and the game goes on as it was.
void pastePosition();
