// The report behind `morvik eval`: the evaluation state, phase and scores of
// one position as one line of JSON. It builds the state, sets the phase,
// reports and releases again, so it can run many times in one process.
#pragma once

#include "rules/position.h"

#include <string>

// Passed as the phase: let the report choose it (see evalMode.cpp).
inline constexpr int ChosenPhase = -1;

// The JSON line (with its newline) for position in phase 0..4, or ChosenPhase.
// Works on an evaluation state of its own, released again on return.
std::string evalReport(const Position& position, int phase);
