// The expert search: its board against the published move counts and the
// program's own generator, its keys against their from-scratch twins, and
// the search itself on mates, draws, limits and the learning memory.
#include "rules/fen.h"
#include "rules/legality.h"
#include "rules/moveGen.h"
#include "rules/san.h"
#include "search/alphaBeta.h"
#include "search/cacheTable.h"
#include "search/deepen.h"
#include "search/expertBoard.h"
#include "search/expertTable.h"
#include "search/learnCache.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

Position fenPosition(const char* text) {
    FenPosition fen;
    std::string error;
    EXPECT_TRUE(readFen(text, &fen, &error)) << text << ": " << error;
    return fen.position;
}

// Legal move counts of the board, every make checked against unmake and the keys.
std::uint64_t boardPerft(ExpertBoard& b, int depth) {
    if (depth == 0) return 1;
    BoardMoveList list;
    list.count = 0;
    generateBoardMoves(b, list);
    std::uint64_t total = 0;
    for (int i = 0; i < list.count; ++i) {
        const ExpertBoard before = b;
        BoardUndo undo;
        makeBoardMove(b, list.moves[i], undo);
        if (!kingInCheck(b, b.side ^ 1)) {
            EXPECT_EQ(b.key, boardKey(b));
            EXPECT_EQ(b.placementKey, boardPlacementKey(b));
            total += boardPerft(b, depth - 1);
        }
        unmakeBoardMove(b, list.moves[i], undo);
        EXPECT_EQ(std::memcmp(&before, &b, sizeof b), 0);
    }
    return total;
}

struct PerftCase {
    const char* fen;
    int depth;
    std::uint64_t nodes;
};
// The published counts of the standard test positions (castling, en
// passant, promotions, pins and checks among them).
constexpr PerftCase PerftCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
};

TEST(ExpertBoard, MoveCountsMatchPublishedPerft) {
    for (const PerftCase& c : PerftCases) {
        SCOPED_TRACE(c.fen);
        ExpertBoard b;
        boardFromPosition(b, fenPosition(c.fen), 0);
        EXPECT_EQ(boardPerft(b, c.depth), c.nodes);
    }
}

TEST(ExpertBoard, MovesConvertBothWaysToTheProgramsLegalMoves) {
    for (const PerftCase& c : PerftCases) {
        SCOPED_TRACE(c.fen);
        const Position p = fenPosition(c.fen);
        ExpertBoard b;
        boardFromPosition(b, p, 0);
        EXPECT_EQ(b.placementKey, positionKey(p));
        MoveList legal = legalMoves(p);
        int count = 0;
        for (const Move* m = legal; m; m = m->next, ++count) {
            const BoardMove bm = boardMoveOf(b, *m);
            ASSERT_NE(bm, 0) << moveText(*m);
            const Move back = programMove(b, bm);
            EXPECT_TRUE(sameMove(&back, m)) << moveText(*m);
            // The program's position after the move and the board's agree.
            Position* child = makeMove(p, *m);
            BoardUndo undo;
            makeBoardMove(b, bm, undo);
            EXPECT_EQ(b.placementKey, positionKey(*child)) << moveText(*m);
            unmakeBoardMove(b, bm, undo);
            releasePosition(child);
        }
        EXPECT_EQ(count, countLegalMoves(p));
        freeMoveList(&legal);
    }
}

struct ExchangeCase {
    const char* fen;
    const char* move;
    int threshold;
    bool atLeast;
};
// A defended pawn taken by a rook loses, an undefended one wins; x-rays
// through the rook behind count.
constexpr ExchangeCase ExchangeCases[] = {
    {"1k1r4/1pp4p/p7/4p3/8/P5P1/1PP4P/2K1R3 w - - 0 1", "e1e5", 100, true},
    {"1k1r3q/1ppn3p/p4b2/4p3/8/P2N2P1/1PP1R1BP/2K1Q3 w - - 0 1", "d3e5", 0, false},
    {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 100, true},
    {"4k3/8/2p5/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 1, false},
    {"3rk3/3r4/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 1, false},
};

TEST(ExpertBoard, ExchangeTestWeighsTheWholeExchange) {
    for (const ExchangeCase& c : ExchangeCases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        const Position p = fenPosition(c.fen);
        Move m;
        ASSERT_TRUE(readLongAlgebraic(p, c.move, &m, nullptr));
        ExpertBoard b;
        boardFromPosition(b, p, 0);
        EXPECT_EQ(exchangeAtLeast(b, boardMoveOf(b, m), c.threshold), c.atLeast);
    }
}

class ExpertSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        allocateCacheTable();
        clearCacheTables();
        resizeExpertTable(4);
    }
    void TearDown() override {
        freeExpertTable();
        freeCacheTable();
    }
    static SearchResult search(const Position& p, int depth) {
        SearchLimits limits;
        limits.strategy = SearchStrategy::Expert;
        limits.depth = (std::int16_t)depth;
        return deepen(p, limits);
    }
};

