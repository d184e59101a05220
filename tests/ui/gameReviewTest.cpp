// A game the player can review, on the headless screen: the three ways into
// a game keep the player's side, stepping through the game by keys and the
// move list, going on from an earlier position, the evaluation graph, and
// resigning and offering a draw.
#include "tests/ui/gameScreen.h"

#include "game/morvikView.h"
#include "game/pgn.h"
#include "game/review.h"
#include "rules/san.h"
#include "search/alphaBeta.h"
#include "tests/support/golden.h"
#include "toolkit/messageBox.h"
#include "ui/boardWindow.h"
#include "ui/evaluationGraph.h"
#include "ui/menus.h"
#include "ui/moveEntry.h"
#include "ui/moveList.h"
#include "ui/savedGame.h"
#include "ui/thinkingDisplay.h"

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
    // A move typed goes to the game: the game is shown again as it begins.
    press(KeyLeft);
    ASSERT_TRUE(showsEarlierPosition());
    press('N');
    EXPECT_FALSE(showsEarlierPosition());
    EXPECT_EQ(typedMove, "N");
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

// --- Scores and the best line ---

// Morvik's score of its reply: in the thinking window's view, beside the
// record, after the move pair in the list, in the exported PGN and back.
TEST_F(GameReviewTest, MorviksScoreGoesWithItsMoveIntoTheListAndThePgnAndBack) {
    playClicks("e2e4");
    ASSERT_EQ(recordScores.size(), 2u);
    EXPECT_FALSE(recordScores[0].known) << "the player's move has none";
    const MoveScore score = recordScores[1];
    ASSERT_TRUE(score.known);
    EXPECT_GE(score.depth, 2);
    EXPECT_EQ(moveScoreText(morvikView.score), moveScoreText(score)) << "the view keeps the last score";
    const Position afterE4 = positionAfter("e2e4", 1);
    EXPECT_EQ(morvikView.line.substr(0, morvikView.line.find(' ')), sanText(afterE4, *gameRecord.tail));
    EXPECT_NE(moveListText().find(moveScoreText(score)), std::string::npos) << moveListText();

    ASSERT_EQ(exportPgn(path("scored.pgn").c_str()), 1);
    const std::string pgn = readFile("scored.pgn");
    const std::string reply = sanText(afterE4, *gameRecord.tail);
    EXPECT_NE(pgn.find("1. e4 " + reply + " {" + pgnScoreText(score) + "} *"), std::string::npos) << pgn;
    newGame();
    ASSERT_EQ(importPgn(path("scored.pgn").c_str()), 1);
    ASSERT_EQ(recordScores.size(), 2u);
    EXPECT_EQ(pgnScoreText(recordScores[1]), pgnScoreText(score));
    EXPECT_NE(moveListText().find(moveScoreText(score)), std::string::npos);
}

// After Morvik's move the thinking window, opened again, still shows the
// last search: its score beside the depth and its best line in SAN.
TEST_F(GameReviewTest, TheThinkingWindowShowsTheScoreAndTheBestLine) {
    playClicks("e2e4");
    ASSERT_TRUE(morvikView.score.known);
    ASSERT_FALSE(morvikView.line.empty());
    openThinkingWindow();
    ASSERT_NE(thinkingWindow, nullptr);
    expectScreenMatchesGolden("game-thinking-score");
    closeThinkingWindow();
    // A new game forgets it.
    newGame();
    EXPECT_FALSE(morvikView.score.known);
    EXPECT_EQ(morvikView.line, "");
}

// --- The evaluation graph ---

TEST_F(GameReviewTest, TheGraphShowsTheScoresAndAClickOrAKeyShowsThatPosition) {
    for (int i = 0; i < 5 && legalMoveList; ++i) playClicks(moveText(*legalMoveList).c_str());
    ASSERT_EQ(recordSize(), 10);
    choose(GameX, GraphItem);
    ASSERT_NE(evaluationGraphWindow, nullptr);
    EXPECT_EQ(modalWindow(), evaluationGraphWindow);
    press(KeyLeft);
    press(KeyLeft);
    EXPECT_EQ(shownMoveCount(), 8);
    expectScreenMatchesGolden("game-graph");
    // A click nearest the position after the third move.
    const Object* panel = findChild(evaluationGraphWindow, 71);
    ASSERT_NE(panel, nullptr);
    headlessClick(panel->rect.x0 + graphX(3, 10), panel->rect.y0 + graphY(0));
    run();
    EXPECT_EQ(shownMoveCount(), 3);
    EXPECT_STREQ(sideToMoveText(), "MOVE 3 OF 10");
    press(KeyEnd);
    EXPECT_FALSE(showsEarlierPosition());
    press(KeyEscape);
    EXPECT_EQ(evaluationGraphWindow, nullptr);
    EXPECT_EQ(modalWindow(), nullptr);
    // The plot's arithmetic: the ends and the clipping.
    EXPECT_EQ(graphCountAt(graphX(0, 10), 10), 0);
    EXPECT_EQ(graphCountAt(graphX(10, 10), 10), 10);
    EXPECT_EQ(graphY(900), graphY(500)) << "clipped at five pawns";
    EXPECT_LT(graphY(MateScore), graphY(-MateScore)) << "White's mate at the top";
}

