/*
 * Checks how positions and moves are changed, compared, validated and stored. The table cases
 * build a board from text, make one move and compare the result square by square, with its rights,
 * side to move and en passant state. makeMove returns a new record from a pool, which the caller
 * must release; move lists use a second pool, and the in-use counters show whether records went
 * back.
 */
#include "rules/position.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "rules/moveGen.h"
#include "tests/support/boardText.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

std::string rightsText(const Position& p) {
    std::string s;
    if (p.whiteCastleKingside) s += 'K';
    if (p.whiteCastleQueenside) s += 'Q';
    if (p.blackCastleKingside) s += 'k';
    if (p.blackCastleQueenside) s += 'q';
    return s.empty() ? "-" : s;
}

struct MakeMoveCase {
    const char* name;
    const char* before;
    BoardExtras extras;
    Move move;
    const char* after;
    const char* rightsAfter;
    // The flag says whether en passant is possible now. The file is 0 to 7, or 8 in rows where no
    // double step came before, and it keeps its old value after the flag is cleared.
    int enPassantFlag, enPassantFile;
};

// Corner rights depend on the square, not on the piece: a rook going from h8 to h1 costs both
// sides their king-side right, so KQk becomes Q, and a queen leaving a8 clears a right just as a
// rook would. Castling is given as the king's move alone, and the rook's jump must follow from it.
// In en passant the pawn removed is not on the destination: taking on d6 empties d5. A promotion
// keeps the pawn as the moving piece and names the new piece separately.
const MakeMoveCase MakeMoveCases[] = {
    {"king e1-f1 loses both white rights",
     "r...k..r"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "R...K..R",
     {true, "KQkq"},
     moveFromText("e1f1", WhiteKing),
     "r...k..r"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "R....K.R",
     "kq",
     0,
     8},
    {"black rook taking on h1 ends the white king-side right",
     "....k..r"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "R...K..R",
     {false, "KQk"},
     moveFromText("h8h1", BlackRook, WhiteRook),
     "....k..."
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "R...K..r",
     "Q",
     0,
     8},
    {"a queen leaving a8 clears the black queen-side right",
     "q...k..r"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "....K...",
     {false, "kq"},
     moveFromText("a8a5", BlackQueen),
     "....k..r"
     "........"
     "........"
     "q......."
     "........"
     "........"
     "........"
     "....K...",
     "k",
     0,
     8},
    {"white castles king side",
     "r...k..r"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "R...K..R",
     {true, "KQkq"},
     moveFromText("e1g1", WhiteKing),
     "r...k..r"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "R....RK.",
     "kq",
     0,
     8},
    {"white castles queen side",
     "r...k..r"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "R...K..R",
     {true, "KQkq"},
     moveFromText("e1c1", WhiteKing),
     "r...k..r"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "..KR...R",
     "kq",
     0,
     8},
    {"black castles king side",
     "r...k..r"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "R...K..R",
     {false, "KQkq"},
     moveFromText("e8g8", BlackKing),
     "r....rk."
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "R...K..R",
     "KQ",
     0,
     8},
    {"black castles queen side",
     "r...k..r"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "R...K..R",
     {false, "KQkq"},
     moveFromText("e8c8", BlackKing),
     "..kr...r"
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "R...K..R",
     "KQ",
     0,
     8},
    {"two-square step sets the en passant file",
     "....k..."
     "........"
     "........"
     "........"
     "........"
     "........"
     "....P..."
     "....K...",
     {true, "-"},
     moveFromText("e2e4", WhitePawn),
     "....k..."
     "........"
     "........"
     "........"
     "....P..."
     "........"
     "........"
     "....K...",
     "-",
     1,
     4},
    {"white en passant on d6 empties d5",
     "....k..."
     "........"
     "........"
     "...pP..."
     "........"
     "........"
     "........"
     "....K...",
     {true, "-", 3},
     moveFromText("e5d6", WhitePawn, BlackPawn, Empty, true),
     "....k..."
     "........"
     "...P...."
     "........"
     "........"
     "........"
     "........"
     "....K...",
     "-",
     0,
     3},
    {"black en passant on e3 empties e4",
     "....k..."
     "........"
     "........"
     "........"
     "...pP..."
     "........"
     "........"
     "....K...",
     {false, "-", 4},
     moveFromText("d4e3", BlackPawn, WhitePawn, Empty, true),
     "....k..."
     "........"
     "........"
     "........"
     "........"
     "....p..."
     "........"
     "....K...",
     "-",
     0,
     4},
    {"promotion to a knight puts the knight on the destination",
     "....k..."
     ".P......"
     "........"
     "........"
     "........"
     "........"
     "........"
     "....K...",
     {true, "-"},
     moveFromText("b7b8", WhitePawn, Empty, WhiteKnight),
     ".N..k..."
     "........"
     "........"
     "........"
     "........"
     "........"
     "........"
     "....K...",
     "-",
     0,
     8},
};

