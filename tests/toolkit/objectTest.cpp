/*
 * Tests windows and event delivery by their visible results: the pixels of the shared screen, and
 * what recording procedures and handlers were told. Windows are opened, covered, drawn and closed,
 * and the screen is compared with a copy taken earlier. Input is queued on the headless back end
 * and takes effect only when the event loop runs, so the checks on handlers follow run() or
 * ApplicationRun. The recorders are globals that the fixtures reset before each test.
 */
#include "tests/toolkit/toolkitFixture.h"

#include "gallery/gallery.h"

#include <cstring>
#include <vector>

namespace {

std::vector<int> procedureCalls;
Rect drawnArea;

// Notes every message type and, when asked to draw, keeps the clip rectangle and fills it with
// colour 13, so a test can check both the area offered and the pixels that remain of it.
std::int16_t recordingProc(Object*, std::int16_t type, void*) {
    procedureCalls.push_back(type);
    if (type == WindowDrawing) {
        ClipRectGet(&drawnArea);
        FillColorSet(13);
        BarDraw(drawnArea);
    }
    return 1;
}

class ObjectTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        procedureCalls.clear();
    }
};

bool sameScreen(const Framebuffer& a) {
    return std::memcmp(a.pixels, screen.pixels, sizeof a.pixels) == 0;
}

TEST_F(ObjectTest, ClosingAnyWindowRestoresEveryPixel) {
    openGallery();
    Framebuffer before;
    // Taken with the gallery already open, so closing a window must bring back the gallery's
    // pixels and not just an empty desk.
    std::memcpy(&before, &screen, sizeof before);
    // A plain window, a modal dialog with controls, and each message window.
    const WindowRecord over = {{100, 60, 400, 300}, "Over", recordingProc, nullptr};
    Object* w = WindowOpen(60, &over, WindowOrdinary);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(sameScreen(before));
    ObjectClose(w);
    EXPECT_TRUE(sameScreen(before));
    EXPECT_TRUE(std::memcmp(headlessFrame().pixels, screen.pixels, sizeof screen.pixels) == 0) << "presented";

    for (const char* scene : {"dialog", "info", "ok", "yesno", "files", "menu"}) {
        SCOPED_TRACE(scene);
        runGalleryScene(scene);
        EXPECT_FALSE(sameScreen(before));
        headlessKey(KeyEscape); // closes each of them
        run();
        // Any modal window still open after Escape would spoil the comparison and the next scene,
        // so it is closed here.
        if (Object* m = modalWindow()) ObjectClose(m);
        EXPECT_TRUE(sameScreen(before));
    }
}

TEST_F(ObjectTest, ClosingAWindowBelowLeavesTheOneAboveAsItWas) {
    const WindowRecord lowRecord = {{50, 50, 300, 200}, "Low", recordingProc, nullptr};
    const WindowRecord highRecord = {{150, 100, 450, 300}, "High", nullptr, nullptr};
    Object* high = WindowOpen(61, &highRecord, WindowOrdinary);
    // The reference picture: the high window alone on the desk. The windows overlap from x 150 to
    // 300 and y 100 to 200, where closing the low one must not disturb the high one.
    Framebuffer onlyHigh;
    std::memcpy(&onlyHigh, &screen, sizeof onlyHigh);
    ObjectClose(high);
    Object* low = WindowOpen(60, &lowRecord, WindowOrdinary);
    WindowOpen(61, &highRecord, WindowOrdinary);
    // Drawing the covered window whole must not paint over the one above it.
    ObjectDraw(low, DrawWhole); // stays beneath
    ObjectClose(low);
    EXPECT_TRUE(sameScreen(onlyHigh));
}

TEST_F(ObjectTest, ProcedureHearsOpenSizeDrawThenCloseWithTheDrawingAreaAboveTheClient) {
    const WindowRecord record = {
        {200, 120, 480, 220}, "Select the piece you promote.", recordingProc, nullptr};
    Object* w = WindowOpen(30, &record, WindowModal);
    ASSERT_NE(w, nullptr);
    // Type 0 is the opening, 2 the sizing and 3 the drawing; type 1, the closing, is checked at
    // the end.
    EXPECT_EQ(procedureCalls, (std::vector<int>{0, 2, 3}));
    // Drawn whole: the client in local coordinates, reaching up over the title bar and its line.
    EXPECT_EQ(drawnArea.x0, 0);
    // Row -21 in local terms is screen row 120 - 21 = 99, the top of the title bar.
    EXPECT_EQ(drawnArea.y0, -21);
    EXPECT_EQ(drawnArea.x1, 280);
    EXPECT_EQ(drawnArea.y1, 100);
    const Rect q = ObjectClientRect(w);
    EXPECT_EQ(q.x0, 200);
    EXPECT_EQ(q.y0, 120);
    EXPECT_EQ(q.x1, 480);
    EXPECT_EQ(q.y1, 220);
    // The frame is two black pixels, the title bar blue over its black line.
    EXPECT_EQ(regionText({198, 150, 201, 150}), "00dd\n");
    EXPECT_EQ(screen.pixels[97][300], 0);
    EXPECT_EQ(screen.pixels[98][300], 0);
    // The procedure filled this row with 13 too; it ends up blue because the title bar is painted
    // after the procedure has drawn.
    EXPECT_EQ(screen.pixels[99][300], 1);
    EXPECT_EQ(screen.pixels[119][300], 0);
    EXPECT_EQ(screen.pixels[120][300], 13);
    Point local;
    // Local coordinates count from the client's corner: 210 - 200 = 10 and 125 - 120 = 5.
    ObjectLocalCord(w, {210, 125}, &local);
    EXPECT_EQ(local.x, 10);
    EXPECT_EQ(local.y, 5);
    ObjectClose(w);
    EXPECT_EQ(procedureCalls.back(), 1);
}

