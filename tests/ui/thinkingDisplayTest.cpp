// The thinking window on the screen: what each setting shows, where the line
// of moves goes for either side Morvik plays, and the repaints from a search.
#include "tests/ui/gameScreen.h"

#include "tests/support/boardText.h"

#include "ui/progressFeed.h"
#include "ui/thinkingDisplay.h"

namespace {

class ThinkingDisplayTest : public GameScreenTest {
  protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        gameSearch.progress.rootDepth = 4;
        gameSearch.progress.chosenMove = moveFromText("e2e4");
        const char* line[4] = {"e2e4", "e7e5", "g1f3", "b8c6"};
        for (int i = 0; i < 4; ++i) currentLine[i] = moveFromText(line[i]);
        currentLinePly = 3;
    }
    void TearDown() override {
        closeThinkingWindow();
        GameScreenTest::TearDown();
    }
    // Black pixels of the window's client area inside a window-local rectangle.
    static int inkIn(int x0, int y0, int x1, int y1) {
        const Rect c = ObjectClientRect(thinkingWindow);
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1 && c.x0 + x <= c.x1; ++x) n += screen.pixels[c.y0 + y][c.x0 + x] == 0;
        return n;
    }
    static void reopen() {
        closeThinkingWindow();
        openThinkingWindow();
        ASSERT_NE(thinkingWindow, nullptr);
    }
};

TEST_F(ThinkingDisplayTest, TheWindowStandsRightOfTheBoard) {
    openThinkingWindow();
    ASSERT_NE(thinkingWindow, nullptr);
    const Rect c = ObjectClientRect(thinkingWindow);
    EXPECT_EQ(std::vector<int>({c.x0, c.y0, c.x1, c.y1}), std::vector<int>({319, 70, 629, 170}));
    EXPECT_STREQ(static_cast<const WindowRecord*>(thinkingWindow->record)->title, "Morvik is thinking...");
    EXPECT_EQ(modalWindow(), nullptr);
}

TEST_F(ThinkingDisplayTest, ShortInformationShowsOnlyTheNotice) {
    thinkingDisplay = 0;
    openThinkingWindow();
    ASSERT_NE(thinkingWindow, nullptr);
    EXPECT_GT(inkIn(20, 20, 220, 30), 0);
    EXPECT_GT(inkIn(45, 50, 220, 60), 0);
    const int all = inkIn(0, 0, 310, 100);
    EXPECT_EQ(all, inkIn(20, 20, 220, 30) + inkIn(45, 50, 220, 60));
    // However long Morvik thinks: the feed shows nothing in short mode.
    showSearchMove(0, moveFromText("d2d4"));
    EXPECT_EQ(inkIn(0, 0, 310, 100), all);
}

TEST_F(ThinkingDisplayTest, FullInformation) {
    struct Case {
        const char* name;
        std::int16_t depth, ply, morvikWhite;
        int slotStarts[4]; // x of each slot drawn, -1 for none
    };
    const Case cases[] = {
        {"Morvik White, four slots", 4, 3, 1, {50, 110, 190, 250}},
        {"Morvik Black: its move in Black's place", 4, 3, 0, {110, 190, 250, 310}},
        {"two slots only, though four hold moves", 3, 1, 1, {50, 110, -1, -1}},
        {"no slot before the first redraw", 3, -1, 1, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameSearch.progress.rootDepth = c.depth;
        currentLinePly = c.ply;
        morvikPlaysWhite = c.morvikWhite;
        reopen();
        EXPECT_GT(inkIn(10, 10, 119, 20), 0) << "Depth";
        EXPECT_GT(inkIn(120, 10, 130, 20), 0) << "its value";
        EXPECT_GT(inkIn(120, 25, 170, 35), 0) << "the best move";
        EXPECT_GT(inkIn(30, 80, 49, 90), 0) << "1.";
        EXPECT_GT(inkIn(165, 80, 185, 90), 0) << "2.";
        for (int slot = 0; slot < 4; ++slot) {
            const int x = thinkingSlotX(slot, c.morvikWhite == 1);
            if (c.slotStarts[slot] < 0) {
                if (x < 310) { EXPECT_EQ(inkIn(x, 80, x + 39, 90), 0) << "slot " << slot; }
                continue;
            }
            EXPECT_EQ(x, c.slotStarts[slot]) << "slot " << slot;
            if (x < 310) { EXPECT_GT(inkIn(x, 80, x + 39, 90), 0) << "slot " << slot; }
        }
    }
    // At depths 1 and 2 no best move is shown.
    gameSearch.progress.rootDepth = 2;
    reopen();
    EXPECT_EQ(inkIn(120, 25, 170, 35), 0);
}

// The search's feed repaints the line and the values at most once a second.
TEST_F(ThinkingDisplayTest, TheFeedRepaintsTheLine) {
    morvikPlaysWhite = 1;
    currentLinePly = 0;
    reopen();
    const int before = inkIn(100, 80, 300, 90);
    EXPECT_EQ(before, inkIn(165, 80, 185, 90)) << "only the number 2.";
    lastLineRedraw = 0;
    showSearchMove(1, moveFromText("c7c5"));
    EXPECT_GT(inkIn(110, 80, 160, 90), 0);
    EXPECT_EQ(currentLinePly, 1);
}

} // namespace