TEST_F(ExpertSearch, FindsMatesWithTheirDistance) {
    struct MateCase {
        const char* fen;
        const char* move;
        int plies;
    };
    constexpr MateCase Cases[] = {
        {"k7/8/1K6/8/8/8/8/6Q1 w - - 0 1", "g1g8", 1},
        {"2k5/8/1K6/8/8/8/8/7R w - - 0 1", "", 3},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", 1},
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7", 1},
    };
    for (const MateCase& c : Cases) {
        SCOPED_TRACE(c.fen);
        clearExpertTable();
        const SearchResult r = search(fenPosition(c.fen), 8);
        EXPECT_EQ(r.score, MateScore - c.plies);
        if (c.plies == 1) { EXPECT_EQ(moveText(r.move), c.move); }
    }
}

TEST_F(ExpertSearch, SameNodesTwiceAfterClearingTheTables) {
    const Position p = fenPosition("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8");
    clearExpertTable();
    const SearchResult first = search(p, 9);
    clearExpertTable();
    clearCacheTables();
    const SearchResult second = search(p, 9);
    EXPECT_EQ(first.nodes, second.nodes);
    EXPECT_EQ(first.qnodes, second.qnodes);
    EXPECT_TRUE(sameMove(&first.move, &second.move));
    EXPECT_EQ(first.iterationCount, 9);
    EXPECT_EQ(positionsInUse(), 0u);
    EXPECT_EQ(movesInUse(), 0u);
}

TEST_F(ExpertSearch, KeepsTheDrawRules) {
    // A queen up: a stalemate in one is avoided, and with 99 plies on the
    // fifty-move count every move draws.
    const Position queenUp = fenPosition("7k/8/8/6Q1/8/8/8/K7 w - - 0 1");
    const SearchResult won = search(queenUp, 8);
    EXPECT_GT(won.score, 1000);
    EXPECT_NE(moveText(won.move), "g5g6");
    clearExpertTable();
    SearchLimits limits;
    limits.strategy = SearchStrategy::Expert;
    limits.depth = 6;
    limits.halfmoveClock = 99;
    EXPECT_EQ(deepen(fenPosition("8/8/8/4k3/8/8/8/4K2Q w - - 0 1"), limits).score, 0);
}

TEST_F(ExpertSearch, AMoveBackIntoTheGameIsADraw) {
    // The best move once more, after the game has had the position it leads
    // to: now it repeats the game, and another move is played.
    const Position p = fenPosition("8/8/8/4k3/8/8/8/4K2Q w - - 0 1");
    const SearchResult first = search(p, 7);
    Position* child = makeMove(p, first.move);
    ASSERT_TRUE(systemStore(positionKey(*child), MaxEntryDepth, 0, GamePosition, first.move));
    releasePosition(child);
    clearExpertTable();
    const SearchResult second = search(p, 7);
    EXPECT_FALSE(sameMove(&first.move, &second.move)) << moveText(first.move);
    EXPECT_GT(second.score, 1000);
}

// The learning files as the search sees them: what it hands over for a
// swap file, and a long-term list to load.
CacheEntry handedRoot;
bool handedAny = false;
void keepSwapRecords(const LearntRecords& records) {
    handedAny = records.learnt && records.root;
    if (handedAny) handedRoot = *records.root;
}
CacheEntry storedRoot;
bool readStoredRoot(HashKey, LongTermList* list) {
    list->records[0] = storedRoot;
    list->count = 1;
    return true;
}
Move firstRootMove;
void noteFirstRootMove(int ply, const Move& move) {
    if (ply == 0 && firstRootMove.piece == Empty) firstRootMove = move;
}

TEST_F(ExpertSearch, LearnsItsRootResultAndStartsFromALearntRecord) {
    const Position p = fenPosition("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8");
    // 1. What the search learnt of the root goes to the swap file, as the
    // program's 12-byte record of the root's key with the move played.
    installLearningFiles({nullptr, keepSwapRecords});
    SearchLimits limits;
    limits.strategy = SearchStrategy::Expert;
    limits.depth = 8;
    limits.learningMode = LearningOn;
    const SearchResult r = deepen(p, limits);
    ASSERT_TRUE(handedAny);
    EXPECT_EQ(entryKey(handedRoot), positionKey(p));
    EXPECT_EQ(entryBound(handedRoot), ExactScore);
    EXPECT_EQ(entryDepth(handedRoot), 8);
    Move learnt{};
    unpackMove(handedRoot, learnt);
    EXPECT_TRUE(sameMove(&learnt, &r.move));
    // 2. A record of the long-term memory gives the first move searched.
    Move a3{};
    ASSERT_TRUE(readLongAlgebraic(p, "a2a3", &a3, nullptr));
    storedRoot = CacheEntry{};
    writeEntry(storedRoot, positionKey(p), 4, 0, ExactScore, a3);
    installLearningFiles({readStoredRoot, nullptr});
    limits.learningMode = OnlyLtmToStm;
    limits.moveReporter = noteFirstRootMove;
    firstRootMove = Move{};
    clearExpertTable();
    deepen(p, limits);
    EXPECT_TRUE(sameMove(&firstRootMove, &a3)) << moveText(firstRootMove);
    installLearningFiles({nullptr, nullptr});
}

} // namespace
