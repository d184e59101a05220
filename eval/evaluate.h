// The static score of a position for the side to move, in two pieces: the
// material score, which the quiescence search uses alone, and the positional
// score, a sum of terms that the game phase selects. Both read the evaluation
// state they are given, which must describe the position; neither counts
// material on the board.
#pragma once

#include "eval/evalState.h"
#include "rules/position.h"

#include <cstdint>

// The positional terms for the phase in state.gamePhase, white positive,
// negated when black is to move. Material is not part of it.
std::int16_t evaluate(const EvalState& state, const Position& position);

// The balance B = rootBalance + balanceDelta with a bonus for the side ahead
// keeping pawns and a magnification as material comes off, then signed for
// the side to move. Divisions truncate towards zero, as on 32-bit integers.
// materialScoreFor gives it for a side to move given alone: the capture search
// scores a child before it has made the child's position.
std::int16_t materialScoreFor(const EvalState& state, std::int16_t whiteToMove);
inline std::int16_t materialScore(const EvalState& state, const Position& position) {
    return materialScoreFor(state, position.whiteToMove);
}

// Terms of evaluate that read only the state; each adds a white-positive
// amount to total. Mobility and targets are as recordMobility last left them.
void mobilityTerm(const EvalState& state, int& total);
void targetTerm(const EvalState& state, int& total);
// The mating phase's only term: the side ahead (white when B > 0, otherwise
// black) drives the other king to the edge and brings its king and knights.
void matingTerm(const EvalState& state, int& total);
// Only when one side has nothing but its king (in every phase): the other
// side gains LoneKingEdgeWeight for each step of that king from the centre,
// LoneKingNearWeight for each step its own king is nearer to it, and loses
// LoneKingSquareWeight for each square next to it that the king could step to.
inline constexpr int LoneKingEdgeWeight = 10;
inline constexpr int LoneKingNearWeight = 4;
inline constexpr int LoneKingSquareWeight = 6;
void loneKingTerm(const EvalState& state, const Position& position, int& total);
