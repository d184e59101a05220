#include "eval/pawnKingTerms.h"

#include "eval/evalState.h"
#include "eval/pieceValues.h"

namespace {

// The weights of the pawn, king and development terms, white's view, in
// centipawns; the king's placement table follows below.
// Centralisation of a pawn: CentreReach less its distance z from the centre,
// more on the four centre squares (z = 0) and next to them (z = 1).
constexpr int CentreReach = 6; // the distance of a corner from the centre
constexpr int PawnOnCentreBonus = 15;
constexpr int PawnBesideCentreBonus = 10;
// Unmoved d- and e-pawns in the opening: each, and the pair once more.
constexpr int UnmovedCentrePawnCost = 10;
constexpr int UnmovedCentrePairCost = 50;
// A pawn beyond the first on a file; a pawn with no pawn of its colour beside.
constexpr int DoubledPawnCost = 10;
constexpr int IsolatedPawnCost = 20;
// Advancement, weight * (ranks advanced - 1)^2 in the late middlegame and the
// endgame; a promotion along the line earns PromotionAdvanceFactor * weight.
constexpr int LateMiddlegameAdvanceWeight = 2;
constexpr int EndgameAdvanceWeight = 4;
constexpr int PromotionAdvanceFactor = 30;
// A king's shield: each pawn on the second line before it; each on the first
// line unless the shield is full (three pawns, or on an edge file two).
constexpr int ShieldSecondLinePawn = 5;
constexpr int ShieldPawn = 15;
// A king's centralisation: in the late middlegame, in the endgame.
constexpr int LateMiddlegameKingCentreWeight = 3;
constexpr int EndgameKingCentreWeight = 8;
// Each minor piece gone from its home square.
constexpr int DevelopedPieceBonus = 20;
// An uncastled king by the castling rights left: both, the king side only,
// the queen side only, none; times what the opponent can attack it with.
constexpr int BothRightsPenalty = 3;
constexpr int KingsideRightPenalty = 5;
constexpr int QueensideRightPenalty = 10;
constexpr int NoRightPenalty = 20;
// The attackers counted against an uncastled king when the opponent has a queen.
constexpr int QueenAttackers = 8;

// Pawn centralisation by square for a white pawn, [file][rank].
struct SquareTable {
    int value[8][8];
};

constexpr SquareTable makePawnCentre() {
    SquareTable t{};
    for (std::int16_t f = 0; f < 8; ++f) {
        for (std::int16_t r = 0; r < 8; ++r) {
            const int z = centreDistance({f, r});
            t.value[f][r] = CentreReach - z +
                            (z == 0   ? PawnOnCentreBonus
                             : z == 1 ? PawnBesideCentreBonus
                                      : 0);
        }
    }
    return t;
}
constexpr SquareTable PawnCentre = makePawnCentre();

// White king placement, [rank][file]: safe behind its pawns on the first two
// ranks, ever more exposed beyond; ranks 5 to 7 are all -400.
constexpr int WhiteKingPlacement[8][8] = {
    {15, 25, 10, -10, 0, 5, 25, 15},
    {10, 15, -15, -15, -15, -15, 15, 10},
    {-40, -40, -40, -40, -40, -40, -40, -40},
    {-100, -100, -100, -100, -100, -100, -100, -100},
    {-200, -200, -200, -200, -200, -200, -200, -200},
    {-400, -400, -400, -400, -400, -400, -400, -400},
    {-400, -400, -400, -400, -400, -400, -400, -400},
    {-400, -400, -400, -400, -400, -400, -400, -400},
};

// The black king's table is the white one seen from the other side with the
// signs turned: rank r of black reads rank 7 - r of white.
constexpr int blackKingPlacement(int file, int rank) {
    return -WhiteKingPlacement[7 - rank][file];
}

constexpr int castlingPenalty(std::int16_t kingside, std::int16_t queenside) {
    return kingside ? (queenside ? BothRightsPenalty : KingsideRightPenalty)
                    : (queenside ? QueensideRightPenalty : NoRightPenalty);
}

int nodeCount(SquareList list) {
    int n = 0;
    for (const SquareNode* node = list; node; node = node->next) ++n;
    return n;
}

void unmovedCentrePawns(const Position& p, int& total) {
    const bool whiteD = p.squares[3][1] == WhitePawn, whiteE = p.squares[4][1] == WhitePawn;
    const bool blackD = p.squares[3][6] == BlackPawn, blackE = p.squares[4][6] == BlackPawn;
    // Both unmoved cost the pair's cost more than each one's: 70 for the pair.
    if (whiteD && whiteE) total -= UnmovedCentrePairCost;
    if (blackD && blackE) total += UnmovedCentrePairCost;
    total -= UnmovedCentrePawnCost * (whiteD + whiteE);
    total += UnmovedCentrePawnCost * (blackD + blackE);
}

// Files whose pawns are isolated: no pawn of the colour on a file beside
// them (a file past the edge counts as empty), as a bit set over files. The
// counts still hold the pawns captured along the line, so a pawn whose
// neighbour was just taken is not yet isolated.
unsigned isolatedFiles(const std::int16_t (&onFile)[8]) {
    unsigned occupied = 0;
    for (int f = 0; f < 8; ++f) occupied |= (unsigned)(onFile[f] != 0) << f;
    return ~((occupied << 1) | (occupied >> 1)) & 0xffu;
}

// Doubled pawns: every pawn beyond the first on a file.
void doubledPawns(const EvalState& s, int& total) {
    for (int f = 0; f < 8; ++f) {
        if (s.whitePawnsOnFile[f] >= 2) total -= DoubledPawnCost * (s.whitePawnsOnFile[f] - 1);
        if (s.blackPawnsOnFile[f] >= 2) total += DoubledPawnCost * (s.blackPawnsOnFile[f] - 1);
    }
}

// Centralisation (the opening and the middlegame) and isolated pawns in one walk of
// each pawn list: the order of the additions does not change the sum.
void centralAndIsolatedPawns(const EvalState& s, int& total) {
    const unsigned whiteIsolated = isolatedFiles(s.whitePawnsOnFile);
    const unsigned blackIsolated = isolatedFiles(s.blackPawnsOnFile);
    for (const SquareNode* n = s.whitePawns; n; n = n->next)
        total +=
            PawnCentre.value[n->file][n->rank] - IsolatedPawnCost * (int)((whiteIsolated >> n->file) & 1u);
    for (const SquareNode* n = s.blackPawns; n; n = n->next)
        total -=
            PawnCentre.value[n->file][n->rank] - IsolatedPawnCost * (int)((blackIsolated >> n->file) & 1u);
}

// Advancement with weight w (the late middlegame and the endgame): w * (r - 1)^2 for white, the
// mirror for black, with the isolated pawns in the same walk; then
// PromotionAdvanceFactor * w for each promotion made along the line, on top
// of its material.
void advancedAndIsolatedPawns(const EvalState& s, int weight, int& total) {
    const unsigned whiteIsolated = isolatedFiles(s.whitePawnsOnFile);
    const unsigned blackIsolated = isolatedFiles(s.blackPawnsOnFile);
    for (const SquareNode* n = s.whitePawns; n; n = n->next)
        total += weight * (n->rank - 1) * (n->rank - 1) -
                 IsolatedPawnCost * (int)((whiteIsolated >> n->file) & 1u);
    for (const SquareNode* n = s.blackPawns; n; n = n->next)
        total -= weight * (6 - n->rank) * (6 - n->rank) -
                 IsolatedPawnCost * (int)((blackIsolated >> n->file) & 1u);
    total += PromotionAdvanceFactor * weight * (s.whitePromotions - s.blackPromotions);
}

// Pawn shield of a king on its first rank (white: rank 0, shield rank 1,
// second line rank 2; black: rank 7, 6 and 5). Returns the white-positive
// amount for white, the amount before the sign for black.
int shield(const Position& p, int file, int shieldRank, int secondRank, PieceCode pawn) {
    const int lo = file > 0 ? file - 1 : 0, hi = file < 7 ? file + 1 : 7;
    int amount = 0, s = 0;
    for (int f = lo; f <= hi; ++f) {
        s += p.squares[f][shieldRank] == pawn;
        if (p.squares[f][secondRank] == pawn) amount += ShieldSecondLinePawn;
    }
    // A full shield earns nothing; on the edge files only a single pawn does.
    if (file >= 1 && file <= 6) {
        if (s <= 2) amount += ShieldPawn * s;
    } else if (s == 1) {
        amount += ShieldPawn;
    }
    return amount;
}

void kingSafety(const Position& p, const EvalState& s, int& total) {
    // The white king's square, and its shield when it stands on the first rank.
    total += WhiteKingPlacement[s.whiteKing.rank][s.whiteKing.file];
    if (s.whiteKing.rank == 0) total += shield(p, s.whiteKing.file, 1, 2, WhitePawn);
    // The same for black, mirrored.
    total += blackKingPlacement(s.blackKing.file, s.blackKing.rank);
    if (s.blackKing.rank == 7) total -= shield(p, s.blackKing.file, 6, 5, BlackPawn);
}

void kingCentralisation(const EvalState& s, int weight, int& total) {
    total += weight * (CentreReach - centreDistance(s.whiteKing)) -
             weight * (CentreReach - centreDistance(s.blackKing));
}

} // namespace

