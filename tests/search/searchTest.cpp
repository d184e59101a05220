#include "core/fatalExit.h"
#include "core/settings.h"
#include "eval/evalState.h"
#include "eval/evaluate.h"
#include "platform/clock.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "rules/moveGen.h"
#include "search/alphaBeta.h"
#include "search/cacheTable.h"
#include "search/deepen.h"
#include "search/learnCache.h"
#include "search/quiesce.h"
#include "tests/support/boardText.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <vector>

namespace {

struct Row {
    int depth, score;
    std::string move;
};
std::vector<Row>* rows = nullptr;
void collect(int depth, int score, const Move& move) {
    if (rows) rows->push_back({depth, score, moveText(move)});
}

Position fromFen(const char* fen) {
    FenPosition f;
    std::string error;
    EXPECT_TRUE(readFen(fen, &f, &error)) << error;
    return f.position;
}

Move legalMoveNamed(const Position& p, const char* name) {
    MoveList list = legalMoves(p);
    Move found{};
    for (const Move* m = list; m; m = m->next)
        if (moveText(*m) == name) found = *m;
    freeMoveList(&list);
    found.prev = found.next = nullptr;
    EXPECT_NE(found.piece, Empty) << "no legal move " << name;
    return found;
}

// The search under test is made from limits (no time limit, depth 15,
// learning off), with remembered moves that the fixture keeps, as the game
// keeps its own, across the searches of a test.
class Search : public testing::Test {
  protected:
    void SetUp() override {
        if (!cacheTable) allocateCacheTable();
        clearCacheTables();
        resetSettings();
        useSystemClock();
        limits.iterationReporter = collect;
        limits.remembered = &remembered;
        rows = &collected;
    }
    void TearDown() override {
        state.reset();
        rows = nullptr;
        useSystemClock();
        resetSettings();
        clearRememberedMoves(remembered);
        EXPECT_EQ(positionsInUse(), 0u);
        EXPECT_EQ(squaresInUse(), 0u);
        EXPECT_EQ(movesInUse(), 0u);
    }
    // A fresh search from limits as they are now; the last one made, or a
    // fresh one.
    SearchState& restart() { return state.emplace(limits); }
    SearchState& search() { return state ? *state : restart(); }
    // The whole search of p in a fresh state, as deepen runs it.
    int computeMove(const Position& p) { return ::computeMove(restart(), p); }
    // The root of a search at depth, as computeMove prepares it, in the
    // search of the test so far.
    int searchRoot(const Position& p, int depth, int alpha = -ScoreLimit, int beta = ScoreLimit) {
        SearchState& s = search();
        prepareRoot(s, p);
        setRootDepth(s, (std::int16_t)depth);
        s.timeUp = 0;
        const int v = searchNode(s, p, positionKey(p), alpha, beta, depth);
        releaseEvalState(s.eval);
        return v;
    }
    static void prepareRoot(SearchState& s, const Position& p) {
        buildEvalState(s.eval, p);
        setGamePhase(s.eval, classifyPhase(s.eval, p));
    }
    const Move& chosenMove() { return search().chosenMove; }

