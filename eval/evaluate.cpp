#include "eval/evaluate.h"

#include "eval/evalState.h"
#include "eval/pawnKingTerms.h"
#include "eval/pieceValues.h"
#include "eval/placementTerms.h"
#include "rules/legality.h"

#include <cassert>
#include <cstdint>

std::int16_t evaluate(const Position& position) {
    // 1. One running total, white positive.
    int total = 0;
    const std::int16_t phase = evalState.gamePhase;

    // 2. The groups in their fixed order; each reads the phase itself.
    if (phase != 4) {
        pawnTerms(position, total);
        knightTerms(position, total);
        bishopTerms(position, total);
        rookTerms(position, total);
        queenTerms(position, total);
        kingTerms(position, total);
        mobilityTerm(total);
        targetTerm(total);
    }

    // 3. What the phase adds: development with its early-queen weight in the
    // opening and middlegame, mobility a second time in the endgame, and in
    // the mating phase the mating term alone.
    switch (phase) {
    case 0: developmentTerm(position, 15, total); break;
    case 1: developmentTerm(position, 0, total); break;
    case 3: mobilityTerm(total); break;
    case 4: matingTerm(total); break;
    default: break;
    }

    // A king left alone: whatever the phase, the other side drives it to
    // the edge, brings its own king near and takes its squares, which the
    // terms above do not do enough for a mate within the fifty-move rule.
    loneKingTerm(position, total);

    // 4. For the side to move.
    if (position.whiteToMove == 0) total = -total;
    return (std::int16_t)total;
}

std::int16_t materialScore(const Position& position) {
    return materialScoreFor(position.whiteToMove);
}

std::int16_t materialScoreFor(std::int16_t whiteToMove) {
    const EvalState& s = evalState;
    // 1. The current balance and total; all arithmetic below is 32-bit and
    // truncates towards zero.
    std::int32_t score = s.rootBalance + s.balanceDelta;
    const std::int32_t total = s.rootTotal + s.totalDelta;

    if (score > 0) {
        // 2. White ahead: a bonus for keeping pawns, then the lead grows as
        // material comes off (590 / T).
        assert(total > 0);
        const std::int32_t pawns = s.whitePawnCount;
        score = score + (pawns * 30000) / (total * (pawns + 1));
        score = score + (score * 590) / total;
    } else if (score < 0) {
        // 3. Black ahead: the same, towards the negative.
        assert(total > 0);
        const std::int32_t pawns = s.blackPawnCount;
        score = score - (pawns * 30000) / (total * (pawns + 1));
        score = score + (score * 590) / total;
    }

    // 4. A level balance stays 0; 5. for the side to move.
    if (whiteToMove == 0) score = -score;
    return (std::int16_t)score;
}

void mobilityTerm(int& total) {
    total += 3 * (evalState.whiteMoveCount - evalState.blackMoveCount);
}

void targetTerm(int& total) {
    total += 3 * (evalState.whiteTargetCount - evalState.blackTargetCount);
}

void matingTerm(int& total) {
    const EvalState& s = evalState;
    const Square wk = s.whiteKing, bk = s.blackKing;
    // A level balance counts as black ahead.
    if (s.rootBalance + s.balanceDelta > 0) {
        total += 9 * centreDistance(bk);
        total -= 2 * squareDistance(wk, bk);
        for (const SquareNode* n = s.whiteKnights; n; n = n->next)
            total -= 2 * squareDistance(bk, {n->file, n->rank});
        if (wk.file == 2 || wk.file == 5 || wk.rank == 2 || wk.rank == 5) total += 2;
    } else {
        total -= 9 * centreDistance(wk);
        total += 2 * squareDistance(wk, bk);
        for (const SquareNode* n = s.blackKnights; n; n = n->next)
            total += 2 * squareDistance(wk, {n->file, n->rank});
        if (bk.file == 2 || bk.file == 5 || bk.rank == 2 || bk.rank == 5) total -= 2;
    }
}

namespace {

bool hasOnlyItsKing(SquareList queens, SquareList rooks, SquareList bishops, SquareList knights,
                    SquareList pawns) {
    return !queens && !rooks && !bishops && !knights && !pawns;
}

} // namespace

void loneKingTerm(const Position& position, int& total) {
    const EvalState& s = evalState;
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
    const int drive = LoneKingEdgeWeight * centreDistance(lone) +
                      LoneKingNearWeight * (14 - squareDistance(s.whiteKing, s.blackKing)) -
                      LoneKingSquareWeight * free;
    total += blackAlone ? drive : -drive;
}
