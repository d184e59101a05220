#include "search/levelChoice.h"

#include "core/settings.h"
#include "eval/evalState.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "search/cacheTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

Position fromFen(const char* fen) {
    FenPosition f;
    std::string error;
    EXPECT_TRUE(readFen(fen, &f, &error)) << error;
    return f.position;
}

class LevelChoiceTest : public testing::Test {
  protected:
    void SetUp() override {
        if (!cacheTable) allocateCacheTable();
        clearCacheTables();
    }
    void TearDown() override {
        EXPECT_EQ(positionsInUse(), 0u);
        EXPECT_EQ(squaresInUse(), 0u);
        EXPECT_EQ(movesInUse(), 0u);
    }
};

// White's queen on d4 stands attacked by the pawn on e5 and the knight on c6:
// every quiet move but the queen's leaves it to be taken.
constexpr const char* QueenAttacked = "r3k2r/ppp2ppp/2n5/4p3/3Q4/2N2B2/PPP2PPP/R3K2R w KQkq - 0 1";

TEST_F(LevelChoiceTest, EveryLegalMoveIsScoredAndAHangingQueenScoresBelowTheRest) {
    const Position p = fromFen(QueenAttacked);
    ScoredRootMove moves[MaxRootMoves];
    for (int depth : {1, 2}) {
        SCOPED_TRACE(depth);
        const int count = scoreRootMoves(p, depth, nullptr, moves);
        MoveList legal = legalMoves(p);
        EXPECT_EQ(count, moveCount(legal));
        freeMoveList(&legal);
        int best = -ScoreLimit;
        for (int i = 0; i < count; ++i) best = moves[i].score > best ? moves[i].score : best;
        for (int i = 0; i < count; ++i) {
            // A move that leaves the queen on d4 loses it to the pawn.
            const bool queenStays = !(moves[i].move.fromFile == 3 && moves[i].move.fromRank == 3);
            if (queenStays && moves[i].move.captured == Empty) {
                EXPECT_LT(moves[i].score, best - 500) << moveText(moves[i].move);
            }
        }
    }
}

// Synthetic scored moves: the best, two near ones, a mistake that looks good
// before the reply, and a queen given away that looks best of all.
struct Scored {
    int score, quick;
};
constexpr Scored Rows[] = {{100, 0}, {90, 0}, {70, 0}, {-150, 400}, {-850, 900}};

int choose(const LevelChoice& choice, std::uint64_t seed) {
    ScoredRootMove moves[5];
    for (int i = 0; i < 5; ++i) moves[i] = {Move{}, Rows[i].score, Rows[i].quick};
    return chooseAmong(moves, 5, choice, seed);
}

TEST_F(LevelChoiceTest, ChoicesStayNearTheBestOrAreTheLevelsMistakeNeverRandom) {
    struct Case {
        LevelChoice choice;
        std::set<int> allowed; // what any seed may give
        std::set<int> seen;    // what some seed gives
    };
    const Case cases[] = {
        {{1, 0, 0, 0}, {0}, {0}},                // no margin, no mistakes: the best
        {{1, 40, 0, 300}, {0, 1, 2}, {0, 1, 2}}, // near moves only
        {{1, 10, 100, 300}, {3}, {3}},           // always the mistake within the limit, never the queen
        {{1, 10, 50, 1000}, {0, 1, 4}, {0, 4}},  // a limit past a queen: the one that looks best
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "margin " << c.choice.nearMargin << " mistakes "
                                        << c.choice.mistakePercent << " limit " << c.choice.mistakeLimit);
        std::set<int> seen;
        for (std::uint64_t seed = 0; seed < 200; ++seed) {
            const int i = choose(c.choice, seed);
            EXPECT_TRUE(c.allowed.count(i)) << "seed " << seed << " chose " << i;
            seen.insert(i);
            EXPECT_EQ(choose(c.choice, seed), i) << "the same seed chooses the same";
        }
        for (int i : c.seen) EXPECT_TRUE(seen.count(i)) << i << " never chosen";
    }
}

TEST_F(LevelChoiceTest, MiddleBeginnerLevelsNeverLeaveTheQueen) {
    const Position p = fromFen(QueenAttacked);
    for (std::int16_t level = LowestLevel + 1; level < 1; ++level) {
        SCOPED_TRACE(level);
        const LevelChoice& choice = levelRow(level).choice;
        ASSERT_GT(choice.scoreDepth, 0);
        ASSERT_LT(choice.mistakeLimit, 800) << "a queen is worth more than any mistake of these levels";
        ScoredRootMove moves[MaxRootMoves];
        const int count = scoreRootMoves(p, choice.scoreDepth, nullptr, moves);
        int best = -ScoreLimit;
        for (int i = 0; i < count; ++i) best = moves[i].score > best ? moves[i].score : best;
        for (std::uint64_t seed = 0; seed < 30; ++seed) {
            const Move m = chooseLevelMove(p, choice, seed);
            int score = -ScoreLimit;
            for (int i = 0; i < count; ++i)
                if (sameMove(&moves[i].move, &m)) score = moves[i].score;
            EXPECT_GE(score, best - choice.mistakeLimit) << "seed " << seed << ": " << moveText(m);
        }
    }
}

} // namespace
