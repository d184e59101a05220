/*
 * Checks the text side of positions and moves: readFen turning a FEN string into a FenPosition,
 * writeFen turning it back, and moveText printing a move. Strings that are accepted are judged by
 * the text or the fields that come out. Refused ones are judged by the error message and by the
 * output being left alone. The tests share no state, so their order does not matter.
 */
#include "rules/fen.h"

#include <gtest/gtest.h>

namespace {

TEST(Fen, RoundTripsWhatItReads) {
    // The comparison is on exact text, so each string must already be spelled the way writeFen
    // spells it. The e3 case has no black pawn able to capture there, and the square must still
    // survive.
    const char* fens[] = {
        StartFen,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 37 60",
    };
    for (const char* text : fens) {
        SCOPED_TRACE(text);
        FenPosition fen;
        std::string error;
        ASSERT_TRUE(readFen(text, &fen, &error)) << error;
        EXPECT_EQ(writeFen(fen.position, fen.halfmoveClock, fen.fullmoveNumber), text);
    }
}

// Files count from 0, so e3 gives file 4, and 8, one past the h-file, goes with a cleared flag.
// Reading into the same fen twice shows that the second read resets what the first one set.
TEST(Fen, EnPassantWords) {
    FenPosition fen;
    ASSERT_TRUE(readFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", &fen, nullptr));
    EXPECT_EQ(fen.position.enPassantFlag, 1);
    EXPECT_EQ(fen.position.enPassantFile, 4);
    ASSERT_TRUE(readFen(StartFen, &fen, nullptr));
    EXPECT_EQ(fen.position.enPassantFlag, 0);
    EXPECT_EQ(fen.position.enPassantFile, 8);
    const Position start = initialPosition();
    EXPECT_TRUE(samePosition(&fen.position, &start));
}

TEST(Fen, CountersMayBeLeftOut) {
    FenPosition fen;
    ASSERT_TRUE(readFen("4k3/8/8/8/8/8/8/4K3 b - -", &fen, nullptr));
    EXPECT_EQ(fen.halfmoveClock, 0);
    EXPECT_EQ(fen.fullmoveNumber, 1);
    EXPECT_EQ(fen.position.whiteToMove, 0);
}

TEST(Fen, RefusesMalformedTextNamingTheField) {
    struct BadFen {
        const char* text;
        const char* field;
    };
    // Seven ranks alone are refused for the missing side to move, but with the other fields
    // present for the placement. The placement also fails without a black king, with a pawn on the
    // last rank, or when the side to move could take the king (the h8 rook against e8).
    const BadFen cases[] = {
        {"", "piece placement"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP", "side to move"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1", "piece placement"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq - 0 1", "piece placement"},
        {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "piece placement"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1", "piece placement"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", "piece placement"},
        {"rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "piece placement"},
        {"rnbqqbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "piece placement"},
        {"Pnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "piece placement"},
        {"4k2R/8/8/8/8/8/8/4K3 w - - 0 1", "piece placement"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", "side to move"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkx - 0 1", "castling"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KK - 0 1", "castling"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN1 w KQkq - 0 1", "castling"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e4 0 1", "en passant"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e6 0 1", "en passant"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1", "halfmove clock"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0", "fullmove number"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 extra", "fullmove number"},
    };
    for (const BadFen& c : cases) {
        SCOPED_TRACE(c.text);
        FenPosition fen{};
        // No case has 77 as its clock, so a changed value shows that a refused read wrote to the
        // output.
        fen.halfmoveClock = 77;
        std::string error;
        EXPECT_FALSE(readFen(c.text, &fen, &error));
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_EQ(fen.halfmoveClock, 77) << "output touched";
    }
}

TEST(MoveText, LongAlgebraic) {
    Move m{};
    m.fromFile = 4;
    m.fromRank = 6;
    m.toFile = 4;
    m.toRank = 7;
    m.piece = WhitePawn;
    m.promotion = WhiteQueen;
    EXPECT_EQ(moveText(m), "e7e8q");
    // The suffix is lower case for either colour, and moveText does not compare the promoted
    // piece's colour with the pawn's.
    m.promotion = BlackKnight;
    EXPECT_EQ(moveText(m), "e7e8n");
    m.promotion = 0;
    EXPECT_EQ(moveText(m), "e7e8");
}

} // namespace