    SearchLimits limits;
    RememberedMoveLists remembered{};
    std::optional<SearchState> state;
    std::vector<Row> collected;
};

TEST_F(Search, ShorterMatesScoreHigher) {
    // Rd8 mates at once; Kg6 or Kf7 mates a move later.
    EXPECT_EQ(searchRoot(fromFen("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1"), 2), 31999);
    EXPECT_EQ(moveText(chosenMove()), "d1d8");
    clearCacheTables();
    EXPECT_EQ(searchRoot(fromFen("7k/8/5K2/8/8/8/8/R7 w - - 0 1"), 4), 31997);
}

TEST_F(Search, MateScoresKeepTheirDistanceThroughTheTable) {
    // A mate two plies below a node three plies from the root: the table
    // holds it from the node, a node one ply from another root reads it so.
    EXPECT_EQ(scoreForTable(31995, 3), 31998);
    EXPECT_EQ(scoreFromTable(31998, 1), 31997);
    EXPECT_EQ(scoreForTable(-31996, 4), -32000) << "a mated node is at distance 0";
    EXPECT_EQ(scoreFromTable(-32000, 5), -31995);
    for (int other : {0, 150, -2500, 30000, -31000, 32767, -32767}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(scoreForTable(other, 7), other);
        EXPECT_EQ(scoreFromTable((std::int16_t)other, 7), other);
    }
    // Only a distance seen to its end, and one that can be true, is a mate in moves.
    EXPECT_EQ(mateDistance(31999, 2), 1);
    EXPECT_EQ(mateDistance(-31996, 4), 4);
    EXPECT_EQ(mateDistance(31995, 4), -1) << "beyond the depth searched";
    EXPECT_EQ(mateDistance(32000, 15), -1) << "the side to move has not mated yet";
    EXPECT_EQ(mateDistance(-31999, 15), -1) << "the side mated has the move at an even distance";
    EXPECT_EQ(mateDistance(30000, 15), -1);
}

TEST_F(Search, EveryIterationPlaysTheMateInOne) {
    // Positions from games in which the mate in one was not played: deeper
    // iterations read mates from the table without their distance and ranked
    // a mate far away above the one on the board. Each iteration, on the
    // table the earlier ones left, must give the mate and its score.
    struct Case {
        const char* fen;
        const char* mate;
    };
    const Case cases[] = {
        {"k7/2R5/2P5/1N6/4P2P/2P2PP1/P7/6K1 w - - 7 48", "c7c8"},
        {"2k5/R7/1R5p/4B3/4P3/5P2/2PP1KPP/8 w - - 3 42", "b6b8"},
        {"3k4/6RQ/4p3/3p4/3P4/2P1P3/1P3PPP/6K1 w - - 3 30", "h7g8"},
    };
    // Plain records, and the learning memory's (with its overflow list).
    for (LearningMode mode : {LearningOff, LearningOn})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.fen) + " mode " + std::to_string(mode));
            limits.learningMode = mode;
            clearCacheTables();
            clearRememberedMoves(remembered);
            const Position p = fromFen(c.fen);
            SearchState& s = restart();
            prepareRoot(s, p);
            int score = 0;
            for (int depth = 2; depth <= 5; ++depth) {
                score = aspirationSearch(s, p, positionKey(p), score, depth);
                EXPECT_EQ(score, MateScore - 1) << "depth " << depth;
                EXPECT_EQ(moveText(chosenMove()), c.mate) << "depth " << depth;
            }
            releaseEvalState(s.eval);
            // The deepening itself stops once the mate is within its depth.
            clearCacheTables();
            collected.clear();
            EXPECT_EQ(computeMove(p), MateScore - 1);
            EXPECT_EQ(moveText(chosenMove()), c.mate);
            ASSERT_EQ(collected.size(), 1u);
            EXPECT_EQ(collected[0].depth, 2);
        }
}

TEST_F(Search, APositionWhereNeitherSideCanMateIsADraw) {
    // A rook down, white takes it: king against king is 0, not what the
    // evaluation would give it; so are bishops on squares of one colour.
    EXPECT_EQ(searchRoot(fromFen("4k3/8/8/8/8/8/3r4/4K3 w - - 0 1"), 3), 0);
    EXPECT_EQ(moveText(chosenMove()), "e1d2");
    clearCacheTables();
    EXPECT_EQ(searchRoot(fromFen("4k3/8/8/8/8/8/3rb3/3BK3 w - - 0 1"), 1), 0);
    EXPECT_EQ(moveText(chosenMove()), "e1d2") << "the king takes the rook, leaving bishops of one colour";
}