// --- Resign and draw ---

TEST_F(GameReviewTest, ResigningAsksAndEndsTheGameWithTheResult) {
    playMoves("e2e4 e7e5");
    choose(GameX, ResignItem);
    ASSERT_STREQ(messageText(modalWindow()), ResignQuestion);
    answer(false);
    EXPECT_EQ(gameEnd(), GameEnd::GoesOn);
    choose(GameX, ResignItem);
    answer(true);
    EXPECT_EQ(gameEnd(), GameEnd::WhiteResigns);
    EXPECT_STREQ(sideToMoveText(), "WHITE RESIGNS - BLACK WINS");
    EXPECT_EQ(boardWindow->state, BoardGameOver);
    EXPECT_STREQ(currentGameResult(), "0-1");
    ASSERT_EQ(exportPgn(path("resigned.pgn").c_str()), 1);
    EXPECT_NE(readFile("resigned.pgn").find("[Result \"0-1\"]"), std::string::npos);
    EXPECT_NE(readFile("resigned.pgn").find("1. e4 e5 0-1"), std::string::npos);
    // Nothing more to give up; a take back goes on with the game.
    choose(GameX, ResignItem);
    EXPECT_EQ(headlessBellCount(), 1);
    EXPECT_EQ(modalWindow(), nullptr);
    ASSERT_TRUE(takeBack());
    EXPECT_EQ(gameEnd(), GameEnd::GoesOn);
    EXPECT_EQ(boardWindow->state, BoardReady);
}

// Morvik takes a draw when its score of the position is within a quarter
// pawn of even, or when neither side can win; otherwise it plays on.
TEST_F(GameReviewTest, ADrawOfferIsTakenWhenTheScoreIsEvenOrTheGameDead) {
    struct Case {
        const char* name;
        const char* pgn; // Morvik's score in the comment of its last move, Black's
        bool accepted;
    };
    const Case cases[] = {
        {"a tenth of a pawn", "1. e4 e5 {+0.10/5} *\n", true},
        {"a quarter for Black", "1. e4 e5 {-0.25/5} *\n", true},
        {"a pawn and a half", "1. e4 e5 {+1.50/5} *\n", false},
        {"a mate", "1. e4 e5 {-M4/9} *\n", false},
        {"no score of Morvik's", "1. e4 e5 *\n", false},
        {"bishop against knight", "[SetUp \"1\"]\n[FEN \"4k1n1/8/8/8/8/8/8/2B1K3 w - - 0 1\"]\n\n*\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("offer.pgn", c.pgn);
        ASSERT_EQ(importPgn(path("offer.pgn").c_str()), 1);
        ASSERT_EQ(modalWindow(), nullptr);
        choose(GameX, DrawItem);
        EXPECT_STREQ(messageText(modalWindow()), c.accepted ? DrawAcceptedText : DrawDeclinedText);
        closeMessage();
        EXPECT_EQ(gameEnd(), c.accepted ? GameEnd::DrawAgreed : GameEnd::GoesOn);
        EXPECT_STREQ(currentGameResult(), c.accepted ? "1/2-1/2" : "*");
        EXPECT_STREQ(sideToMoveText(), c.accepted ? "DRAW AGREED" : "WHITE ON MOVE");
        EXPECT_EQ(boardWindow->state, c.accepted ? BoardGameOver : BoardReady);
    }
    // Once agreed, there is nothing to offer.
    choose(GameX, DrawItem);
    EXPECT_EQ(modalWindow(), nullptr);
    EXPECT_EQ(headlessBellCount(), 1);
}

// The end of a game is told beside the board, above the move list: the
// mating move stays in view on both.
TEST_F(GameReviewTest, TheEndOfTheGameIsToldWhereTheBoardAndTheListStayInView) {
    // The player, Black here, mates.
    morvikPlaysWhite = 1;
    setBoardFlipped(true);
    playMoves("f2f3 e7e5 g2g4");
    ASSERT_EQ(humanPlays({3, 7}, {7, 3}), HumanMoveResult::Played);
    const Object* message = modalWindow();
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(messageText(message), MorvikMatedText);
    EXPECT_TRUE(rectIsEmpty(intersectRects(message->rect, boardWindow->rect)));
    EXPECT_TRUE(rectIsEmpty(intersectRects(message->rect, MoveListRect)));
    EXPECT_NE(moveListText().find("Qh4#"), std::string::npos);
}

} // namespace
