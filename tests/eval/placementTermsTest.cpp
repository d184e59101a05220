/*
 * Checks the knight, bishop, rook and queen terms, one table to each, with totals worked out by
 * hand from the squares a piece reaches, its distance to the centre and its distance to the enemy
 * king. Totals count for white, so black pieces subtract. Boards used under several phases are
 * named constants, which makes the phase the only thing that differs between such cases. The kings
 * matter even where a name leaves them out, since they stop lines and set the distances.
 */
#include "eval/placementTerms.h"

#include "eval/evalState.h"
#include "tests/eval/evalFixture.h"

#include <gtest/gtest.h>

namespace {

class PlacementTermsTest : public EvalTest {};

// The 24 and 0 are four times the centre closeness, 6 on d4 and 0 on a8. Phases 0 and 3 expect the
// same total, which pins the term as equal in both.
constexpr TermCase KnightCases[] = {
    {"a centre knight 24, one in the corner 0",
     "n...k..."
     "........"
     "........"
     "........"
     "...N...."
     "........"
     "........"
     "....K...",
     {},
     0,
     24},
    {"the same in the endgame",
     "n...k..."
     "........"
     "........"
     "........"
     "...N...."
     "........"
     "........"
     "....K...",
     {},
     3,
     24},
    {"a black knight on e5",
     "....k..."
     "........"
     "........"
     "....n..."
     "........"
     "........"
     "........"
     "....K...",
     {},
     1,
     -24},
};

TEST_F(PlacementTermsTest, KnightTerms) {
    expectTermCases(knightTerms, KnightCases);
}

// The black king stands on h6, off the a1 diagonal, so the queen on h8 is the one target the
// bishop sees.
constexpr const char* LongDiagonal = ".......q"
                                     "........"
                                     ".......k"
                                     "........"
                                     "........"
                                     "........"
                                     "........"
                                     "B...K...";

// Each bishop starts at -7 and gains 1 for each square seen, and the sum is then weighted 3 in the
// middlegame and 1 in the late middlegame. Own pawns are counted and seen through: c1 reaches b2,
// a3, d2, e3, f4, g5 and h6, which makes 7 despite pawns on d2 and g5, and (-7 + 7 - 5 + 1) * 3 =
// -12. Which half a pawn stands in is the board's matter, not the side's: black's pawn on d7 earns
// 1 and the one on g4 costs 5, just as for white.
constexpr TermCase BishopCases[] = {
    {"a1 seeing a black queen on h8: -7 + 7 + 9, weight 3", LongDiagonal, {}, 1, 27},
    {"weight 1 in the late middlegame", LongDiagonal, {}, 2, 9},
    {"no bishop term in the opening", LongDiagonal, {}, 0, 0},
    {"no bishop term in the endgame", LongDiagonal, {}, 3, 0},
    {"c1 with own pawns on d2 (1 - 5) and g5 (1 + 1): -7 + 7 - 5 + 1",
     "....k..."
     "........"
     "........"
     "......P."
     "........"
     "........"
     "...P...."
     "..B.K...",
     {},
     1,
     -12},
    {"black c8 behind its own d7 pawn counts it 1 + 1",
     "..b.k..."
     "...p...."
     "........"
     "........"
     "........"
     "........"
     "........"
     "....K...",
     {},
     1,
     -3},
    {"black c8 with its own pawn on g4, white's half: -5",
     "..b.k..."
     "........"
     "........"
     "........"
     "......p."
     "........"
     "........"
     "....K...",
     {},
     1,
     15},
    {"e4 sees 13 squares and the black king on h7: -7 + 13 + 10",
     "........"
     ".......k"
     "........"
     "........"
     "....B..."
     "........"
     "........"
     "....K...",
     {},
     2,
     16},
};

TEST_F(PlacementTermsTest, BishopTerms) {
    expectTermCases(bishopTerms, BishopCases);
}

// Each rook sees the other along the a-file, and the black king on e8 is 11 steps from a1 but only
// 4 from a8, so closeness has opposite signs for the two.
constexpr const char* TwoWhiteRooks = "R...k..."
                                      "........"
                                      "........"
                                      "........"
                                      "........"
                                      "........"
                                      "........"
                                      "RN..K...";

// Lines give 2 a square, and the occupied square that ends a line counts even when the piece is
// the rook's own: a1 onto b1 gives 2. An open file pays 10 to each rook on it, so two rooks on the
// a-file get 20. From the middlegame on, closeness to the enemy king is 2 * (7 - steps): a1 to e8
// is 11 steps and gives -8, a8 to e8 is 4 and gives 6. The seventh rank is worth 40 with the enemy
// king on its back rank and 27 otherwise.
constexpr TermCase RookCases[] = {
    {"a1 up to a black rook (14) and onto the b1 knight (2), open file 10; black a8 14 + 8, open -10",
     "r...k..."
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "RN..K...",
     {},
     0,
     -6},
    {"two white rooks seeing each other: a1 14 + 10 + 2, a8 14 + 10 + 8, two open files",
     TwoWhiteRooks,
     {},
     0,
     78},
    {"the same in the endgame: closeness -8 and +6, no open files", TwoWhiteRooks, {}, 3, 56},
    {"two black rooks seeing each other: a8 6 + 10 + 14, a5 6 + 10 + 8 + 14, two open files",
     "r......k"
     "........"
     "........"
     "r......."
     "........"
     "........"
     "........"
     ".......K",
     {},
     0,
     -88},
    {"the seventh rank with the black king on the eighth: 28 + 40 + 10",
     "....k..."
     "R......."
     "........"
     "........"
     "........"
     "........"
     "........"
     "....K...",
     {},
     0,
     78},
    {"the seventh rank with the black king elsewhere: 28 + 27 + 10",
     "........"
     "R......."
     "...k...."
     "........"
     "........"
     "........"
     "........"
     "....K...",
     {},
     0,
     65},
    {"a black rook on the second rank with the white king on the first",
     "....k..."
     "........"
     "........"
     "........"
     "........"
     "........"
     ".......r"
     "....K...",
     {},
     0,
     -78},
    {"a black rook on the second rank with the white king elsewhere",
     "....k..."
     "........"
     "........"
     "........"
     "........"
     "....K..."
     ".......r"
     "........",
     {},
     0,
     -65},
    {"d4 in the middlegame: lines 26, half-open file 4, 8 steps from the king -2",
     ".......k"
     "...p...."
     "........"
     "........"
     "...R...."
     "........"
     "........"
     ".......K",
     {},
     1,
     28},
    {"d4 in the endgame: no file term, 8 steps from the king counts -2",
     ".......k"
     "...p...."
     "........"
     "........"
     "...R...."
     "........"
     "........"
     ".......K",
     {},
     3,
     24},
    {"nothing in the mating phase", TwoWhiteRooks, {}, 4, 0},
};

TEST_F(PlacementTermsTest, RookTerms) {
    expectTermCases(rookTerms, RookCases);
}

// From d4 the black king on e8 is 5 steps away and centre closeness is the full 6, so both parts
// of the term are nonzero and can be told apart.
constexpr const char* CentreQueen = "....k..."
                                    "........"
                                    "........"
                                    "........"
                                    "...Q...."
                                    "........"
                                    "........"
                                    "....K...";

// Centre closeness is weighted -2 in the opening, nothing in the middlegame, then 2 and 4. King
// closeness is 3 * (7 - steps), absent in the opening, and it goes negative beyond 7 steps: a1 to
// h8 is 14, so black's queen scores 3 * -7 = -21 for black, which is 21 for white.
constexpr TermCase QueenCases[] = {
    {"a centre queen costs 12 in the opening", CentreQueen, {}, 0, -12},
    {"middlegame: closeness only, 3 * (7 - 5)", CentreQueen, {}, 1, 6},
    {"late middlegame: 2 * 6 + 6", CentreQueen, {}, 2, 18},
    {"endgame: 4 * 6 + 6", CentreQueen, {}, 3, 30},
    {"a black queen 14 steps from the white king counts for white",
     "k......K"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "q.......",
     {},
     3,
     21},
};

TEST_F(PlacementTermsTest, QueenTerms) {
    expectTermCases(queenTerms, QueenCases);
}

} // namespace
