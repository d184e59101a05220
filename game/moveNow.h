// "Move now": while Morvik searches in the game, the Space key, a click
// inside the thinking window or the window's close button end the search as
// a time-out does, once the depth-2 iteration has completed, so that Morvik
// plays the move of the last completed iteration. The search asks through
// its limits' interrupt test, which polls the input the user interface
// watches (the display hooks).
#pragma once

#include "game/moveScore.h"
#include "rules/position.h"
#include "search/searchState.h"

#include <cstdint>

// What a game search does beyond the game's limits: a depth cap (0: none;
// the playing level), whether it writes its swap file (not for a hint), and
// the strategy (the expert search for Morvik's moves at the expert level;
// hints and auto-learn search in full with the specified search).
struct GameSearchOptions {
    std::int16_t depthCap = 0;
    bool writesSwapFile = true;
    SearchStrategy strategy = SearchStrategy::Specified;
};

// Morvik's move in position, searched with the game's limits and move now;
// *score, when given, gets the search's score of it. Each completed iteration
// goes to Morvik's view of the position (game/morvikView).
Move computeGameMove(const Position& position, GameSearchOptions options = {}, MoveScore* score = nullptr);

// About the last computeGameMove: whether move now ended it early, and
// whether the close button was among what did (the close request itself is
// handled after the search, by the event loop).
bool moveNowRequested();
bool closeRequestedDuringSearch();
// True while computeGameMove runs.
bool gameSearchRuns();
