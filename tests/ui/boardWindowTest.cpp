// The board window driven by clicks on the headless screen, on the real
// program state: the two clicks of a move, Morvik's reply, the bell, the
// frame, the rows, a promotion and the end of a game.
#include "tests/ui/gameScreen.h"

#include "game/displayHooks.h"
#include "rules/legality.h"
#include "tests/support/boardText.h"
#include "ui/boardWindow.h"
#include "ui/piecePictures.h"

namespace {

class BoardWindowTest : public GameScreenTest {
  protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        // The pointer over the board: BoardIdle becomes BoardReady.
        headlessMove(150, 200);
        run();
    }
    // A position of a game in progress, the human to move, the board shown.
    static void startFrom(const char* board, const BoardExtras& extras) {
        resetGameStateTo(boardFromText(board, extras));
        remakeLegalMoveList();
        redrawBoard();
    }
    static Rect onScreen(Rect local) { return offsetRect(local, boardWindow->rect.x0, boardWindow->rect.y0); }
    static std::string squarePixels(int file, int rank) {
        return regionText(onScreen(squareInterior({(std::int16_t)file, (std::int16_t)rank})));
    }
    // What a square shows: the picture's 35 x 35 rows, or the square's
    // colour, inside the last move's one-pixel frame on its two squares.
    static std::string expectedSquare(int file, int rank) {
        const bool dark = (file + rank) % 2 == 0;
        const PieceCode code = gamePosition.squares[file][rank];
        const Move* last = gameRecord.tail;
        const bool framed = last && ((last->fromFile == file && last->fromRank == rank) ||
                                     (last->toFile == file && last->toRank == rank));
        std::string s;
        for (int y = 0; y < 35; ++y) {
            for (int x = 0; x < 35; ++x) {
                if (framed && (x == 0 || y == 0 || x == 34 || y == 34)) {
                    s += "0123456789abcdef"[LastMoveColor];
                    continue;
                }
                int colour = dark ? 14 : 15;
                if (code != Empty) {
                    const PiecePicture& p = piecePictures[piecePictureIndex(code, dark)];
                    colour = 0;
                    for (int plane = 0; plane < 4; ++plane)
                        if (p.bits[plane * 180 + y * 5 + x / 8] & (0x80 >> (x & 7))) colour |= 8 >> plane;
                }
                s += "0123456789abcdef"[colour];
            }
            s += '\n';
        }
        return s;
    }
    static void expectBoardShowsTheGame() {
        for (int file = 0; file < 8; ++file)
            for (int rank = 0; rank < 8; ++rank) {
                SCOPED_TRACE(std::string(1, (char)('a' + file)) + std::to_string(rank + 1));
                ASSERT_EQ(squarePixels(file, rank), expectedSquare(file, rank));
            }
    }
};

TEST_F(BoardWindowTest, GeometryOnTheScreen) {
    EXPECT_EQ(screenMaxX, 639);
    EXPECT_EQ(screenMaxY, 349);
    EXPECT_EQ(layoutMargin, 20);
    EXPECT_EQ(boardExtent, 309);
    EXPECT_EQ(boardWindow->rect.x0, 0);
    EXPECT_EQ(boardWindow->rect.y0, 41);
    EXPECT_EQ(boardWindow->rect.x1, 309);
    EXPECT_EQ(boardWindow->rect.y1, 349);
    // Grid lines every 36 pixels from 10 to 298, black from end to end.
    for (int k = 0; k <= 8; ++k) {
        const std::int16_t at = (std::int16_t)(10 + 36 * k);
        std::string column;
        for (int i = 0; i < 289; ++i) column += "0\n";
        EXPECT_EQ(regionText(onScreen({at, 10, at, 298})), column) << "vertical line " << k;
        EXPECT_EQ(regionText(onScreen({10, at, 298, at})), std::string(289, '0') + "\n")
            << "horizontal line " << k;
    }
    redrawSquare({0, 0});
    const Rect a1 = boardWindow->clip;
    EXPECT_EQ(std::vector<int>({a1.x0, a1.y0, a1.x1, a1.y1}), std::vector<int>({10, 262, 46, 298}));
    expectBoardShowsTheGame();
}

