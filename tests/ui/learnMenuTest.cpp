// The "DoveRuru" menu on a real temporary drive: auto-learn plays on for
// both sides with learning on and merges what it learnt; the merge folds the
// swap files into the database.
#include "tests/ui/gameScreen.h"

#include "learn/ltmFiles.h"
#include "platform/files.h"
#include "rules/legality.h"
#include "search/hashKey.h"
#include "tests/support/boardText.h"
#include "ui/boardWindow.h"

#include <cstdlib>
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
    EXPECT_EQ(morvikPlaysWhite, 1) << "no switch after the last move";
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
    EXPECT_EQ(morvikPlaysWhite, 1) << "Morvik's side is again the side to move";
    EXPECT_EQ(gamePosition.whiteToMove, 1);
    EXPECT_TRUE(swapFiles().empty());
    EXPECT_FALSE(ltmFiles().empty());
    EXPECT_EQ(swapCounter, 0);
    expectNoLearningWindow();
    EXPECT_EQ(modalWindow(), nullptr);
    EXPECT_EQ(boardWindow->state, BoardReady);
    MoveList expected = legalMoves(gamePosition);
    EXPECT_EQ(listText(legalMoveList), listText(expected));
    freeMoveList(&expected);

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

// A swap file after a gap in the numbers stays for a later merge, and the
// next swap file does not overwrite it.
TEST_F(LearnMenuTest, TheMergeLeavesWhatFollowsAGap) {
    chooseFromMenu(MergeItem);
    EXPECT_EQ(swapCounter, 0);
    expectNoLearningWindow();
    EXPECT_EQ(modalWindow(), nullptr);

    learningMode = LearningOn;
    for (int i = 0; i < 3; ++i) {
        morvikPlaysWhite = gamePosition.whiteToMove;
        ASSERT_TRUE(morvikTurn());
    }
    ASSERT_EQ(swapFiles(), (std::vector<std::string>{"0.dat", "1.dat", "2.dat"}));
    ASSERT_TRUE(deleteFile(swapFilePath(1)));
    chooseFromMenu(MergeItem);
    EXPECT_EQ(swapFiles(), std::vector<std::string>{"2.dat"});
    EXPECT_EQ(swapCounter, 3);
    morvikPlaysWhite = gamePosition.whiteToMove;
    ASSERT_TRUE(morvikTurn());
    EXPECT_EQ(swapFiles(), (std::vector<std::string>{"2.dat", "3.dat"}));
}

} // namespace
