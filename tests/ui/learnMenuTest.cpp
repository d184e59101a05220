// The "DoveRuru" menu on a real temporary drive: auto-learn plays on for
// both sides with learning on and merges what it learnt; the merge folds the
// swap files into the database.
#include "tests/ui/gameScreen.h"

#include "game/displayHooks.h"
#include "game/learnCommands.h"
#include "learn/ltmFiles.h"
#include "platform/files.h"
#include "rules/legality.h"
#include "search/hashKey.h"
#include "tests/support/boardText.h"
#include "toolkit/messageBox.h"
#include "toolkit/switchGroup.h"
#include "ui/boardWindow.h"
#include "ui/menus.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int DoveRuruX = 215, MergeItem = 30, AutoLearnItem = 46;

class LearnMenuTest : public GameScreenTest {
  protected:
    void SetUp() override {
        char dir[] = "/tmp/morvik-drive-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        drive = dir;
        setDrive(drive);
        ASSERT_TRUE(installLearningFileOps());
        GameScreenTest::SetUp();
    }
    void TearDown() override {
        GameScreenTest::TearDown();
        std::system(("rm -rf '" + drive + "'").c_str());
    }
    static void chooseFromMenu(int itemY) {
        headlessClick(DoveRuruX, 10);
        headlessClick(DoveRuruX, itemY);
        run();
    }
    static std::vector<std::string> swapFiles() { return listDirectory(SwapDirectory); }
    static std::vector<std::string> ltmFiles() { return listDirectory(LtmDirectory); }
    // Neither learning window is left on the screen.
    static void expectNoLearningWindow() {
        for (const Object* o = desktop->firstChild; o; o = o->next) EXPECT_NE(o->id, 100);
    }
    std::string drive;
};

TEST_F(LearnMenuTest, AutoLearnStopsAfterAMateAndMergesItsSwapFile) {
    const Position mateInOne = boardFromText(
        "r.....k.\n........\n........\n........\n........\n........\n.....PPP\n......K.", {false});
    resetGameStateTo(mateInOne);
    remakeLegalMoveList();
    timePerMove = 3;
    chooseFromMenu(AutoLearnItem);

    EXPECT_EQ(recordText(), "a8a1");
    EXPECT_EQ(timePerMove, 10);
    EXPECT_EQ(learningMode, LearningOn);
    EXPECT_EQ(thinkingDisplay, 0);
    EXPECT_EQ(morvikPlaysWhite, 0) << "Morvik keeps the side that mated";
    // The one swap file is now the list of the position Morvik moved in.
    EXPECT_TRUE(swapFiles().empty());
    EXPECT_EQ(ltmFiles(), std::vector<std::string>{ltmFileName(positionKey(mateInOne))});
    EXPECT_GT(pathSize(StorePath), 0);
    EXPECT_EQ(swapCounter, 0);
    expectNoLearningWindow();
    // The end of the game is shown.
    EXPECT_EQ(boardWindow->state, BoardGameOver);
    ASSERT_NE(modalWindow(), nullptr);
    EXPECT_EQ(legalMoveList, nullptr);
}

TEST_F(LearnMenuTest, AutoLearnPlaysTenMovesThenTheHumanIsToMove) {
    timePerMove = 20;
    chooseFromMenu(AutoLearnItem);

    int moves = 0;
    for (const Move* m = gameRecord.head; m; m = m->next) ++moves;
    EXPECT_EQ(moves, 10) << recordText();
    EXPECT_EQ(timePerMove, 20);
    EXPECT_EQ(gamePosition.whiteToMove, 1);
    EXPECT_EQ(morvikPlaysWhite, 0) << "the player has the side to move";
    EXPECT_TRUE(swapFiles().empty());
    EXPECT_FALSE(ltmFiles().empty());
    EXPECT_EQ(swapCounter, 0);
    expectNoLearningWindow();
    EXPECT_EQ(modalWindow(), nullptr);
    EXPECT_EQ(boardWindow->state, BoardReady);
    MoveList expected = legalMoves(gamePosition);
    EXPECT_EQ(listText(legalMoveList), listText(expected));
    freeMoveList(&expected);
    // "PLAY OPTIONS" says so, and closing it lets no one move.
    constexpr int OptionsX = 90, PlayItem = 30;
    headlessClick(OptionsX, 10);
    headlessClick(OptionsX, PlayItem);
    run();
    Object* play = modalWindow();
    ASSERT_NE(play, nullptr);
    for (const std::int16_t id : {12, 13})
        EXPECT_EQ(static_cast<const SwitchRecord*>(findChild(play, id)->record)->flag, id == 13 ? 1 : 0)
            << id;
    const Object* ok = findChild(play, 18);
    headlessClick((ok->rect.x0 + ok->rect.x1) / 2, (ok->rect.y0 + ok->rect.y1) / 2);
    run();
    EXPECT_EQ(modalWindow(), nullptr);

    // The human moves; Morvik's reply, learning on, writes swap file 0 again.
    const Move first = *legalMoveList;
    const std::string from = moveText(first).substr(0, 2), to = moveText(first).substr(2, 2);
    clickSquare(from.c_str());
    clickSquare(to.c_str());
    run();
    EXPECT_EQ(moves + 2, [] {
        int n = 0;
        for (const Move* m = gameRecord.head; m; m = m->next) ++n;
        return n;
    }());
    EXPECT_EQ(swapFiles(), std::vector<std::string>{"0.dat"});
}