// Where a click lands: grid lines count for the square right of or below
// them; the margins give squares no move can have.
TEST_F(BoardWindowTest, SquareFromAClick) {
    struct Case {
        int x, y; // window-local
        int file, rank;
    };
    const Case cases[] = {
        {11, 297, 0, 0},
        {45, 263, 0, 0},
        {46, 297, 1, 0},
        {45, 262, 0, 0},
        {45, 261, 0, 1},
        {297, 11, 7, 7},
        {10, 298, 0, -1},
        {298, 100, 8, 5},
        {200, 298, 5, -1},
        {9, 100, 65535 / 36, 5},
        {100, 9, 2, 7 - 65535 / 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const Square s = boardSquareAt(
            {(std::int16_t)(c.x + boardWindow->rect.x0), (std::int16_t)(c.y + boardWindow->rect.y0)});
        EXPECT_EQ(s.file, (std::int16_t)c.file);
        EXPECT_EQ(s.rank, (std::int16_t)c.rank);
    }
}

TEST_F(BoardWindowTest, TwoClicksPlayTheMoveAndMorvikReplies) {
    playClicks("e2e4");
    ASSERT_NE(gameRecord.head, nullptr);
    EXPECT_EQ(moveText(*gameRecord.head), "e2e4");
    ASSERT_NE(gameRecord.head->next, nullptr) << "Morvik replied";
    EXPECT_TRUE(isBlackPiece(gameRecord.tail->piece)) << recordText();
    EXPECT_EQ(gamePosition.whiteToMove, 1);
    EXPECT_EQ(boardWindow->state, BoardReady);
    EXPECT_EQ(squareSelected, 0);
    EXPECT_EQ(thinkingWindow, nullptr);
    EXPECT_EQ(headlessBellCount(), 0);
    MoveList expected = legalMoves(gamePosition);
    EXPECT_EQ(listText(legalMoveList), listText(expected));
    freeMoveList(&expected);
    // The thinking window is gone again: the desk shows where it stood.
    EXPECT_EQ(screen.pixels[120][470], 3);
    expectBoardShowsTheGame();
}

TEST_F(BoardWindowTest, AFirstClickWithoutALegalMoveRings) {
    struct Case {
        const char* name;
        int x, y; // screen
    };
    const Point e4 = squareCentre(4, 3), e7 = squareCentre(4, 6), a1 = squareCentre(0, 0);
    const Case cases[] = {
        {"an empty square", e4.x, e4.y},
        {"a piece of the other side", e7.x, e7.y},
        {"a piece without a legal move", a1.x, a1.y},
        {"the margin left of the grid", 4, 200},
        {"the margin above the grid", 100, 45},
        {"the margin right of the grid", 305, 200},
        {"the margin below the grid", 100, 345},
    };
    int bells = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headlessClick(c.x, c.y);
        run();
        EXPECT_EQ(headlessBellCount(), ++bells);
        EXPECT_EQ(boardWindow->state, BoardReady);
        EXPECT_EQ(squareSelected, 0);
    }
    EXPECT_EQ(gameRecord.head, nullptr);
}

TEST_F(BoardWindowTest, TheFrameComesAndGoes) {
    const std::string before = squarePixels(4, 1);
    clickSquare("e2");
    run();
    EXPECT_EQ(boardWindow->state, BoardFromChosen);
    EXPECT_EQ(squareSelected, 1);
    // Two black lines inside the square, around the picture.
    const std::string framed = squarePixels(4, 1);
    EXPECT_EQ(framed.substr(0, 36), std::string(35, '0') + "\n");
    EXPECT_EQ(framed.substr(36, 36), std::string(35, '0') + "\n");
    EXPECT_EQ(framed.substr(72, 4), "00" + before.substr(74, 2));
    EXPECT_EQ(framed.substr(36 * 34, 36), std::string(35, '0') + "\n");

    // Not a destination: the bell, and the frame stays.
    clickSquare("e5");
    run();
    EXPECT_EQ(headlessBellCount(), 1);
    EXPECT_EQ(boardWindow->state, BoardFromChosen);
    EXPECT_EQ(squarePixels(4, 1), framed);

    // Leaving the board keeps the choice.
    headlessMove(500, 200);
    run();
    EXPECT_EQ(boardWindow->state, BoardFromChosen);

    // The framed square again: taken back.
    clickSquare("e2");
    run();
    EXPECT_EQ(boardWindow->state, BoardReady);
    EXPECT_EQ(squareSelected, 0);
    EXPECT_EQ(squarePixels(4, 1), before);
    EXPECT_EQ(headlessBellCount(), 1);
    EXPECT_EQ(gameRecord.head, nullptr);
}

TEST_F(BoardWindowTest, ThePointerLeavingAndComingBack) {
    headlessMove(500, 200);
    run();
    EXPECT_EQ(boardWindow->state, BoardIdle);
    headlessMove(100, 100);
    run();
    EXPECT_EQ(boardWindow->state, BoardReady);
}

