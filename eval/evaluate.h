// The static score of a position for the side to move, in two pieces: the
// material score, which the quiescence search uses alone, and the positional
// score, a sum of terms that the game phase selects. Both read evalState,
// which must describe the position; neither counts material on the board.
#pragma once

#include "rules/position.h"

#include <cstdint>

// The positional terms for the phase in evalState.gamePhase, white positive,
// negated when black is to move. Material is not part of it.
std::int16_t evaluate(const Position& position);

// The balance B = rootBalance + balanceDelta with a bonus for the side ahead
// keeping pawns and a magnification as material comes off, then signed for
// the side to move. Divisions truncate towards zero, as on 32-bit integers.
std::int16_t materialScore(const Position& position);
// The same for a side to move given alone: the capture search scores a child
// before it has made the child's position.
std::int16_t materialScoreFor(std::int16_t whiteToMove);

// Terms of evaluate that read only evalState; each adds a white-positive
// amount to total. Mobility and targets are as recordMobility last left them.
void mobilityTerm(int& total);
void targetTerm(int& total);
// The mating phase's only term: the side ahead (white when B > 0, otherwise
// black) drives the other king to the edge and brings its king and knights.
void matingTerm(int& total);
// Only when one side has nothing but its king (in every phase): the other
// side gains LoneKingEdgeWeight for each step of that king from the centre,
// LoneKingNearWeight for each step its own king is nearer to it, and loses
// LoneKingSquareWeight for each square next to it that the king could step to.
inline constexpr int LoneKingEdgeWeight = 10;
inline constexpr int LoneKingNearWeight = 4;
inline constexpr int LoneKingSquareWeight = 6;
void loneKingTerm(const Position& position, int& total);