void pawnTerms(const EvalState& s, const Position& position, int& total) {
    switch (s.gamePhase) {
    case OpeningPhase:
        unmovedCentrePawns(position, total);
        centralAndIsolatedPawns(s, total);
        doubledPawns(s, total);
        break;
    case MiddlegamePhase:
        centralAndIsolatedPawns(s, total);
        doubledPawns(s, total);
        break;
    case LateMiddlegamePhase:
        advancedAndIsolatedPawns(s, LateMiddlegameAdvanceWeight, total);
        doubledPawns(s, total);
        break;
    case EndgamePhase:
        advancedAndIsolatedPawns(s, EndgameAdvanceWeight, total);
        doubledPawns(s, total);
        break;
    default: break;
    }
}

void kingTerms(const EvalState& s, const Position& position, int& total) {
    switch (s.gamePhase) {
    case OpeningPhase:
    case MiddlegamePhase: kingSafety(position, s, total); break;
    case LateMiddlegamePhase: kingCentralisation(s, LateMiddlegameKingCentreWeight, total); break;
    case EndgamePhase: kingCentralisation(s, EndgameKingCentreWeight, total); break;
    default: break;
    }
}

void developmentTerm(const EvalState& s, const Position& position, int earlyQueenWeight, int& total) {
    const int w = earlyQueenWeight;

    // 1. Minor pieces gone from b1, c1, f1, g1.
    const int d = !s.whiteHome[1] + !s.whiteHome[2] + !s.whiteHome[5] + !s.whiteHome[6];
    // 2. The queen out while pieces are still at home.
    const int q = (s.whiteQueens && !s.whiteHome[3]) ? (4 - d) + s.whiteHome[0] + s.whiteHome[7] : 0;
    // 3. How much the opponent can attack an uncastled king with.
    const int f = s.blackQueens
                      ? QueenAttackers
                      : nodeCount(s.blackRooks) + nodeCount(s.blackKnights) + nodeCount(s.blackBishops);
    // 4. The uncastled king, by the rights it has left.
    const int k =
        s.whiteCastled ? 0 : castlingPenalty(position.whiteCastleKingside, position.whiteCastleQueenside);
    // 5. Development earns, the exposed uncastled king and the early queen cost.
    total += DevelopedPieceBonus * d - k * f - w * q;

    // The black mirror.
    const int d2 = !s.blackHome[1] + !s.blackHome[2] + !s.blackHome[5] + !s.blackHome[6];
    const int q2 = (s.blackQueens && !s.blackHome[3]) ? (4 - d2) + s.blackHome[0] + s.blackHome[7] : 0;
    const int f2 = s.whiteQueens
                       ? QueenAttackers
                       : nodeCount(s.whiteRooks) + nodeCount(s.whiteKnights) + nodeCount(s.whiteBishops);
    const int k2 =
        s.blackCastled ? 0 : castlingPenalty(position.blackCastleKingside, position.blackCastleQueenside);
    total += k2 * f2 - DevelopedPieceBonus * d2 + w * q2;
}