// In the learning modes that record they go into the learning memory: a
// plain store would overwrite a learning slot of another position, and the
// mate would stay out of the swap file.
TEST_F(Search, MateAndStalemateAreStoredExactAtFullDepth) {
    const Position mated = fromFen("3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1");
    const Position stalemated = fromFen("k7/8/1Q6/8/8/8/8/4K3 b - - 0 1");
    for (const LearningMode mode : {LearningOff, LearningOn, OnlyStmToLtm}) {
        SCOPED_TRACE(mode);
        clearCacheTables();
        limits.learningMode = mode;
        const bool learns = mode != LearningOff;
        // A learning record of another position in each slot: it stays.
        const HashKey others[2] = {positionKey(mated) ^ (1u << 20), positionKey(stalemated) ^ (1u << 20)};
        if (learns)
            for (const HashKey other : others) learnStore(other, 4, 7, ExactScore, Move{});
        SearchState& search = restart();
        setRootDepth(search, 3); // the node is one ply below the root
        buildEvalState(search.eval, mated);
        setGamePhase(search.eval, MiddlegamePhase);
        EXPECT_EQ(searchNode(search, mated, positionKey(mated), -ScoreLimit, ScoreLimit, 2), -31999);
        releaseEvalState(search.eval);
        EXPECT_EQ(searchRoot(stalemated, 3), 0);

        const struct {
            HashKey key, other;
            int score;
        } stored[2] = {{positionKey(mated), others[0], -32000}, {positionKey(stalemated), others[1], 0}};
        for (const auto& e : stored) {
            const CacheEntry& slot = cacheSlot(e.key);
            const CacheEntry* r = &slot;
            if (learns) {
                EXPECT_EQ(entryKey(slot), e.other) << "the other learning record keeps its slot";
                EXPECT_TRUE(hasLearnFlag(slot));
                const std::int16_t at = findOverflowRecord(learnOverflow, learnLast, e.key);
                ASSERT_GE(at, 0) << "in the learning memory's list";
                r = &learnOverflow[at];
            }
            EXPECT_EQ(entryKey(*r), e.key);
            EXPECT_EQ(entryBound(*r), ExactScore);
            EXPECT_EQ(entryDepth(*r), 15);
            EXPECT_EQ(entryScore(*r), e.score);
        }
        learnClear();
    }
}

TEST_F(Search, AGamePositionIsADrawExceptAtTheRootWithBetaAtLeastZero) {
    // White is a queen up; the position occurred in the game.
    const Position p = fromFen("4k3/8/8/8/8/8/8/3QK3 w - - 0 1");
    const HashKey key = positionKey(p);
    const Move played = legalMoveNamed(p, "d1d7");
    systemStore(key, 15, 0, GamePosition, played);

    // Below the root: 0 without a search.
    SearchState& search = this->search();
    std::uint64_t before = search.searchNodeCalls;
    prepareRoot(search, p);
    setRootDepth(search, 4);
    EXPECT_EQ(searchNode(search, p, key, -ScoreLimit, ScoreLimit, 3), 0);
    EXPECT_EQ(search.searchNodeCalls, before + 1);
    // At the root with beta < 0: 0, and the game's move as the choice.
    setRootDepth(search, 3);
    EXPECT_EQ(searchNode(search, p, key, -200, -100, 3), 0);
    EXPECT_EQ(moveText(chosenMove()), "d1d7");
    releaseEvalState(search.eval);
    // At the root with beta >= 0 the position is searched.
    EXPECT_GT(searchRoot(p, 3, -100, 32767), 500);
}

TEST_F(Search, AnExactCachedResultAnswersTheNodeWithoutChildren) {
    const Position p = initialPosition();
    const HashKey key = positionKey(p);
    cacheStore(key, 3, 42, ExactScore, legalMoveNamed(p, "g1f3"));
    const std::uint64_t before = search().searchNodeCalls;
    EXPECT_EQ(searchRoot(p, 3), 42);
    EXPECT_EQ(search().searchNodeCalls, before + 1);
    EXPECT_EQ(moveText(chosenMove()), "g1f3");
    // Too shallow: searched, the cached move first.
    EXPECT_NE(searchRoot(p, 4), 42);
    EXPECT_GT(search().searchNodeCalls, before + 2);
}

TEST_F(Search, BoundsEqualToTheWindowEdgesAreStoredExact) {
    const Position p = fromFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    const int full = searchRoot(p, 3);
    clearCacheTables();
    clearRememberedMoves(remembered);
    EXPECT_EQ(searchRoot(p, 3, full, full + 10), full);
    EXPECT_EQ(entryBound(cacheSlot(positionKey(p))), ExactScore);
    clearCacheTables();
    clearRememberedMoves(remembered);
    EXPECT_EQ(searchRoot(p, 3, full - 10, full), full);
    EXPECT_EQ(entryBound(cacheSlot(positionKey(p))), ExactScore);
}

