/*
 * Checks the rules that separate legal moves from generated ones: whether a king is attacked,
 * where a king stands, whether the side to move is mated or stalemated, and which generated moves
 * survive the legality filter. Boards are mostly drawn as text, eighth rank first and a-file on
 * the left, while squares are reported with file and rank counted from 0 at a1. The tests that
 * obtain move lists also check that no list node stays allocated, so a list left unfreed would
 * fail them.
 */
#include "rules/legality.h"
#include "rules/fen.h"
#include "rules/moveGen.h"
#include "tests/support/boardText.h"

#include <gtest/gtest.h>

namespace {

// The king examined is that of the side to move: with whiteToMove false the white pawn on c4
// attacks the black king on d5, giving 1.
TEST(KingAttacked, Cases) {
    struct AttackCase {
        const char* name;
        // Adjacent string literals join into one string of 64 characters, so only the commas
        // separate the fields of a case.
        const char* board;
        bool whiteToMove;
        // Compared as a number, so an attacked king must give exactly 1 and not just something
        // nonzero.
        int attacked;
    };
    // The pawn cases fix the direction of capture: black pawns on d2 and f2 attack e1, one on e2
    // does not. White pawns on c2 and e2 do cover d3, but the white king there is not attacked by
    // its own side. A blocker on e4 cuts off the rook on e8. Neighbouring kings attack each other
    // whichever side is to move. One board has no white king at all, and the answer expected for
    // White is 0.
    const AttackCase cases[] = {
        {"rook on the open file",
         "....r..."
         "........"
         "........"
         "........"
         "........"
         "........"
         "........"
         "....K...",
         true, 1},
        {"rook behind a pawn",
         "....r..."
         "........"
         "........"
         "........"
         "....P..."
         "........"
         "........"
         "....K...",
         true, 0},
        {"black pawn on d2",
         "....k..."
         "........"
         "........"
         "........"
         "........"
         "........"
         "...p...."
         "....K...",
         true, 1},
        {"black pawn on f2",
         "....k..."
         "........"
         "........"
         "........"
         "........"
         "........"
         ".....p.."
         "....K...",
         true, 1},
        {"black pawn on e2",
         "....k..."
         "........"
         "........"
         "........"
         "........"
         "........"
         "....p..."
         "....K...",
         true, 0},
        {"white pawn behind the white king does not count",
         "....k..."
         "........"
         "........"
         "........"
         "........"
         "...K...."
         "..P.P..."
         "........",
         true, 0},
        {"white pawn attacks the black king",
         "........"
         "........"
         "........"
         "...k...."
         "..P....."
         "........"
         "........"
         "....K...",
         false, 1},
        {"kings side by side",
         "........"
         "........"
         "........"
         "...kK..."
         "........"
         "........"
         "........"
         "........",
         true, 1},
        {"kings side by side, black to move",
         "........"
         "........"
         "........"
         "...kK..."
         "........"
         "........"
         "........"
         "........",
         false, 1},
        {"bishop on the diagonal",
         "....k..."
         "........"
         "........"
         "........"
         "........"
         "........"
         "........"
         "b...K...",
         true, 0},
        {"bishop on the long diagonal",
         "....k..."
         "........"
         "........"
         "........"
         "........"
         "........"
         "........"
         "b.......",
         true, 0},
        {"queen on a diagonal",
         "....k..."
         "........"
         "........"
         "........"
         ".q......"
         "........"
         "........"
         "....K...",
         true, 1},
        {"knight jump",
         "....k..."
         "........"
         "........"
         "........"
         "........"
         "...n...."
         "........"
         "....K...",
         true, 1},
        {"own knight does not attack",
         "....k..."
         "........"
         "........"
         "........"
         "........"
         "...N...."
         "........"
         "....K...",
         true, 0},
        {"rook on the rank",
         "....k..."
         "........"
         "........"
         "........"
         "........"
         "........"
         "........"
         "r...K...",
         true, 1},
    };
    for (const AttackCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kingAttacked(boardFromText(c.board, {c.whiteToMove})), c.attacked);
    }
}

TEST(FindKing, ScansRankByRankAndReportsTheFirst) {
    // Two white kings: rank 0 is scanned first, so b1 is reported before a2.
    const Position p = boardFromText("....k..."
                                     "........"
                                     "........"
                                     "........"
                                     "........"
                                     "........"
                                     "K......."
                                     ".K......");
    const Square own = findKing(p, 1);
    EXPECT_EQ(own.file, 1);
    EXPECT_EQ(own.rank, 0);
    // The second argument picks the colour, 1 for white and 0 for black, whoever is to move: the
    // same position gives the black king on e8 here.
    const Square other = findKing(p, 0);
    EXPECT_EQ(other.file, 4);
    EXPECT_EQ(other.rank, 7);
}