TEST(MakeMove, EdgeCases) {
    for (const MakeMoveCase& c : MakeMoveCases) {
        SCOPED_TRACE(c.name);
        const Position before = boardFromText(c.before, c.extras);
        const Position saved = before;
        Position* after = makeMove(before, c.move);
        // Built without extras, so only its squares are compared; rights, side to move and en
        // passant are checked against the row.
        const Position expected = boardFromText(c.after);
        EXPECT_EQ(boardToText(*after), boardToText(expected));
        EXPECT_EQ(rightsText(*after), c.rightsAfter);
        EXPECT_EQ(after->whiteToMove, c.extras.whiteToMove ? 0 : 1);
        EXPECT_EQ(after->enPassantFlag, c.enPassantFlag);
        EXPECT_EQ(after->enPassantFile, c.enPassantFile);
        EXPECT_TRUE(samePosition(&before, &saved)) << "the argument was changed";
        releasePosition(after);
    }
    EXPECT_EQ(positionsInUse(), 0u);
}

// A reply that is not a double step clears only the flag: after e2e4 the file is 4, and after g8f6
// it is still 4. samePosition compares the file whatever the flag says, so positions with equal
// boards can still count as different.
TEST(MakeMove, EnPassantFileStaysStaleAndCountsInComparisons) {
    const Position start = initialPosition();
    Position* afterE4 = makeMove(start, moveFromText("e2e4", WhitePawn));
    Position* afterNf6 = makeMove(*afterE4, moveFromText("g8f6", BlackKnight));
    EXPECT_EQ(afterNf6->enPassantFlag, 0);
    EXPECT_EQ(afterNf6->enPassantFile, 4);

    Position fresh = *afterNf6;
    fresh.enPassantFile = 8;
    EXPECT_FALSE(samePosition(afterNf6, &fresh));
    fresh.enPassantFile = 4;
    EXPECT_TRUE(samePosition(afterNf6, &fresh));
    releasePosition(afterE4);
    releasePosition(afterNf6);
}

TEST(PositionIsOk, AcceptsPlayedPositionsAndRejectsBrokenRecords) {
    // A line with castling, a double step and a capture keeps the record sound.
    Position p = initialPosition();
    EXPECT_TRUE(positionIsOk(p));
    for (const char* text : {"e2e4", "d7d5", "e4d5", "g8f6", "g1f3", "f6d5", "f1c4", "e7e6", "e1g1"}) {
        SCOPED_TRACE(text);
        MoveList legal = legalMoves(p);
        const Move* m = legal;
        while (m && moveText(*m) != text) m = m->next;
        ASSERT_NE(m, nullptr);
        Position* next = makeMove(p, *m);
        // The pool record is copied before it is released, and the list is freed only after
        // makeMove has read the move stored in it.
        p = *next;
        releasePosition(next);
        freeMoveList(&legal);
        EXPECT_TRUE(positionIsOk(p));
    }

    struct BrokenCase {
        const char* name;
        void (*breakIt)(Position&);
    };
    // Each entry breaks one rule of the initial position. Indices are file then rank, from 0:
    // [3][3] is d4, [7][0] is h1 and [4][7] is e8. Moving the black king to d4 keeps one king a
    // side, so it is the castling rights that no longer fit. File 9 is refused even with the flag
    // at 0, because 8 is the highest value accepted.
    const BrokenCase cases[] = {
        {"a code beyond the black pawn", [](Position& q) { q.squares[3][3] = 13; }},
        {"a second white king", [](Position& q) { q.squares[3][3] = WhiteKing; }},
        {"side to move neither 0 nor 1", [](Position& q) { q.whiteToMove = 2; }},
        {"a right without its rook", [](Position& q) { q.squares[7][0] = Empty; }},
        {"a right with the king away",
         [](Position& q) {
             q.squares[4][7] = Empty;
             q.squares[3][3] = BlackKing;
         }},
        {"en passant without the pawn",
         [](Position& q) {
             q.enPassantFlag = 1;
             q.enPassantFile = 4;
         }},
        {"en passant file off the board", [](Position& q) { q.enPassantFile = 9; }},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        Position q = initialPosition();
        c.breakIt(q);
        EXPECT_FALSE(positionIsOk(q));
    }
}

