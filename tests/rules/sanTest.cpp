/*
 * Checks the writing and reading of short move notation against positions given as FEN. Fixed
 * examples cover writing, and a round trip over the legal moves of several positions ties writing
 * to reading. The two readers, one for SAN and one for typed input, share a helper that checks
 * either the move found or the reason for refusal. A text has meaning only together with the
 * position before the move, so the two travel as a pair.
 */
#include "rules/san.h"
#include "rules/fen.h"
#include "rules/legality.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace {

Position fromFen(const char* fen) {
    FenPosition f;
    std::string error;
    // EXPECT is used because an ASSERT can stand only in a function that returns void.
    EXPECT_TRUE(readFen(fen, &f, &error)) << fen << ": " << error;
    return f.position;
}

// Knights on b1 and f3 both reach d2.
constexpr const char* TwoKnights = "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1";
// Queens on h4, e1 and h1 all reach e4.
constexpr const char* ThreeQueens = "8/k7/8/8/7Q/8/8/1K2Q2Q w - - 0 1";
constexpr const char* Castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
// The rook on b8 can be taken by the a7 pawn and also shields the king on e8: a queen made on a8
// gives no check, while one made on b8 does.
constexpr const char* Promotions = "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1";
// The f3 knight is pinned against h1, so Nb1-d2 needs no file.
constexpr const char* PinnedRival = "4k3/8/8/3b4/8/5N2/8/1N5K w - - 0 1";

// The origin is added only as far as rivals with a legal move to the square demand. The file is
// preferred, as in Nbd2; rooks on a1 and a5 share a file, so the rank is used, R1a3. The queen on
// h1 shares its file with h4 and its rank with e1, so it needs the full square, Qh1e4.
TEST(SanText, WritesEachKindOfMove) {
    struct SanCase {
        const char* fen;
        const char* move;
        const char* san;
    };
    // The check mark depends on the position after the move, not on the piece moved: Bd5+ opens
    // the e-file for the rook, and O-O+ checks with the rook arriving on f1. Mate gets # instead.
    const SanCase cases[] = {
        {StartFen, "g1f3", "Nf3"},
        {StartFen, "e2e4", "e4"},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "exd5"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
        {TwoKnights, "b1d2", "Nbd2"},
        {TwoKnights, "f3d2", "Nfd2"},
        {PinnedRival, "b1d2", "Nd2"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
        {ThreeQueens, "h4e4", "Q4e4"},
        {ThreeQueens, "e1e4", "Qee4"},
        {ThreeQueens, "h1e4", "Qh1e4"},
        {Castles, "e1g1", "O-O"},
        {Castles, "e1c1", "O-O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"},
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O+"},
        {Promotions, "a7a8q", "a8=Q"},
        {Promotions, "a7b8q", "axb8=Q+"},
        {Promotions, "a7b8n", "axb8=N"},
        {"4k3/8/8/8/4B3/8/8/K3R3 w - - 0 1", "e4d5", "Bd5+"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "Ra8#"},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "h1h8", "Rh8+"},
    };
    for (const SanCase& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        const Position p = fromFen(c.fen);
        Move m;
        std::string error;
        ASSERT_TRUE(readLongAlgebraic(p, c.move, &m, &error)) << error;
        EXPECT_EQ(sanText(p, m), c.san);
    }
}

// Every legal move of positions rich in special moves is written and read
// back to itself.
TEST(SanText, EveryLegalMoveReadsBackToItself) {
    const char* fens[] = {
        StartFen,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        ThreeQueens,
        TwoKnights,
        PinnedRival,
        Promotions,
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        const Position p = fromFen(fen);
        MoveList legal = legalMoves(p);
        for (const Move* m = legal; m; m = m->next) {
            const std::string san = sanText(p, *m);
            SCOPED_TRACE(moveText(*m) + " " + san);
            Move back{};
            std::string error;
            ASSERT_TRUE(readSan(p, san.c_str(), &back, &error)) << error;
            // sameMove ignores list links, so a lone record can equal a node of the list.
            EXPECT_TRUE(sameMove(&back, m));
        }
        freeMoveList(&legal);
    }
    // Each list is freed above, so zero shows that neither writing nor reading kept a record.
    EXPECT_EQ(movesInUse(), 0u);
    EXPECT_EQ(positionsInUse(), 0u);
}

// A text read in a position: the move it names (long algebraic) when it is
// accepted, part of the reason for the refusal otherwise.
struct ReadCase {
    const char* fen;
    const char* text;
    // Null when the text must be refused; only then is the reason looked at.
    const char* move;
    const char* reason;
};