TEST_F(Search, RootRecordShortcut) {
    const Position p = fromFen("4k3/8/8/8/8/8/3PP3/4K3 w - - 0 1");
    const HashKey key = positionKey(p);
    // Depth 15 exact: no iteration is searched; the record is reported as
    // the iteration of its depth.
    cacheStore(key, 15, 17, ExactScore, legalMoveNamed(p, "d2d4"));
    EXPECT_EQ(computeMove(p), 17);
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0].depth, 15);
    EXPECT_EQ(collected[0].score, 17);
    EXPECT_EQ(collected[0].move, "d2d4");
    EXPECT_EQ(moveText(chosenMove()), "d2d4");

    // Depth 6 exact: the first iteration searched is 7.
    clearCacheTables();
    collected.clear();
    cacheStore(key, 6, 17, ExactScore, legalMoveNamed(p, "d2d4"));
    limits.depth = 7;
    computeMove(p);
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_EQ(collected[0].depth, 6);
    EXPECT_EQ(collected[1].depth, 7);

    // A bound that is not exact is searched again at its own depth.
    clearCacheTables();
    collected.clear();
    cacheStore(key, 3, 17, LowerBound, legalMoveNamed(p, "d2d4"));
    limits.depth = 4;
    computeMove(p);
    ASSERT_EQ(collected.size(), 3u);
    EXPECT_EQ(collected[1].depth, 3);

    // A record whose move is not legal here (another position with this
    // placement) is ignored: a fresh search from depth 2.
    clearCacheTables();
    collected.clear();
    Move illegal = legalMoveNamed(p, "e2e4");
    illegal.toRank = 4; // e2e5, no move of this position
    cacheStore(key, 15, 17, ExactScore, illegal);
    limits.depth = 3;
    computeMove(p);
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_EQ(collected[0].depth, 2);

    // So is a record whose move returns to a position of the game: it was
    // stored deeper in an earlier tree, which knew nothing of the game, and
    // taking it would repeat the game towards a draw.
    clearCacheTables();
    collected.clear();
    const Move back = legalMoveNamed(p, "e1f1");
    Position* after = makeMove(p, back);
    systemStore(keyAfterMove(key, back), 15, 0, GamePosition, legalMoveNamed(*after, "e8d8"));
    releasePosition(after);
    cacheStore(key, 15, 17, ExactScore, back);
    computeMove(p);
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_EQ(collected[0].depth, 2);
    EXPECT_NE(moveText(chosenMove()), "e1f1");
}

TEST_F(Search, ATimedOutIterationIsDiscarded) {
    const Position p = fromFen("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8");
    SteppingClock clock{1000, 400, 0, 0};
    useSteppingClock(&clock);
    limits.seconds = 1;
    const int score = computeMove(p);
    EXPECT_EQ(search().timeUp, 1);
    ASSERT_FALSE(collected.empty());
    EXPECT_EQ(collected[0].depth, 2) << "depth 2 always completes";
    EXPECT_EQ(score, collected.back().score);
    EXPECT_EQ(moveText(chosenMove()), collected.back().move);
    EXPECT_LT(collected.back().depth, 6);
}

TEST_F(Search, AShallowRootRecordIsTheAnswerWhenItsIterationTimesOut) {
    const Position p = initialPosition();
    cacheStore(positionKey(p), 5, 77, LowerBound, legalMoveNamed(p, "b1c3"));
    SteppingClock clock{1000, 20, 0, 0};
    useSteppingClock(&clock);
    limits.seconds = 1;
    EXPECT_EQ(computeMove(p), 77);
    ASSERT_EQ(collected.size(), 1u) << "the record alone is reported";
    EXPECT_EQ(collected[0].depth, 5);
    EXPECT_EQ(moveText(chosenMove()), "b1c3");
}