// A window of its own class with a state table in the manner of the board.
struct BoardLog {
    int presses = 0;
    std::vector<int> subcodes;
    Point local = {};
};
BoardLog boardLog;
int boardDraws = 0;

// Each draw uses the next of 16 colours, so two draws in a row always differ and a redrawn pixel
// can be recognised by its change.
std::int16_t drawCounting(Object* o, void*) {
    ++boardDraws;
    Rect r;
    ClipRectGet(&r);
    FillColorSet((std::int16_t)(boardDraws & 15));
    BarDraw(r);
    (void)o;
    return 1;
}
// Moves the board to row 1 when the pointer enters; readyLeave takes it back to row 0.
std::int16_t idleEnter(Object* o, const Event* e) {
    boardLog.subcodes.push_back(e->subcode);
    if (e->subcode != PointerEnter) return IgnoredEvent;
    ObjectSetState(o, 1);
    return HandledEvent;
}
std::int16_t readyLeave(Object* o, const Event* e) {
    boardLog.subcodes.push_back(e->subcode);
    if (e->subcode != PointerLeave) return IgnoredEvent;
    ObjectSetState(o, 0);
    return HandledEvent;
}
std::int16_t readyPress(Object* o, const Event* e) {
    if (e->subcode != ButtonPress) return IgnoredEvent;
    ++boardLog.presses;
    ObjectLocalCord(o, {e->x, e->y}, &boardLog.local);
    return HandledEvent;
}
constexpr StateEntry IdleRow[] = {{PointerMessage, idleEnter}};
constexpr StateEntry ReadyRow[] = {{PointerMessage, readyLeave}, {ButtonMessage, readyPress}};
// An object's state is the index of its row here: 0 waits for the pointer, 1 also takes presses,
// and 2 has no entries and hears nothing. The counts must agree with the arrays.
constexpr StateRow BoardRows[] = {{IdleRow, 1}, {ReadyRow, 2}, {nullptr, 0}};
constexpr ObjectClass BoardClass = {"Board window", drawCounting, BoardRows, 3};

class StateTableTest : public ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        boardLog = BoardLog{};
        boardDraws = 0;
        ASSERT_TRUE(ObjectOpen(desktop, &BoardClass, 0, &board, 20, nullptr));
        ObjectSize(board, {0, 41, 309, 349});
        ObjectDraw(board, DrawWhole);
        ObjectSetState(board, 0);
    }
    Object* board = nullptr;
};

TEST_F(StateTableTest, EnterAndLeaveMoveBetweenRowsAndPressesReachTheHandler) {
    // Starts outside the board, which ends at x 309, so that the second move is an entry.
    headlessMove(400, 100);
    headlessMove(100, 100);
    run();
    EXPECT_EQ(board->state, 1);
    headlessClick(46, 262);
    run();
    EXPECT_EQ(boardLog.presses, 1);
    EXPECT_EQ(boardLog.local.x, 46);
    // The board's top is at y 41, so 262 becomes 221; x is unchanged because the board starts at
    // 0.
    EXPECT_EQ(boardLog.local.y, 221);
    headlessMove(400, 100);
    run();
    EXPECT_EQ(board->state, 0);
    // In a row without entries nothing reaches a handler.
    ObjectSetState(board, 2);
    headlessClick(100, 100);
    headlessMove(400, 100);
    run();
    EXPECT_EQ(boardLog.presses, 1);
    EXPECT_EQ(board->state, 2);
}

