/*
 * Checks that a position's key depends on the piece placement alone and that a key carried through
 * a move equals one computed afresh. A key is the xor of one table value per occupied square;
 * keyAfterMove updates it without building the next position. The table is pinned first, then
 * small boards are hashed, then games are played in which makeMove supplies the reference.
 * Positions and moves come from counted pools, so all are released before the counters are read.
 */
#include "search/hashKey.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "rules/position.h"
#include "tests/support/boardText.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

Position fromFen(const char* text) {
    FenPosition fen;
    std::string error;
    EXPECT_TRUE(readFen(text, &fen, &error)) << text << ": " << error;
    return fen.position;
}

// The slow reference for keyAfterMove: it builds the whole next position and hashes that. The key
// has to be read before the position goes back to the pool.
HashKey keyAfterMakeMove(const Position& p, const Move& m) {
    Position* next = makeMove(p, m);
    HashKey key = positionKey(*next);
    releasePosition(next);
    return key;
}

// The learning database names its files after these keys and sorts its index
// by them: changing one value makes every stored database unreadable.
TEST(KeyTable, IsPinned) {
    std::uint32_t checksum = 0;
    // Multiplying by 31 at each step makes the sum depend on the order too: a, b gives 31a + b,
    // but b, a gives 31b + a. Unsigned overflow wraps modulo 2^32 and is well defined.
    for (std::uint32_t v : keyTable) checksum = checksum * 31 + v;
    EXPECT_EQ(checksum, 0xC398EF07u) << "keyTable changed: learning databases written before no longer match";

    EXPECT_EQ(keyTable[0], 0x2923BE84u);
    EXPECT_EQ(keyTable[1], 0xE16CD6AEu);
    EXPECT_EQ(keyTable[8], 0xB3124DC8u);
    EXPECT_EQ(keyTable[355], 0xFFD9BDE4u);
    EXPECT_EQ(keyTable[767], 0x622D42D5u);

    // A zero entry would make its piece invisible on its square, and two equal entries would
    // cancel each other in the xor. 768 is 12 pieces times 64 squares.
    std::set<std::uint32_t> distinct(std::begin(keyTable), std::end(keyTable));
    EXPECT_EQ(distinct.size(), 768u);
    EXPECT_EQ(distinct.count(0u), 0u);

    // Every bit is set in about half of the values (768 / 2 = 384, sd about 14).
    for (int bit = 0; bit < 32; ++bit) {
        int set = 0;
        for (std::uint32_t v : keyTable) set += (v >> bit) & 1;
        EXPECT_GT(set, 330) << "bit " << bit;
        EXPECT_LT(set, 440) << "bit " << bit;
    }
}

TEST(PositionKey, CoversThePlacementOnly) {
    const char* loneKing = "........"
                           "........"
                           "........"
                           "........"
                           "........"
                           "........"
                           "........"
                           "K.......";
    EXPECT_EQ(positionKey(boardFromText("........"
                                        "........"
                                        "........"
                                        "........"
                                        "........"
                                        "........"
                                        "........"
                                        "........")),
              0u);
    EXPECT_EQ(positionKey(boardFromText(loneKing)), 0x2923BE84u);
    // Codes that stand for no piece yield 0, the neutral value of xor, so an empty square leaves a
    // key as it was.
    EXPECT_EQ(squareKey(Empty, {3, 3}), 0u);
    EXPECT_EQ(squareKey(13, {3, 3}), 0u);
    EXPECT_EQ(squareKey(-1, {3, 3}), 0u);

    const char* board = "r...k..r"
                        "pppppppp"
                        "........"
                        "........"
                        "....P..."
                        "........"
                        "PPPP.PPP"
                        "R...K..R";
    HashKey key = positionKey(boardFromText(board));
    // Only the state beside the board varies, so positions that differ just in castling rights
    // share a key and cannot be told apart by it.
    EXPECT_EQ(positionKey(boardFromText(board, {false, "KQkq", 4})), key);
    EXPECT_EQ(positionKey(boardFromText(board, {true, "-"})), key);
    EXPECT_EQ(positionKey(boardFromText(board, {false, "Kq"})), key);
}