TEST_F(Search, ARootAnswerFromTheTableIsTakenOnlyWithALegalMove) {
    // Positions with one legal move, from games lost on an illegal move. The
    // record planted for the root holds a move of the list that leaves the
    // king capturable (a node whose every move lost stores its first one),
    // with what makes it answer the root: an exact score, a bound that closes
    // the window, or a position of the game below a window under 0.
    struct Case {
        const char* fen;
        const char* legal;
        const char* planted;
    };
    const Case cases[] = {
        {"r6Q/1p2pk1R/3qpr2/p3n3/6BP/6P1/P4P2/2R3K1 b - - 14 39", "f7g6", "a8h8"},
        {"8/5p2/7p/p6r/PK6/4qk2/8/8 w - - 0 60", "b4c4", "b4a5"},
        {"5b2/1p4p1/1rk3n1/K7/2p5/8/8/8 w - - 0 81", "a5a4", "a5b6"},
        {"8/8/8/8/3p4/2k5/4q3/2K5 w - - 4 100", "c1b1", "c1b2"},
    };
    struct Record {
        std::int16_t bound;
        std::int16_t score;
    };
    const Record records[] = {
        {ExactScore, -32000}, {LowerBound, 30000}, {UpperBound, -30000}, {GamePosition, 0}};
    for (const Case& c : cases) {
        const Position p = fromFen(c.fen);
        const HashKey key = positionKey(p);
        MoveList generated = generateMoves(p);
        Move planted{};
        for (const Move* m = generated; m; m = m->next)
            if (moveText(*m) == c.planted) planted = *m;
        freeMoveList(&generated);
        planted.prev = planted.next = nullptr;
        ASSERT_NE(planted.piece, Empty) << c.planted;
        // Depth 2 alone, as a search that runs out of time after it; and deeper.
        for (std::int16_t limit : {2, 4}) {
            for (const Record& r : records) {
                SCOPED_TRACE(std::string(c.fen) + " bound " + std::to_string(r.bound) + " depth " +
                             std::to_string(limit));
                clearCacheTables();
                if (r.bound == GamePosition)
                    systemStore(key, 15, 0, GamePosition, planted);
                else
                    cacheStore(key, 15, r.score, r.bound, planted);
                limits.depth = limit;
                computeMove(p);
                EXPECT_EQ(moveText(chosenMove()), c.legal);
            }
        }
    }
}

TEST_F(Search, AspirationFailuresEndInTheOpenWindow) {
    const Position p = fromFen("4k3/8/8/8/8/8/8/3QK3 w - - 0 1");
    const HashKey key = positionKey(p);
    const int truth = searchRoot(p, 3);
    for (int guess : {-5000, 5000}) {
        SCOPED_TRACE(guess);
        clearCacheTables();
        clearRememberedMoves(remembered);
        SearchState& search = this->search();
        prepareRoot(search, p);
        EXPECT_EQ(aspirationSearch(search, p, key, guess, 3), truth);
        releaseEvalState(search.eval);
    }
}

TEST_F(Search, RememberedMoves) {
    Position p = initialPosition();
    MoveList list = legalMoves(p);
    std::vector<Move> moves;
    for (const Move* m = list; m; m = m->next) moves.push_back(*m);
    freeMoveList(&list);
    // A fourth distinct move pushes out the least recent; a known one goes first.
    RememberedMoves& r = remembered.white;
    for (int i = 0; i < 4; ++i) rememberMove(moves[i], &r);
    EXPECT_EQ(r.count, 3);
    EXPECT_TRUE(sameMove(r.first, &moves[3]));
    EXPECT_TRUE(sameMove(r.last, &moves[1]));
    rememberMove(moves[1], &r);
    EXPECT_TRUE(sameMove(r.first, &moves[1]));
    EXPECT_TRUE(sameMove(r.last, &moves[2]));
    EXPECT_EQ(r.last->next, nullptr);

    // With learning off a remembered quiet move follows the captures; the
    // oldest found ends up first.
    const Position capture = fromFen("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");
    clearRememberedMoves(remembered);
    rememberMove(legalMoveNamed(capture, "e1d2"), &remembered.white);
    rememberMove(legalMoveNamed(capture, "e1f1"), &remembered.white);
    for (LearningMode mode : {LearningOff, LearningOn, OnlyLtmToStm, OnlyStmToLtm}) {
        SCOPED_TRACE(mode);
        limits.learningMode = mode;
        SearchState& search = restart();
        buildEvalState(search.eval, capture);
        MoveList ordered = nullptr;
        EXPECT_EQ(nodeMoves(search, capture, &ordered), 1);
        const std::string names = listText(ordered);
        freeMoveList(&ordered);
        releaseEvalState(search.eval);
        if (mode == LearningOff)
            EXPECT_EQ(names.substr(0, 14), "e4d5 e1d2 e1f1");
        else
            EXPECT_EQ(names.substr(0, 9), "e4d5 e4e5");
    }
}

