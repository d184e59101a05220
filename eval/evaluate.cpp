#include "eval/evaluate.h"

#include "eval/evalState.h"
#include "eval/pawnKingTerms.h"
#include "eval/pieceValues.h"
#include "eval/placementTerms.h"
#include "rules/legality.h"

#include <cassert>
#include <cstdint>

namespace {

// The weights of this file's terms, white's view, in centipawns.
// Development's cost of a queen out early: in the opening, in the middlegame.
constexpr int OpeningEarlyQueenWeight = 15;
constexpr int MiddlegameEarlyQueenWeight = 0;
// Per pseudo-legal move, and per square those moves reach, more than the other side.
constexpr int MobilityWeight = 3;
constexpr int TargetWeight = 3;
// The material score: the bonus for the side ahead keeping pawns, P * weight /
// (T * (P + 1)), and the magnification of the lead as material comes off, B *
// weight / T (T the material of both sides, P the pawns of the side ahead).
constexpr std::int32_t PawnKeepingWeight = 30000;
constexpr std::int32_t LeadMagnification = 590;
// The mating phase: per step of the weaker king from the centre; per step
// between the kings and between the weaker king and each knight of the side
// ahead; for the stronger king on the third or sixth file or rank, which
// takes the weaker king's squares.
constexpr int MatingEdgeWeight = 9;
constexpr int MatingKingDistanceWeight = 2;
constexpr int MatingKnightDistanceWeight = 2;
constexpr int MatingKingLineBonus = 2;
// The farthest two squares are apart: the lone king's drive grows as the kings come nearer.
constexpr int FarthestSquareDistance = 14;

} // namespace

std::int16_t evaluate(const EvalState& state, const Position& position) {
    // 1. One running total, white positive.
    int total = 0;
    const GamePhase phase = state.gamePhase;

    // 2. The groups in their fixed order; each reads the phase itself.
    if (phase != MatingPhase) {
        pawnTerms(state, position, total);
        knightTerms(state, position, total);
        bishopTerms(state, position, total);
        rookTerms(state, position, total);
        queenTerms(state, position, total);
        kingTerms(state, position, total);
        mobilityTerm(state, total);
        targetTerm(state, total);
    }

    // 3. What the phase adds: development with its early-queen weight in the
    // opening and middlegame, mobility a second time in the endgame, and in
    // the mating phase the mating term alone.
    switch (phase) {
    case OpeningPhase: developmentTerm(state, position, OpeningEarlyQueenWeight, total); break;
    case MiddlegamePhase: developmentTerm(state, position, MiddlegameEarlyQueenWeight, total); break;
    case EndgamePhase: mobilityTerm(state, total); break;
    case MatingPhase: matingTerm(state, total); break;
    default: break;
    }

    // A king left alone: whatever the phase, the other side drives it to
    // the edge, brings its own king near and takes its squares, which the
    // terms above do not do enough for a mate within the fifty-move rule.
    loneKingTerm(state, position, total);

    // 4. For the side to move.
    if (position.whiteToMove == 0) total = -total;
    return (std::int16_t)total;
}

std::int16_t materialScoreFor(const EvalState& s, std::int16_t whiteToMove) {
    // 1. The current balance and total; all arithmetic below is 32-bit and
    // truncates towards zero.
    std::int32_t score = s.rootBalance + s.balanceDelta;
    const std::int32_t total = s.rootTotal + s.totalDelta;

    if (score > 0) {
        // 2. White ahead: a bonus for keeping pawns, then the lead grows as
        // material comes off (590 / T).
        assert(total > 0);
        const std::int32_t pawns = s.whitePawnCount;
        score = score + (pawns * PawnKeepingWeight) / (total * (pawns + 1));
        score = score + (score * LeadMagnification) / total;
    } else if (score < 0) {
        // 3. Black ahead: the same, towards the negative.
        assert(total > 0);
        const std::int32_t pawns = s.blackPawnCount;
        score = score - (pawns * PawnKeepingWeight) / (total * (pawns + 1));
        score = score + (score * LeadMagnification) / total;
    }

    // 4. A level balance stays 0; 5. for the side to move.
    if (whiteToMove == 0) score = -score;
    return (std::int16_t)score;
}

void mobilityTerm(const EvalState& s, int& total) {
    total += MobilityWeight * (s.whiteMoveCount - s.blackMoveCount);
}

void targetTerm(const EvalState& s, int& total) {
    total += TargetWeight * (s.whiteTargetCount - s.blackTargetCount);
}

void matingTerm(const EvalState& s, int& total) {
    const Square wk = s.whiteKing, bk = s.blackKing;
    // A level balance counts as black ahead.
    if (s.rootBalance + s.balanceDelta > 0) {
        total += MatingEdgeWeight * centreDistance(bk);
        total -= MatingKingDistanceWeight * squareDistance(wk, bk);
        for (const SquareNode* n = s.whiteKnights; n; n = n->next)
            total -= MatingKnightDistanceWeight * squareDistance(bk, {n->file, n->rank});
        if (wk.file == 2 || wk.file == 5 || wk.rank == 2 || wk.rank == 5) total += MatingKingLineBonus;
    } else {
        total -= MatingEdgeWeight * centreDistance(wk);
        total += MatingKingDistanceWeight * squareDistance(wk, bk);
        for (const SquareNode* n = s.blackKnights; n; n = n->next)
            total += MatingKnightDistanceWeight * squareDistance(wk, {n->file, n->rank});
        if (bk.file == 2 || bk.file == 5 || bk.rank == 2 || bk.rank == 5) total -= MatingKingLineBonus;
    }
}

namespace {

bool hasOnlyItsKing(SquareList queens, SquareList rooks, SquareList bishops, SquareList knights,
                    SquareList pawns) {
    return !queens && !rooks && !bishops && !knights && !pawns;
}

} // namespace

void loneKingTerm(const EvalState& s, const Position& position, int& total) {
    const bool whiteAlone =
        hasOnlyItsKing(s.whiteQueens, s.whiteRooks, s.whiteBishops, s.whiteKnights, s.whitePawns);
    const bool blackAlone =
        hasOnlyItsKing(s.blackQueens, s.blackRooks, s.blackBishops, s.blackKnights, s.blackPawns);
    if (whiteAlone == blackAlone) return;
    // Nearer the edge, nearer the other king and fewer squares to go to are
    // better for the side with pieces.
    const Square lone = blackAlone ? s.blackKing : s.whiteKing;
    Position asLone = position;
    asLone.whiteToMove = whiteAlone ? 1 : 0;
    int free = 0;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = lone.file + df, r = lone.rank + dr;
            if ((df || dr) && f >= 0 && f < 8 && r >= 0 && r < 8 &&
                !attackedWith(asLone, f, r, lone.file, lone.rank))
                ++free;
        }
    const int drive =
        LoneKingEdgeWeight * centreDistance(lone) +
        LoneKingNearWeight * (FarthestSquareDistance - squareDistance(s.whiteKing, s.blackKing)) -
        LoneKingSquareWeight * free;
    total += blackAlone ? drive : -drive;
}