using MoveReader = bool (*)(const Position&, const char*, Move*, std::string*);

// Reads every case with read; refusalKeepsOutput: a refusal must also leave
// the output move as it was.
void expectReadings(MoveReader read, bool refusalKeepsOutput, std::initializer_list<ReadCase> cases) {
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " [" + c.text + "]");
        const Position p = fromFen(c.fen);
        Move m{};
        // 99 is not a piece code, so finding it afterwards shows that the reader stored no piece.
        m.piece = 99;
        std::string error;
        const bool ok = read(p, c.text, &m, &error);
        if (c.move) {
            ASSERT_TRUE(ok) << error;
            EXPECT_EQ(moveText(m), c.move);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            if (refusalKeepsOutput) { EXPECT_EQ(m.piece, 99) << "output touched"; }
        }
    }
}

// Extra marks are not held against a move: Nbxd2 is read although d2 is empty, and O-O-O+ although
// that castling gives no check. Promotions may drop the equals sign or the x. Refusals tell apart
// a text that cannot be a move (i9), one the position does not offer (Ke2), one that fits two
// pieces (Nd2) and one that a pin forbids (Nfd2).
TEST(ReadSan, AcceptsCommonVariantsAndExplainsRefusals) {
    expectReadings(readSan, /*refusalKeepsOutput=*/true,
                   {
                       {StartFen, "Nf3", "g1f3", nullptr},
                       {StartFen, " e4 ", "e2e4", nullptr},
                       {StartFen, "Nf3!?", "g1f3", nullptr},
                       {Castles, "0-0", "e1g1", nullptr},
                       {Castles, "O-O-O+", "e1c1", nullptr},
                       {Promotions, "a8Q", "a7a8q", nullptr},
                       {Promotions, "axb8=n", "a7b8n", nullptr},
                       {Promotions, "ab8=R", "a7b8r", nullptr},
                       {TwoKnights, "Nbxd2", "b1d2", nullptr},
                       {"4k3/8/8/8/8/2P5/1B6/4K3 w - - 0 1", "Bc1", "b2c1", nullptr},
                       {TwoKnights, "Nd2", nullptr, "ambiguous: Nbd2 or Nfd2"},
                       {ThreeQueens, "Qhe4", nullptr, "ambiguous"},
                       {PinnedRival, "Nfd2", nullptr, "leaves the king in check"},
                       {StartFen, "Ke2", nullptr, "no such move"},
                       {StartFen, "exd5", nullptr, "no such move"},
                       {StartFen, "e5", nullptr, "no such move"},
                       {StartFen, "O-O", nullptr, "castling is not possible"},
                       {Promotions, "a8", nullptr, "needs a promotion piece"},
                       {Promotions, "a8=K", nullptr, "not a move"},
                       {StartFen, "Nf3=Q", nullptr, "not a promotion"},
                       {StartFen, "", nullptr, "not a move"},
                       {StartFen, "Zf3", nullptr, "not a move"},
                       {StartFen, "Ng1xxf3", nullptr, "not a move"},
                       {StartFen, "i9", nullptr, "not a move"},
                   });
}

// Small piece letters are accepted here, so nf3 means the knight. In e7e5 a black pawn stands on
// e7, but with White to move it counts as nothing to move, the same as the empty e4. A promotion
// in long form needs its piece too: a7b8n is taken, a7a8 is refused.
TEST(ReadTypedMove, TakesLongAlgebraicOrSan) {
    expectReadings(readTypedMove, /*refusalKeepsOutput=*/false,
                   {
                       {StartFen, "e2e4", "e2e4", nullptr},
                       {StartFen, "e2-e4", "e2e4", nullptr},
                       {StartFen, "nf3", "g1f3", nullptr},
                       {StartFen, "Nc3", "b1c3", nullptr},
                       {Castles, "e1g1", "e1g1", nullptr},
                       {Castles, "o-o-o", "e1c1", nullptr},
                       {Promotions, "a7b8n", "a7b8n", nullptr},
                       {Promotions, "a7a8", nullptr, "needs a promotion piece"},
                       {StartFen, "e2e5", nullptr, "no such move"},
                       {StartFen, "e7e5", nullptr, "nothing to move on e7"},
                       {StartFen, "e4e5", nullptr, "nothing to move on e4"},
                       {StartFen, "e2e4x", nullptr, "not a move"},
                       {TwoKnights, "nd2", nullptr, "ambiguous"},
                   });
}

} // namespace
