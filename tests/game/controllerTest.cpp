// The game controller without a screen: what it asks of the display (rows,
// messages) through the hooks, and what it does to the game. Morvik searches
// on a stepping clock, so its moves are the same on every run.
#include "game/controller.h"
#include "core/settings.h"
#include "eval/evalState.h"
#include "game/displayHooks.h"
#include "game/gameRecord.h"
#include "platform/clock.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "search/alphaBeta.h"
#include "search/cacheTable.h"
#include "tests/support/boardText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What the controller asked of the display: "row 3", "message <text>".
std::vector<std::string> asked;

void recordRow(std::int16_t row) {
    asked.push_back("row " + std::to_string(row));
}
void recordMessage(const char* text, std::int16_t width, std::int16_t height) {
    asked.push_back(std::string("message ") + text + " " + std::to_string(width) + "x" +
                    std::to_string(height));
}

std::string recordText() {
    std::string s;
    for (const Move* m = gameRecord.head; m; m = m->next) s += (s.empty() ? "" : " ") + moveText(*m);
    return s;
}

class ControllerTest : public testing::Test {
  protected:
    void SetUp() override {
        resetSettings();
        clearRememberedMoves();
        if (!cacheTable) allocateCacheTable(); // the game record's tests keep theirs
        initEvalState();
        useSteppingClock(&clock);
        asked.clear();
        DisplayHooks hooks = {nullptr, nullptr, recordMessage};
        hooks.setBoardRow = recordRow;
        setDisplayHooks(hooks);
        newGame();
        asked.clear();
    }
    void TearDown() override {
        EXPECT_TRUE(gameStateIsOk());
        releaseGame();
        clearRememberedMoves();
        freeCacheTable();
        resetDisplayHooks();
        useSystemClock();
        resetSettings();
        EXPECT_EQ(movesInUse(), 0u);
        EXPECT_EQ(positionsInUse(), 0u);
    }
    // The game from a position, the human to move.
    static void startFrom(const char* board, const BoardExtras& extras) {
        resetGameStateTo(boardFromText(board, extras));
        remakeLegalMoveList();
    }
    // The move with this name, as the board window completes it.
    static bool enterMove(const char* name, Move* move) {
        *move = {};
        move->fromFile = (std::int16_t)(name[0] - 'a');
        move->fromRank = (std::int16_t)(name[1] - '1');
        move->toFile = (std::int16_t)(name[2] - 'a');
        move->toRank = (std::int16_t)(name[3] - '1');
        return matchHumanMove(*move) != 0;
    }
    static void playLine(const char* line) {
        for (const char* p = line; *p;) {
            Move m;
            ASSERT_TRUE(enterMove(p, &m)) << p;
            ASSERT_TRUE(playMove(m));
            remakeLegalMoveList();
            p += p[4] == ' ' ? 5 : 4;
        }
    }
    SteppingClock clock{1000, 200, 0, 0};
};

TEST_F(ControllerTest, NewGameWithMorvikWhiteReturnsAfterItsFirstMove) {
    morvikPlaysWhite = 1;
    newGame();
    ASSERT_NE(gameRecord.head, nullptr);
    EXPECT_EQ(gameRecord.head, gameRecord.tail) << recordText();
    EXPECT_TRUE(isWhitePiece(gameRecord.head->piece));
    EXPECT_EQ(gamePosition.whiteToMove, 0);
    EXPECT_EQ(moveCount(legalMoveList), 20);
    EXPECT_TRUE(isBlackPiece(legalMoveList->piece));

    // A new game starts over: one move again, from the initial position.
    newGame();
    EXPECT_EQ(gameRecord.head, gameRecord.tail);
    EXPECT_EQ(asked, (std::vector<std::string>{"row 1", "row 1"}));
}

