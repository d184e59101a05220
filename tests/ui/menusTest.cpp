// The menus and the option dialogs, clicked on the headless screen: each
// switch changes its setting at once, the time field refuses what is not 1
// to 999, Morvik moves when the dialog gives it the side to move, and the
// exit asks first.
#include "tests/ui/gameScreen.h"

#include "ui/boardWindow.h"
#include "ui/menus.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr int OptionsX = 90, FileX = 30;
constexpr int PlayItem = 30, LearnItem = 46, ScreenItem = 62, ExitItem = 78;

class MenusTest : public GameScreenTest {
  protected:
    static Object* openFromMenu(int entryX, int itemY) {
        headlessClick(entryX, 10);
        headlessClick(entryX, itemY);
        run();
        return modalWindow();
    }
    static void clickObject(const Object* o) {
        headlessClick((o->rect.x0 + o->rect.x1) / 2, (o->rect.y0 + o->rect.y1) / 2);
        run();
    }
    static void clickChild(Object* window, std::int16_t id) {
        const Object* child = findChild(window, id);
        ASSERT_NE(child, nullptr) << id;
        clickObject(child);
    }
    // The flags of the dialog's switches from id 12 on.
    static std::vector<int> switchFlags(Object* dialog, int count) {
        std::vector<int> flags;
        for (int i = 0; i < count; ++i) {
            const Object* s = findChild(dialog, (std::int16_t)(12 + i));
            flags.push_back(s ? static_cast<const SwitchRecord*>(s->record)->flag : -1);
        }
        return flags;
    }
    static void playHumanMove(const char* name) {
        humanMove = {};
        humanMove.fromFile = (std::int16_t)(name[0] - 'a');
        humanMove.fromRank = (std::int16_t)(name[1] - '1');
        humanMove.toFile = (std::int16_t)(name[2] - 'a');
        humanMove.toRank = (std::int16_t)(name[3] - '1');
        ASSERT_TRUE(matchHumanMove(humanMove));
        ASSERT_TRUE(playMove(humanMove));
        remakeLegalMoveList();
    }
};

TEST_F(MenusTest, DialogsOpenOnTheSettingsAsTheyStand) {
    Object* play = openFromMenu(OptionsX, PlayItem);
    ASSERT_EQ(play, playOptions);
    EXPECT_EQ(switchFlags(play, 2), (std::vector<int>{0, 1})) << "Morvik plays Black";
    const Object* field = findChild(play, 15);
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(static_cast<const TextBufferRecord*>(field->record)->buffer, "1");
    // Switch 13 ("BLACK") lies above switch 12.
    EXPECT_LT(findChild(play, 13)->rect.y0, findChild(play, 12)->rect.y0);
    clickChild(play, 18);
    EXPECT_EQ(modalWindow(), nullptr);

    Object* learn = openFromMenu(OptionsX, LearnItem);
    EXPECT_EQ(switchFlags(learn, 4), (std::vector<int>{0, 0, 0, 1})) << "learning off";
    clickChild(learn, 18);

    Object* display = openFromMenu(OptionsX, ScreenItem);
    EXPECT_EQ(switchFlags(display, 2), (std::vector<int>{0, 1})) << "full information";
    clickChild(display, 18);

    // Settings changed elsewhere show the next time.
    timePerMove = 42;
    learningMode = OnlyStmToLtm;
    play = openFromMenu(OptionsX, PlayItem);
    EXPECT_STREQ(static_cast<const TextBufferRecord*>(findChild(play, 15)->record)->buffer, "42");
    clickChild(play, 18);
    EXPECT_EQ(switchFlags(openFromMenu(OptionsX, LearnItem), 4), (std::vector<int>{0, 0, 1, 0}));
}

TEST_F(MenusTest, ASwitchChangesItsSettingBeforeOk) {
    Object* learn = openFromMenu(OptionsX, LearnItem);
    clickChild(learn, 12);
    EXPECT_EQ(learningMode, LearningOn);
    clickChild(learn, 12); // the switch that is on stays on
    EXPECT_EQ(learningMode, LearningOn);
    EXPECT_EQ(switchFlags(learn, 4), (std::vector<int>{1, 0, 0, 0}));
    clickChild(learn, 15);
    EXPECT_EQ(learningMode, LearningOff);
    clickChild(learn, 14);
    EXPECT_EQ(learningMode, OnlyStmToLtm);
    clickChild(learn, 18);
    EXPECT_EQ(modalWindow(), nullptr);
    EXPECT_EQ(learningMode, OnlyStmToLtm);

    Object* display = openFromMenu(OptionsX, ScreenItem);
    clickChild(display, 12);
    EXPECT_EQ(thinkingDisplay, 0);
    clickChild(display, 18);
    EXPECT_EQ(thinkingDisplay, 0);
}

