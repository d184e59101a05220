// Saved games: the moves of the game record as text, one line
// "1 piece fromFile fromRank toFile toRank captured promotion enPassant" a
// move (lines end in CR LF), then the end marker "0". Loading replays them
// from the initial position through playMove; it never trusts the file: it
// stops at the first thing that is not a number, at the end of the file, and
// at the first move that is not legal where it stands, keeping the moves
// before it. A file that is no saved game at all leaves the game as it was.
#pragma once

#include "rules/position.h"

#include <cstdint>
#include <cstdio>

inline constexpr const char* NoSuchFileText = "File does not exist .";
inline constexpr const char* NotASavedGameText = "This is not a saved game !\n\n  The game is kept.";
inline constexpr const char* IllegalMoveText =
    "Illegal move in the game file !\n\n  Loaded up to the move before it.";

// Writes the game record to path; 1 when written, 0 when the file cannot be
// created or written (nothing is shown).
std::int16_t saveGame(const char* path);

// Replaces the game by the one in path (1 in every case). A file that cannot
// be opened shows NoSuchFileText and leaves the game alone; so does anything
// that is not a saved game (a directory, a pipe, a huge file, a file that
// starts with neither the end marker nor a legal first move), with
// NotASavedGameText. An illegal later move shows IllegalMoveText. The game
// then goes on as continueLoadedGame says: the player keeps its side, and
// Morvik moves when the position gives it the move.
std::int16_t loadGame(const char* path);

// What reading a game file found.
enum class GameFileEnd { EndMarker, NotANumber, IllegalMove };

// Reads move entries from file and plays each with playMove while it is one
// of the legal moves of gamePosition (all eight fields equal) and the game
// has not ended; the caller has reset the game. How the reading stopped.
GameFileEnd replayGameFile(std::FILE* file);
