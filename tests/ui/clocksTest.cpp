// The game clock, MORE PLAY OPTIONS and the settings file on the headless
// screen: the clocks in the band left of the indicator, the side to move's
// lit; the dialog that sets the clock and the player's name (Cancel puts
// them back); the player's flag falling while the game waits for a move;
// and a changed setting written to the settings file by the event loop.
#include "tests/ui/gameScreen.h"

#include "game/gameClock.h"
#include "game/pgn.h"
#include "game/settingsFile.h"
#include "tests/support/golden.h"
#include "toolkit/messageBox.h"
#include "ui/clockBand.h"
#include "ui/menus.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

constexpr int OptionsX = 90, PlayItem = 30;
constexpr std::int16_t MoreButtonId = 30, OkId = 18, CancelId = 19;

// The clock of the back end: the time the game waited is the time that
// passed (handlers take none), as a player's wait is.
std::int32_t waitedSeconds(void*) {
    return 1000 + (std::int32_t)(headlessTime() / 1000);
}

class ClocksTest : public GameScreenTest {
  protected:
    static void clickObject(const Object* o) {
        ASSERT_NE(o, nullptr);
        headlessClick((o->rect.x0 + o->rect.x1) / 2, (o->rect.y0 + o->rect.y1) / 2);
        run();
    }
    static Object* openPlayOptions() {
        headlessClick(OptionsX, 10);
        headlessClick(OptionsX, PlayItem);
        run();
        return playOptions;
    }
    static std::string label(bool white) {
        char text[24];
        clockLabel(white, text);
        return text;
    }
};

TEST_F(ClocksTest, BothClocksShowTheSideToMoveLit) {
    gameClockOn = 1;
    clockMinutes = 5;
    clockIncrement = 3;
    newGame();
    EXPECT_EQ(label(true), "WHITE  5:00");
    EXPECT_EQ(screen.pixels[sideIndicator->rect.y0 + clockBoxRect(true).y0 + 2][clockBoxRect(true).x0 + 2], 1)
        << "the side to move's clock is lit before the first move too";
    playClicks("e2e4");
    ASSERT_NE(gameRecord.head->next, nullptr) << "Morvik replied";
    // Morvik's reply took its share, and the increment came back.
    EXPECT_EQ(label(false), "BLACK  4:51");
    const Rect white = offsetRect(clockBoxRect(true), sideIndicator->rect.x0, sideIndicator->rect.y0);
    EXPECT_EQ(screen.pixels[white.y0 + 2][white.x0 + 2], 1) << "White to move: its clock lit blue";
    expectScreenMatchesGolden("game-clocks");
    // Off the clock the band is the panel's grey again.
    gameClockOn = 0;
    newGame();
    EXPECT_EQ(screen.pixels[white.y0 + 2][white.x0 + 2], 7);
}

TEST_F(ClocksTest, MorePlayOptionsSetsTheClockAndTheName) {
    Object* play = openPlayOptions();
    ASSERT_NE(play, nullptr);
    clickObject(findChild(play, MoreButtonId));
    ASSERT_NE(morePlayOptions, nullptr);
    EXPECT_EQ(modalWindow(), morePlayOptions);
    expectScreenMatchesGolden("game-more-options");
    // "Game clock", 15 minutes and 10 seconds a move, a name; Tab completes each field.
    clickObject(findChild(morePlayOptions, 13));
    const auto typeInto = [](Object* field, const char* text) {
        ASSERT_NE(field, nullptr);
        headlessClick(field->rect.x1 - 4, (field->rect.y0 + field->rect.y1) / 2);
        for (int i = 0; i < 32; ++i) headlessKey(KeyBackspace);
        headlessType(text);
        headlessKey(KeyTab);
        run();
    };
    typeInto(findChild(morePlayOptions, 15), "15");
    typeInto(findChild(morePlayOptions, 16), "10");
    typeInto(findChild(morePlayOptions, 17), "  Lucas  ");
    EXPECT_EQ(gameClockOn, 1);
    EXPECT_EQ(clockMinutes, 15);
    EXPECT_EQ(clockIncrement, 10);
    EXPECT_STREQ(playerName, "Lucas");
    EXPECT_FALSE(gameClockRuns()) << "the clocks start when PLAY OPTIONS closes";
    clickObject(findChild(morePlayOptions, OkId));
    EXPECT_EQ(morePlayOptions, nullptr);
    clickObject(findChild(playOptions, OkId));
    EXPECT_TRUE(gameClockRuns());
    EXPECT_EQ(label(true), "WHITE  15:00");
    const std::string exported = writePgn(pgnOfCurrentGame());
    EXPECT_NE(
        exported.find("[White \"Lucas\"]\n[Black \"Morvik\"]\n[Result \"*\"]\n[TimeControl \"900+10\"]\n"),
        std::string::npos)
        << exported;

    // Cancel of PLAY OPTIONS puts back what its MORE PLAY OPTIONS changed.
    play = openPlayOptions();
    clickObject(findChild(play, MoreButtonId));
    clickObject(findChild(morePlayOptions, 12)); // time per move
    typeInto(findChild(morePlayOptions, 17), "Someone");
    clickObject(findChild(morePlayOptions, OkId));
    EXPECT_EQ(gameClockOn, 0);
    headlessKey(KeyEscape);
    run();
    EXPECT_EQ(modalWindow(), nullptr);
    EXPECT_EQ(gameClockOn, 1);
    EXPECT_STREQ(playerName, "Lucas");
    EXPECT_TRUE(gameClockRuns());
}