// Moves that start on e1 or e8 and end on g or c but are no castling: only the
// piece (and what it takes) changes squares.
TEST(KeyAfterMove, OnlyTheKingCastles) {
    struct Case {
        const char* name;
        const char* fen;
        const char* move;
    };
    const Case cases[] = {
        {"queen e1-g1 beside a rook on h1", "k7/8/8/8/8/8/7K/4Q2R w - - 0 1", "e1g1"},
        {"rook e8-c8 beside a rook on a8", "r3r3/8/8/8/8/1K6/8/7k b - - 0 1", "e8c8"},
        {"rook e1-c1 beside a rook on a1", "7k/8/8/8/8/8/6K1/R3R3 w - - 0 1", "e1c1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Position p = fromFen(c.fen);
        MoveList list = legalMoves(p);
        bool found = false;
        for (const Move* m = list; m; m = m->next) {
            if (moveText(*m) != c.move) continue;
            found = true;
            EXPECT_EQ(keyAfterMove(positionKey(p), *m), keyAfterMakeMove(p, *m));
            // Xor with the same value twice cancels: the first squareKey lifts the piece off its
            // old square, the second sets it down on the new one. None of these moves captures.
            // Were e1g1 taken for castling, the rook's h1 and f1 values would be mixed in and the
            // keys would differ.
            EXPECT_EQ(keyAfterMove(positionKey(p), *m), positionKey(p) ^
                                                            squareKey(m->piece, {m->fromFile, m->fromRank}) ^
                                                            squareKey(m->piece, {m->toFile, m->toRank}));
        }
        EXPECT_TRUE(found);
        freeMoveList(&list);
    }
}

// Along many random games, every legal move's carried key equals the key of
// makeMove's result from scratch; the starting positions make every special
// move happen, and the test counts that they did.
TEST(KeyAfterMove, EqualsTheKeyFromScratchAlongRandomGames) {
    const char* starts[] = {
        StartFen,
        "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    };
    enum { WhiteShort, WhiteLong, BlackShort, BlackLong, Promotion, CapturePromotion, EnPassant, Kinds };
    const char* kindNames[Kinds] = {"white O-O", "white O-O-O",       "black O-O", "black O-O-O",
                                    "promotion", "capture promotion", "en passant"};
    // Counts the legal moves met, not only those played: the fifth start offers e5xf6 en passant
    // on the first ply of all 30 games, whichever move is drawn.
    int seen[Kinds] = {};
    int checked = 0;
    std::mt19937 random(20240601);

    for (const char* start : starts) {
        for (int game = 0; game < 30; ++game) {
            Position p = fromFen(start);
            for (int ply = 0; ply < 120; ++ply) {
                MoveList list = legalMoves(p);
                if (!list) break;
                const HashKey key = positionKey(p);
                int count = 0;
                for (const Move* m = list; m; m = m->next, ++count) {
                    ASSERT_EQ(keyAfterMove(key, *m), keyAfterMakeMove(p, *m)) << moveText(*m) << " in\n"
                                                                              << boardToText(p);
                    ++checked;
                    // A king otherwise moves one file at most, so going from file 4 to 6 or 2 can
                    // only be castling.
                    const bool castle = (m->piece == WhiteKing || m->piece == BlackKing) &&
                                        m->fromFile == 4 && (m->toFile == 6 || m->toFile == 2) &&
                                        m->toRank == m->fromRank;
                    if (castle && m->piece == WhiteKing) ++seen[m->toFile == 6 ? WhiteShort : WhiteLong];
                    if (castle && m->piece == BlackKing) ++seen[m->toFile == 6 ? BlackShort : BlackLong];
                    if (m->promotion) ++seen[m->captured ? CapturePromotion : Promotion];
                    if (m->enPassant) ++seen[EnPassant];
                }
                const Move* chosen = list;
                // The remainder runs from 0 to count - 1, so with 20 moves at most 19 steps are
                // taken and chosen stays on the list. count is above 0 because an empty list has
                // already ended the game.
                for (int i = (int)(random() % count); i > 0; --i) chosen = chosen->next;
                Position* next = makeMove(p, *chosen);
                // The position is copied before its pool entry is released; the list is freed
                // last, as chosen points into it.
                p = *next;
                releasePosition(next);
                freeMoveList(&list);
            }
        }
    }
    for (int k = 0; k < Kinds; ++k) EXPECT_GT(seen[k], 0) << kindNames[k] << " never occurred";
    EXPECT_GT(checked, 100000);
    EXPECT_EQ(positionsInUse(), 0u);
    EXPECT_EQ(movesInUse(), 0u);
}

} // namespace