TEST_F(StateTableTest, ClippedDrawChangesOnlyTheClipRectangle) {
    Framebuffer before;
    std::memcpy(&before, &screen, sizeof before);
    // The clip is in local coordinates: rows 262 to 298 are screen rows 303 to 339. Both ends
    // count, which makes 37 x 37 pixels, and each changes because the second draw has another
    // colour.
    ObjectClipSet(board, {10, 262, 46, 298});
    ObjectDraw(board, DrawClipped);
    int changedOutside = 0, changedInside = 0;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            const bool inside = x >= 10 && x <= 46 && y >= 41 + 262 && y <= 41 + 298;
            if (before.pixels[y][x] != screen.pixels[y][x]) (inside ? changedInside : changedOutside)++;
        }
    EXPECT_EQ(changedOutside, 0);
    EXPECT_EQ(changedInside, 37 * 37);
}

TEST_F(StateTableTest, ModalWindowKeepsInputFromEverythingBehindIt) {
    headlessMove(100, 100);
    run();
    ASSERT_EQ(board->state, 1);
    const WindowRecord record = {{200, 120, 480, 220}, "Modal", nullptr, nullptr};
    Object* modal = WindowOpen(30, &record, WindowModal);
    headlessMove(101, 100); // the board is behind the modal window now
    run();
    // The pointer is still within the board's rectangle, but the modal window takes the board out
    // of reach, which counts as leaving.
    EXPECT_EQ(board->state, 0);
    const int bells = headlessBellCount();
    headlessClick(100, 100);
    run();
    EXPECT_EQ(boardLog.presses, 0);
    // One bell for the whole click, not one each for press and release.
    EXPECT_EQ(headlessBellCount(), bells + 1);
    ObjectClose(modal);
    // The click has to bring the entry first: the board is in row 0, where a press has no handler.
    headlessClick(100, 101);
    run();
    EXPECT_EQ(board->state, 1);
    EXPECT_EQ(boardLog.presses, 1);
}

// Another title repaints the title bar only; none gives the record's back.
TEST_F(ObjectTest, ANewTitleRepaintsTheTitleBarOnly) {
    const WindowRecord record = {{100, 100, 400, 200}, "Thinking", recordingProc, nullptr};
    Object* w = WindowOpen(1, &record, WindowOrdinary);
    ASSERT_NE(w, nullptr);
    // The client starts at y 100, so the title bar fills rows 79 to 98, with its black line at 99.
    const Rect bar = {100, 79, 400, 98};
    const Rect below = {100, 99, 400, 200};
    const std::string first = regionText(bar), contents = regionText(below);
    WindowTitleSet(w, "Moving now");
    EXPECT_NE(regionText(bar), first);
    EXPECT_EQ(regionText(below), contents);
    WindowTitleSet(w, nullptr);
    EXPECT_EQ(regionText(bar), first);
    ObjectClose(w);
    const Object* again = WindowOpen(1, &record, WindowOrdinary);
    EXPECT_EQ(regionText(bar), first) << "a window opened anew has its record's title";
    ObjectClose(const_cast<Object*>(again));
}

TEST_F(ObjectTest, FullPoolMakesOpenFailWithoutHarm) {
    std::vector<Object*> opened;
    Object* o = nullptr;
    while (ObjectOpen(desktop, &BoardClass, 0, &o, 1, nullptr)) opened.push_back(o);
    // A failed open sets the result to null, so no pointer to an earlier object is left in it.
    EXPECT_EQ(o, nullptr);
    EXPECT_EQ(opened.size(), (std::size_t)ObjectCapacity - 1); // the desk holds one
    const WindowRecord record = {{10, 30, 100, 100}, "No room", nullptr, nullptr};
    EXPECT_EQ(WindowOpen(1, &record, WindowOrdinary), nullptr);
    EXPECT_EQ(MessageOk("No room", 100, 20), nullptr);
    // Giving back a single object is enough for a plain window without children.
    ObjectClose(opened.back());
    EXPECT_NE(WindowOpen(1, &record, WindowOrdinary), nullptr);
}

TEST_F(ObjectTest, EventLoopEndsOnTerminateOrItsCodeAndRoutesTheCloseRequest) {
    Event own = {20, 0, 0, 0, 0};
    EventPost(&own);
    headlessClick(5, 5);
    EXPECT_EQ(ApplicationRun(20), 20);
    // One click puts three entries in the queue, and all of them are still there: the posted event
    // was taken before the input.
    EXPECT_EQ(headlessQueued(), 3); // the loop stopped before the click
    // Static, because a lambda without captures, as a plain function pointer needs, can still
    // reach it.
    static int closeRequests = 0;
    setCloseRequestFunction([] { ++closeRequests; });
    headlessCloseRequest();
    run();
    EXPECT_EQ(closeRequests, 1);
    // Without a function the close request ends the loop itself with TerminateEvent, and the click
    // queued after it stays untouched.
    setCloseRequestFunction(nullptr);
    headlessCloseRequest();
    headlessClick(5, 5);
    EXPECT_EQ(ApplicationRun(20), TerminateEvent);
    EXPECT_EQ(headlessQueued(), 3);
}

} // namespace
