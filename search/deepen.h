// Iterative deepening: computeMove prepares the evaluation state and the game
// phase, runs the learning steps of the learning mode around the search, and
// deepens the alpha-beta search from depth 2 (or from a result cached for the
// position) to 15, each iteration inside an aspiration window around the last
// score, until the time per move runs out. The move is left in chosenMove.
#pragma once

#include "rules/position.h"
#include "search/hashKey.h"

#include <cstdint>

inline constexpr std::int16_t MaxSearchDepth = 15;

// The deepest iteration computeMove runs: MaxSearchDepth in the game; the
// analyse mode and the benchmark stop earlier.
extern std::int16_t iterationLimit;

// Called after each completed iteration with its depth, the score it
// returned and chosenMove after it (reports and the engine protocol). None
// installed: nothing is called.
extern void (*iterationReporter)(int depth, int score, const Move& move);

// The search for the game position: on return chosenMove holds the move.
int computeMove(const Position& position);
int iterativeSearch(const Position& position);
int aspirationSearch(const Position& position, HashKey key, int guess, int depth);

// 0 opening, 1 middlegame, 2 late middlegame, 3 endgame, 4 mating phase.
// Reads the piece lists of the evaluation state, which must describe position.
std::int16_t classifyPhase(const Position& position);