TEST_F(Search, TheSameSearchTwiceGivesTheSameMoveAndNodes) {
    const Position p = fromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    limits.depth = 3;
    std::string firstMove;
    std::uint64_t firstNodes = 0;
    for (int run = 0; run < 2; ++run) {
        clearCacheTables();
        clearRememberedMoves(remembered);
        computeMove(p); // counts from 0 in its fresh state
        if (run == 0) {
            firstMove = moveText(chosenMove());
            firstNodes = search().searchNodeCalls + search().quiesceCalls;
        } else {
            EXPECT_EQ(moveText(chosenMove()), firstMove);
            EXPECT_EQ(search().searchNodeCalls + search().quiesceCalls, firstNodes);
        }
    }
}

TEST_F(Search, ASearchReturnsEveryRecordItTakes) {
    const Position p = fromFen("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8");
    limits.depth = 4;
    for (LearningMode mode : {LearningOff, LearningOn}) {
        limits.learningMode = mode;
        computeMove(p);
        EXPECT_EQ(positionsInUse(), 0u);
        EXPECT_EQ(squaresInUse(), 0u);
        EXPECT_EQ(movesInUse(), (std::size_t)(remembered.white.count + remembered.black.count));
        EXPECT_TRUE(cacheTableIsOk());
    }
}

