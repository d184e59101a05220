/*
 * Checks that an EvalState built once from a position stays in step with the board while moves are
 * tracked and taken back. Most tests turn the state into text with describe before and after an
 * operation and let changes list the differing fields, so one expected string also proves that
 * nothing else moved. Fixed cases pin down castling, en passant, promotion and the home flags; a
 * seeded random walk then repeats the checks along legal lines. The tests share the fixture's
 * evalState, so a test that loops over positions releases it before the next build, and moves are
 * untracked in reverse order.
 */
#include "eval/evalState.h"
#include "eval/evaluate.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "rules/moveGen.h"
#include "tests/eval/evalFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Sorting hides the order of the nodes. addSquare puts new nodes in front, so a piece taken and
// put back may turn up elsewhere in its list, and that must not count as a change. An empty list
// gives "-", so that a change to or from nothing stays readable.
std::string squaresText(SquareList list) {
    std::vector<std::string> names;
    for (const SquareNode* n = list; n; n = n->next) names.push_back(squareName(n->file, n->rank));
    if (names.empty()) return "-";
    std::sort(names.begin(), names.end());
    std::string s;
    for (const std::string& name : names) s += (s.empty() ? "" : " ") + name;
    return s;
}

// One digit per file from a to h with no separator, so 01000000 is a single pawn on the b-file.
// The text is only unambiguous while each value has one digit.
std::string digitsText(const std::int16_t (&values)[8]) {
    std::string s;
    for (std::int16_t v : values) s += std::to_string(v);
    return s;
}

// Walking files first and ranks second yields the squares in the same order as the sorted names of
// squaresText. Entries are only tested for being non-zero; their values do not show in the text.
std::string mapText(const std::int16_t (&map)[8][8]) {
    std::string s;
    for (int f = 0; f < 8; ++f)
        for (int r = 0; r < 8; ++r)
            if (map[f][r]) s += (s.empty() ? "" : " ") + squareName(f, r);
    return s.empty() ? "-" : s;
}

// Every field of the state as text, lists as sorted squares, in field order.
// withLineHistory = false leaves out what untrackMove does not restore: the
// home flags (recomputed) and the mobility fields.
Fields describe(const EvalState& s, bool withLineHistory = true) {
    // The order of these entries matters: changes pairs two snapshots by index, and the expected
    // strings in TrackCases and the table in InitialPosition are written in this order. A new
    // field needs the same place there.
    Fields f = {
        {"whiteQueens", squaresText(s.whiteQueens)},
        {"whiteRooks", squaresText(s.whiteRooks)},
        {"whiteBishops", squaresText(s.whiteBishops)},
        {"whiteKnights", squaresText(s.whiteKnights)},
        {"whitePawns", squaresText(s.whitePawns)},
        {"blackQueens", squaresText(s.blackQueens)},
        {"blackRooks", squaresText(s.blackRooks)},
        {"blackBishops", squaresText(s.blackBishops)},
        {"blackKnights", squaresText(s.blackKnights)},
        {"blackPawns", squaresText(s.blackPawns)},
        {"whiteKing", squareName(s.whiteKing.file, s.whiteKing.rank)},
        {"blackKing", squareName(s.blackKing.file, s.blackKing.rank)},
        {"rootBalance", std::to_string(s.rootBalance)},
        {"rootTotal", std::to_string(s.rootTotal)},
        {"balanceDelta", std::to_string(s.balanceDelta)},
        {"totalDelta", std::to_string(s.totalDelta)},
        {"whitePawnCount", std::to_string(s.whitePawnCount)},
        {"blackPawnCount", std::to_string(s.blackPawnCount)},
        {"whitePawnsOnFile", digitsText(s.whitePawnsOnFile)},
        {"blackPawnsOnFile", digitsText(s.blackPawnsOnFile)},
        {"whitePromotions", std::to_string(s.whitePromotions)},
        {"blackPromotions", std::to_string(s.blackPromotions)},
    };
    // Two snapshots may only be compared when both were made with the same flag. Otherwise the
    // entries after blackPromotions shift, and whiteHome would be paired with whiteCastled.
    if (withLineHistory) {
        f.push_back({"whiteHome", digitsText(s.whiteHome)});
        f.push_back({"blackHome", digitsText(s.blackHome)});
    }
    f.push_back({"whiteCastled", std::to_string(s.whiteCastled)});
    f.push_back({"blackCastled", std::to_string(s.blackCastled)});
    if (withLineHistory) {
        f.push_back({"whiteMoveCount", std::to_string(s.whiteMoveCount)});
        f.push_back({"blackMoveCount", std::to_string(s.blackMoveCount)});
        f.push_back({"whiteTargets", mapText(s.whiteTargets)});
        f.push_back({"blackTargets", mapText(s.blackTargets)});
        f.push_back({"whiteTargetCount", std::to_string(s.whiteTargetCount)});
        f.push_back({"blackTargetCount", std::to_string(s.blackTargetCount)});
    }
    f.push_back({"gamePhase", std::to_string(s.gamePhase)});
    return f;
}

