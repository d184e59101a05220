// Golden screenshots of the game, compared pixel for pixel. To accept a new
// look on purpose: MORVIK_UPDATE_GOLDEN=1 build/<dir>/bin/uiTests
// --gtest_filter='GameSnapshot*' rewrites tests/golden/game-*.png.
#include "tests/ui/gameScreen.h"

#include "search/alphaBeta.h"
#include "ui/progressFeed.h"

#include <cstdlib>

#ifndef MORVIK_GOLDEN_DIR
#error "MORVIK_GOLDEN_DIR names tests/golden"
#endif

namespace {

Move namedMove(const char* name) {
    Move m = {};
    m.fromFile = (std::int16_t)(name[0] - 'a');
    m.fromRank = (std::int16_t)(name[1] - '1');
    m.toFile = (std::int16_t)(name[2] - 'a');
    m.toRank = (std::int16_t)(name[3] - '1');
    return m;
}

class GameSnapshot : public GameScreenTest {
  protected:
    void TearDown() override {
        closeThinkingWindow();
        GameScreenTest::TearDown();
    }
    static void expectGolden(const char* scene) {
        const std::string golden = std::string(MORVIK_GOLDEN_DIR) + "/game-" + scene + ".png";
        const char* update = std::getenv("MORVIK_UPDATE_GOLDEN");
        if (update && std::string(update) == "1") {
            ASSERT_TRUE(writePng(screen, golden.c_str()));
            GTEST_SKIP() << "wrote " << golden;
        }
        Framebuffer expected;
        ASSERT_TRUE(readPng(golden.c_str(), expected))
            << golden << " is missing; MORVIK_UPDATE_GOLDEN=1 writes it";
        int differing = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x)
                if (expected.pixels[y][x] != screen.pixels[y][x] && differing++ == 0) firstX = x, firstY = y;
        if (differing) {
            const std::string actual = ::testing::TempDir() + "game-" + scene + "-actual.png";
            writePng(screen, actual.c_str());
            ADD_FAILURE() << differing << " pixels differ, the first at (" << firstX << ", " << firstY
                          << "); this run's picture: " << actual;
        }
    }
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
    humanMove = namedMove("e2e4");
    ASSERT_TRUE(matchHumanMove(humanMove));
    ASSERT_TRUE(playMove(humanMove));
    rootDepth = 5;
    chosenMove = namedMove("e7e5");
    const char* line[4] = {"e7e5", "g1f3", "b8c6", "f1b5"};
    for (int i = 0; i < 4; ++i) currentLine[i] = namedMove(line[i]);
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
