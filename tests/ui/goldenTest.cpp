// Golden screenshots of the game, compared pixel for pixel. To accept a new
// look on purpose: MORVIK_UPDATE_GOLDEN=1 build/<dir>/bin/uiTests
// --gtest_filter='GameSnapshot*' rewrites tests/golden/game-*.png.
#include "tests/ui/gameScreen.h"

#include "search/deepen.h"
#include "tests/support/boardText.h"
#include "tests/support/golden.h"
#include "ui/progressFeed.h"

#include <cstdlib>

namespace {

class GameSnapshot : public GameScreenTest {
  protected:
    void TearDown() override {
        closeThinkingWindow();
        GameScreenTest::TearDown();
    }
    static void expectGolden(const char* scene) { expectScreenMatchesGolden(std::string("game-") + scene); }
};

TEST_F(GameSnapshot, StartScreen) {
    expectGolden("start");
}

TEST_F(GameSnapshot, AFramedPiece) {
    clickSquare("g1");
    run();
    ASSERT_EQ(boardWindow->state, BoardFromChosen);
    expectGolden("framed");
}

// The thinking window with full information, Morvik playing Black after
// 1.e4, in the middle of its fifth iteration.
TEST_F(GameSnapshot, ThinkingWithFullInformation) {
    humanMove = moveFromText("e2e4");
    ASSERT_TRUE(matchHumanMove(humanMove));
    ASSERT_TRUE(playMove(humanMove));
    gameSearch.progress.rootDepth = 5;
    gameSearch.progress.chosenMove = moveFromText("e7e5");
    const char* line[4] = {"e7e5", "g1f3", "b8c6", "f1b5"};
    for (int i = 0; i < 4; ++i) currentLine[i] = moveFromText(line[i]);
    currentLinePly = 3;
    openThinkingWindow();
    ASSERT_NE(thinkingWindow, nullptr);
    expectGolden("thinking");
}

TEST_F(GameSnapshot, PlayOptions) {
    headlessClick(90, 10); // Options
    headlessClick(90, 30); // Play...
    run();
    ASSERT_NE(modalWindow(), nullptr);
    expectGolden("play-options");
}

} // namespace
