// What the board does beyond the original one, on the headless screen:
// a piece dragged to its square (or back), the dots on the squares a framed
// piece can move to, the coordinates turning with the board, Morvik's move
// sliding, and the golden pictures with these parts on. The original
// screens, with the parts off, stay in goldenTest.cpp.
#include "tests/ui/gameScreen.h"

#include "tests/support/golden.h"
#include "ui/boardWindow.h"
#include "ui/piecePictures.h"

namespace {

class BoardExtrasTest : public GameScreenTest {
  protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        headlessMove(150, 200); // over the board: BoardReady
        run();
    }
    static void pressSquare(const char* name) {
        const Point p = squareCentre(name[0] - 'a', name[1] - '1');
        headlessMove(p.x, p.y);
        headlessPress(p.x, p.y);
    }
    // The pointer in steps from the last point to (x, y), the button held.
    static void dragTo(Point from, Point to) {
        for (int k = 1; k <= 4; ++k)
            headlessMove(from.x + (to.x - from.x) * k / 4, from.y + (to.y - from.y) * k / 4);
    }
    static Point centreOf(const char* name) { return squareCentre(name[0] - 'a', name[1] - '1'); }
    static void dragAndRelease(const char* from, Point to) {
        pressSquare(from);
        dragTo(centreOf(from), to);
        headlessRelease(to.x, to.y);
    }
    static int countOnScreen(Rect local, int colour) {
        const Rect r = offsetRect(local, boardWindow->rect.x0, boardWindow->rect.y0);
        int n = 0;
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x) n += screen.pixels[y][x] == colour;
        return n;
    }
};

TEST_F(BoardExtrasTest, ADraggedPieceIsPlayedWhereItIsReleased) {
    dragAndRelease("g1", centreOf("f3"));
    run();
    ASSERT_NE(gameRecord.head, nullptr);
    EXPECT_EQ(moveText(*gameRecord.head), "g1f3");
    EXPECT_NE(gameRecord.head->next, nullptr) << "Morvik replied";
    EXPECT_EQ(boardWindow->state, BoardReady);
    EXPECT_EQ(captureObject(), nullptr);
}

TEST_F(BoardExtrasTest, APieceReleasedOffTheBoardOrOnAWrongSquareGoesBack) {
    struct Case {
        const char* name;
        Point to;
        int bells;
    };
    const Point off = {450, 200}; // right of the board
    const Case cases[] = {{"off the board", off, 0}, {"no legal square", centreOf("g4"), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = regionText({0, 41, 309, 349});
        const int bells = headlessBellCount();
        dragAndRelease("g1", c.to);
        run();
        EXPECT_EQ(gameRecord.head, nullptr);
        EXPECT_EQ(headlessBellCount(), bells + c.bells);
        // The piece is home and still framed: a click on a square plays it.
        EXPECT_EQ(boardWindow->state, BoardFromChosen);
        EXPECT_EQ(captureObject(), nullptr);
        EXPECT_NE(regionText({0, 41, 309, 349}), before) << "framed";
        clickSquare("g1"); // the framed square again: the choice is taken back
        run();
        EXPECT_EQ(regionText({0, 41, 309, 349}), before);
    }
}

TEST_F(BoardExtrasTest, TheTwoClicksStayAndAClickOnTheFramedPieceStillTakesItBack) {
    clickSquare("e2");
    run();
    EXPECT_EQ(boardWindow->state, BoardFromChosen);
    clickSquare("e2");
    run();
    EXPECT_EQ(boardWindow->state, BoardReady);
    playClicks("e2e4");
    ASSERT_NE(gameRecord.head, nullptr);
    EXPECT_EQ(moveText(*gameRecord.head), "e2e4");
}

// Each dot is of the other square colour: light on the dark e3, dark on the
// light e4; e5 is no target.
TEST_F(BoardExtrasTest, TheFramedPieceShowsItsTargetSquaresWhileTheOptionIsOn) {
    const Rect e3 = squareInterior({4, 2}), e4 = squareInterior({4, 3}), e5 = squareInterior({4, 4});
    for (const std::int16_t option : {1, 0}) {
        SCOPED_TRACE(option);
        showTargetSquares = option;
        clickSquare("e2");
        run();
        EXPECT_EQ(countOnScreen(e3, 15) > 0, option == 1);
        EXPECT_EQ(countOnScreen(e4, 14) > 0, option == 1);
        EXPECT_EQ(countOnScreen(e5, 15), 0);
        clickSquare("e2");
        run();
        EXPECT_EQ(countOnScreen(e3, 15), 0) << "the dots go with the frame";
        EXPECT_EQ(countOnScreen(e4, 14), 0);
    }
}

TEST_F(BoardExtrasTest, TheCoordinatesTurnWithTheBoard) {
    showCoordinates = 1;
    boardOptionsChanged();
    // Under the board's left column: "a", and "h" once it is flipped.
    const Rect belowFirst = {18, 300, 25, 307}, leftOfTop = {1, 24, 8, 31};
    const std::string a = regionText(offsetRect(belowFirst, 0, 41));
    const std::string eight = regionText(offsetRect(leftOfTop, 0, 41));
    EXPECT_GT(countOnScreen(belowFirst, 0), 0);
    EXPECT_GT(countOnScreen(leftOfTop, 0), 0);
    setBoardFlipped(true);
    EXPECT_NE(regionText(offsetRect(belowFirst, 0, 41)), a);
    EXPECT_NE(regionText(offsetRect(leftOfTop, 0, 41)), eight);
    showCoordinates = 0;
    boardOptionsChanged();
    EXPECT_EQ(countOnScreen(belowFirst, 0), 0);
    EXPECT_EQ(countOnScreen(leftOfTop, 0), 0);
}

TEST_F(BoardExtrasTest, MorviksMoveSlidesInFramesWhileTheOptionIsOn) {
    for (const std::int16_t option : {1, 0}) {
        SCOPED_TRACE(option);
        clearGame();
        slideMorvikMoves = option;
        const int pauses = headlessPauseCount();
        playClicks("e2e4");
        ASSERT_NE(gameRecord.head, nullptr);
        ASSERT_NE(gameRecord.head->next, nullptr);
        // The back end waits between the frames of the slide; none without it.
        EXPECT_EQ(headlessPauseCount() - pauses, option ? 10 : 0);
    }
}

TEST_F(BoardExtrasTest, GoldenScreensWithTheExtrasOn) {
    showCoordinates = showTargetSquares = 1;
    boardOptionsChanged();
    expectScreenMatchesGolden("game-coordinates");
    clickSquare("g1");
    run();
    expectScreenMatchesGolden("game-targets");
    pressSquare("g1");
    dragTo(centreOf("g1"), {(std::int16_t)(centreOf("g1").x - 20), (std::int16_t)(centreOf("g1").y - 50)});
    run();
    expectScreenMatchesGolden("game-drag");
}

} // namespace