TEST_F(ClocksTest, TheFieldsTakeTheirRangesOnly) {
    struct Case {
        std::int16_t (*accept)(const char*);
        const char* text;
        std::int16_t taken;
    };
    const Case cases[] = {
        {acceptClockMinutes, "0", 0},   {acceptClockMinutes, "999", 1},  {acceptClockMinutes, "1000", 0},
        {acceptClockIncrement, "0", 1}, {acceptClockIncrement, "-1", 0}, {acceptClockIncrement, "999", 1},
        {acceptPlayerName, "   ", 0},   {acceptPlayerName, "", 0},       {acceptPlayerName, "Ann Lee", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.accept(c.text), c.taken);
    }
    EXPECT_EQ(clockMinutes, 999);
    EXPECT_EQ(clockIncrement, 999);
    EXPECT_STREQ(playerName, "Ann Lee");
}

// The player thinks for more than the minute left: the wait ends in the flag.
TEST_F(ClocksTest, ThePlayersFlagFallsWhileTheGameWaits) {
    setClockSource(waitedSeconds, nullptr);
    playingLevel = 1; // Morvik answers at depth 2, in no time here
    gameClockOn = 1;
    clockMinutes = 1;
    clockIncrement = 0;
    newGame();
    playClicks("e2e4");
    ASSERT_NE(gameRecord.head->next, nullptr);
    EXPECT_EQ(label(true), "WHITE  1:00");
    // The pointer moves a minute and a second later.
    headlessAfterIdle(61000);
    headlessMove(400, 300);
    run();
    EXPECT_EQ(modalTitle(), "Info");
    const char* text = messageText(modalWindow());
    EXPECT_STREQ(text ? text : "", HumanTimeUpText);
    EXPECT_EQ(label(true), "WHITE  0:00");
    EXPECT_STREQ(sideToMoveText(), "WHITE OUT OF TIME - BLACK WINS");
    EXPECT_EQ(boardWindow->state, BoardGameOver);
    EXPECT_STREQ(currentGameResult(), "0-1");
    closeMessage();
    // The board takes no move.
    playClicks("d2d4");
    EXPECT_EQ(gameRecord.head->next->next, nullptr);
}

class SettingsKeptTest : public GameDirectoryTest {
  protected:
    SettingsKeptTest() : GameDirectoryTest("kept") {}
    void TearDown() override {
        stopKeepingSettings();
        GameDirectoryTest::TearDown();
    }
};

// A switch of PLAY OPTIONS is in the file before the dialog closes.
TEST_F(SettingsKeptTest, ASwitchIsWrittenToTheFileAtOnce) {
    keepSettingsIn(path("settings"));
    headlessClick(OptionsX, 10);
    headlessClick(OptionsX, PlayItem);
    run();
    ASSERT_NE(playOptions, nullptr);
    headlessClick(findChild(playOptions, 12)->rect.x0 + 20, findChild(playOptions, 12)->rect.y0 + 5);
    run();
    EXPECT_NE(readFile("settings").find("\nmorvik-plays-white 1\n"), std::string::npos)
        << readFile("settings");
    EXPECT_NE(readFile("settings").find("\nboard-flipped 1\n"), std::string::npos);
    // Cancel puts it back, and so does the file.
    headlessKey(KeyEscape);
    run();
    EXPECT_NE(readFile("settings").find("\nmorvik-plays-white 0\n"), std::string::npos)
        << readFile("settings");
}

} // namespace