// Q, R, B and N choose the piece, either case; Escape leaves the pawn where
// it was, and the human chooses again.
TEST_F(BoardWindowTest, ThePromotionWindowTakesTheLettersAndEscape) {
    struct Case {
        std::int16_t key;
        PieceCode piece; // Empty: no move
    };
    const Case cases[] = {
        {'q', WhiteQueen}, {'R', WhiteRook}, {'b', WhiteBishop}, {'N', WhiteKnight}, {KeyEscape, Empty}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The black pawn keeps a minor piece from ending the game by material.
        startFrom(".......k\n.P......\np.......\n........\n........\n........\n........\n.......K", {true});
        playClicks("b7b8");
        ASSERT_NE(promotionWindow, nullptr);
        headlessKey(c.key);
        run();
        EXPECT_EQ(promotionWindow, nullptr);
        EXPECT_EQ(modalWindow(), nullptr);
        if (c.piece == Empty) {
            EXPECT_EQ(gamePosition.squares[1][6], WhitePawn);
            EXPECT_EQ(boardWindow->state, BoardReady);
            playClicks("h1g1"); // the board takes the next move
            EXPECT_EQ(gamePosition.squares[6][0], WhiteKing);
            continue;
        }
        ASSERT_NE(gameRecord.head, nullptr);
        EXPECT_EQ(gameRecord.head->promotion, c.piece);
    }
}

TEST_F(BoardWindowTest, APromotionWaitsForThePieceChosen) {
    // The human plays Black: pressing "Knight" makes a black knight.
    morvikPlaysWhite = 1;
    // A white pawn stays, so that the knight does not leave a draw by material.
    startFrom(".......k\n........\n........\n........\nP.......\n........\n.p......\n.......K", {false});
    playClicks("b2b1");
    ASSERT_NE(promotionWindow, nullptr);
    EXPECT_EQ(modalWindow(), promotionWindow);
    EXPECT_EQ(boardWindow->state, BoardFromChosen);
    EXPECT_EQ(gameRecord.head, nullptr);
    // The board takes no click meanwhile.
    clickSquare("h8");
    run();
    EXPECT_EQ(gameRecord.head, nullptr);
    EXPECT_EQ(promotionWindow, modalWindow());

    Object* knight = findChild(promotionWindow, 34);
    ASSERT_NE(knight, nullptr);
    const Rect c = ObjectClientRect(promotionWindow);
    EXPECT_EQ(std::vector<int>({knight->rect.x0 - c.x0, knight->rect.y0 - c.y0, knight->rect.x1 - c.x0,
                                knight->rect.y1 - c.y0}),
              std::vector<int>({10, 65, 210, 80}));
    headlessClick((knight->rect.x0 + knight->rect.x1) / 2, (knight->rect.y0 + knight->rect.y1) / 2);
    run();
    EXPECT_EQ(promotionWindow, nullptr);
    ASSERT_NE(gameRecord.head, nullptr);
    EXPECT_EQ(gameRecord.head->promotion, BlackKnight);
    EXPECT_EQ(gamePosition.squares[1][0], BlackKnight);
    ASSERT_NE(gameRecord.head->next, nullptr) << "Morvik replied";
    EXPECT_TRUE(isWhitePiece(gameRecord.tail->piece));
    EXPECT_EQ(boardWindow->state, BoardReady);
    expectBoardShowsTheGame();
}

TEST_F(BoardWindowTest, AfterTheEndOfTheGameClicksDoNothing) {
    startFrom("......k.\n.....ppp\n........\n........\n........\n........\n........\nR.....K.", {});
    playClicks("a1a8");
    EXPECT_EQ(recordText(), "a1a8") << "Morvik did not search";
    EXPECT_EQ(boardWindow->state, BoardGameOver);
    ASSERT_NE(modalWindow(), nullptr) << "the message";
    headlessKey(KeyEnter);
    run();
    EXPECT_EQ(modalWindow(), nullptr);
    playClicks("g1f1");
    EXPECT_EQ(headlessBellCount(), 0);
    EXPECT_EQ(boardWindow->state, BoardGameOver);
    EXPECT_EQ(recordText(), "a1a8");
    // A new game makes the board ready again.
    newGame();
    EXPECT_EQ(boardWindow->state, BoardReady);
    expectBoardShowsTheGame();
}

TEST_F(BoardWindowTest, WithMorvikPlayingWhiteTheBoardIsNotTurned) {
    morvikPlaysWhite = 1;
    newGame();
    EXPECT_EQ(gamePosition.whiteToMove, 0);
    expectBoardShowsTheGame();
    EXPECT_EQ(squarePixels(0, 0), expectedSquare(0, 0));
    EXPECT_EQ(gamePosition.squares[0][0], WhiteRook);
}

} // namespace