// "name: old -> new; ..." for the fields that differ, in field order.
std::string changes(const Fields& before, const Fields& after) {
    std::string s;
    // Only the length of before is checked, so after must have at least as many entries. A king
    // step from e1 to f1 comes out as "whiteKing: e1 -> f1"; equal snapshots give an empty string.
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i].second == after[i].second) continue;
        if (!s.empty()) s += "; ";
        s += before[i].first + ": " + before[i].second + " -> " + after[i].second;
    }
    return s;
}

// Unlike squaresText this keeps the order of the nodes, which is what the list test is about. On
// the way it checks each back link against the node just passed; prev starts as null, so the first
// node must have no predecessor.
std::vector<std::string> listOrder(SquareList list) {
    std::vector<std::string> names;
    const SquareNode* prev = nullptr;
    for (const SquareNode* n = list; n; prev = n, n = n->next) {
        EXPECT_EQ(n->prev, prev) << "broken prev link at " << squareName(n->file, n->rank);
        names.push_back(squareName(n->file, n->rank));
    }
    return names;
}

using Names = std::vector<std::string>;

class SquareListTest : public EvalTest {};

TEST_F(SquareListTest, AddsInFrontRemovesAnywhereAndMovesInPlace) {
    // Squares are given as file and rank counted from zero, so {0, 0} is a1 and {3, 3} is d4. The
    // nodes are expected in reverse order of adding.
    SquareList list = nullptr;
    addSquare(&list, {0, 0});
    addSquare(&list, {1, 1});
    addSquare(&list, {2, 2});
    addSquare(&list, {3, 3});
    EXPECT_EQ(listOrder(list), (Names{"d4", "c3", "b2", "a1"}));

    moveSquare(list, {1, 1}, {7, 7});
    EXPECT_EQ(listOrder(list), (Names{"d4", "c3", "h8", "a1"})) << "the node keeps its place";

    removeSquare(&list, {2, 2}); // in the middle
    EXPECT_EQ(listOrder(list), (Names{"d4", "h8", "a1"}));
    removeSquare(&list, {3, 3}); // the first: its successor starts the list
    EXPECT_EQ(listOrder(list), (Names{"h8", "a1"}));
    removeSquare(&list, {0, 0}); // the last
    EXPECT_EQ(listOrder(list), (Names{"h8"}));
    removeSquare(&list, {4, 4}); // not there
    EXPECT_EQ(listOrder(list), (Names{"h8"}));
    // Four nodes were added and three removed, and the attempt to remove e5 must not change the
    // count, which leaves one.
    EXPECT_EQ(squaresInUse(), 1u);

    freeSquareList(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(squaresInUse(), 0u);
    freeSquareList(&list);   // an empty list stays empty
    freeSquareList(nullptr); // a null address does nothing
    EXPECT_EQ(list, nullptr);
}

class BuildEvalStateTest : public EvalTest {};

TEST_F(BuildEvalStateTest, InitialPosition) {
    const Position start = initialPosition();
    Position copy = start;
    buildEvalState(evalState, copy);
    EXPECT_TRUE(samePosition(&copy, &start)) << "the caller's position is left as it was";

    const Fields f = describe(evalState);
    // The total follows from the piece values: 950 for the queen, 2 * 500 for the rooks, 2 * 310
    // for the bishops, 2 * 290 for the knights and 8 * 100 for the pawns make 3950 a side, 7900
    // together. The 20 moves reach only 16 different squares, because the knights' squares a3, c3,
    // f3 and h3 are pawn targets too. The phase is taken from the state itself, so this comparison
    // leaves it open.
    const Fields expected = {
        {"whiteQueens", "d1"},
        {"whiteRooks", "a1 h1"},
        {"whiteBishops", "c1 f1"},
        {"whiteKnights", "b1 g1"},
        {"whitePawns", "a2 b2 c2 d2 e2 f2 g2 h2"},
        {"blackQueens", "d8"},
        {"blackRooks", "a8 h8"},
        {"blackBishops", "c8 f8"},
        {"blackKnights", "b8 g8"},
        {"blackPawns", "a7 b7 c7 d7 e7 f7 g7 h7"},
        {"whiteKing", "e1"},
        {"blackKing", "e8"},
        {"rootBalance", "0"},
        {"rootTotal", "7900"},
        {"balanceDelta", "0"},
        {"totalDelta", "0"},
        {"whitePawnCount", "8"},
        {"blackPawnCount", "8"},
        {"whitePawnsOnFile", "11111111"},
        {"blackPawnsOnFile", "11111111"},
        {"whitePromotions", "0"},
        {"blackPromotions", "0"},
        {"whiteHome", "11111111"},
        {"blackHome", "11111111"},
        {"whiteCastled", "0"},
        {"blackCastled", "0"},
        {"whiteMoveCount", "20"},
        {"blackMoveCount", "20"},
        {"whiteTargets", "a3 a4 b3 b4 c3 c4 d3 d4 e3 e4 f3 f4 g3 g4 h3 h4"},
        {"blackTargets", "a5 a6 b5 b6 c5 c6 d5 d6 e5 e6 f5 f6 g5 g6 h5 h6"},
        {"whiteTargetCount", "16"},
        {"blackTargetCount", "16"},
        {"gamePhase", std::to_string(evalState.gamePhase)},
    };
    EXPECT_EQ(changes(expected, f), "");
}

TEST_F(BuildEvalStateTest, KingOffItsInitialSquareCountsAsCastled) {
    // Castled by the flags whatever the rights say: white on g1 with no rights
    // is castled, black on e8 with none is not.
    buildEvalState(evalState, fenPosition("4k2r/8/8/8/8/8/8/5RK1 w - - 0 1"));
    EXPECT_EQ(evalState.whiteCastled, 1);
    EXPECT_EQ(evalState.blackCastled, 0);
}

TEST_F(BuildEvalStateTest, ReleaseEmptiesTheListsAndKeepsThePhase) {
    buildEvalState(evalState, initialPosition());
    // The phase must be something other than zero here: it is stored as 3, so a release that
    // cleared it along with the other numbers would be noticed below.
    setGamePhase(evalState, EndgamePhase);
    // Thirty nodes for 32 pieces: the kings have square fields of their own and take no list node.
    EXPECT_EQ(squaresInUse(), 30u);
    releaseEvalState(evalState);
    EXPECT_EQ(squaresInUse(), 0u);
    EXPECT_EQ(evalState.whitePawns, nullptr);
    EXPECT_EQ(evalState.rootTotal, 0);
    EXPECT_EQ(evalState.whiteMoveCount, 0);
    EXPECT_EQ(evalState.gamePhase, 3);
    // A second search builds again from the same, now empty, lists.
    buildEvalState(evalState, initialPosition());
    EXPECT_EQ(squaresInUse(), 30u);
}

// The changes text is compared as a whole, so it has to name each field that differs, in the order
// of describe. CaptureTrackingTouchesOnlyMaterialAndPawnCounts reuses the type, and there the text
// belongs to trackCapture and untrackCapture.
struct TrackCase {
    const char* name;
    const char* fen;
    const char* move;
    const char* changes; // what trackMove changes; untrackMove takes all of it back
};

// The balance is white's material minus black's, the total is both together. In b7a8q white gains
// 950 - 100 = 850 and black loses 500, so the balance rises by 1350 and the total by 850 - 500 =
// 350. In a2a1n black gains 290 - 100 = 190, which lowers the balance and raises the total. A
// captured pawn lowers its colour's pawn count but not its file count, so for g2h3
// blackPawnsOnFile does not appear.
const TrackCase TrackCases[] = {
    {"white castles king side: the rook's node jumps, its corner keeps the flag",
     "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1",
     "whiteRooks: a1 h1 -> a1 f1; whiteKing: e1 -> g1; whiteHome: 10001001 -> 10000001; whiteCastled: 0 -> "
     "1"},
    {"black castles queen side", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8",
     "blackRooks: a8 h8 -> d8 h8; blackKing: e8 -> c8; blackHome: 10001001 -> 10000001; blackCastled: 0 -> "
     "1"},
    {"a one-step king move is not castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1",
     "whiteKing: e1 -> f1; whiteHome: 10001001 -> 10000001"},
    {"white en passant: the black pawn leaves its list but not its file", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
     "e5d6",
     "whitePawns: e5 -> d6; blackPawns: d5 -> -; balanceDelta: 0 -> 100; totalDelta: 0 -> -100; "
     "blackPawnCount: 1 -> 0; whitePawnsOnFile: 00001000 -> 00010000"},
    {"black en passant takes the pawn above the destination", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3",
     "whitePawns: e4 -> -; blackPawns: d4 -> e3; balanceDelta: 0 -> -100; totalDelta: 0 -> -100; "
     "whitePawnCount: 1 -> 0; blackPawnsOnFile: 00010000 -> 00001000"},
    {"promotion to a queen capturing a rook on its home square", "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8q",
     "whiteQueens: - -> a8; whitePawns: b7 -> -; blackRooks: a8 -> -; balanceDelta: 0 -> 1350; "
     "totalDelta: 0 -> 350; whitePawnCount: 1 -> 0; whitePawnsOnFile: 01000000 -> 00000000; "
     "whitePromotions: 0 -> 1; blackHome: 10001000 -> 00001000"},
    {"quiet black promotion to a knight", "4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1n",
     "blackKnights: - -> a1; blackPawns: a2 -> -; balanceDelta: 0 -> -190; totalDelta: 0 -> 190; "
     "blackPawnCount: 1 -> 0; blackPawnsOnFile: 10000000 -> 00000000; blackPromotions: 0 -> 1"},
    {"pawn capture onto the h-file moves its file count", "4k3/8/8/8/8/7p/6P1/4K3 w - - 0 1", "g2h3",
     "whitePawns: g2 -> h3; blackPawns: h3 -> -; balanceDelta: 0 -> 100; totalDelta: 0 -> -100; "
     "blackPawnCount: 1 -> 0; whitePawnsOnFile: 00000010 -> 00000001"},
    {"a black rook taking on a1 clears both home flags", "r3k3/8/8/8/8/8/8/R3K3 b - - 0 1", "a8a1",
     "whiteRooks: a1 -> -; blackRooks: a8 -> a1; balanceDelta: 0 -> -500; totalDelta: 0 -> -500; "
     "whiteHome: 10001000 -> 00001000; blackHome: 10001000 -> 00001000"},
    {"a knight leaving home", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1c3",
     "whiteKnights: b1 -> c3; whiteHome: 01001000 -> 00001000"},
};

class TrackMoveTest : public EvalTest {};

TEST_F(TrackMoveTest, TheConsistencyCheckNoticesAStateOutOfStep) {
    // A move tracked but compared with the position before it: the list of
    // the knight, the king square, and (capture tracking only, lists left as
    // they were) the balance each give it away.
    struct OutOfStep {
        const char* name;
        const char* fen;
        const char* move;
        // The tracker is part of the case, so full tracking and capture tracking run through the
        // same loop. In the last case trackCapture books the 290 of the knight on c3 while the
        // board still has one knight on each side.
        void (*track)(EvalState&, const Move&);
    };
    const OutOfStep cases[] = {
        {"a knight's node", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", "b1c3", trackMove},
        {"a king square", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1d1", trackMove},
        {"the balance", "4k3/8/8/8/8/2n5/8/1N2K3 w - - 0 1", "b1c3", trackCapture},
    };
    for (const OutOfStep& c : cases) {
        SCOPED_TRACE(c.name);
        const Position p = fenPosition(c.fen);
        buildEvalState(evalState, p);
        // The state has to match first; otherwise the mismatch expected below could come from the
        // build and not from the tracked move.
        EXPECT_TRUE(evalStateMatches(evalState, p));
        c.track(evalState, namedMove(p, c.move));
        EXPECT_FALSE(evalStateMatches(evalState, p));
        releaseEvalState(evalState);
    }
}

TEST_F(TrackMoveTest, ChangesExactlyWhatTheMoveChangesAndUndoesIt) {
    for (const TrackCase& c : TrackCases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.fen + " " + c.move);
        const Position p = fenPosition(c.fen);
        buildEvalState(evalState, p);
        const Move m = namedMove(p, c.move);
        const Fields before = describe(evalState);
        // The same Move serves for trackMove, makeMove and untrackMove. The state is now one move
        // ahead of p and has to be compared with the child instead.
        trackMove(evalState, m);
        EXPECT_EQ(changes(before, describe(evalState)), c.changes);
        Position* child = makeMove(p, m);
        EXPECT_TRUE(evalStateMatches(evalState, *child));
        releasePosition(child);
        untrackMove(evalState, m);
        // The home flags can be part of this comparison because the state is freshly built and its
        // flags agree with the pieces. After longer lines that need not hold, as
        // UndoSetsTheHomeFlagOfAReturnedPiece shows.
        EXPECT_EQ(changes(before, describe(evalState)), "");
        EXPECT_TRUE(evalStateMatches(evalState, p));
        releaseEvalState(evalState);
    }
}

TEST_F(TrackMoveTest, CaptureTrackingTouchesOnlyMaterialAndPawnCounts) {
    // These moves are in TrackCases as well. What the longer texts there have in addition is what
    // trackCapture leaves alone: the piece lists, the pawn file counts, the promotion counters and
    // the home flags.
    const TrackCase cases[] = {
        {"promotion with capture", "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8q",
         "balanceDelta: 0 -> 1350; totalDelta: 0 -> 350; whitePawnCount: 1 -> 0"},
        {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6",
         "balanceDelta: 0 -> 100; totalDelta: 0 -> -100; blackPawnCount: 1 -> 0"},
        {"quiet black promotion", "4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1n",
         "balanceDelta: 0 -> -190; totalDelta: 0 -> 190; blackPawnCount: 1 -> 0"},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.fen + " " + c.move);
        const Position p = fenPosition(c.fen);
        buildEvalState(evalState, p);
        const Move m = namedMove(p, c.move);
        const Fields before = describe(evalState);
        trackCapture(evalState, m);
        EXPECT_EQ(changes(before, describe(evalState)), c.changes);
        untrackCapture(evalState, m);
        EXPECT_EQ(changes(before, describe(evalState)), "");
        releaseEvalState(evalState);
    }
}

// Plays name in *p (which it replaces) and tracks it.
Move play(EvalState& evalState, Position* p, const char* name) {
    // The name is looked up in the position before the move, so this has to come before *p is
    // replaced. A caller that wants to take the move back must keep the returned Move for
    // untrackMove.
    const Move m = namedMove(*p, name);
    Position* child = makeMove(*p, m);
    trackMove(evalState, m);
    *p = *child;
    // The child was copied into *p by value, so the caller's position does not depend on it and it
    // can be released here.
    releasePosition(child);
    return m;
}

// Tracking goes by how the king moved: e1f1 and f1g1 are single steps, so the flag stays 0. A
// build from a position with the king already on g1 goes by its square and sets the flag, so a
// tracked state and a freshly built one can differ here.
TEST_F(TrackMoveTest, AKingWalkingToG1IsNotCastled) {
    Position p = fenPosition("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    buildEvalState(evalState, p);
    play(evalState, &p, "e1f1");
    play(evalState, &p, "e8e7");
    play(evalState, &p, "f1g1");
    EXPECT_EQ(evalState.whiteCastled, 0);
    EXPECT_TRUE(evalStateMatches(evalState, p));
}

TEST_F(TrackMoveTest, OnlyAnEnemyArrivingClearsAHomeFlag) {
    // After castling the h1 corner keeps its flag though it is empty; the
    // white king stepping into it leaves the flag, a black rook arriving
    // there clears it.
    Position p = fenPosition("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    buildEvalState(evalState, p);
    play(evalState, &p, "e1g1");
    play(evalState, &p, "e8d8");
    play(evalState, &p, "g1h1");
    EXPECT_EQ(evalState.whiteHome[7], 1);
    play(evalState, &p, "h8h2");
    play(evalState, &p, "h1g1");
    play(evalState, &p, "h2h1");
    EXPECT_EQ(evalState.whiteHome[7], 0);
}

TEST_F(TrackMoveTest, UndoSetsTheHomeFlagOfAReturnedPiece) {
    // The rook leaves a1 and comes back: the flag stays 0 on the way, but
    // undoing any later move from a1 recomputes it from the piece: 1.
    Position p = fenPosition("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    buildEvalState(evalState, p);
    play(evalState, &p, "a1a2");
    play(evalState, &p, "e8e7");
    play(evalState, &p, "a2a1");
    play(evalState, &p, "e7e8");
    // An assertion that ends the test, because the 1 expected at the end only says something if
    // the flag was 0 before a1b1 was played.
    ASSERT_EQ(evalState.whiteHome[0], 0);
    const Move m = play(evalState, &p, "a1b1");
    EXPECT_EQ(evalState.whiteHome[0], 0);
    // The value before a1b1 was 0, so this undo is not an exact inverse: it finds a white rook on
    // a1 again and sets 1.
    untrackMove(evalState, m);
    EXPECT_EQ(evalState.whiteHome[0], 1);
}

TEST_F(TrackMoveTest, RecordMobilityRewritesOnlyTheColourToMove) {
    buildEvalState(evalState, initialPosition());
    // The recorded position is deliberately not the one the state was built from. White's figures
    // must become those of the lone king on e1, which has five moves to five squares, while
    // black's must stay the 20 and 16 of the initial position.
    const Position p = fenPosition("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    MoveList list = generateMoves(p);
    recordMobility(evalState, p, list);
    freeMoveList(&list);
    EXPECT_EQ(evalState.whiteMoveCount, 5);
    EXPECT_EQ(evalState.whiteTargetCount, 5);
    EXPECT_EQ(mapText(evalState.whiteTargets), "d1 d2 e2 f1 f2") << "the old map is cleared first";
    EXPECT_EQ(evalState.blackMoveCount, 20);
    EXPECT_EQ(evalState.blackTargetCount, 16);
}

// Random legal lines from several positions. After every trackMove the state
// must agree with the position reached (evalStateMatches), with the file
// counts exactly those of the board plus the pawns captured along the line;
// evaluate must be antisymmetric in the side to move; and after untrackMove
// every restored field must be back, the home flags of the squares the move
// touched recomputed from the position.
struct LineWalk {
    // The fixed seed makes each run draw the same sequence, so a failing line can be repeated.
    std::mt19937 random{20240611};
    // Moves still allowed in the current line, counted down across all depths and siblings. The
    // test refills it for each line, while the counters below add up over the whole run.
    int budget = 0;
    // Needed because the state's file counts keep captured pawns. It has to go up and down
    // together with trackMove and untrackMove, or checkPosition would compare against the wrong
    // sum.
    int capturedOnFile[2][8] = {}; // [white, black][file]: pawns taken along the line
    std::vector<std::string> line;
    int castles = 0, enPassants = 0, promotions = 0, capturePromotions = 0, pawnCaptures = 0, nodes = 0;
};

constexpr PieceCode WhiteHomePieces[8] = {WhiteRook, WhiteKnight, WhiteBishop, WhiteQueen,
                                          WhiteKing, WhiteBishop, WhiteKnight, WhiteRook};

bool isSpecial(const Move& m) {
    // Files 4, 2 and 6 are e, c and g. An ordinary king move never crosses two files, so leaving
    // the e-file for one of these two on the same rank is enough to know castling, for either
    // colour.
    const bool castle = (m.piece == WhiteKing || m.piece == BlackKing) && m.fromFile == 4 &&
                        (m.toFile == 2 || m.toFile == 6) && m.fromRank == m.toRank;
    return castle || m.enPassant || m.promotion;
}

std::string lineText(const LineWalk& w) {
    std::string s;
    for (const std::string& m : w.line) s += m + " ";
    return s;
}

void checkPosition(EvalState& evalState, const Position& p, const LineWalk& w) {
    const std::string line = lineText(w);
    EXPECT_TRUE(evalStateMatches(evalState, p)) << writeFen(p) << " after " << line;

    // Counted afresh from the board, independently of the state. After g2h3 takes a pawn, the
    // h-file holds no black pawn but one was captured there, so the state must still say 0 + 1 =
    // 1.
    int files[2][8] = {};
    for (int f = 0; f < 8; ++f) {
        for (int r = 0; r < 8; ++r) {
            if (p.squares[f][r] == WhitePawn) ++files[0][f];
            if (p.squares[f][r] == BlackPawn) ++files[1][f];
        }
    }
    for (int f = 0; f < 8; ++f) {
        EXPECT_EQ(evalState.whitePawnsOnFile[f], files[0][f] + w.capturedOnFile[0][f])
            << "file " << f << " after " << line;
        EXPECT_EQ(evalState.blackPawnsOnFile[f], files[1][f] + w.capturedOnFile[1][f])
            << "file " << f << " after " << line;
    }

    // Same board and same state, only the side to move differs. The result may leave the king of
    // the side not to move in check, which does not matter here because no move is played from it.
    Position other = p;
    other.whiteToMove = p.whiteToMove ? 0 : 1;
    const std::int16_t phase = evalState.gamePhase;
    for (std::int16_t ph = 0; ph <= 4; ++ph) {
        setGamePhase(evalState, (GamePhase)ph);
        EXPECT_EQ(evaluate(evalState, other), -evaluate(evalState, p)) << "phase " << ph << " after " << line;
    }
    // The phase has to go back: it is among the fields describe compares, so a leftover value
    // would be reported by walk as something untrackMove failed to restore.
    setGamePhase(evalState, (GamePhase)phase);
    EXPECT_EQ(materialScore(evalState, other), -materialScore(evalState, p)) << line;
}

// Home flags are recomputed, not restored: the squares the move touched say
// what they hold again. The other flags keep their value when nothing was
// tracked below the move; after a subtree they may not, since undoing deeper
// moves recomputed them from what their squares held at that time.
void checkHomeFlagsAfterUndo(const EvalState& evalState, const Position& p, const Move& m,
                             const EvalState& before, bool subtree, const std::string& line) {
    for (int f = 0; f < 8; ++f) {
        // Only the move's own from and to squares count as touched. For e1g1 these are the e- and
        // g-files; the rook's h1 and f1 fall under the rule for untouched flags, in keeping with
        // the corner that keeps its flag after castling.
        const bool touchedWhite = (m.fromRank == 0 && m.fromFile == f) || (m.toRank == 0 && m.toFile == f);
        const bool touchedBlack = (m.fromRank == 7 && m.fromFile == f) || (m.toRank == 7 && m.toFile == f);
        const std::int16_t whiteHome = p.squares[f][0] == WhiteHomePieces[f];
        // A black piece code is the white one plus 6, so the white table serves for both back
        // ranks.
        const std::int16_t blackHome = p.squares[f][7] == WhiteHomePieces[f] + 6;
        if (touchedWhite) {
            EXPECT_EQ(evalState.whiteHome[f], whiteHome) << "white home " << f << " after " << line;
        } else if (!subtree) {
            EXPECT_EQ(evalState.whiteHome[f], before.whiteHome[f]) << "white home " << f << " after " << line;
        }
        // Checked apart from white's flag and not as an alternative to it, since one move can
        // touch both back ranks: a8a1 concerns both flags of the a-file.
        if (touchedBlack) {
            EXPECT_EQ(evalState.blackHome[f], blackHome) << "black home " << f << " after " << line;
        } else if (!subtree) {
            EXPECT_EQ(evalState.blackHome[f], before.blackHome[f]) << "black home " << f << " after " << line;
        }
    }
}

// On entry the state must match p, and on return it matches p again, because each move tracked
// here is untracked before the next one is tried. Mobility fields and some home flags may differ
// afterwards. The walk ends at the first failure, so that the report shows the line that caused it
// and not a trail of later errors.
void walk(EvalState& evalState, const Position& p, int depth, LineWalk& w) {
    if (depth == 0 || w.budget <= 0 || testing::Test::HasFailure()) return;

    // As the search does at an interior node.
    MoveList generated = generateMoves(p);
    // This overwrites the mobility of the side to move only, and untrackMove does not bring the
    // old figures back. checkPosition therefore evaluates a child with figures recorded further up
    // the line; the antisymmetry must hold all the same, as both evaluations read the same state.
    recordMobility(evalState, p, generated);
    freeMoveList(&generated);

    MoveList legal = legalMoves(p);
    std::vector<Move> moves, special;
    // The moves are copied by value so that the list can be freed before the recursion. The copied
    // next pointers are not followed in this function.
    for (const Move* m = legal; m; m = m->next) {
        moves.push_back(*m);
        if (isSpecial(*m)) special.push_back(*m);
    }
    freeMoveList(&legal);
    // Mate or stalemate ends the line early.
    if (moves.empty()) return;

    // One move, now and then a sibling as well; castling, en passant and
    // promotions are preferred whenever there is one.
    std::vector<Move> chosen;
    // About one node in six draws twice. The second move starts from a state that has already been
    // through a subtree and back, which a single line would not test. Both draws may pick the same
    // move.
    const int tries = w.random() % 6 == 0 ? 2 : 1;
    for (int i = 0; i < tries; ++i) {
        // With special moves present, half of the draws come from them alone; the other half use
        // the full list, which contains them too.
        const std::vector<Move>& from = !special.empty() && w.random() % 2 == 0 ? special : moves;
        chosen.push_back(from[w.random() % from.size()]);
    }

    for (const Move& m : chosen) {
        // The budget is shared with the deeper levels, so a sibling is skipped when the subtree
        // before it has used up the rest.
        if (--w.budget < 0 || testing::Test::HasFailure()) break;
        ++w.nodes;
        w.line.push_back(moveText(m));

        const Fields before = describe(evalState, false);
        const EvalState flagsBefore = evalState;
        Position* child = makeMove(p, m);
        trackMove(evalState, m);
        // Picks the row of capturedOnFile: 0 for a white pawn, 1 for a black one, -1 when no pawn
        // was taken.
        const int capturedColour = m.captured == WhitePawn ? 0 : m.captured == BlackPawn ? 1 : -1;
        if (capturedColour >= 0) {
            // The destination file is right for en passant too, since the pawn taken stands on
            // that file, one rank away from the destination square.
            ++w.capturedOnFile[capturedColour][m.toFile];
            ++w.pawnCaptures;
        }
        // Of the three kinds isSpecial accepts, ruling out en passant and promotion leaves
        // castling.
        w.castles += isSpecial(m) && !m.enPassant && !m.promotion;
        w.enPassants += m.enPassant;
        w.promotions += m.promotion != 0;
        w.capturePromotions += m.promotion != 0 && m.captured != 0;

        checkPosition(evalState, *child, w);
        // Read after this move was counted, so a higher number later means that the recursion
        // tracked at least one deeper move. checkHomeFlagsAfterUndo needs to know that.
        const int nodesBefore = w.nodes;
        walk(evalState, *child, depth - 1, w);

        untrackMove(evalState, m);
        if (capturedColour >= 0) --w.capturedOnFile[capturedColour][m.toFile];
        // Only the checks are skipped after a failure. The undo, the release of the child and the
        // shortening of the line are done regardless, so state and nodes still unwind in order.
        if (!testing::Test::HasFailure()) {
            // Taken before the last move is removed from the line, so the messages name the move
            // being undone.
            const std::string line = lineText(w);
            EXPECT_EQ(changes(before, describe(evalState, false)), "") << "undoing the last move of " << line;
            checkHomeFlagsAfterUndo(evalState, p, m, flagsBefore, w.nodes != nodesBefore, line);
            EXPECT_TRUE(evalStateMatches(evalState, p)) << "undoing the last move of " << line;
        }
        releasePosition(child);
        w.line.pop_back();
    }
}

TEST_F(TrackMoveTest, RandomLinesStayInStepWithThePosition) {
    const char* starts[] = {
        StartFen,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/pp3ppp/8/2pPp3/8/8/PPP2PPP/R3K2R w KQkq e6 0 1",
    };
    // One walk object serves all starts, so the random sequence runs on and the eight lines from a
    // start are drawn anew. It also means capturedOnFile must be back at zero when a line ends,
    // which the undo in walk sees to.
    LineWalk w;
    for (const char* fen : starts) {
        SCOPED_TRACE(fen);
        const Position root = fenPosition(fen);
        for (int line = 0; line < 8; ++line) {
            buildEvalState(evalState, root);
            // Six starts with eight lines of 120 moves allow 5760 nodes at most. Lines that end
            // early stay below their share, and the 3000 demanded at the end leaves room for that.
            w.budget = 120;
            walk(evalState, root, 60, w);
            releaseEvalState(evalState);
            // Checked after each line, so that a list node lost on the way is reported with the
            // start it came from and does not add up over later lines.
            ASSERT_EQ(squaresInUse(), 0u);
        }
    }
    // The walk really met the moves that change the most.
    EXPECT_GT(w.nodes, 3000);
    // The counters guard against a walk that passes without testing much: if the draw or the
    // starts change and one of these kinds no longer occurs, the test fails.
    EXPECT_GT(w.castles, 0);
    EXPECT_GT(w.enPassants, 0);
    EXPECT_GT(w.promotions, 0);
    EXPECT_GT(w.capturePromotions, 0);
    EXPECT_GT(w.pawnCaptures, 0);
}

} // namespace
