// "Move now": while Morvik searches in the game, the Space key, a click
// inside the thinking window or the window's close button end the search as
// a time-out does, once the depth-2 iteration has completed, so that Morvik
// plays the move of the last completed iteration. The search asks through
// its limits' interrupt test, which polls the input the user interface
// watches (the display hooks).
#pragma once

#include "core/settings.h"
#include "game/moveScore.h"
#include "rules/position.h"
#include "search/searchState.h"

#include <cstdint>

// What a game search does beyond the game's limits: a depth cap (0: none;
// the playing level), whether it writes its swap file (not for a hint), the
// strategy (the expert search for Morvik's moves at the expert level; hints
// and auto-learn search in full with the specified search), milliseconds in
// place of the time per move (-1: none; a game clock's share), and how a
// beginner level chooses its move after the search (scoreDepth 0: the
// search's move), with the seed of its chance.
struct GameSearchOptions {
    std::int16_t depthCap = 0;
    bool writesSwapFile = true;
    SearchStrategy strategy = SearchStrategy::Specified;
    std::int64_t milliseconds = -1;
    LevelChoice choice = {};
    std::uint64_t seed = 0;
};

// The options of Morvik's own moves at a level, the seed derived from the
// game (gameChoiceSeed).
GameSearchOptions levelSearchOptions(std::int16_t level);

// A seed for a level's chance, derived from the game: its start position and
// every move played, so that the same game gives the same choices.
std::uint64_t gameChoiceSeed();

// Morvik's move in position, searched with the game's limits and move now;
// *score, when given, gets the search's score of it (a beginner level's
// choice keeps the search's score). Each completed iteration goes to
// Morvik's view of the position (game/morvikView).
Move computeGameMove(const Position& position, GameSearchOptions options = {}, MoveScore* score = nullptr);

// About the last computeGameMove: whether move now ended it early, and
// whether the close button was among what did (the close request itself is
// handled after the search, by the event loop).
bool moveNowRequested();
bool closeRequestedDuringSearch();
// True while computeGameMove runs.
bool gameSearchRuns();
