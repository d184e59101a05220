/*
 * Drives showSearchMove with a hand-set clock and checks when the line being searched is stored
 * and when it is repainted. The fixture installs a callback that logs each repainted rectangle as
 * text, so the tests can count repaints and compare their corners.
 */
#include "ui/progressFeed.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "rules/fen.h"
#include "rules/moveGen.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// At file scope because the callback is a plain function with no fixture to reach; SetUp empties
// it for each test.
std::vector<std::string> repaints;
void recordRepaint(int x0, int y0, int x1, int y1) {
    repaints.push_back(std::to_string(x0) + "," + std::to_string(y0) + "-" + std::to_string(x1) + "," +
                       std::to_string(y1));
}

class ProgressFeed : public testing::Test {
  protected:
    void SetUp() override {
        resetSettings();
        repaints.clear();
        setThinkingRepaint(recordRepaint);
        list = generateMoves(initialPosition());
        useSteppingClock(&clock);
    }
    // The clock is a member of the fixture, so it must be uninstalled before the fixture is
    // destroyed.
    void TearDown() override {
        freeMoveList(&list);
        setThinkingRepaint(nullptr);
        useSystemClock();
    }
    MoveList list = nullptr;
    SteppingClock clock{5000, 1000, 0, 0}; // a new second only every 1000 reads
};

TEST_F(ProgressFeed, FillsSlotsAtOnceButRepaintsOncePerSecond) {
    // Differs from the clock's 5000, so the first call counts as a new second and repaints.
    lastLineRedraw = 0;
    showSearchMove(0, *list);
    ASSERT_EQ(repaints.size(), 2u);
    EXPECT_EQ(repaints[0], "50,80-300,90");
    EXPECT_EQ(repaints[1], "120,10-170,55");
    EXPECT_EQ(currentLinePly, 0);
    EXPECT_EQ(lastLineRedraw, 5000);

    // The same second: the slot is filled, nothing is shown.
    showSearchMove(1, *list->next);
    EXPECT_EQ(repaints.size(), 2u);
    EXPECT_TRUE(sameMove(&currentLine[1], list->next));
    EXPECT_EQ(currentLinePly, 0);

    // A new second shows the line up to the slot just written.
    clock.now = 5001;
    showSearchMove(2, *list);
    EXPECT_EQ(repaints.size(), 4u);
    EXPECT_EQ(currentLinePly, 2);
}

TEST_F(ProgressFeed, ShortInformationTouchesNothing) {
    showSearchMove(3, *list);
    const Move kept = currentLine[3];
    thinkingDisplay = 0;
    // Differs from the 5000 of the first call, so a repaint held back here is due to
    // thinkingDisplay and not to the once-a-second limit.
    clock.now = 9000;
    showSearchMove(3, *list->next);
    EXPECT_TRUE(sameMove(&currentLine[3], &kept));
    EXPECT_NE(lastLineRedraw, 9000);
}

} // namespace
