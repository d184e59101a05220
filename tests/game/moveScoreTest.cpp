// Morvik's scores as the game keeps and shows them: a search's score turned
// to White's side and to a mate's moves, their texts, their PGN comments read
// and written, and the best line read from the cache table.
#include "game/moveScore.h"

#include "game/morvikView.h"
#include "game/pgn.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "rules/san.h"
#include "search/alphaBeta.h"
#include "search/cacheTable.h"
#include "search/deepen.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(MoveScore, ASearchScoreReadsFromWhitesSideAndAMateInMoves) {
    struct Case {
        int score, depth;
        bool whiteToMove;
        const char* text;
        const char* pgn;
    };
    constexpr Case Cases[] = {
        {35, 7, true, "+0.35", "+0.35/7"},
        {35, 7, false, "-0.35", "-0.35/7"},
        {0, 5, true, "0.00", "+0.00/5"},
        {-120, 4, true, "-1.20", "-1.20/4"},
        {-5, 3, false, "+0.05", "+0.05/3"},
        {1234, 9, true, "+12.34", "+12.34/9"},
        // The side to move mates in nine plies, five moves; mated in six plies, three moves.
        {MateScore - 9, 10, true, "#5", "+M5/10"},
        {MateScore - 9, 10, false, "-#5", "-M5/10"},
        {-(MateScore - 6), 8, true, "-#3", "-M3/8"},
        {-(MateScore - 6), 8, false, "#3", "+M3/8"},
        {MateScore - 1, 2, false, "-#1", "-M1/2"},
        // A mate farther than the iteration looked is no mate it saw: a large score.
        {MateScore - 9, 4, true, "+319.91", "+319.91/4"},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(std::to_string(c.score) + " at depth " + std::to_string(c.depth));
        const MoveScore s = moveScoreOf(c.score, c.depth, c.whiteToMove);
        EXPECT_EQ(moveScoreText(s), c.text);
        EXPECT_EQ(pgnScoreText(s), c.pgn);
        // What is written is read back.
        const MoveScore back = readPgnScore(pgnScoreText(s));
        EXPECT_TRUE(back.known);
        EXPECT_EQ(moveScoreText(back), c.text);
        EXPECT_EQ(back.depth, c.depth);
    }
    EXPECT_EQ(moveScoreText(MoveScore{}), "");
}

TEST(MoveScore, PgnCommentsGiveScoresInTheEnginesFormsAndNothingElse) {
    struct Case {
        const char* comment;
        const char* text; // "" for no score
        int depth;
    };
    constexpr Case Cases[] = {
        {"+0.35/7", "+0.35", 7},
        {" -1.2/12 0.51s", "-1.20", 12},
        {"0.00/3", "0.00", 3},
        {"+3", "+3.00", 0},
        {"+M5/12", "#5", 12},
        {"-M3/9 1.2s", "-#3", 9},
        {"#4", "#4", 0},
        {"-#2", "-#2", 0},
        {"Black is winning [%eval -2.45] here", "-2.45", 0},
        {"[%eval #-3]", "-#3", 0},
        {"a good move", "", 0},
        {"+0.35x", "", 0},
        {"1.", "", 0},
        {"/7", "", 0},
        {"+M0/3", "", 0},
        {"999.00", "", 0},
        {"", "", 0},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.comment);
        const MoveScore s = readPgnScore(c.comment);
        EXPECT_EQ(moveScoreText(s), c.text);
        EXPECT_EQ(s.known, c.text[0] != '\0');
        EXPECT_EQ(s.depth, c.depth);
    }
}

