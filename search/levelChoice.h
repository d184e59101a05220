// How a beginner level plays weaker than its search: around the search, never
// inside it, from the root's legal moves each scored by a shallow search of
// its own. With a seeded chance it plays a plausible mistake (the move that
// looks best before the opponent's reply, within the level's limit of loss),
// otherwise one of the moves near the best, the nearer the likelier; never a
// move at random. The same position, level and seed give the same move.
#pragma once

#include "core/settings.h"
#include "rules/position.h"
#include "search/cacheTable.h"

#include <cstdint>

// A legal root move with the score of a search of the level's depth after it
// (full window, for the side to move), and its quick score: the material and
// position right after the move, before any reply is seen.
struct ScoredRootMove {
    Move move; // links unused
    int score;
    int quickScore;
};
inline constexpr int MaxRootMoves = 256;

// Scores every legal move of position with a search of depth plies (1 to 15)
// in a state of its own, learning off, on table (null: the program's), whose
// records it leaves there as any search does. Fills moves (in the legal-move
// list's order) and returns their number; 0 when there is none.
int scoreRootMoves(const Position& position, int depth, const CacheTableView* table, ScoredRootMove* moves);

// The move a level with this choice plays in position, from its root moves
// scored at choice.scoreDepth; the seed decides the chance. Requires a
// position with a legal move and choice.scoreDepth >= 1.
Move chooseLevelMove(const Position& position, const LevelChoice& choice, std::uint64_t seed,
                     const CacheTableView* table = nullptr);

// The choice itself over scored moves (count >= 1): the index of the move
// played.
int chooseAmong(const ScoredRootMove* moves, int count, const LevelChoice& choice, std::uint64_t seed);
