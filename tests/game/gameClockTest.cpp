// The game clock without a screen, on a clock the test sets by hand: each
// move charges its side the time of its turn and adds the increment, Morvik's
// search takes the share the engine protocol's rule gives, the side to move
// loses when its flag falls (drawn when the other side has no way to mate),
// and a game lost on time stays lost.
#include "game/gameClock.h"
#include "core/settings.h"
#include "game/controller.h"
#include "game/displayHooks.h"
#include "game/gameRecord.h"
#include "game/pgn.h"
#include "platform/clock.h"
#include "rules/fen.h"
#include "rules/san.h"
#include "search/alphaBeta.h"
#include "search/cacheTable.h"
#include "search/deepen.h"
#include "search/timeShare.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The clock the test moves: whole seconds.
std::int32_t testSeconds = 0;
std::int32_t readTestSeconds(void*) {
    return testSeconds;
}

std::vector<std::string> messages;
void recordMessage(const char* text, std::int16_t, std::int16_t) {
    messages.push_back(text);
}
std::int16_t boardRow = -1;
void recordRow(std::int16_t row) {
    boardRow = row;
}

class GameClockTest : public testing::Test {
  protected:
    void SetUp() override {
        resetSettings();
        clearRememberedMoves(gameSearch.remembered);
        if (!cacheTable) allocateCacheTable();
        testSeconds = 5000;
        setClockSource(readTestSeconds, nullptr);
        messages.clear();
        boardRow = -1;
        DisplayHooks hooks = {nullptr, nullptr, recordMessage};
        hooks.setBoardRow = recordRow;
        setDisplayHooks(hooks);
        // Morvik's searches end at depth 2: the hand-set clock stands still in them.
        playingLevel = 1;
        gameClockOn = 1;
        clockMinutes = 5;
        clockIncrement = 3;
        newGame();
    }
    void TearDown() override {
        releaseGame();
        freeCacheTable();
        resetDisplayHooks();
        useSystemClock();
        resetSettings();
        startGameClock();
    }
    static void humanMoves(const char* name) {
        Move move;
        ASSERT_TRUE(readLongAlgebraic(gamePosition, name, &move, nullptr)) << name;
        humanPlaysMove(move);
    }
};

TEST_F(GameClockTest, EachMoveChargesItsSideAndAddsTheIncrement) {
    EXPECT_TRUE(gameClockRuns());
    EXPECT_TRUE(clockAwaitsFirstMove());
    testSeconds += 10;
    EXPECT_EQ(clockLeft(true), 300000) << "nothing runs before the first move";
    // The first move starts the clocks; Morvik's reply took no time and gave it three seconds.
    humanMoves("e2e4");
    ASSERT_NE(gameRecord.head->next, nullptr) << "Morvik replied";
    EXPECT_TRUE(clockTicking());
    EXPECT_EQ(clockLeft(true), 300000);
    EXPECT_EQ(clockLeft(false), 303000);
    testSeconds += 10;
    EXPECT_EQ(clockLeft(true), 290000) << "White's clock runs";
    humanMoves("d2d4");
    EXPECT_EQ(clockLeft(true), 293000);
    EXPECT_EQ(clockLeft(false), 306000);
    testSeconds += 4;
    EXPECT_EQ(clockLeft(true), 289000);
    // A take back gives no time back; the player's clock keeps running.
    ASSERT_TRUE(takeBack());
    EXPECT_EQ(clockLeft(true), 289000);
    EXPECT_TRUE(clockTicking());
}

TEST_F(GameClockTest, MorvikTakesTheEngineProtocolsShareOfItsClock) {
    EXPECT_EQ(morvikClockShare(), clockShare(300000, 3000, 0));
    EXPECT_EQ(clockShare(300000, 3000, 0), 12200)
        << "a thirtieth, three quarters of the increment, less 50 ms";
    EXPECT_EQ(clockShare(1000, 5000, 0), 450) << "never more than half the clock";
    EXPECT_EQ(clockShare(0, 5000, 0), 0);
    gameClockOn = 0;
    startGameClock();
    EXPECT_EQ(morvikClockShare(), -1) << "a time per move is no clock";
    EXPECT_FALSE(clockTicking());
}