TEST_F(ControllerTest, FirstClickSquaresAndMatchedMoves) {
    for (Square s : {Square{4, 1}, Square{6, 0}, Square{1, 0}})
        EXPECT_EQ(hasLegalMoveFrom(s), 1) << s.file << s.rank;
    for (Square s : {Square{0, 0}, Square{4, 3}, Square{4, 6}, Square{8, 0}, Square{0, -1}, Square{-1, 2}})
        EXPECT_EQ(hasLegalMoveFrom(s), 0) << s.file << s.rank;

    Move m;
    m.promotion = 9; // whatever the board left there
    ASSERT_TRUE(enterMove("e2e4", &m));
    EXPECT_EQ(m.piece, WhitePawn);
    EXPECT_EQ(m.captured, 0);
    EXPECT_EQ(m.promotion, 0);
    EXPECT_FALSE(enterMove("e2e5", &m));
    EXPECT_FALSE(enterMove("e1e2", &m));

    // An en passant capture takes its flag and captured pawn from the list.
    playLine("e2e4 a7a6 e4e5 d7d5");
    ASSERT_TRUE(enterMove("e5d6", &m));
    EXPECT_EQ(m.enPassant, 1);
    EXPECT_EQ(m.captured, BlackPawn);
}

TEST_F(ControllerTest, APromotionWithoutAScreenBecomesAQueen) {
    startFrom(".......k\n.P......\n........\n........\n........\n........\n........\nK.......", {});
    Move m;
    ASSERT_TRUE(enterMove("b7b8", &m));
    EXPECT_EQ(promotionWindow, nullptr);
    EXPECT_EQ(m.promotion, WhiteQueen);
}

// The end tests before and after Morvik's move, in their order, with their
// messages; a game that ended with the human's move is not searched.
TEST_F(ControllerTest, EndOfGameMessages) {
    struct Case {
        const char* name;
        const char* board;
        BoardExtras extras;
        const char* humanLine; // played before morvikTurn
        const char* message;
        const char* record; // the game afterwards
    };
    const Case cases[] = {
        {"the human mates",
         "......k.\n.....ppp\n........\n........\n........\n........\n........\nR.....K.",
         {},
         "a1a8",
         "  I am checkmated !\n\n  Congratulations ! 250x20",
         "a1a8"},
        {"the human stalemates",
         ".......k\n........\n........\n......Q.\n........\n........\n........\nK.......",
         {},
         "g5g6",
         "  J am stalemated !\n\n  Draw ! 250x20",
         "g5g6"},
        {"Morvik mates",
         "r.....k.\n........\n........\n........\n........\n........\n.....PPP\n......K.",
         {false},
         "",
         "  You are checkmated !\n\n  Sorry ... 250x20",
         "a8a1"},
        {"the human repeats the position a third time",
         nullptr,
         {},
         "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8",
         "Triple position repetition !\n  Draw ! 270x20",
         "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newGame();
        if (c.board) startFrom(c.board, c.extras);
        // Morvik plays whichever side is to move after the human's line.
        playLine(c.humanLine);
        morvikPlaysWhite = gamePosition.whiteToMove;
        asked.clear();
        EXPECT_FALSE(morvikTurn());
        EXPECT_EQ(asked, (std::vector<std::string>{"row 3", std::string("message ") + c.message}));
        EXPECT_EQ(recordText(), c.record);
    }
}

TEST_F(ControllerTest, MorvikRepliesAndTheHumanIsToMove) {
    Move m;
    ASSERT_TRUE(enterMove("e2e4", &m));
    ASSERT_TRUE(playMove(m));
    EXPECT_TRUE(morvikTurn());
    ASSERT_NE(gameRecord.tail, gameRecord.head);
    EXPECT_TRUE(isBlackPiece(gameRecord.tail->piece)) << recordText();
    EXPECT_TRUE(asked.empty());
    MoveList expected = legalMoves(gamePosition);
    EXPECT_EQ(moveCount(legalMoveList), moveCount(expected));
    EXPECT_TRUE(isWhitePiece(legalMoveList->piece));
    freeMoveList(&expected);

    // The same reply again from a new game: the clock decides, not chance.
    const std::string first = recordText();
    newGame();
    clearRememberedMoves();
    clock = {1000, 200, 0, 0};
    ASSERT_TRUE(enterMove("e2e4", &m));
    ASSERT_TRUE(playMove(m));
    EXPECT_TRUE(morvikTurn());
    EXPECT_EQ(recordText(), first);
}

} // namespace