TEST_F(Search, SearchesOfRandomPositionsChooseLegalMoves) {
    // Positions along random games from a few starts, each searched a few
    // plies deep in every learning mode: the search must hold its invariants
    // (debug builds assert them) and choose a legal move whenever there is one.
    const char* starts[] = {StartFen, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1"};
    std::mt19937 random(20261222);
    limits.depth = 2;
    int searched = 0;
    for (const char* start : starts) {
        Position p = fromFen(start);
        for (int ply = 0; ply < 40; ++ply) {
            MoveList legal = legalMoves(p);
            if (!legal) break;
            limits.learningMode = (LearningMode)(ply % 4);
            clearCacheTables();
            computeMove(p);
            ++searched;
            bool found = false;
            for (const Move* m = legal; m; m = m->next) found = found || sameMove(m, &chosenMove());
            EXPECT_TRUE(found) << writeFen(p) << " chose " << moveText(chosenMove());
            ASSERT_TRUE(cacheTableIsOk());
            // On along a random legal move.
            int n = 0;
            for (const Move* m = legal; m; m = m->next) ++n;
            const Move* pick = legal;
            for (int k = (int)(random() % (unsigned)n); k > 0; --k) pick = pick->next;
            Position* next = makeMove(p, *pick);
            p = *next;
            releasePosition(next);
            freeMoveList(&legal);
        }
    }
    EXPECT_GT(searched, 100);
}

TEST_F(Search, GamePhases) {
    struct PhaseCase {
        const char* name;
        const char* fen;
        int phase;
    };
    const PhaseCase cases[] = {
        {"the initial position", StartFen, 0},
        {"14 pieces at home", "r1bqkbnr/pppppppp/8/8/8/8/4PPPP/4KBNR w Kkq - 0 1", 0},
        {"king, queen and pawns against a lone king", "4k3/8/8/8/8/8/PPP5/3QK3 w - - 0 1", 4},
        {"king, bishop and two pawns against a lone king", "4k3/8/8/8/8/8/PP6/3BK3 w - - 0 1", 3},
        {"black ahead with a rook", "3rk3/8/8/8/8/8/8/4K3 w - - 0 1", 4},
        {"even endgame", "r3k3/pppp4/8/8/8/8/PPPP4/R3K3 w - - 0 1", 3},
        {"late middlegame", "r2qk3/pppp4/8/8/8/8/PPPP4/R2QK3 w - - 0 1", 2},
        {"17 pieces at home", "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8", 0},
        {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 1},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Position p = fromFen(c.fen);
        EvalState eval{};
        buildEvalState(eval, p);
        EXPECT_EQ(classifyPhase(eval, p), c.phase);
        releaseEvalState(eval);
    }
}

// The second search, stepped one iteration at a time as iterativeSearch runs
// them on a fresh table (no root record, no mate to stop at), from inside
// the first one's progress reports.
struct Stepped {
    SearchState* search = nullptr;
    Position position{};
    int depth = 2, lastDepth = 0, score = 0, reports = 0, insideFirst = 0;
    std::vector<Row> iterations;
};
Stepped* stepped = nullptr;

void stepIteration(Stepped& s) {
    s.score = aspirationSearch(*s.search, s.position, positionKey(s.position), s.score, s.depth);
    s.iterations.push_back({s.depth, s.score, moveText(s.search->chosenMove)});
    ++s.depth;
}

// The first search's progress feed: at every 300th move it examines at ply
// 3, with its evaluation state three moves down its line, the second search
// runs its next iteration.
void stepSecondSearch(int ply, const Move&) {
    Stepped& s = *stepped;
    if (ply != 3 || ++s.reports % 300 != 0 || s.depth > s.lastDepth) return;
    stepIteration(s);
    ++s.insideFirst;
}

std::vector<Row> rowsOf(const SearchResult& r) {
    std::vector<Row> out;
    for (int i = 0; i < r.iterationCount; ++i)
        out.push_back({r.iterations[i].depth, r.iterations[i].score, moveText(r.iterations[i].move)});
    return out;
}

bool operator==(const Row& a, const Row& b) {
    return a.depth == b.depth && a.score == b.score && a.move == b.move;
}

// Two searches exist at once, each in its own state with a table of its own:
// the second runs its iterations in the middle of the first, and each gets
// exactly the iterations, moves and node counts it gets alone.
TEST(TwoSearches, InterleavedSearchesGetWhatEachGetsAlone) {
    const Position first = fromFen("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8");
    const Position second = fromFen("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1");
    OwnCacheTable firstTable, secondTable;
    const CacheTableView firstView = firstTable.view(), secondView = secondTable.view();
    SearchLimits firstLimits, secondLimits;
    firstLimits.depth = 5;
    firstLimits.table = &firstView;
    secondLimits.depth = 6;
    secondLimits.table = &secondView;

    // Each alone.
    const SearchResult firstAlone = deepen(first, firstLimits);
    const SearchResult secondAlone = deepen(second, secondLimits);
    ASSERT_EQ(secondAlone.iterationCount, 5) << "depths 2 to 6, none from a record or a mate";

    // Both at once, on cleared tables.
    clearCacheTable(firstView);
    clearCacheTable(secondView);
    Stepped s;
    SearchState secondSearch(secondLimits);
    s.search = &secondSearch;
    s.position = second;
    s.lastDepth = secondLimits.depth;
    beginSearch(secondSearch, second);
    s.score = quiesceRoot(secondSearch, second) + evaluate(secondSearch.eval, second);
    stepped = &s;
    firstLimits.moveReporter = stepSecondSearch;
    const SearchResult firstBeside = deepen(first, firstLimits);
    stepped = nullptr;
    while (s.depth <= s.lastDepth) stepIteration(s);
    endSearch(secondSearch, second);
    EXPECT_GE(s.insideFirst, 3) << "the second search ran inside the first";

    EXPECT_EQ(rowsOf(firstBeside), rowsOf(firstAlone));
    EXPECT_EQ(moveText(firstBeside.move), moveText(firstAlone.move));
    EXPECT_EQ(firstBeside.nodes, firstAlone.nodes);
    EXPECT_EQ(firstBeside.qnodes, firstAlone.qnodes);
    EXPECT_EQ(s.iterations, rowsOf(secondAlone));
    EXPECT_EQ(secondSearch.searchNodeCalls, secondAlone.nodes);
    EXPECT_EQ(secondSearch.quiesceCalls, secondAlone.qnodes);
    EXPECT_TRUE(cacheTableIsOk(firstView));
    EXPECT_TRUE(cacheTableIsOk(secondView));
}

} // namespace