TEST_F(GameClockTest, AFlagFallEndsTheGameAndStaysThere) {
    humanMoves("e2e4");
    testSeconds += 299;
    EXPECT_FALSE(flagHasFallen());
    EXPECT_EQ(gameClockTick(), 1001u) << "the wait ends just after the last second shown";
    testSeconds += 1;
    EXPECT_EQ(gameClockTick(), 0u);
    EXPECT_EQ(flagFallen(), WhiteFlagFell);
    EXPECT_EQ(boardRow, BoardGameOver);
    EXPECT_EQ(messages, std::vector<std::string>{HumanTimeUpText});
    EXPECT_EQ(gameEnd(), GameEnd::OutOfTimeBlackWins);
    EXPECT_STREQ(currentGameResult(), "0-1");
    EXPECT_EQ(clockLeft(true), 0);
    // Too late for a move, and for a take back.
    humanMoves("d2d4");
    EXPECT_EQ(gameRecord.head->next->next, nullptr);
    EXPECT_FALSE(takeBack());
    // A new game has both clocks full again.
    newGame();
    EXPECT_EQ(flagFallen(), 0);
    EXPECT_EQ(clockLeft(true), 300000);
}

TEST_F(GameClockTest, AFlagFallIsADrawWhenTheOtherSideCannotMate) {
    struct Case {
        const char* fen;
        GameEnd end;
        const char* result;
    };
    // White to move and out of time, the player's side, once Black has moved.
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", GameEnd::OutOfTimeDraw, "1/2-1/2"},      // a lone king cannot mate
        {"3nk3/8/8/8/8/8/8/3QK3 w - - 0 1", GameEnd::OutOfTimeBlackWins, "0-1"},    // a knight can, helped
        {"4k3/4p3/8/8/8/8/8/4K3 w - - 0 1", GameEnd::OutOfTimeBlackWins, "0-1"},    // a pawn can
        {"2b1kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", GameEnd::OutOfTimeBlackWins, "0-1"}, // bishops of both colours
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        std::string error;
        ASSERT_TRUE(startGameFromFen(c.fen, &error)) << error;
        clockAfterMove(); // as after the game's first move
        testSeconds += 301;
        EXPECT_TRUE(flagHasFallen());
        EXPECT_EQ(gameEnd(), c.end);
        EXPECT_STREQ(currentGameResult(), c.result);
        EXPECT_EQ(messages.back(), c.end == GameEnd::OutOfTimeDraw ? HumanTimeUpDrawText : HumanTimeUpText);
    }
}

TEST_F(GameClockTest, MorviksFlagFallsBeforeItMoves) {
    // Morvik plays White with a second left, and its turn comes later.
    morvikPlaysWhite = 1;
    clockMinutes = 1;
    startGameClock();
    clockAfterMove(); // as after the game's first move
    testSeconds += 59;
    EXPECT_EQ(morvikClockShare(), 450);
    testSeconds += 2;
    EXPECT_FALSE(morvikTurn());
    EXPECT_EQ(gameRecord.head, nullptr);
    EXPECT_EQ(messages, std::vector<std::string>{MorvikTimeUpText});
    EXPECT_STREQ(currentGameResult(), "0-1");
}

TEST_F(GameClockTest, TheClockStopsWhenTheGameEndsOtherwiseAndAtAPause) {
    // Fool's mate by the player: the clocks stop with the mate.
    morvikPlaysWhite = 1;
    std::string error;
    ASSERT_TRUE(startGameFromFen("rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", &error));
    humanMoves("d8h4");
    EXPECT_EQ(gameEnd(), GameEnd::BlackWins);
    EXPECT_FALSE(clockTicking());
    testSeconds += 1000;
    EXPECT_FALSE(flagHasFallen());
    EXPECT_EQ(gameClockTick(), 0u);
    // A pause counts nothing until the clock resumes.
    morvikPlaysWhite = 0;
    newGame();
    humanMoves("e2e4");
    pauseGameClock();
    testSeconds += 100;
    resumeGameClock();
    EXPECT_EQ(clockLeft(true), 300000);
    testSeconds += 1;
    EXPECT_EQ(clockLeft(true), 299000);
}

TEST(ClockText, WholeSecondsRoundedUp) {
    struct Case {
        std::int64_t milliseconds;
        const char* text;
    };
    const Case cases[] = {{300000, "5:00"}, {299001, "5:00"}, {299000, "4:59"},    {1, "0:01"},
                          {0, "0:00"},      {-5, "0:00"},     {3723000, "1:02:03"}};
    for (const Case& c : cases) {
        char text[12];
        clockText(c.milliseconds, text);
        EXPECT_STREQ(text, c.text) << c.milliseconds;
    }
}

} // namespace
