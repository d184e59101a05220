/*
 * Checks the pawn, king and castling-related terms of the evaluation against hand-worked totals.
 * Most cases are a board written from a8 to h1, castling rights, a phase number and the expected
 * total, and they run as tables through expectTermCases. Totals are white's share less black's, so
 * a black feature shows with its sign turned. Phases run from 0 for the opening to 4 for mating,
 * and the same board often returns under another phase to isolate what the phase changes. One test
 * instead drives evalState by hand, because it needs moves tracked after the state was built.
 */
#include "eval/pawnKingTerms.h"

#include "eval/evalState.h"
#include "rules/position.h"
#include "tests/eval/evalFixture.h"

#include <gtest/gtest.h>

namespace {

class PawnKingTermsTest : public EvalTest {};

// Both kings stand where they add nothing to the group unless said otherwise.
constexpr TermCase PawnCases[] = {
    {"two unmoved centre pawns cost 70; centralisation 4 + 4",
     "....k..."
     "........"
     "........"
     "........"
     "........"
     "........"
     "...PP..."
     "....K...",
     {},
     0,
     -62},
    {"one unmoved centre pawn costs 10; centralisation 4, isolated -20",
     "....k..."
     "........"
     "........"
     "........"
     "........"
     "........"
     "...P...."
     "....K...",
     {},
     0,
     -26},
    {"black's unmoved centre pawns, the mirror",
     "....k..."
     "...pp..."
     "........"
     "........"
     "........"
     "........"
     "........"
     "....K...",
     {},
     0,
     62},
    {"pawns on d4 and e4: 21 each, whether opening or middlegame",
     "....k..."
     "........"
     "........"
     "........"
     "...PP..."
     "........"
     "........"
     "....K...",
     {},
     0,
     42},
    {"the same in the middlegame",
     "....k..."
     "........"
     "........"
     "........"
     "...PP..."
     "........"
     "........"
     "....K...",
     {},
     1,
     42},
    {"a2 is isolated whatever stands on other files: 1 - 20, twice",
     "....k..."
     "........"
     "........"
     "........"
     "........"
     "........"
     "P......P"
     "....K...",
     {},
     1,
     -38},
    {"g2 and h2 keep each other from isolation: 2 + 1",
     "....k..."
     "........"
     "........"
     "........"
     "........"
     "........"
     "......PP"
     "....K...",
     {},
     1,
     3},
    {"three on one file: centralisation 3 + 4 + 15, doubled -20, isolated -60",
     "....k..."
     "........"
     "........"
     "........"
     "..P....."
     "..P....."
     "..P....."
     "....K...",
     {},
     1,
     -58},
    {"black doubled on b with c7 beside them: -2 - 3 - 3, +10",
     "....k..."
     ".pp....."
     ".p......"
     "........"
     "........"
     "........"
     "........"
     "....K...",
     {},
     1,
     2},
    {"late middlegame: a white pawn on the seventh 2 * 25, isolated",
     "....k..."
     "P......."
     "........"
     "........"
     "........"
     "........"
     "........"
     "....K...",
     {},
     2,
     30},
    {"endgame: the same pawn 4 * 25, isolated",
     "....k..."
     "P......."
     "........"
     "........"
     "........"
     "........"
     "........"
     "....K...",
     {},
     3,
     80},
    {"late middlegame: a black pawn on the second",
     "....k..."
     "........"
     "........"
     "........"
     "........"
     "........"
     "p......."
     "....K...",
     {},
     2,
     -30},
    {"no pawn terms in the mating phase",
     "....k..."
     "........"
     "........"
     "........"
     "........"
     "........"
     "...PP..."
     "....K...",
     {},
     4,
     0},
};

// Centralisation in these cases is 6 less the steps to the nearest centre square: d2 is two ranks
// from d4 and gives 4, a2 is three files and two ranks away and gives 1. Doubling costs 10 for
// each pawn beyond the first on a file, so three on the c-file cost 20, and each of them also pays
// the 20 for isolation. In the two later phases the a7 pawn is scored by weight alone, 2 * 25 - 20
// = 30 and 4 * 25 - 20 = 80, with no centralisation added.
TEST_F(PawnKingTermsTest, PawnTerms) {
    expectTermCases(pawnTerms, PawnCases);
}

// Covers what a table of boards cannot: pawnTerms reading a state that was built at one position
// and then moved along a line with trackMove.
TEST_F(PawnKingTermsTest, PromotionsAndCapturedPawnsAlongTheLine) {
    // A promotion made along the line: 30 * weight on top of its material.
    Position p = fenPosition("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    // The state is built before the promotion is tracked; building it from the position after b8
    // would leave no promotion in the line to reward.
    buildEvalState(evalState, p);
    const Move promote = namedMove(p, "b7b8q");
    // Only evalState learns of the promotion, as p is not advanced. The expected 60 is 30 * 2
    // exactly, so the b7 pawn must have stopped earning its own 2 * 25 - 20.
    trackMove(evalState, promote);
    int total = 0;
    setGamePhase(evalState, LateMiddlegamePhase);
    pawnTerms(evalState, p, total);
    EXPECT_EQ(total, 60);
    // Cleared so that the endgame figure, 30 * 4 = 120, stands by itself and not on top of the 60
    // before it.
    total = 0;
    setGamePhase(evalState, EndgamePhase);
    pawnTerms(evalState, p, total);
    EXPECT_EQ(total, 120);
    // The tracked move is taken back before the state is released, so that the next build starts
    // from a state with no line pending.
    untrackMove(evalState, promote);
    releaseEvalState(evalState);

    // After Nxc2 the captured pawn still counts on the c-file, so b2 is not
    // isolated until the next build: 2 against 2 - 20.
    p = fenPosition("4k3/8/8/8/8/n7/1PP5/4K3 b - - 0 1");
    buildEvalState(evalState, p);
    const Move take = namedMove(p, "a3c2");
    // Here the board does move on with the line: the term gets the child position and the tracked
    // state together, and the two must describe the same moment.
    Position* child = makeMove(p, take);
    trackMove(evalState, take);
    setGamePhase(evalState, MiddlegamePhase);
    total = 0;
    pawnTerms(evalState, *child, total);
    EXPECT_EQ(total, 2);
    untrackMove(evalState, take);
    releaseEvalState(evalState);
    // Building from the child drops the captured c2 pawn from the file counts. The b2 pawn keeps
    // its centralisation of 2 but now pays 20 for isolation, hence -18 on an unchanged board.
    buildEvalState(evalState, *child);
    total = 0;
    pawnTerms(evalState, *child, total);
    EXPECT_EQ(total, -18);
    // makeMove hands over a position that the caller has to give back, so it is released once the
    // last term has read it.
    releasePosition(child);
}

// A shield that fills every file before the king on the second rank adds nothing: g1 behind f2, g2
// and h2 keeps only the square's 25. With a file left open there, each second-rank pawn adds 15
// and a third-rank pawn adds 5, so f2, h2 and g3 give 25 + 30 + 5 = 60. On the edge just two files
// are looked at, which is why h1 earns 15 for h2 alone but nothing for g2 and h2 together.
constexpr TermCase KingCases[] = {
    {"g1 with a full shield: the square only",
     "....k..."
     "........"
     "........"
     "........"
     "........"
     "........"
     ".....PPP"
     "......K.",
     {},
     0,
     25},
    {"g1 with f2 and g2: 25 + 2 * 15",
     "....k..."
     "........"
     "........"
     "........"
     "........"
     "........"
     ".....PP."
     "......K.",
     {},
     0,
     55},
    {"g1 with f2, h2 and g3: 25 + 30 + 5",
     "....k..."
     "........"
     "........"
     "........"
     "........"
     "......P."
     ".....P.P"
     "......K.",
     {},
     0,
     60},
    {"h1 with g2 and h2: no bonus for two on the edge",
     "....k..."
     "........"
     "........"
     "........"
     "........"
     "........"
     "......PP"
     ".......K",
     {},
     0,
     15},
    {"h1 with h2 alone: 15 + 15",
     "....k..."
     "........"
     "........"
     "........"
     "........"
     "........"
     ".......P"
     ".......K",
     {},
     0,
     30},
    {"d1 with a full shield",
     "....k..."
     "........"
     "........"
     "........"
     "........"
     "........"
     "..PPP..."
     "...K....",
     {},
     0,
     -10},
    {"black h8 judged on g7, g6, h7, h6 only: -15 - 15 - 5, f7 not counted",
     ".......k"
     ".....p.p"
     "......p."
     "........"
     "........"
     "........"
     "........"
     "....K...",
     {},
     0,
     -35},
    {"a white king on the third rank",
     "....k..."
     "........"
     "........"
     "........"
     "........"
     "....K..."
     "........"
     "........",
     {},
     1,
     -40},
    {"a black king on the fourth rank",
     "........"
     "........"
     "........"
     "........"
     "....k..."
     "........"
     "........"
     "....K...",
     {},
     1,
     200},
    {"late middlegame: centralisation 3 * 6 - 3 * 0",
     ".......k"
     "........"
     "........"
     "........"
     "....K..."
     "........"
     "........"
     "........",
     {},
     2,
     18},
    {"endgame: 8 * 6 - 8 * 0",
     ".......k"
     "........"
     "........"
     "........"
     "....K..."
     "........"
     "........"
     "........",
     {},
     3,
     48},
    {"no king terms in the mating phase",
     ".......k"
     "........"
     "........"
     "........"
     "....K..."
     "........"
     "........"
     "........",
     {},
     4,
     0},
};

// From the late middlegame on, square and shield give way to centralisation with a weight of 3,
// then 8. The king on e4 has 6 and the one on h8 has 0, so the totals are 18 and 48.
TEST_F(PawnKingTermsTest, KingTerms) {
    expectTermCases(kingTerms, KingCases);
}

// developmentTerm takes one argument more than the table runner passes on, so this wrapper fixes
// it at 15, the charge for each knight or rook still at home once the queen is out.
void openingDevelopment(const EvalState& state, const Position& p, int& total) {
    developmentTerm(state, p, 15, total);
}
// The same adapter with a charge of 0, which switches off the cost of an early queen and leaves
// the castling part as it was.
void middlegameDevelopment(const EvalState& state, const Position& p, int& total) {
    developmentTerm(state, p, 0, total);
}

// Shared by the opening and middlegame tables so that the wrapper's charge accounts for the whole
// gap between them: -20 against 40 is 15 * 4 for a1, b1, g1 and h1.
constexpr const char* QueenOut = "rnbqkbnr"
                                 "pppppppp"
                                 "........"
                                 "........"
                                 "........"
                                 "...Q...."
                                 "PPPPPPPP"
                                 "RN..K.NR";

// The castling cost is a factor times the opponent's pieces, where a queen makes 8 and a lone rook
// 1. The factor is 3 with both rights, 5 in the case with only the king's side left and 20 with
// none on an uncastled king: 3 * 8 = 24, 5 * 1 = 5, 20 * 8 = 160. A king already on g1 pays
// nothing, even against a queen.
constexpr TermCase OpeningCases[] = {
    {"initial position: -24 for white's rights against a queen, +24 for black's",
     "rnbqkbnr"
     "pppppppp"
     "........"
     "........"
     "........"
     "........"
     "PPPPPPPP"
     "RNBQKBNR",
     {true, "KQkq"},
     0,
     0},
    {"queen out with knights and rooks at home, c1 and f1 empty: 40 - 24 - 15 * 4, black +24",
     QueenOut,
     {true, "KQkq"},
     0,
     -20},
    {"no rights left against a queen: 80 - 20 * 8, black -80",
     "....k..."
     "...q...."
     "........"
     "........"
     "........"
     "........"
     "........"
     "....K...",
     {},
     0,
     -160},
    {"no queen: the opponent's rooks, knights and bishops count; 80 - 5 * 1, black -80 + 20 * 1",
     "r...k..."
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "....K..R",
     {true, "K"},
     0,
     15},
    {"a castled king pays nothing: 80, black -80 + 20 * 1",
     "...qk..."
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     ".....RK.",
     {},
     0,
     20},
};

constexpr TermCase MiddlegameCases[] = {
    {"the queen out early costs nothing in the middlegame: 40 - 24 + 24", QueenOut, {true, "KQkq"}, 1, 40},
};

// One table runs through one function, so a case must sit in the table whose wrapper matches its
// phase; the phase number in the case does not pick the charge.
TEST_F(PawnKingTermsTest, DevelopmentTerm) {
    expectTermCases(openingDevelopment, OpeningCases);
    expectTermCases(middlegameDevelopment, MiddlegameCases);
}

} // namespace
