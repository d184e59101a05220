// The input rule and "move now", on the headless back end following the
// stepping clock: a search takes the seconds its clock says, and the script's
// pauses are the player's. Input after any pause reaches the game; input
// that came while Morvik was thinking is never played afterwards; Space, a
// click in the thinking window and the close button end the search early.
#include "tests/ui/gameScreen.h"

#include "game/moveNow.h"
#include "search/deepen.h"
#include "toolkit/messageBox.h"
#include "ui/boardWindow.h"
#include "ui/menus.h"
#include "ui/userInterface.h"

#include <vector>

namespace {

constexpr int OptionsX = 90, PlayItem = 30;

struct Iteration {
    int depth;
    Move move;
};
std::vector<Iteration> iterations;

void collectIteration(int depth, int, const Move& move) {
    iterations.push_back({depth, move});
}

class InputRuleTest : public GameScreenTest {
  protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        headlessFollowClock(&clock);
        iterations.clear();
    }
    void TearDown() override {
        gameSearch.iterationReporter = nullptr;
        GameScreenTest::TearDown();
    }
    // A click once the program waits, after the player's pause.
    static void pausedClick(int pause, Point p) {
        headlessAfterIdle(pause);
        headlessClick(p.x, p.y);
    }
    static void pausedClick(int pause, const char* square) {
        pausedClick(pause, squareCentre(square[0] - 'a', square[1] - '1'));
    }
    static void pausedKey(int pause, std::int16_t key) {
        headlessAfterIdle(pause);
        headlessKey(key);
    }
    static Move lastMove() {
        Move m = *gameRecord.tail;
        m.prev = m.next = nullptr;
        return m;
    }
};

// Every click and key after pauses of 0 to 2 s takes effect: a move pair, a
// menu walked with the arrow keys, a time per move typed into its field.
TEST_F(InputRuleTest, InputAfterAnyPauseIsDelivered) {
    timePerMove = 1;
    pausedClick(300, "e2");
    pausedClick(850, "e4");
    pausedClick(450, "d2");
    pausedClick(950, "d4");
    pausedClick(0, {OptionsX, 10});
    for (const int pause : {400, 1400, 700}) pausedKey(pause, KeyDown); // Play, Learn, Screen
    pausedKey(1000, KeyUp);
    pausedKey(2000, KeyUp);
    pausedKey(350, KeyEnter); // Play...
    run();
    EXPECT_EQ(recordText().size(), 19u) << recordText();
    Object* play = modalWindow();
    ASSERT_NE(play, nullptr);
    EXPECT_STREQ(static_cast<const WindowRecord*>(play->record)->title, "PLAY OPTIONS");
    const Object* field = findChild(play, 15);
    pausedClick(600, {(std::int16_t)((field->rect.x0 + field->rect.x1) / 2),
                      (std::int16_t)((field->rect.y0 + field->rect.y1) / 2)});
    pausedKey(1200, KeyEnd);
    for (const int pause : {300, 900, 500}) pausedKey(pause, KeyBackspace);
    pausedKey(1100, '4');
    pausedKey(400, '2');
    pausedKey(800, KeyEnter);
    run();

    int moves = 0;
    for (const Move* m = gameRecord.head; m; m = m->next) ++moves;
    EXPECT_EQ(moves, 4) << recordText();
    EXPECT_EQ(recordText().substr(0, 4), "e2e4");
    EXPECT_EQ(moveText(*gameRecord.head->next->next), "d2d4");
    EXPECT_EQ(timePerMove, 42);
    EXPECT_EQ(headlessBellCount(), 0);
    EXPECT_GT(headlessTime(), 15000) << "the pauses were waited out";
}

// Clicks that come while Morvik thinks for 5 s are not played afterwards;
// the player's next clicks, once it has moved, are.
TEST_F(InputRuleTest, InputDuringALongSearchIsNotPlayed) {
    timePerMove = 5;
    clickSquare("e2");
    clickSquare("e4");
    headlessAfter(1000);
    clickSquare("d2");
    headlessAfter(700);
    clickSquare("d4");
    headlessAfter(1500);
    clickSquare("g1");
    pausedClick(500, "g1");
    pausedClick(300, "f3");
    run();

    const std::string record = recordText();
    ASSERT_EQ(record.size(), 19u) << record;
    EXPECT_EQ(record.substr(0, 4), "e2e4");
    EXPECT_EQ(record.substr(10, 4), "g1f3") << record;
    EXPECT_EQ(record.find("d2d4"), std::string::npos);
    EXPECT_EQ(headlessBellCount(), 0) << "no stale click reached the board";
    EXPECT_GT(headlessTime(), 10000) << "two searches of 5 s";
}

// Move now ends a 30 s search within a few seconds, after the depth-2
// iteration; Morvik plays the last completed iteration's move. The close
// button does the same and then asks "Exit Morvik ?".
TEST_F(InputRuleTest, MoveNowEndsTheSearchWithTheLastIterationsMove) {
    const Rect thinking = windowOuterRect(thinkingClientRect());
    struct Case {
        const char* name;
        int after;
        Event event;
        bool asksExit;
    };
    const Case cases[] = {
        {"Space", 3000, {KeyPressed, 0, 0, 0, ' '}, false},
        {"Space at once", 0, {KeyPressed, 0, 0, 0, ' '}, false},
        {"a click in the thinking window",
         3000,
         {ButtonDown, 0, (std::int16_t)((thinking.x0 + thinking.x1) / 2), (std::int16_t)(thinking.y0 + 5), 0},
         false},
        {"the close button", 3000, {CloseRequest, 0, 0, 0, 0}, true},
    };
    gameSearch.iterationReporter = collectIteration;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearGame();
        iterations.clear();
        timePerMove = 30;
        headlessAfterIdle(0); // after the case before
        clickSquare("e2");
        clickSquare("e4");
        headlessAfter(c.after);
        headlessPost(c.event);
        const std::int64_t start = headlessTime();
        run();

        EXPECT_TRUE(moveNowRequested());
        EXPECT_EQ(closeRequestedDuringSearch(), c.asksExit);
        EXPECT_LT(headlessTime() - start, c.after + 3000) << "ended early";
        ASSERT_FALSE(iterations.empty()) << recordText();
        EXPECT_GE(iterations.front().depth, 2);
        EXPECT_TRUE(sameMove(&iterations.back().move, &gameRecord.tail[0]))
            << moveText(iterations.back().move) << " / " << recordText();
        const Move reply = lastMove();
        EXPECT_EQ(moveText(reply), moveText(iterations.back().move));
        EXPECT_EQ(thinkingWindow, nullptr);
        EXPECT_STREQ(messageText(modalWindow()), c.asksExit ? ExitQuestion : nullptr);
        EXPECT_EQ(headlessBellCount(), 0) << "the interrupting input went nowhere else";
        if (c.asksExit) { // "No"
            const Object* no = findChild(modalWindow(), 2);
            ASSERT_NE(no, nullptr);
            pausedClick(200, {(std::int16_t)((no->rect.x0 + no->rect.x1) / 2),
                              (std::int16_t)((no->rect.y0 + no->rect.y1) / 2)});
            run();
            EXPECT_EQ(modalWindow(), nullptr);
        }
    }
    // Without it the search takes its time, and the thinking window says
    // nothing of move now.
    clearGame();
    iterations.clear();
    timePerMove = 4;
    const std::int64_t start = headlessTime();
    headlessAfterIdle(0);
    playClicks("e2e4");
    EXPECT_FALSE(moveNowRequested());
    EXPECT_GE(headlessTime() - start, 4000);
}

} // namespace
