// What Morvik sees of the game position, for the thinking window: the score
// of the last completed iteration of a game search (Morvik's move or a
// hint), from White's side, and its best line in SAN. The search reports its
// line only as the moves it examines, so the line is read from the cache
// table after each iteration: the iteration's move, then the move stored for
// each position reached. The view stays as it is after the search, until the
// next search's first iteration or a new game.
#pragma once

#include "game/moveScore.h"
#include "rules/position.h"

#include <string>

struct SearchResult;

struct MorvikView {
    MoveScore score;  // known once an iteration has completed
    std::string line; // SAN, one blank between the moves
};
extern MorvikView morvikView;

// A game search's iteration completed (SearchLimits::iterationDone, its
// context the root position): the view takes its score and line, and the
// thinking window follows (displayHooks.searchViewChanged).
void noteSearchIteration(const SearchResult& soFar, void* root);

// No view: a new game's first search has not reported yet.
void forgetMorvikView();

// The line the cache table holds from root: first (legal in root), then the
// stored move of each position reached while it is legal there and the
// record is a search's (not a game position's), at most maxMoves moves in
// all, and never a move back to a placement the line has had (the key reads
// the placement). Only reads the table.
int tableLine(const Position& root, const Move& first, Move* line, int maxMoves);