// The queen on h4 checks e1 through g3 and f2, both emptied by the pawn moves. Nothing can block
// or capture, and f2, the one free square beside the king, is covered by the queen as well.
TEST(MateAndStalemate, FoolsMate) {
    FenPosition fen;
    ASSERT_TRUE(readFen("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", &fen, nullptr));
    EXPECT_EQ(isCheckmate(fen.position), 1);
    EXPECT_EQ(isStalemate(fen.position), 0);
    // A position without legal moves gives a null list, so there is nothing to free before the
    // count below.
    EXPECT_EQ(legalMoves(fen.position), nullptr);
    EXPECT_EQ(movesInUse(), 0u);
}

TEST(MateAndStalemate, BlockedKingIsStalemated) {
    // The black king on a8 has no square next to the queen on b6, and the h7 pawn is blocked.
    const Position p = boardFromText("k......."
                                     ".......p"
                                     ".Q.....P"
                                     "........"
                                     "........"
                                     "........"
                                     "........"
                                     "....K...",
                                     {false});
    // Mate and stalemate both mean no legal move and differ only in check. The queen on b6 covers
    // a7, b7 and b8 but not a8 itself, so this is stalemate.
    EXPECT_EQ(isStalemate(p), 1);
    EXPECT_EQ(isCheckmate(p), 0);
    // The black king is just as shut in here, but White is to move and has moves, so the answer
    // must be 0: only the side to move is asked about.
    const Position moving = boardFromText("k......."
                                          "........"
                                          ".Q......"
                                          "........"
                                          "........"
                                          "........"
                                          "........"
                                          "....K...",
                                          {true});
    EXPECT_EQ(isStalemate(moving), 0);
}

TEST(RemoveIllegalMoves, KeepsTheGeneratorOrderOfTheSurvivors) {
    // The bishop on e2 is pinned on the e-file: none of its moves survives,
    // and the rook's and the king's keep their places.
    const Position p = boardFromText("k...r..."
                                     "........"
                                     "........"
                                     "........"
                                     "........"
                                     "........"
                                     "....B..."
                                     "....K..R");
    MoveList legal = generateMoves(p);
    // The unfiltered list must still hold the nine bishop moves; otherwise their absence
    // afterwards would prove nothing about the filter.
    ASSERT_EQ(listText(legal), "h1f1 h1g1 h1h8 h1h7 h1h6 h1h5 h1h4 h1h3 h1h2 "
                               "e2a6 e2b5 e2c4 e2d3 e2d1 e2f1 e2h5 e2g4 e2f3 "
                               "e1d2 e1d1 e1f1 e1f2");
    // The filter edits the list in place and takes its address because the head itself may have to
    // go. Here nine nodes leave the middle of 22, so the last rook move must be joined to the
    // first king move.
    removeIllegalMoves(p, &legal);
    EXPECT_EQ(listText(legal), "h1f1 h1g1 h1h8 h1h7 h1h6 h1h5 h1h4 h1h3 h1h2 "
                               "e1d2 e1d1 e1f1 e1f2");
    ASSERT_NE(legal, nullptr);
    // The text above follows only the next links. The prev links are checked separately, since a
    // removal that mended one direction alone would still print correctly.
    EXPECT_EQ(legal->prev, nullptr);
    for (const Move* m = legal; m->next; m = m->next) EXPECT_EQ(m->next->prev, m);
    freeMoveList(&legal);
    EXPECT_EQ(movesInUse(), 0u);
}

// The bishop could block on f1, but leaving e2 opens the e-file to the rook on e8. The king has
// nowhere to go: a2 covers d2, f8 covers f1 and f2, and the h1 rook reaches d1 once the king has
// left e1.
TEST(RemoveIllegalMoves, AllIllegalBecomesNull) {
    // In check from h1, every king square covered, the only other piece pinned.
    const Position p = boardFromText("k...rr.."
                                     "........"
                                     "........"
                                     "........"
                                     "........"
                                     "........"
                                     "r...B..."
                                     "....K..r");
    MoveList list = generateMoves(p);
    removeIllegalMoves(p, &list);
    // With the head and everything after it removed, the caller's pointer must become null and not
    // keep pointing at a freed node.
    EXPECT_EQ(list, nullptr);
    // The test never calls freeMoveList, so a count of zero shows that the filter itself released
    // the nodes it took out.
    EXPECT_EQ(movesInUse(), 0u);
}

} // namespace
