/*
 * Tests the capture search from its parts up to its scores. captureGain values a move, orderMoves
 * groups moves into buckets, trimToCaptures and pruneCaptures shorten a list, and quiesceRoot and
 * quiesce score a position. The list functions are fed invented moves, while threats and scores
 * are checked on small boards. One EvalState inside the search state serves a whole test, so it is
 * released before another position is built in it; TearDown then expects squares, positions and
 * moves to be back in their pools.
 */
#include "search/quiesce.h"
#include "eval/evalState.h"
#include "eval/evaluate.h"
#include "rules/fen.h"
#include "rules/moveGen.h"
#include "search/cacheTable.h"
#include "search/searchState.h"
#include "tests/support/boardText.h"

#include <gtest/gtest.h>

namespace {

// The move need not be playable, as a knight going a1-a2 shows: what counts in these tests is the
// captured and promotion fields.
Move quietMove(const char* text) {
    return moveFromText(text, WhiteKnight);
}

Move captureMove(const char* text, PieceCode captured, PieceCode promotion = Empty) {
    return moveFromText(text, promotion ? WhitePawn : WhiteRook, captured, promotion);
}

// A list holding copies of moves in the given order.
MoveList listOf(std::initializer_list<Move> moves) {
    MoveList list = nullptr;
    Move* tail = nullptr;
    for (const Move& m : moves) {
        Move* node = acquireMove();
        *node = m;
        // The copy brings m's own links along, so both are set again after it.
        node->prev = tail;
        node->next = nullptr;
        if (tail)
            tail->next = node;
        else
            list = node;
        tail = node;
    }
    return list;
}

std::string namesOf(MoveList list) {
    std::string s;
    for (const Move* m = list; m; m = m->next) {
        s += (s.empty() ? "" : " ") + moveText(*m);
        // A wrong back link gets into the text, so each comparison of move names checks the prev
        // chain too.
        if (m->prev && m->prev->next != m) s += "(broken prev)";
    }
    return s;
}

class Quiesce : public testing::Test {
  protected:
    void SetUp() override {
        if (!cacheTable) allocateCacheTable();
        clearCacheTables();
    }
    void TearDown() override {
        // Runs also for tests that never build an evaluation state, such as the list tests, so it
        // has to accept one in its initial condition.
        releaseEvalState(evalState);
        EXPECT_EQ(squaresInUse(), 0u);
        EXPECT_EQ(positionsInUse(), 0u);
        EXPECT_EQ(movesInUse(), 0u);
    }
    // The capture search's state, fresh for each test, and its evaluation state.
    SearchState search{SearchLimits{}};
    // Refers into search and has to stay declared after it: members are initialised in the order
    // of their declaration.
    EvalState& evalState = search.eval;
    // The evaluation state of a position, with a phase, as a search sets it up.
    Position prepare(const char* fen, std::int16_t phase = 1) {
        FenPosition f;
        std::string error;
        EXPECT_TRUE(readFen(fen, &f, &error)) << error;
        buildEvalState(evalState, f.position);
        setGamePhase(evalState, (GamePhase)phase);
        return f.position;
    }
};

TEST_F(Quiesce, CaptureGainOfQuietMovesCapturesAndPromotions) {
    EXPECT_EQ(captureGain(quietMove("a1a2")), 0);
    EXPECT_EQ(captureGain(captureMove("a1a2", BlackQueen)), 950);
    // A promotion gains the new piece less the pawn given up: 950 - 100 = 850. With a rook taken
    // the two add up, 500 + 850 = 1350.
    EXPECT_EQ(captureGain(captureMove("a7a8", Empty, WhiteQueen)), 850);
    EXPECT_EQ(captureGain(captureMove("a7b8", BlackRook, WhiteQueen)), 1350);
    EXPECT_EQ(captureGain(captureMove("a7b8", BlackKnight, WhiteBishop)), 500);
    EXPECT_EQ(captureGain(captureMove("e5d6", BlackPawn)), 100);
}

TEST_F(Quiesce, OrderMovesByBucketKeepingOrderWithin) {
    struct OrderCase {
        const char* name;
        std::initializer_list<Move> moves;
        const char* ordered;
    };
    // The last case enters its moves in exactly the reverse of the expected order. A queen
    // promotion (850) falls between the capture of a queen (950) and that of a rook (500).
    const OrderCase cases[] = {
        {"quiet, pawn capture, quiet, queen capture",
         {quietMove("a1a2"), captureMove("b1b2", BlackPawn), quietMove("c1c2"),
          captureMove("d1d2", BlackQueen)},
         "d1d2 b1b2 a1a2 c1c2"},
        {"two pawn captures keep their order",
         {captureMove("a1a2", BlackPawn), quietMove("b1b2"), captureMove("c1c2", BlackPawn)},
         "a1a2 c1c2 b1b2"},
        {"a rook taken with a queen promotion (1350) stays among the quiet moves",
         {quietMove("a1a2"), captureMove("b7c8", BlackRook, WhiteQueen), captureMove("d1d2", BlackKnight)},
         "d1d2 a1a2 b7c8q"},
        {"a king capture always comes first",
         {captureMove("a1a2", BlackQueen), captureMove("b1b2", BlackPawn), captureMove("c1c2", BlackKing)},
         "c1c2 a1a2 b1b2"},
        {"a pawn taking a king as it promotes comes first too",
         {captureMove("a1a2", BlackQueen), captureMove("g7h8", BlackKing, WhiteQueen)},
         "g7h8q a1a2"},
        {"a lower bucket goes behind the next higher one in use",
         {captureMove("a1a2", BlackQueen), quietMove("b1b2"), captureMove("c1c2", BlackPawn),
          captureMove("d1d2", BlackRook), captureMove("e7e8", Empty, WhiteKnight)},
         "a1a2 d1d2 e7e8n c1c2 b1b2"},
        {"all ten buckets",
         {captureMove("a1a2", BlackPawn), captureMove("a7a8", Empty, WhiteKnight),
          captureMove("b7b8", Empty, WhiteBishop), captureMove("c1c2", BlackKnight),
          captureMove("d1d2", BlackBishop), captureMove("c7c8", Empty, WhiteRook),
          captureMove("e1e2", BlackRook), captureMove("d7d8", Empty, WhiteQueen),
          captureMove("f1f2", BlackQueen), captureMove("g1g2", BlackKing)},
         "g1g2 f1f2 d7d8q e1e2 c7c8r d1d2 c1c2 b7b8b a7a8n a1a2"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        MoveList list = listOf(c.moves);
        orderMoves(&list);
        EXPECT_EQ(namesOf(list), c.ordered);
        EXPECT_EQ(list->prev, nullptr);
        freeMoveList(&list);
    }
}

TEST_F(Quiesce, MoveAfterRelinksAndLeavesTheWalkerOnThePredecessor) {
    MoveList list = listOf({quietMove("a1a2"), quietMove("b1b2"), quietMove("c1c2"), quietMove("d1d2")});
    Move* target = list;
    Move* walker = list->next->next->next; // d1d2
    Move* before = walker->prev;
    // The node under the walker is unlinked and put behind target. The walker steps back to c1c2,
    // the old predecessor, so a loop going on with walker->next skips nothing.
    moveAfter(target, &walker);
    EXPECT_EQ(namesOf(list), "a1a2 d1d2 b1b2 c1c2");
    EXPECT_EQ(walker, before);
    // A node right after its target stays, and so does the walker.
    Move* next = list->next;
    walker = next;
    moveAfter(list, &walker);
    // Stepping back here would put the walker on the target, and a loop advancing to next would
    // meet the same node again without end.
    EXPECT_EQ(walker, next);
    EXPECT_EQ(namesOf(list), "a1a2 d1d2 b1b2 c1c2");
    freeMoveList(&list);
}

TEST_F(Quiesce, TrimToCapturesKeepsTheLeadingRun) {
    MoveList quiet = listOf({quietMove("a1a2"), captureMove("b1b2", BlackPawn)});
    // A quiet move at the head ends the run at once, so the capture behind it goes as well;
    // captures survive only if they have been ordered to the front. The list becomes null and its
    // nodes return to the pool, which leaves nothing to free.
    trimToCaptures(&quiet);
    EXPECT_EQ(quiet, nullptr);
    // The second move takes nothing but counts as a capture because it promotes.
    MoveList captures = listOf({captureMove("a1a2", BlackPawn), captureMove("a7a8", Empty, WhiteQueen)});
    trimToCaptures(&captures);
    EXPECT_EQ(namesOf(captures), "a1a2 a7a8q");
    freeMoveList(&captures);
    MoveList mixed =
        listOf({captureMove("a1a2", BlackPawn), quietMove("b1b2"), captureMove("c1c2", BlackRook)});
    trimToCaptures(&mixed);
    EXPECT_EQ(namesOf(mixed), "a1a2");
    freeMoveList(&mixed);
}

TEST_F(Quiesce, PruneCapturesDropsWhatCannotRepairADeficit) {
    // White to move has lost a rook since the root: balanceDelta -500.
    const Position p = prepare("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    const Move lostRook = captureMove("a8a1", WhiteRook);
    trackCapture(evalState, lostRook);
    ASSERT_EQ(evalState.balanceDelta, -500);
    MoveList list = listOf({captureMove("b1b2", BlackPawn), captureMove("c1c2", BlackRook), quietMove("d1d2"),
                            captureMove("e1e2", BlackKnight)});
    // The pawn's gain of 100 counts as 225, a margin of 125, and still falls short of 500; the
    // rook's own 500 already covers the loss. The quiet move is dropped as well.
    pruneCaptures(evalState, p, &list);
    EXPECT_EQ(namesOf(list), "c1c2") << "pawn (225 < 500) and knight (415 < 500) captures go";
    freeMoveList(&list);
    // Takes the lost rook back out of the balance, so the next call sees no deficit.
    untrackCapture(evalState, lostRook);
    // Nothing lost: the list is only ordered.
    MoveList whole = listOf({captureMove("b1b2", BlackPawn), captureMove("c1c2", BlackRook)});
    pruneCaptures(evalState, p, &whole);
    EXPECT_EQ(namesOf(whole), "c1c2 b1b2");
    freeMoveList(&whole);
}

TEST_F(Quiesce, ThreatsCountPawnsOnlyInTheEndgame) {
    // The black pawn on d5 can take the white pawn on e4 only.
    const char* fen = "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1";
    // Phase 3 alone makes pawns count: 4 lies above it and still gives 0, so a comparison with "3
    // or more" would fail here.
    for (std::int16_t phase : {0, 1, 2, 4}) {
        const Position p = prepare(fen, phase);
        EXPECT_EQ(opponentThreatensCapture(evalState, p), 0) << "phase " << phase;
        releaseEvalState(evalState);
    }
    const Position endgame = prepare(fen, 3);
    EXPECT_EQ(opponentThreatensCapture(evalState, endgame), 1);
    releaseEvalState(evalState);
    const Position knight = prepare("4k3/8/8/3p4/4N3/8/8/4K3 w - - 0 1", 1);
    EXPECT_EQ(opponentThreatensCapture(evalState, knight), 1);
}

TEST_F(Quiesce, RootAnswers) {
    // The side to move can take the king: the position is illegal.
    const Position illegal = boardFromText("....k..."
                                           "........"
                                           "........"
                                           "........"
                                           "........"
                                           "........"
                                           "........"
                                           "....R..K");
    buildEvalState(evalState, illegal);
    setGamePhase(evalState, MiddlegamePhase);
    // The two report a king that can be taken differently: the root gives the marker
    // KingCapturable, the inner search the score 20000.
    EXPECT_EQ(quiesceRoot(search, illegal), KingCapturable);
    EXPECT_EQ(quiesce(search, illegal, -ScoreLimit, ScoreLimit, 3), 20000);
    releaseEvalState(evalState);

    // Nothing to take and nothing threatened: the material as it stands.
    const Position quiet = prepare("4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1");
    EXPECT_EQ(quiesceRoot(search, quiet), materialScore(evalState, quiet));
    EXPECT_EQ(quiesce(search, quiet, -ScoreLimit, ScoreLimit, 0), materialScore(evalState, quiet));
    releaseEvalState(evalState);

    // A hanging queen attacked by a pawn with nothing to take: every move is
    // tried, and the best keeps the queen.
    const Position threatened = prepare("4k3/8/8/2p5/3Q4/8/8/4K3 w - - 0 1");
    const int q = quiesceRoot(search, threatened);
    EXPECT_GE(q, materialScore(evalState, threatened));
    releaseEvalState(evalState);

    // A knight pinned to its king and attacked by a pawn is lost whatever
    // white does, and white may not stand pat on the material it has now.
    const Position lost = prepare("4r1k1/8/8/8/3p4/4N3/8/4K3 w - - 0 1");
    // Standing pat would return exactly materialScore, so the strict comparison shows that losing
    // the knight on e3 to the d4 pawn is counted.
    EXPECT_LT(quiesceRoot(search, lost), materialScore(evalState, lost));
}

} // namespace
