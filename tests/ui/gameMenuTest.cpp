// The "Game" menu and what players expect around the board, on the headless
// screen: take back, hint and flip by mouse and by key, the last-move frame,
// the move list over a whole game with its scrolling, "CHECK" and the end of
// the game in the indicator, and their golden screens.
#include "tests/ui/gameScreen.h"

#include "rules/san.h"
#include "tests/support/golden.h"
#include "ui/boardWindow.h"
#include "ui/menus.h"
#include "ui/moveEntry.h"
#include "ui/moveList.h"

#include <sstream>

namespace {

constexpr int GameX = 150, OptionsX = 90;
constexpr int TakeBackItem = 30, HintItem = 46, FlipItem = 78, LevelItem = 94, PlayItem = 30;

// The Opera Game (Paris, 1858) in long algebraic notation and its score as
// printed in the chess books.
constexpr const char* OperaGame =
    "e2e4 e7e5 g1f3 d7d6 d2d4 c8g4 d4e5 g4f3 d1f3 d6e5 f1c4 g8f6 f3b3 d8e7 b1c3 c7c6 "
    "c1g5 b7b5 c3b5 c6b5 c4b5 b8d7 e1c1 a8d8 d1d7 d8d7 h1d1 e7e6 b5d7 f6d7 b3b8 "
    "d7b8 d1d8";
constexpr const char* OperaScore = "  1. e4       e5\n"
                                   "  2. Nf3      d6\n"
                                   "  3. d4       Bg4\n"
                                   "  4. dxe5     Bxf3\n"
                                   "  5. Qxf3     dxe5\n"
                                   "  6. Bc4      Nf6\n"
                                   "  7. Qb3      Qe7\n"
                                   "  8. Nc3      c6\n"
                                   "  9. Bg5      b5\n"
                                   " 10. Nxb5     cxb5\n"
                                   " 11. Bxb5+    Nbd7\n"
                                   " 12. O-O-O    Rd8\n"
                                   " 13. Rxd7     Rxd7\n"
                                   " 14. Rd1      Qe6\n"
                                   " 15. Bxd7+    Nxd7\n"
                                   " 16. Qb8+     Nxb8\n"
                                   " 17. Rd8#     \n";

class GameMenuTest : public GameScreenTest {
  protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        headlessMove(150, 200); // the pointer over the board
        run();
    }
    static void expectGolden(const char* scene) { expectScreenMatchesGolden(std::string("game-") + scene); }
    static void choose(int entryX, int itemY) {
        headlessClick(entryX, 10);
        headlessClick(entryX, itemY);
        run();
    }
    static void press(std::int16_t key) {
        headlessKey(key);
        run();
    }
    static int pixelAt(const Rect& local) {
        return screen.pixels[boardWindow->rect.y0 + local.y0][boardWindow->rect.x0 + local.x0];
    }
    // The colour of the square's outermost interior pixel: a frame's, else the square's.
    static int frameColour(int file, int rank) {
        return pixelAt(squareInterior({(std::int16_t)file, (std::int16_t)rank}));
    }
    static int squareColour(int file, int rank) { return (file + rank) % 2 == 0 ? 14 : 15; }
    static void clickScreen(const Rect& r) {
        headlessClick((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
        run();
    }
    static Rect onScreen(Rect local, const Rect& origin) { return offsetRect(local, origin.x0, origin.y0); }
};

TEST_F(GameMenuTest, TheMenuSitsBetweenOptionsAndDoveRuruWithItsKeys) {
    headlessClick(GameX, 10);
    run();
    expectGolden("menu");
}

TEST_F(GameMenuTest, TakeBackByMenuBackspaceAndCtrlZ) {
    struct Case {
        const char* how;
        void (*act)();
    };
    const Case cases[] = {
        {"the menu item", [] { choose(GameX, TakeBackItem); }},
        {"Backspace", [] { press(KeyBackspace); }},
        {"Ctrl+Z", [] { press(KeyCtrlZ); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        playClicks("e2e4");
        ASSERT_NE(gameRecord.head, gameRecord.tail) << "Morvik replied";
        const std::string reply = moveText(*gameRecord.tail);
        c.act();
        EXPECT_EQ(gameRecord.head, nullptr);
        EXPECT_EQ(moveListText(), "");
        EXPECT_EQ(boardWindow->state, BoardReady);
        EXPECT_EQ(frameColour(4, 1), squareColour(4, 1)) << "no last move, no frame";
    }
    // Nothing left to take back: the bell.
    press(KeyBackspace);
    EXPECT_EQ(headlessBellCount(), 1);
}

TEST_F(GameMenuTest, TheLastMoveIsFramedUntilTheNextMove) {
    playClicks("e2e4");
    const Move reply = *gameRecord.tail;
    EXPECT_EQ(frameColour(reply.fromFile, reply.fromRank), LastMoveColor);
    EXPECT_EQ(frameColour(reply.toFile, reply.toRank), LastMoveColor);
    EXPECT_EQ(frameColour(4, 1), squareColour(4, 1)) << "the human's move is no longer the last";
    EXPECT_EQ(frameColour(4, 3), 15) << "a white pawn's picture keeps its own edge";
    expectGolden("last-move");
}

TEST_F(GameMenuTest, AHintFramesTwoSquaresUntilTheNextClick) {
    playClicks("e2e4");
    const std::string record = recordText();
    press('H');
    Square from{}, to{};
    ASSERT_TRUE(hintShown(&from, &to));
    EXPECT_EQ(recordText(), record) << "a hint never plays";
    EXPECT_EQ(frameColour(from.file, from.rank), HintColor);
    EXPECT_EQ(frameColour(to.file, to.rank), HintColor);
    bool legal = false;
    for (const Move* m = legalMoveList; m; m = m->next)
        legal = legal || (m->fromFile == from.file && m->fromRank == from.rank && m->toFile == to.file &&
                          m->toRank == to.rank);
    EXPECT_TRUE(legal);
    expectGolden("hint");
    // The next click takes it away (an empty square: the bell as well).
    clickSquare("e5");
    run();
    EXPECT_FALSE(hintShown(&from, &to));
    EXPECT_NE(frameColour(to.file, to.rank), HintColor);
    // The menu item asks as the key does.
    choose(GameX, HintItem);
    EXPECT_TRUE(hintShown(&from, &to));
}

TEST_F(GameMenuTest, TheFlippedBoardTakesClicksOnTheSquaresItShows) {
    // A lowercase f starts a typed move (a pawn on the f-file) while the
    // human is to move; Shift+F flips.
    press('f');
    EXPECT_FALSE(boardFlipped);
    EXPECT_EQ(typedMove, "f");
    press(KeyEscape);
    press('F');
    ASSERT_TRUE(boardFlipped);
    expectGolden("flipped");
    // e2 now stands in column 3, row 1 from the top; e4 in column 3, row 3.
    auto centre = [](int column, int row) {
        return Point{(std::int16_t)(boardWindow->rect.x0 + 10 + 36 * column + 18),
                     (std::int16_t)(boardWindow->rect.y0 + 10 + 36 * row + 18)};
    };
    const Point e2 = centre(3, 1), e4 = centre(3, 3);
    headlessClick(e2.x, e2.y);
    headlessClick(e4.x, e4.y);
    run();
    ASSERT_NE(gameRecord.head, nullptr);
    EXPECT_EQ(moveText(*gameRecord.head), "e2e4");
    // The menu item turns it back.
    choose(GameX, FlipItem);
    EXPECT_FALSE(boardFlipped);
}

TEST_F(GameMenuTest, TheBoardTurnsWithTheSideThePlayerTakes) {
    choose(OptionsX, PlayItem);
    Object* dialog = modalWindow();
    ASSERT_NE(dialog, nullptr);
    clickScreen(findChild(dialog, 12)->rect); // "Morvik is playing WHITE"
    EXPECT_TRUE(boardFlipped);
    clickScreen(findChild(dialog, 18)->rect); // OK: Morvik moves
    EXPECT_EQ(gameRecord.head, gameRecord.tail);
    choose(OptionsX, PlayItem);
    clickScreen(findChild(modalWindow(), 13)->rect); // "Morvik is playing BLACK"
    EXPECT_FALSE(boardFlipped);
}

TEST_F(GameMenuTest, TheLevelDialogSetsTheLevel) {
    choose(GameX, LevelItem);
    Object* dialog = modalWindow();
    ASSERT_EQ(dialog, levelOptions);
    const Object* full = findChild(dialog, 20 + FullLevel - 1);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(static_cast<const SwitchRecord*>(full->record)->flag, 1) << "Full at start";
    expectGolden("level");
    clickScreen(findChild(dialog, 20 + ExpertLevel - 1)->rect);
    EXPECT_EQ(playingLevel, ExpertLevel);
    clickScreen(findChild(dialog, 20)->rect);
    EXPECT_EQ(playingLevel, 1);
    clickScreen(findChild(dialog, 18)->rect);
    EXPECT_EQ(levelOptions, nullptr);
}

TEST_F(GameMenuTest, TheMoveListFollowsTheGameAndScrolls) {
    playMoves(OperaGame);
    EXPECT_EQ(moveListText(), OperaScore);
    EXPECT_EQ(moveListLineCount(), 17);
    EXPECT_EQ(moveListTopLine(), 17 - MoveListVisibleLines) << "the last move in view";

    const Rect panel = MoveListRect;
    headlessWheel(panel.x0 + 100, panel.y0 + 50, WheelUp);
    headlessWheel(panel.x0 + 100, panel.y0 + 50, WheelUp);
    run();
    EXPECT_EQ(moveListTopLine(), 7);
    clickScreen(onScreen(MoveListUpArrow, panel));
    EXPECT_EQ(moveListTopLine(), 6);
    for (int i = 0; i < 8; ++i) headlessWheel(panel.x0 + 100, panel.y0 + 50, WheelUp);
    run();
    EXPECT_EQ(moveListTopLine(), 0) << "no further than the first move";
    for (int i = 0; i < 12; ++i) clickScreen(onScreen(MoveListDownArrow, panel));
    EXPECT_EQ(moveListTopLine(), 9) << "no further than the last";

    // A take back shortens it, a new game empties it.
    ASSERT_TRUE(takeBack()) << "after the mate, the mating move alone";
    EXPECT_EQ(moveListLineCount(), 16);
    newGame();
    EXPECT_EQ(moveListText(), "");
}

TEST_F(GameMenuTest, TheMoveListAfterThirtyMoves) {
    playMoves(OperaGame, 30);
    headlessWheel(MoveListRect.x0 + 100, MoveListRect.y0 + 50, WheelUp);
    run();
    expectGolden("move-list");
}

TEST_F(GameMenuTest, TheIndicatorSaysCheckAndHowTheGameEnded) {
    playMoves(OperaGame, 20);
    EXPECT_STREQ(sideToMoveText(), "WHITE ON MOVE");
    playMoves("c4b5");
    EXPECT_STREQ(sideToMoveText(), "BLACK ON MOVE - CHECK");
    playMoves("b8d7 e1c1 a8d8 d1d7 d8d7 h1d1 e7e6 b5d7 f6d7 b3b8 d7b8");
    // 17.Rd8# by the human: the end message, and the indicator after it.
    ASSERT_EQ(humanPlays({3, 0}, {3, 7}), HumanMoveResult::Played);
    EXPECT_STREQ(sideToMoveText(), "CHECKMATE - WHITE WINS");
    Object* message = modalWindow();
    ASSERT_NE(message, nullptr);
    clickScreen(findChild(message, 1)->rect);
    ASSERT_EQ(modalWindow(), nullptr);
    expectGolden("game-over");
}

} // namespace
