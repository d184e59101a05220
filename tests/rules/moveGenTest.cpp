/*
 * Turns the generator's linked lists into text and compares them with expected strings, order
 * included. The table cases draw a board as eight rows of text and send it through one helper that
 * generates, converts and frees. Another group walks two plies down from several roots and holds
 * the capture test and the legal-move counter to what the lists say. Generated moves are
 * pseudo-legal: a king may end up in check, and may even be taken.
 */
#include "rules/moveGen.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "tests/support/boardText.h"

#include <gtest/gtest.h>

namespace {

// Names with the promotion piece, captures and en passant marked, for exact list checks.
std::string detailedText(MoveList list) {
    std::string s;
    for (const Move* m = list; m; m = m->next) {
        if (!s.empty()) s += ' ';
        s += moveText(*m);
        // The captured piece is written as its number: b7c8qx9 is a pawn taking a black rook (9)
        // and becoming a queen. En passant reads e5d6x12ep, with the pawn's code 12 although d6
        // itself was empty.
        if (m->captured) s += "x" + std::to_string(m->captured);
        if (m->enPassant) s += "ep";
    }
    return s;
}

std::string generatedText(const Position& p, bool capturesOnly = false) {
    MoveList list = capturesOnly ? generateCaptures(p) : generateMoves(p);
    std::string s = detailedText(list);
    freeMoveList(&list);
    return s;
}

// Looks for a whole word, not a prefix: e1c1 is not found in e1c1x9, so captures and promotions
// must be asked for with their full suffix.
bool hasMove(const std::string& list, const char* move) {
    return (" " + list + " ").find(std::string(" ") + move + " ") != std::string::npos;
}

// The text runs against production. Squares are visited from the a-file to the h-file and upwards
// within a file, and a pawn's single step comes before its double step, so the last move produced,
// h2h4, heads the list.
TEST(GenerateMoves, InitialPositionOrder) {
    EXPECT_EQ(generatedText(initialPosition()), "h2h4 h2h3 g2g4 g2g3 g1f3 g1h3 f2f4 f2f3 e2e4 e2e3 d2d4 d2d3 "
                                                "c2c4 c2c3 b2b4 b2b3 b1a3 b1c3 a2a4 a2a3");
}

// The order itself is checked, so a changed direction order fails even when the set of moves is
// the same. Read a row from its end to follow production: the king on d4 starts with d5 and goes
// clockwise to c5. The rook on d1 takes on d5 and stops, so d6 is absent; towards the a-file it
// halts on b1, before its own king.
TEST(GenerateMoves, PieceDirectionOrders) {
    struct OrderCase {
        const char* name;
        const char* board;
        BoardExtras extras;
        const char* moves;
    };
    // Lists read in the reverse of production.
    const OrderCase cases[] = {
        {"king neighbours then nothing else",
         "....k..."
         "........"
         "........"
         "........"
         "...K...."
         "........"
         "........"
         "........",
         {},
         "d4c5 d4c4 d4c3 d4d3 d4e3 d4e4 d4e5 d4d5"},
        {"knight jumps",
         "....k..."
         "........"
         "........"
         "........"
         "...N...."
         "........"
         "........"
         "K.......",
         {},
         "d4c6 d4b5 d4b3 d4c2 d4e2 d4f3 d4f5 d4e6 a1b1 a1b2 a1a2"},
        {"rook rays: rank up, file up, rank down, file down; an enemy stops a ray after it",
         "....k..."
         "........"
         "........"
         "...p...."
         "........"
         "........"
         "........"
         "K..R....",
         {},
         "d1b1 d1c1 d1h1 d1g1 d1f1 d1e1 d1d5x12 d1d4 d1d3 d1d2 a1b1 a1b2 a1a2"},
        {"bishop rays: (+1,+1) (+1,-1) (-1,-1) (-1,+1)",
         "....k..."
         "........"
         "........"
         "........"
         "........"
         "........"
         ".P......"
         "K.B.....",
         {},
         "c1h6 c1g5 c1f4 c1e3 c1d2 b2b4 b2b3 a1b1 a1a2"},
        {"b7 promotions: the step then the capture, queen rook bishop knight",
         "..r.k..."
         ".P......"
         "........"
         "........"
         "........"
         "........"
         "........"
         "K.......",
         {},
         "b7c8nx9 b7c8bx9 b7c8rx9 b7c8qx9 b7b8n b7b8b b7b8r b7b8q a1b1 a1b2 a1a2"},
        {"black pawn: ordinary then the two-square step",
         "....k..."
         "...p...."
         "....P..."
         "........"
         "........"
         "........"
         "........"
         "K.......",
         {false},
         "e8d8 e8e7 e8f7 e8f8 d7d5 d7e6x6 d7d6"},
        {"after d7-d5 both neighbours take en passant",
         "....k..."
         "........"
         "........"
         "..PpP..."
         "........"
         "........"
         "........"
         "K.......",
         {true, "-", 3},
         "e5d6x12ep e5e6 c5d6x12ep c5c6 a1b1 a1b2 a1a2"},
        {"a king capture is listed like any capture",
         "........"
         "........"
         "........"
         "........"
         "...k...."
         "........"
         "........"
         "K..R....",
         {},
         "d1b1 d1c1 d1h1 d1g1 d1f1 d1e1 d1d4x7 d1d3 d1d2 a1b1 a1b2 a1a2"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(generatedText(boardFromText(c.board, c.extras)), c.moves);
    }
}

// Queen, rook, bishop and knight are produced in that order, first for the step to b8 and then for
// the capture on c8, so the knight capture comes last and becomes the head.
TEST(GenerateMoves, PromotionListStartsWithTheKnightCapture) {
    const Position p = boardFromText("..r.k..."
                                     ".P......"
                                     "........"
                                     "........"
                                     "........"
                                     "........"
                                     "........"
                                     "K.......");
    MoveList list = generateMoves(p);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->toFile, 2);
    EXPECT_EQ(list->captured, BlackRook);
    EXPECT_EQ(list->promotion, WhiteKnight);
    EXPECT_EQ(list->prev, nullptr);
    // The list is doubly linked, so each next node must point back to the one before it. The loop
    // ends on the last node, whose next is null.
    for (const Move* m = list; m->next; m = m->next) EXPECT_EQ(m->next->prev, m);
    freeMoveList(&list);
}

// The captures-only generator is not a plain filter on captured pieces. Here it gives the four
// quiet promotions on b8, yet leaves out the en passant capture along with castling and the double
// step.
TEST(GenerateCaptures, KeepsQuietPromotionsAndDropsOtherQuietMoves) {
    // Castling, a two-square step and an en passant capture are all available.
    const Position p = boardFromText("....k..."
                                     ".P......"
                                     "........"
                                     "...pP..."
                                     "........"
                                     "........"
                                     "..P....."
                                     "R...K..R",
                                     {true, "KQ", 3});
    // The full list is checked first, to prove that the moves absent from the second list were
    // available in this position.
    const std::string all = generatedText(p);
    EXPECT_TRUE(hasMove(all, "e1g1") && hasMove(all, "e1c1") && hasMove(all, "c2c4") &&
                hasMove(all, "e5d6x12ep"));
    EXPECT_EQ(generatedText(p, true), "b7b8n b7b8b b7b8r b7b8q");
}

// Castling needs an empty path and a king that neither stands in check nor crosses an attacked
// square. The destination is not examined: with enemy rooks on c2 and g2 both castlings are still
// listed. On the queen side b1 must be empty too, though the king does not cross it. The rights
// flags stand for the rooks, as the row with a lone king on e1 shows.
TEST(GenerateMoves, CastlingConditions) {
    struct CastleCase {
        const char* name;
        const char* board;
        BoardExtras extras;
        bool kingside, queenside;
    };
    const CastleCase cases[] = {
        {"free wings",
         "....k..."
         "........"
         "........"
         "........"
         "........"
         "........"
         "........"
         "R...K..R",
         {true, "KQ"},
         true,
         true},
        {"king in check",
         "....k..."
         "........"
         "........"
         "........"
         "....r..."
         "........"
         "........"
         "R...K..R",
         {true, "KQ"},
         false,
         false},
        {"f1 and d1 attacked",
         "....k..."
         "........"
         "........"
         "........"
         "........"
         "........"
         "...r.r.."
         "R...K..R",
         {true, "KQ"},
         false,
         false},
        {"g1 and c1 attacked: the generator still lists both",
         "....k..."
         "........"
         "........"
         "........"
         "........"
         "........"
         "..r...r."
         "R...K..R",
         {true, "KQ"},
         true,
         true},
        {"b1 occupied blocks only the queen side",
         "....k..."
         "........"
         "........"
         "........"
         "........"
         "........"
         "........"
         "RN..K..R",
         {true, "KQ"},
         true,
         false},
        {"rights trusted without rooks",
         "....k..."
         "........"
         "........"
         "........"
         "........"
         "........"
         "........"
         "....K...",
         {true, "KQ"},
         true,
         true},
        {"black f8 occupied",
         "r...kb.r"
         "........"
         "........"
         "........"
         "........"
         "........"
         "........"
         "....K...",
         {false, "kq"},
         false,
         true},
        {"black g8 occupied",
         "r...k.nr"
         "........"
         "........"
         "........"
         "........"
         "........"
         "........"
         "....K...",
         {false, "kq"},
         false,
         true},
    };
    for (const CastleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string list = generatedText(boardFromText(c.board, c.extras));
        const bool white = c.extras.whiteToMove;
        // A king gets from e1 to g1 or c1 in one move only by castling, so finding the plain word
        // is enough; the same holds for Black from e8.
        EXPECT_EQ(hasMove(list, white ? "e1g1" : "e8g8"), c.kingside);
        EXPECT_EQ(hasMove(list, white ? "e1c1" : "e8c8"), c.queenside);
    }
}

// White is to move but only a black king is on the board. A null pointer is how an empty list is
// returned.
TEST(GenerateMoves, NoPieceOfTheSideToMoveGivesANullList) {
    const Position p = boardFromText("....k..."
                                     "........"
                                     "........"
                                     "........"
                                     "........"
                                     "........"
                                     "........"
                                     "........");
    EXPECT_EQ(generateMoves(p), nullptr);
    EXPECT_EQ(generateCaptures(p), nullptr);
}

// What canCapture must answer: a walk of the generated list.
std::int16_t listCaptures(const Position& p, bool pawnsCount) {
    // The full generator is needed here, because the captures-only one adds quiet promotions and
    // omits en passant.
    MoveList list = generateMoves(p);
    std::int16_t takes = 0;
    // Stops at the first capture that counts. With pawnsCount off, en passant is passed over too,
    // since that move carries a pawn as its captured piece.
    for (const Move* m = list; m && !takes; m = m->next)
        takes =
            m->captured != Empty && (pawnsCount || (m->captured != WhitePawn && m->captured != BlackPawn));
    freeMoveList(&list);
    return takes;
}

// Every position two pseudo-legal plies from p, each also with the other side
// to move (as the capture search asks it): canCapture against the generated
// list, countLegalMoves against the legal list.
void expectCanCaptureAgreesBelow(const Position& p, int depth, int* checked) {
    for (int flip = 0; flip < 2; ++flip) {
        Position q = p;
        // Only the copy changes sides. The en passant flag stays, so a flipped position can carry
        // a flag set by the mover's own pawn.
        if (flip) q.whiteToMove = q.whiteToMove ? 0 : 1;
        for (bool pawnsCount : {false, true}) {
            ASSERT_EQ(canCapture(q, pawnsCount), listCaptures(q, pawnsCount))
                << writeFen(q) << (pawnsCount ? " with pawns" : " without pawns");
        }
        MoveList legal = legalMoves(q);
        ASSERT_EQ(countLegalMoves(q), moveCount(legal)) << writeFen(q);
        freeMoveList(&legal);
        ++*checked;
    }
    if (depth == 0) return;
    // The walk goes on from p with its real side to move, not from the flipped copy. These moves
    // may leave a king in check, so such positions are compared as well.
    MoveList list = generateMoves(p);
    for (const Move* m = list; m; m = m->next) {
        Position* child = makeMove(p, *m);
        expectCanCaptureAgreesBelow(*child, depth - 1, checked);
        // The child belongs to the position pool and goes back only after its subtree is done, so
        // this walk holds at most one child per level.
        releasePosition(child);
    }
    freeMoveList(&list);
}

TEST(GenerateMoves, CaptureTestAndLegalCountAgreeWithTheLists) {
    // Castling, pins and promotions; en passant with and without a pawn to
    // take; pawns on their last ranks.
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 1",
    };
    int checked = 0;
    for (const char* text : fens) {
        SCOPED_TRACE(text);
        FenPosition fen;
        ASSERT_TRUE(readFen(text, &fen, nullptr));
        expectCanCaptureAgreesBelow(fen.position, 2, &checked);
    }
    // The pawn that made the two-square step gone, the flag still set.
    FenPosition fen;
    ASSERT_TRUE(readFen("4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 1", &fen, nullptr));
    // Files and ranks count from 0, so this is c5. The generator must go by the flag and file:
    // apart from the king, White has only the pawn on d5, so the 1 expected below can come only
    // from en passant on c6.
    fen.position.squares[2][4] = Empty;
    expectCanCaptureAgreesBelow(fen.position, 0, &checked);
    EXPECT_EQ(canCapture(fen.position, true), 1);
    // Each position adds two, one for each side to move. The five starting positions alone would
    // give 10, so passing 5000 takes more than 2500 positions.
    EXPECT_GT(checked, 5000); // the walk reached the positions below the roots
}

} // namespace
