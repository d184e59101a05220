// The game phase: which evaluation terms count, decided once at the root of a
// search by classifyPhase and fixed for the whole search. The evaluation state
// holds it (a 16-bit field); the terms and the capture search read it there.
#pragma once

#include "rules/position.h"

#include <cstdint>

enum GamePhase : std::int16_t {
    OpeningPhase = 0,
    MiddlegamePhase = 1,
    LateMiddlegamePhase = 2,
    EndgamePhase = 3,
    MatingPhase = 4,
};

struct EvalState;

// The phase of position: the opening while many pieces stand at home, the
// mating phase for a clear lead against little material, otherwise by the
// material on the board. Reads the piece lists of state, which must describe
// position.
GamePhase classifyPhase(const EvalState& state, const Position& position);