TEST_F(MenusTest, TheTimeFieldTakesOneTo999) {
    struct Case {
        const char* typed;
        bool accepted;
        std::int32_t time;
    };
    const Case cases[] = {{"120", true, 120}, {"0", false, 1},   {"-5", false, 1}, {"abc", false, 1},
                          {" 7", true, 7},    {"12x", true, 12}, {"+5", true, 5},  {"999", true, 999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        timePerMove = 1;
        Object* play = openFromMenu(OptionsX, PlayItem);
        ASSERT_NE(play, nullptr);
        Object* field = findChild(play, 15);
        clickObject(field);
        headlessKey(KeyEnd);
        for (int i = 0; i < 3; ++i) headlessKey(KeyBackspace);
        headlessType(c.typed);
        headlessKey(KeyEnter);
        const int bells = headlessBellCount();
        run();
        EXPECT_EQ(timePerMove, c.time);
        EXPECT_EQ(headlessBellCount(), bells + (c.accepted ? 0 : 1));
        // An accepted Enter is the dialog's OK too; a refused entry stays in editing.
        EXPECT_EQ(modalWindow() == play, !c.accepted);
        if (c.accepted) continue;
        EXPECT_EQ(focusObject(), field);
        // OK closes only once the field holds an accepted time.
        clickChild(play, 18);
        EXPECT_EQ(modalWindow(), play);
        headlessKey(KeyEscape); // the text from before editing
        run();
        clickChild(play, 18);
        EXPECT_EQ(modalWindow(), nullptr);
        EXPECT_EQ(timePerMove, 1);
    }
}

TEST_F(MenusTest, AcceptTimeReadsADecimalNumber) {
    struct Case {
        const char* text;
        std::int16_t accepted;
    };
    const Case cases[] = {{"\t 42", 1}, {"", 0}, {"1000", 0}, {"-0", 0}, {"99999999999999999999", 0},
                          {"5 6", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        timePerMove = 3;
        EXPECT_EQ(acceptTime(c.text), c.accepted);
        EXPECT_EQ(timePerMove, c.accepted ? std::atoi(c.text) : 3);
    }
}

TEST_F(MenusTest, MorvikMovesWhenTheDialogGivesItTheSideToMove) {
    // White to move: switching Morvik to White and closing makes it move;
    // the piece the human had framed is let go.
    clickSquare("e2");
    run();
    ASSERT_EQ(boardWindow->state, BoardFromChosen);
    Object* play = openFromMenu(OptionsX, PlayItem);
    clickChild(play, 12);
    EXPECT_EQ(morvikPlaysWhite, 1);
    EXPECT_EQ(gameRecord.head, nullptr) << "not before the dialog closes";
    clickChild(play, 18);
    ASSERT_NE(gameRecord.head, nullptr);
    EXPECT_EQ(gameRecord.head, gameRecord.tail);
    EXPECT_TRUE(isWhitePiece(gameRecord.head->piece));
    EXPECT_EQ(gamePosition.whiteToMove, 0);
    EXPECT_TRUE(isBlackPiece(legalMoveList->piece));
    EXPECT_EQ(squareSelected, 0);
    EXPECT_EQ(boardWindow->state, BoardReady);

    // Black to move: switching Morvik to White changes nothing on the board.
    newGame(); // Morvik, now White, opens again
    ASSERT_NE(gameRecord.head, nullptr);
    play = openFromMenu(OptionsX, PlayItem);
    clickChild(play, 13);
    clickChild(play, 12);
    clickChild(play, 18);
    EXPECT_EQ(gameRecord.head, gameRecord.tail) << recordText();
    EXPECT_EQ(gamePosition.whiteToMove, 0);
}

TEST_F(MenusTest, ExitAsksFirst) {
    ASSERT_NE(openFromMenu(FileX, ExitItem), nullptr);
    clickChild(modalWindow(), 2); // No
    EXPECT_EQ(modalWindow(), nullptr);

    // The close button asks the same, once.
    headlessCloseRequest();
    headlessCloseRequest();
    run();
    Object* question = modalWindow();
    ASSERT_NE(question, nullptr);
    EXPECT_STREQ(static_cast<const WindowRecord*>(question->record)->title, "Warning");
    const Object* yes = findChild(question, 1);
    ASSERT_NE(yes, nullptr);
    headlessClick((yes->rect.x0 + yes->rect.x1) / 2, (yes->rect.y0 + yes->rect.y1) / 2);
    clickSquare("e2");
    // Yes ends the event loop: the click after it is never taken.
    EXPECT_EQ(ApplicationRun(GameEndCode), TerminateEvent);
    EXPECT_EQ(headlessQueued(), 3);
    EXPECT_EQ(squareSelected, 0);
    EXPECT_EQ(modalWindow(), nullptr);
}

TEST_F(MenusTest, TheIndicatorShowsTheSideToMove) {
    const Rect text = offsetRect(sideTextRect, sideIndicator->rect.x0, sideIndicator->rect.y0);
    const Rect band = {text.x0, (std::int16_t)(text.y0 + 1), (std::int16_t)(text.x1 - 1),
                       (std::int16_t)(text.y0 + 16)};
    const std::string white = regionText(band);
    EXPECT_NE(white.find('e'), std::string::npos) << "yellow letters";
    EXPECT_NE(white.find('1'), std::string::npos) << "on blue";
    EXPECT_EQ(white.find_first_not_of("1e\n"), std::string::npos);
    playHumanMove("e2e4");
    const std::string black = regionText(band);
    EXPECT_NE(black, white);
    playHumanMove("e7e5");
    EXPECT_EQ(regionText(band), white);
    // New game with Black to move before it: White again.
    playHumanMove("g1f3");
    newCommand(nullptr, nullptr);
    EXPECT_EQ(regionText(band), white);
}

// Escape and Cancel close each dialog with nothing changed, whatever its
// switches and field did meanwhile; Enter is OK and keeps the changes.
TEST_F(MenusTest, EscapeAndCancelPutBackWhatTheDialogChangedEnterKeepsIt) {
    struct Case {
        const char* name;
        int itemY;
        std::int16_t* setting;
        std::int16_t arrow;   // to the next switch on the screen
        std::int16_t changed; // the setting after it
    };
    // "BLACK" is on, above "WHITE"; "Learning OFF" and "Full information" are the last.
    Case cases[] = {{"play", PlayItem, &morvikPlaysWhite, KeyDown, 1},
                    {"learn", LearnItem, &learningMode, KeyUp, 2},
                    {"screen", ScreenItem, &thinkingDisplay, KeyUp, 0}};
    for (const Case& c : cases)
        for (const std::int16_t close : {KeyEscape, (std::int16_t)0, KeyEnter}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(close));
            resetSettings();
            hideBoardExtras();
            const std::int16_t before = *c.setting;
            Object* dialog = openFromMenu(OptionsX, c.itemY);
            ASSERT_NE(dialog, nullptr);
            // From OK, Tab to the group (past Cancel and the time field of
            // PLAY OPTIONS), then an arrow to the next switch.
            const int tabs = c.itemY == PlayItem ? 3 : 2;
            for (int k = 0; k < tabs; ++k) headlessKey(KeyTab);
            headlessKey(c.arrow);
            run();
            EXPECT_EQ(*c.setting, c.changed);
            if (close)
                headlessKey(close);
            else
                clickChild(dialog, 19); // Cancel
            run();
            EXPECT_EQ(modalWindow(), nullptr);
            EXPECT_EQ(*c.setting, close == KeyEnter ? c.changed : before);
            EXPECT_EQ(boardFlipped, morvikPlaysWhite == 1);
            if (morvikPlaysWhite == 1) { EXPECT_NE(gameRecord.head, nullptr) << "Morvik moved at once"; }
            clearGame();
            setBoardFlipped(false);
        }
}

TEST_F(MenusTest, TheScreenDialogSwitchesTheBoardsExtras) {
    Object* dialog = openFromMenu(OptionsX, ScreenItem);
    ASSERT_NE(dialog, nullptr);
    for (int id = 20; id <= 22; ++id) clickChild(dialog, (std::int16_t)id);
    EXPECT_EQ(std::vector<int>({showCoordinates, showTargetSquares, slideMorvikMoves}),
              std::vector<int>({1, 1, 1}));
    headlessKey(KeyEscape);
    run();
    EXPECT_EQ(std::vector<int>({showCoordinates, showTargetSquares, slideMorvikMoves}),
              std::vector<int>({0, 0, 0}));
    dialog = openFromMenu(OptionsX, ScreenItem);
    clickChild(dialog, 20);
    headlessKey(KeyEnter);
    run();
    EXPECT_EQ(showCoordinates, 1);
}

} // namespace
