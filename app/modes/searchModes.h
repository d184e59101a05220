// The search as the analyse and bench modes run it: a fresh table, a fixed
// deepest iteration, no time limit unless one is given.
#pragma once

#include "core/settings.h"
#include "rules/position.h"
#include "search/deepen.h"

#include <string>

// Allocates the cache table and sets up the evaluation state, once per process.
void prepareEngine();

// Clears the cache tables and the remembered moves and searches position up
// to depth in mode (a position where neither side can mate ends there, with
// no move): with no time limit when seconds is 0, else with that time
// per move on the real clock. The expert strategy clears its own table too.
SearchResult analysePosition(const Position& position, int depth, LearningMode mode, int seconds = 0,
                             SearchStrategy strategy = SearchStrategy::Specified);

// {"score":S,"move":"e2e4","depths":[[2,S2,"m2"],...],"nodes":N,"qnodes":Q}; at
// mate, stalemate or insufficient material "move" is null and "end" says which.
std::string analyseJson(const SearchResult& result);
