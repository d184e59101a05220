// The search as the analyse and bench modes (and the tests) run it: a fresh
// table, no time limit, a fixed deepest iteration.
#pragma once

#include "core/settings.h"
#include "rules/position.h"

#include <cstdint>
#include <string>

struct AnalyseRow {
    int depth;
    int score;
    Move move; // chosenMove after the iteration
};

struct AnalyseResult {
    int score;
    Move move;             // chosenMove at the end (piece Empty: none)
    AnalyseRow depths[16]; // one per completed iteration
    int depthCount;
    std::uint64_t nodes;  // searchNode calls
    std::uint64_t qnodes; // quiesceRoot and quiesce calls
};

// Allocates the cache table and sets up the evaluation state, once per process.
void prepareEngine();

// Clears the cache tables and the remembered moves, sets learningMode to mode
// and runs computeMove up to depth: with no time limit when seconds is 0,
// else with that time per move on the real clock.
AnalyseResult analysePosition(const Position& position, int depth, LearningMode mode, int seconds = 0);

// {"score":S,"move":"e2e4","depths":[[2,S2,"m2"],...],"nodes":N,"qnodes":Q}
std::string analyseJson(const AnalyseResult& result);
