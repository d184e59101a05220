// A game the player can review, on the headless screen: the three ways into
// a game keep the player's side, stepping through the game by keys and the
// move list, going on from an earlier position, the evaluation graph, and
// resigning and offering a draw.
#include "tests/ui/gameScreen.h"

#include "game/pgn.h"
#include "game/review.h"
#include "rules/san.h"
#include "tests/support/golden.h"
#include "toolkit/messageBox.h"
#include "ui/boardWindow.h"
#include "ui/evaluationGraph.h"
#include "ui/menus.h"
#include "ui/moveList.h"
#include "ui/savedGame.h"

#include <algorithm>
#include <sstream>

namespace {

// The first moves of the Opera Game, long algebraic.
constexpr const char* OperaOpening = "e2e4 e7e5 g1f3 d7d6 d2d4 c8g4 d4e5 g4f3 d1f3 d6e5 f1c4 g8f6";

constexpr int GameX = 150;
// The Game menu's items below its first seven.
constexpr int GraphItem = 206, DrawItem = 222, ResignItem = 238;

class GameReviewTest : public GameDirectoryTest {
  protected:
    GameReviewTest() : GameDirectoryTest("review") {}
    void SetUp() override {
        GameDirectoryTest::SetUp();
        headlessMove(150, 200); // the pointer over the board
        run();
    }
    static void press(std::int16_t key) {
        headlessKey(key);
        run();
    }
    static void choose(int entryX, int itemY) {
        headlessClick(entryX, 10);
        headlessClick(entryX, itemY);
        run();
    }
    static void clickAt(const Rect& r) {
        headlessClick((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
        run();
    }
    // Moves in long algebraic notation played into the game as a load does.
    static void playMoves(const std::string& line) {
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            Move m;
            std::string error;
            ASSERT_TRUE(readLongAlgebraic(gamePosition, word.c_str(), &m, &error)) << word << ": " << error;
            ASSERT_TRUE(playMove(m));
        }
        remakeLegalMoveList();
    }
    // The position after the first count moves of a line.
    static Position positionAfter(const std::string& line, int count) {
        Position p = initialPosition();
        std::istringstream words(line);
        std::string word;
        for (int i = 0; i < count && words >> word; ++i) {
            Move m;
            std::string error;
            EXPECT_TRUE(readLongAlgebraic(p, word.c_str(), &m, &error));
            Position* after = makeMove(p, m);
            p = *after;
            releasePosition(after);
            if (p.enPassantFlag == 0) p.enPassantFile = 8;
        }
        return p;
    }
    static int recordSize() { return moveCount(gameRecord.head); }
    // The answer to the open Yes/No question: its first button or its second.
    static void answer(bool yes) {
        Object* question = modalWindow();
        ASSERT_NE(question, nullptr);
        clickAt(findChild(question, yes ? 1 : 2)->rect);
    }
    static int pixel(int x, int y) { return screen.pixels[y][x]; }
    // 1.e4 (Black to move) or 1.e4 e5 (White to move) in the named way.
    void loadInto(const std::string& way, bool blackToMove) {
        if (way == "Load *.GAM") {
            writeFile("game.gam", blackToMove ? "1 6 4 1 4 3 0 0 0\r\n0"
                                              : "1 6 4 1 4 3 0 0 0\r\n1 12 4 6 4 4 0 0 0\r\n0");
            loadGame(path("game.gam").c_str());
        } else if (way == "Import PGN") {
            writeFile("game.pgn", blackToMove ? "1. e4 *\n" : "1. e4 e5 *\n");
            importPgn(path("game.pgn").c_str());
        } else {
            activeBackend().setClipboardText(
                blackToMove ? "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"
                            : "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2");
            headlessKey(KeyCtrlV);
            run();
        }
    }
    // The screen point of a move list cell: its line in view, white or black.
    static Point listPoint(int lineInView, bool black) {
        return {(std::int16_t)(MoveListRect.x0 + (black ? 130 : 60)),
                (std::int16_t)(MoveListRect.y0 + 4 + lineInView * MoveListLineHeight + 7)};
    }
};

// --- One rule for sides ---

// Each way into a game, each side to move, each side for the player: the
// player keeps the side "PLAY OPTIONS" names and the board faces it; with
// Morvik to move, Morvik moves; a take back returns to the player's turn.
TEST_F(GameReviewTest, EveryWayIntoAGameKeepsThePlayersSide) {
    struct Way {
        const char* name;
        int loadedMoves[2]; // with White to move, with Black to move
    };
    const Way ways[] = {{"Load *.GAM", {2, 1}}, {"Import PGN", {2, 1}}, {"Paste FEN", {0, 0}}};
    for (const Way& way : ways)
        for (const bool blackToMove : {false, true})
            for (const bool morvikWhite : {false, true}) {
                SCOPED_TRACE(std::string(way.name) + (blackToMove ? ", Black to move" : ", White to move") +
                             (morvikWhite ? ", Morvik White" : ", Morvik Black"));
                morvikPlaysWhite = morvikWhite ? 1 : 0;
                setBoardFlipped(!morvikWhite); // the wrong way round: the load turns it
                clearGame();
                loadInto(way.name, blackToMove);
                EXPECT_EQ(modalTitle(), "");
                EXPECT_EQ(morvikPlaysWhite, morvikWhite ? 1 : 0) << "the player's side stays";
                EXPECT_EQ(boardFlipped, morvikWhite) << "the board faces the player";
                const bool morvikToMove = blackToMove != morvikWhite;
                const int loaded = way.loadedMoves[blackToMove ? 1 : 0];
                EXPECT_EQ(recordSize(), loaded + (morvikToMove ? 1 : 0)) << recordText();
                EXPECT_NE(gamePosition.whiteToMove, morvikPlaysWhite) << "the player is to move";
                EXPECT_NE(legalMoveList, nullptr);
                EXPECT_EQ(boardWindow->state, BoardReady);
                // A take back needs a move of the player's, and returns to its turn.
                const int before = recordSize();
                EXPECT_EQ(takeBack(), before >= 2);
                EXPECT_NE(gamePosition.whiteToMove, morvikPlaysWhite);
                EXPECT_EQ(recordSize(), before >= 2 ? before - 2 : before);
            }
}

// --- Stepping through the game ---

TEST_F(GameReviewTest, TheKeysStepThroughTheGameAndEndReturnsToIt) {
    // The board after eleven moves, as the game showed it, last-move frame and all.
    const std::string line = OperaOpening;
    playMoves(line.substr(0, line.rfind(' ')));
    const std::string boardAfterEleven = regionText(boardWindow->rect);
    playMoves(line.substr(line.rfind(' ') + 1));
    const std::string record = recordText();
    const Position game = gamePosition;
    press(KeyLeft);
    ASSERT_TRUE(showsEarlierPosition());
    EXPECT_EQ(shownMoveCount(), 11);
    EXPECT_STREQ(sideToMoveText(), "MOVE 11 OF 12");
    Position expected = positionAfter(OperaOpening, 11);
    EXPECT_TRUE(samePosition(&shownPosition(), &expected));
    // The board shows it as the game did, the frame on the move shown.
    EXPECT_EQ(regionText(boardWindow->rect), boardAfterEleven);
    press(KeyHome);
    EXPECT_EQ(shownMoveCount(), 0);
    EXPECT_STREQ(sideToMoveText(), "MOVE 0 OF 12");
    expected = initialPosition();
    EXPECT_TRUE(samePosition(&shownPosition(), &expected));
    press(KeyLeft);
    EXPECT_EQ(headlessBellCount(), 1) << "nothing before the start";
    press(KeyRight);
    press(KeyRight);
    EXPECT_EQ(shownMoveCount(), 2);
    // The game itself never changed.
    EXPECT_EQ(recordText(), record);
    EXPECT_TRUE(samePosition(&gamePosition, &game));
    press(KeyEnd);
    EXPECT_FALSE(showsEarlierPosition());
    EXPECT_STREQ(sideToMoveText(), "WHITE ON MOVE");
    press(KeyRight);
    EXPECT_EQ(headlessBellCount(), 2) << "nothing after the game";
}

TEST_F(GameReviewTest, AClickInTheMoveListShowsThatMoveAndItsLastEntryTheGame) {
    playMoves(OperaOpening);
    // Line 3 ("3. d4 Bg4"): Black's move is the sixth.
    headlessClick(listPoint(2, true).x, listPoint(2, true).y);
    run();
    EXPECT_EQ(shownMoveCount(), 6);
    // It stands out: white on blue.
    const Point cell = listPoint(2, true);
    EXPECT_EQ(pixel(cell.x - 11, cell.y - 7), 1);
    expectScreenMatchesGolden("game-review");
    headlessClick(listPoint(0, false).x, listPoint(0, false).y);
    run();
    EXPECT_EQ(shownMoveCount(), 1);
    // The list's last move: the game again, nothing marked.
    headlessClick(listPoint(5, true).x, listPoint(5, true).y);
    run();
    EXPECT_FALSE(showsEarlierPosition());
    EXPECT_NE(pixel(cell.x - 11, cell.y - 7), 1);
    EXPECT_EQ(moveListMoveAt({60, 200}), -1) << "below the last line";
}

// A click on the board while an earlier position is shown asks first; No
// keeps everything, Yes drops the later moves and the game goes on from there,
// Morvik moving when that position gives it the move.
TEST_F(GameReviewTest, TheBoardAsksBeforeTheGameGoesOnFromAnEarlierPosition) {
    struct Case {
        int shown;
        int kept; // moves after Yes: Morvik (Black) replies in a position with Black to move
    };
    for (const Case c : {Case{4, 4}, Case{5, 6}}) {
        SCOPED_TRACE(c.shown);
        clearGame();
        playMoves(OperaOpening);
        const std::string record = recordText();
        ASSERT_TRUE(showMoves(c.shown));
        clickSquare("e2");
        run();
        ASSERT_STREQ(messageText(modalWindow()), ContinueQuestion);
        answer(false);
        EXPECT_EQ(recordText(), record);
        EXPECT_EQ(shownMoveCount(), c.shown);
        clickSquare("e2");
        run();
        answer(true);
        EXPECT_FALSE(showsEarlierPosition());
        EXPECT_EQ(recordSize(), c.kept);
        EXPECT_EQ(recordText().substr(0, 4 * c.shown + c.shown - 1),
                  record.substr(0, 4 * c.shown + c.shown - 1));
        EXPECT_TRUE(gamePosition.whiteToMove) << "the player's turn";
        EXPECT_EQ(boardWindow->state, BoardReady);
        EXPECT_NE(legalMoveList, nullptr);
    }
    // The board takes moves again.
    playClicks("b1c3");
    EXPECT_EQ(recordSize(), 8);
}

// Anything that changes the game shows the game first: Morvik's move, a take
// back, a new game.
TEST_F(GameReviewTest, WhatChangesTheGameShowsItFirst) {
    playMoves(OperaOpening);
    ASSERT_TRUE(showMoves(3));
    ASSERT_TRUE(takeBack());
    EXPECT_FALSE(showsEarlierPosition());
    EXPECT_EQ(recordSize(), 10);
    ASSERT_TRUE(showMoves(3));
    // "PLAY OPTIONS" giving Morvik White, the side to move: it moves at once.
    morvikPlaysWhite = 1;
    ASSERT_TRUE(morvikTurn());
    EXPECT_FALSE(showsEarlierPosition());
    EXPECT_EQ(recordSize(), 11);
    ASSERT_TRUE(showMoves(2));
    newGame();
    EXPECT_FALSE(showsEarlierPosition());
    EXPECT_EQ(shownMoveCount(), 1) << "Morvik's first move as White";
}

} // namespace