TEST(MoveRecords, ComparisonsIgnoreLinksAndRejectNull) {
    Move a = moveFromText("e7e8", WhitePawn, BlackRook, WhiteQueen);
    Move b = a;
    // The links only describe a place in a list, so setting them must not make the two moves
    // differ.
    b.next = &a;
    b.prev = &b;
    EXPECT_EQ(sameMove(&a, &b), 1);
    EXPECT_EQ(sameMove(&a, nullptr), 0);
    EXPECT_EQ(sameMove(nullptr, &b), 0);
    for (std::int16_t Move::*field : {&Move::piece, &Move::fromFile, &Move::fromRank, &Move::toFile,
                                      &Move::toRank, &Move::captured, &Move::promotion, &Move::enPassant}) {
        Move c = a;
        // One field changes at a time, which shows that sameMove looks at each of the eight.
        c.*field = (std::int16_t)(c.*field + 1);
        EXPECT_EQ(sameMove(&a, &c), 0);
    }
    EXPECT_EQ(sameSquare(&a.fromFile, &b.fromFile), 1);
    // e7 and e8 share file 4 and differ only in rank, so a 0 here means the rank is compared too,
    // although just the file's address is passed.
    EXPECT_EQ(sameSquare(&a.fromFile, &a.toFile), 0);
    EXPECT_EQ(sameSquare(&a.fromFile, nullptr), 0);
}

TEST(MoveRecords, ColourTestsCoverExactlyTheirCodes) {
    // Runs from one below Empty to one above the last black code, so both ends of both ranges are
    // crossed; 0 and 13 belong to neither colour.
    for (PieceCode c = -1; c <= 13; ++c) {
        EXPECT_EQ(isWhitePiece(c), c >= 1 && c <= 6) << c;
        EXPECT_EQ(isBlackPiece(c), c >= 7 && c <= 12) << c;
    }
}

TEST(FreeMoveList, ReleasesEveryNodeAndNullsTheVariable) {
    freeMoveList(nullptr);
    MoveList empty = nullptr;
    freeMoveList(&empty);
    EXPECT_EQ(empty, nullptr);

    // Counting from a starting value keeps records held elsewhere out of the result. The initial
    // position has 20 moves and takes exactly 20 nodes, with none added for the list itself.
    const std::size_t before = movesInUse();
    MoveList list = generateMoves(initialPosition());
    EXPECT_EQ(movesInUse(), before + 20);
    freeMoveList(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(movesInUse(), before);
}

TEST(RecordPools, ExhaustionIsFatalWithTheMemoryMessage) {
    // The loop ends only when the pool runs out and the process exits with code 3. It runs in a
    // child process, so this program's own pool is not used up.
    EXPECT_EXIT(
        {
            dup2(2, 1); // the message goes to standard output; let the matcher see it
            for (;;) acquirePosition();
        },
        testing::ExitedWithCode(3), "\nShort of memory !\n");
}

} // namespace
