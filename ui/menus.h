// The program's command surface: the menu bar and its commands with their
// keys, the side-to-move indicator, the
// option dialogs and the level dialog that change the settings as soon as a
// switch is picked ("OK" only closes), the exit confirmation and the About
// message. Records given to the toolkit live here for the run.
#pragma once

#include "toolkit/menu.h"
#include "toolkit/object.h"
#include "toolkit/textField.h"

#include <cstdint>

extern Object* menuBar;
// The open option dialogs, null when closed.
extern Object* playOptions;
extern Object* learnOptions;
extern Object* screenOptions;
extern Object* levelOptions;
// Opened by "More..." of "PLAY OPTIONS": the game clock and the player's name.
extern Object* morePlayOptions;

inline constexpr const char* ExitQuestion = "Exit Morvik ?";
inline constexpr const char* ResignQuestion = "Do you resign the game ?";
inline constexpr const char* SetUpGameSaveText = "This game starts from a set-up\n"
                                                 "position; a .GAM file holds only\n"
                                                 "games from the initial position.\n"
                                                 "Use File / Export PGN... instead.";
extern const char* const AboutText;

// The bar across the top, "About" at the right end; start-up, first.
void openMenuBar();
// The panel under the bar, its right part showing the side to move.
void openSideIndicator();
std::int16_t drawSideIndicator(Object* panel, std::int16_t type, void* argument);

// Menu operations; both arguments are ignored.
void newCommand(const MenuItem* item, void* argument);
void loadCommand(const MenuItem* item, void* argument);
// A game from a set-up position is refused with SetUpGameSaveText: the
// saved-game file replays from the initial position.
void saveCommand(const MenuItem* item, void* argument);
// The file selector on "*.PGN" for exportPgn and importPgn.
void exportPgnCommand(const MenuItem* item, void* argument);
void importPgnCommand(const MenuItem* item, void* argument);
// "Copy position" (Ctrl+C) and "Paste position" (Ctrl+V), for the Game menu.
void copyPositionCommand(const MenuItem* item, void* argument);
void pastePositionCommand(const MenuItem* item, void* argument);
void exitCommand(const MenuItem* item, void* argument);
void playCommand(const MenuItem* item, void* argument);
void learnCommand(const MenuItem* item, void* argument);
void screenCommand(const MenuItem* item, void* argument);
void mergeMenuCommand(const MenuItem* item, void* argument);
void autoLearnMenuCommand(const MenuItem* item, void* argument);
// "Learn from this game": the game's study (game/study.h), or a message that
// there is nothing to study.
void learnFromGameMenuCommand(const MenuItem* item, void* argument);
void aboutCommand(const MenuItem* item, void* argument);
void takeBackCommand(const MenuItem* item, void* argument);
void hintCommand(const MenuItem* item, void* argument);
void moveNowCommand(const MenuItem* item, void* argument);
void flipCommand(const MenuItem* item, void* argument);
void levelCommand(const MenuItem* item, void* argument);
// Stepping through the game (Left, Right, Home, End): the position before
// or after the one shown, the start, the game itself again.
void previousMoveCommand(const MenuItem* item, void* argument);
void nextMoveCommand(const MenuItem* item, void* argument);
void firstPositionCommand(const MenuItem* item, void* argument);
void lastPositionCommand(const MenuItem* item, void* argument);
void evaluationGraphCommand(const MenuItem* item, void* argument);
// "Offer draw": Morvik's answer in a message. "Resign...": asks first.
void offerDrawCommand(const MenuItem* item, void* argument);
void resignCommand(const MenuItem* item, void* argument);

// The menus' items carry their keys, for what no text field, modal window or
// typed move (moveEntry, the event loop's key function) takes: Backspace or
// Ctrl+Z takes back, Shift+H hints, Space moves now, Shift+F flips, Ctrl+C
// and Ctrl+V copy and paste the position, Left, Right, Home and End step
// through the game. A command that cannot act rings.

// What the side-to-move indicator reads: the side to move, "CHECK" after it
// when that side is in check, and how the game ended once it has; "MOVE 12
// OF 40" while an earlier position of the game is shown.
const char* sideToMoveText();

// The window's close button: asks as File / Exit does, once at a time.
void exitRequest();
// Yes to the exit confirmation: the terminate event ends the event loop.
void quitApplication();

// The time field of "PLAY OPTIONS": a decimal number (blanks and tabs
// skipped, an optional sign, digits up to the first other character; none
// gives 0) from 1 to 999 becomes timePerMove (1); anything else is refused (0).
std::int16_t acceptTime(const char* text);
// The fields of "MORE PLAY OPTIONS", read as the time field is: minutes per
// game 1 to 999 and seconds added per move 0 to 999 become clockMinutes and
// clockIncrement; a name setPlayerName takes becomes playerName. Anything
// else is refused (0).
std::int16_t acceptClockMinutes(const char* text);
std::int16_t acceptClockIncrement(const char* text);
std::int16_t acceptPlayerName(const char* text);

// The level dialog's label of each level, LowestLevel to HighestLevel.
const char* levelLabel(std::int16_t level);