namespace {

// What the learning files were handed at the end of each search.
struct Handed {
    bool learnt;
    bool hasRoot;
    HashKey rootKey, rootRecordKey;
    int depth;
    std::string move;
    std::vector<CacheEntry> line;
};
std::vector<Handed> handedRecords;
void noteHanded(const LearntRecords& r) {
    Handed h{r.learnt,
             r.root != nullptr,
             r.rootKey,
             r.root ? entryKey(*r.root) : 0,
             r.root ? entryDepth(*r.root) : 0,
             "",
             std::vector<CacheEntry>(r.line, r.line + r.lineCount)};
    if (r.root) {
        Move m{};
        unpackMove(*r.root, m);
        h.move = moveText(m);
    }
    handedRecords.push_back(h);
}

} // namespace

// After each completed iteration the root's slot is given a plain record of
// another position, as the subtree does to it: the root's position comes
// back four plies below itself (Nf3 Nf6 Ng1 Ng8), where its record is
// forgotten, then a position of the same low key bits takes the slot and is
// forgotten in turn by its own parent.
void clobberRootSlot(const SearchResult&, void* context) {
    const HashKey root = *static_cast<const HashKey*>(context);
    CacheEntry& slot = cacheSlot(root);
    slot = CacheEntry{};
    writeEntry(slot, root ^ (1u << 20), 2, 0, ExactScore, Move{});
}

// Every search in a learning mode that records hands its root's result over
// first: the record of its last completed iteration, or the one it started
// from (here a plain record of an earlier search, as when learning is
// switched on in the middle of a game), whatever became of the root's slot.
// A search that ended inside an iteration used to hand nothing over.
TEST_F(Search, EveryLearningSearchHandsItsRootRecordFirst) {
    installLearningFiles({nullptr, noteHanded});
    const Position start = initialPosition();
    HashKey root = positionKey(start);
    for (const LearningMode before : {LearningOff, LearningOn})
        for (const std::uint64_t nodes : {5000u, 60000u}) {
            SCOPED_TRACE("learning before " + std::to_string(before) + ", nodes " + std::to_string(nodes));
            clearCacheTables();
            clearRememberedMoves(remembered);
            // An earlier search of the same position, learning on or off.
            limits.learningMode = before;
            limits.depth = 4;
            limits.nodes = 0;
            deepen(start, limits);
            handedRecords.clear();
            limits.learningMode = LearningOn;
            limits.depth = MaxSearchDepth;
            limits.nodes = nodes;
            limits.iterationDone = clobberRootSlot;
            limits.context = &root;
            const SearchResult r = deepen(start, limits);
            limits.iterationDone = nullptr;
            ASSERT_EQ(handedRecords.size(), 1u);
            const Handed& h = handedRecords[0];
            EXPECT_TRUE(h.learnt);
            ASSERT_TRUE(h.hasRoot);
            EXPECT_EQ(h.rootRecordKey, root);
            EXPECT_EQ(h.move, moveText(r.move));
            EXPECT_EQ(h.depth, r.iterations[r.iterationCount - 1].depth);
        }
    installLearningFiles({nullptr, nullptr});
}

// After the root's record the swap file holds its principal line, each
// record that of the position the move before it leads to, so that the merge
// can give the positions Morvik moves at next the line from there on.
TEST_F(Search, TheRootsPrincipalLineFollowsItsRecord) {
    installLearningFiles({nullptr, noteHanded});
    handedRecords.clear();
    limits.learningMode = LearningOn;
    limits.depth = 6;
    const Position start = initialPosition();
    deepen(start, limits);
    ASSERT_EQ(handedRecords.size(), 1u);
    const Handed& h = handedRecords[0];
    ASSERT_GE(h.line.size(), 3u);
    EXPECT_LE(h.line.size(), (std::size_t)MaxLineRecords);
    Position p = start;
    Move m = legalMoveNamed(start, h.move.c_str());
    for (const CacheEntry& e : h.line) {
        Position* next = makeMove(p, m);
        p = *next;
        releasePosition(next);
        EXPECT_EQ(entryKey(e), positionKey(p));
        EXPECT_EQ(e.flags, LearnFlag);
        m = Move{};
        unpackMove(e, m);
        EXPECT_TRUE(isLegalMove(p, m)) << moveText(m);
    }
    installLearningFiles({nullptr, nullptr});
}