TEST(PgnScores, TheCommentAfterAMoveIsItsScoreAndExportWritesItBack) {
    const std::string text =
        "[Event \"x\"]\n\n1. e4 {+0.35/7} e5 {book} 2. Nf3 $1 {-0.20/9} (2. d4 {+9.99/1}) "
        "Nc6 {see [%eval 0.12]} 3. Bb5 *\n";
    PgnGame game;
    std::string error;
    ASSERT_TRUE(readPgn(text.data(), text.size(), &game, &error)) << error;
    ASSERT_EQ(game.scores.size(), 5u);
    const char* expected[5] = {"+0.35", "", "-0.20", "+0.12", ""};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(moveScoreText(game.scores[(std::size_t)i]), expected[i]) << i;
    const std::string written = writePgn(game);
    EXPECT_NE(written.find("1. e4 {+0.35/7} e5 2. Nf3 {-0.20/9} Nc6 {+0.12} 3. Bb5 *\n"), std::string::npos)
        << written;
    PgnGame again;
    ASSERT_TRUE(readPgn(written.data(), written.size(), &again, &error)) << error;
    EXPECT_EQ(writePgn(again), written);
}

class TableLineTest : public testing::Test {
  protected:
    void SetUp() override { allocateCacheTable(); }
    void TearDown() override {
        freeCacheTable();
        EXPECT_EQ(movesInUse(), 0u);
        EXPECT_EQ(positionsInUse(), 0u);
    }
    static Move move(const Position& p, const char* text) {
        Move m;
        std::string error;
        EXPECT_TRUE(readLongAlgebraic(p, text, &m, &error)) << text;
        return m;
    }
    // Stores each move of the line as the search's record of the position before it.
    static void storeLine(const Position& root, const char* const* moves, int count) {
        Position p = root;
        for (int i = 0; i < count; ++i) {
            const Move m = move(p, moves[i]);
            ASSERT_TRUE(cacheStore(positionKey(p), 4, 0, ExactScore, m));
            Position* after = makeMove(p, m);
            p = *after;
            releasePosition(after);
        }
    }
    static std::string lineText(const Position& root, const Move* line, int n) {
        std::string s;
        Position p = root;
        for (int i = 0; i < n; ++i) {
            s += (i ? " " : "") + sanText(p, line[i]);
            Position* after = makeMove(p, line[i]);
            p = *after;
            releasePosition(after);
        }
        return s;
    }
};

// The knights out and back: the line stops before the move that returns to
// the start; a shorter limit, and a stored move that is not legal, stop it
// earlier.
TEST_F(TableLineTest, FollowsTheStoredMovesWhileTheyAreLegalAndNewUpToTheLimit) {
    const Position start = initialPosition();
    const char* const Knights[] = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3"};
    storeLine(start, Knights, 5);
    Move line[MaxSearchDepth + 1];
    const Move first = move(start, "g1f3");
    EXPECT_EQ(lineText(start, line, tableLine(start, first, line, 10)), "Nf3 Nf6 Ng1");
    EXPECT_EQ(lineText(start, line, tableLine(start, first, line, 2)), "Nf3 Nf6");
    EXPECT_EQ(tableLine(start, move(start, "e2e4"), line, 10), 1) << "no record after 1.e4";

    // A record whose move does not fit its position (another with the same placement).
    clearCacheTables();
    Position afterNf3 = start;
    Position* after = makeMove(start, first);
    afterNf3 = *after;
    releasePosition(after);
    Move wrong = move(afterNf3, "g8f6");
    wrong.fromFile = 1; // from b8, where a knight stands but cannot reach f6
    ASSERT_TRUE(cacheStore(positionKey(afterNf3), 4, 0, ExactScore, wrong));
    EXPECT_EQ(tableLine(start, first, line, 10), 1);
}

TEST_F(TableLineTest, AfterASearchItStartsWithItsMoveAndStaysLegal) {
    FenPosition fen;
    ASSERT_TRUE(readFen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", &fen, nullptr));
    SearchLimits limits;
    limits.depth = 5;
    const SearchResult r = deepen(fen.position, limits);
    Move line[MaxSearchDepth + 1];
    const int n = tableLine(fen.position, r.move, line, 5);
    ASSERT_GE(n, 2) << "the table holds more than the root's move";
    EXPECT_LE(n, 5);
    EXPECT_TRUE(sameMove(&line[0], &r.move));
    Position p = fen.position;
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(isLegalMove(p, line[i])) << i;
        Position* after = makeMove(p, line[i]);
        p = *after;
        releasePosition(after);
    }
}

} // namespace
