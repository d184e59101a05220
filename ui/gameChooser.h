// The game chooser: File / "Import PGN..." of a file with more than one game
// lists its games, one line each (number, White, Black, result, date), in a
// modal window with a list that scrolls; Load (Enter, or a click on the
// selected line) imports the chosen game, Cancel (Escape) leaves the game as
// it is. A game that cannot be read is listed with its fault, which choosing
// it shows.
#pragma once

#include "game/pgn.h"
#include "toolkit/object.h"

#include <string>
#include <vector>

// What the file selector's import calls: a file of one game (or one that
// cannot be listed) is imported at once as importPgn does; a file of many
// opens the chooser.
std::int16_t importPgnChoosing(const char* path);

// Opens the chooser on games listed from path (more: the file holds more
// than these); null when it cannot be opened.
Object* openGameChooser(const char* path, const std::vector<PgnGameEntry>& games, bool more);
// The open chooser, null when none is.
extern Object* gameChooser;
// The line the chooser shows for a game (number counted from 1).
std::string gameChooserLine(int number, const PgnGameEntry& game);
// The chooser's selected line (-1 none) and the first line shown.
int gameChooserSelected();
int gameChooserTop();