// Auto-learn on a game that has ended (the player has mated Morvik) plays
// nothing and shows no end of the wrong side: it says why it refuses.
TEST_F(LearnMenuTest, AutoLearnRefusesAGameThatHasEnded) {
    const Position mated = boardFromText(
        ".......k\n......Q.\n.....K..\n........\n........\n........\n........\n........", {false});
    resetGameStateTo(mated);
    remakeLegalMoveList();
    displayHooks.setBoardRow(BoardGameOver);
    chooseFromMenu(AutoLearnItem);
    EXPECT_EQ(recordText(), "");
    EXPECT_STREQ(messageText(modalWindow()), AutoLearnGameOverText);
    EXPECT_EQ(morvikPlaysWhite, 0);
    EXPECT_EQ(learningMode, LearningOff) << "nothing changed";
    EXPECT_TRUE(swapFiles().empty());
    EXPECT_EQ(boardWindow->state, BoardGameOver);
}

// The close button during auto-learn ends the move being searched and the
// series; what was learnt is merged, then "Exit Morvik ?" is asked.
TEST_F(LearnMenuTest, TheCloseButtonEndsAutoLearnAfterTheMoveBeingSearched) {
    headlessFollowClock(&clock);
    headlessClick(DoveRuruX, 10);
    headlessClick(DoveRuruX, AutoLearnItem);
    headlessAfter(3000);
    headlessCloseRequest();
    run();
    EXPECT_EQ(recordText().size(), 4u) << recordText();
    EXPECT_LT(headlessTime(), 8000) << "not ten seconds a move";
    EXPECT_TRUE(swapFiles().empty());
    EXPECT_FALSE(ltmFiles().empty());
    EXPECT_EQ(morvikPlaysWhite, 1) << "Black, the player, is to move";
    EXPECT_STREQ(messageText(modalWindow()), ExitQuestion);
}

// A swap file after a gap in the numbers is merged with the others, and the
// numbers start again from 0.
TEST_F(LearnMenuTest, TheMergeTakesWhatFollowsAGap) {
    chooseFromMenu(MergeItem);
    EXPECT_EQ(swapCounter, 0);
    expectNoLearningWindow();
    EXPECT_EQ(modalWindow(), nullptr);

    learningMode = LearningOn;
    std::vector<HashKey> roots;
    for (int i = 0; i < 3; ++i) {
        morvikPlaysWhite = gamePosition.whiteToMove;
        roots.push_back(positionKey(gamePosition));
        ASSERT_TRUE(morvikTurn());
    }
    ASSERT_EQ(swapFiles(), (std::vector<std::string>{"0.dat", "1.dat", "2.dat"}));
    ASSERT_TRUE(deleteFile(swapFilePath(1)));
    chooseFromMenu(MergeItem);
    EXPECT_EQ(swapFiles(), std::vector<std::string>{});
    // The lists of the roots of 0.dat and 2.dat (beside their lines' lists).
    for (const HashKey root : {roots[0], roots[2]}) EXPECT_TRUE(fileExists(ltmFilePath(root))) << root;
    EXPECT_EQ(swapCounter, 0);
    morvikPlaysWhite = gamePosition.whiteToMove;
    ASSERT_TRUE(morvikTurn());
    EXPECT_EQ(swapFiles(), std::vector<std::string>{"0.dat"});
}

// When the swap numbers are used up the game says so once and merges first,
// so that Morvik's move still leaves its swap file.
TEST_F(LearnMenuTest, UsedUpSwapNumbersAreSaidAndTheSwapDataMergedFirst) {
    learningMode = LearningOn;
    morvikPlaysWhite = gamePosition.whiteToMove;
    ASSERT_TRUE(morvikTurn());
    ASSERT_TRUE(publishFile(swapFilePath(0), swapFilePath(32767)));
    ASSERT_EQ(swapFiles(), std::vector<std::string>{"32767.dat"});
    morvikPlaysWhite = gamePosition.whiteToMove;
    ASSERT_TRUE(morvikTurn());
    expectNoLearningWindow();
    const char* text = messageText(modalWindow());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, SwapNumbersUsedUpGameText);
    EXPECT_EQ(ltmFiles().size(), 1u);
    EXPECT_EQ(swapFiles(), std::vector<std::string>{"0.dat"});
}

// A merge that cannot finish says why in a message, and the swap file waits.
TEST_F(LearnMenuTest, AMergeThatCannotFinishSaysWhy) {
    learningMode = LearningOn;
    morvikPlaysWhite = gamePosition.whiteToMove;
    ASSERT_TRUE(morvikTurn());
    ASSERT_EQ(swapFiles(), std::vector<std::string>{"0.dat"});
    const std::filesystem::path index = std::filesystem::path(drive) / "doveruru.dbs" / "tt.key";
    std::filesystem::remove(index);
    std::filesystem::create_directory(index);
    chooseFromMenu(MergeItem);
    expectNoLearningWindow();
    const char* text = messageText(modalWindow());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text).rfind(MergeFailedText, 0), 0u) << text;
    EXPECT_NE(std::string(text).find("tt.key"), std::string::npos) << text;
    EXPECT_EQ(swapFiles(), std::vector<std::string>{"0.dat"});
}

} // namespace
