// The event loop's input rule on the headless back end, whose time follows a
// stepping clock: a handler here "works" by moving the clock on. What came
// while a handler ran for seconds is dropped, a close request excepted; what
// came while the loop waited is delivered in order, whatever the pause; input
// that interrupts a handler is the handler's.
#include "tests/toolkit/toolkitFixture.h"

#include "platform/clock.h"

#include <string>

namespace {

SteppingClock clock{0, 1000000, 0, 0}; // moved on by the handlers only
std::string seen;                      // what reached the pad, in order
bool interruptSeen = false;

// A press left of x 100 works for 5 s; at x < 20 it also posts a second
// press that works as long, and one at y > 300 looks at the input meanwhile.
std::int16_t padEvent(Object*, const Event* e) {
    if (e->code == KeyMessage) {
        seen += (char)e->key;
        return HandledEvent;
    }
    if (e->subcode != ButtonPress) return HandledEvent;
    seen += "p" + std::to_string(e->x) + " ";
    if (e->x >= 100) return HandledEvent;
    for (int s = 0; s < 5; ++s) {
        ++clock.now;
        if (e->y > 300 && interruptRequested()) interruptSeen = true;
    }
    if (e->x < 20) {
        const Event again = {ButtonDown, 0, 50, 50, 0};
        EventPost(&again);
    }
    return HandledEvent;
}

constexpr StateEntry PadEntries[] = {{ButtonMessage, padEvent}, {KeyMessage, padEvent}};
constexpr StateRow PadRows[] = {{nullptr, 0}, {PadEntries, 2}};
// Modal in row 1, so that it takes the keys too.
constexpr ObjectClass PadClass = {"Pad", nullptr, PadRows, 2, 0, 0, 1, nullptr, nullptr};

class EventLoopTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        clock = {0, 1000000, 0, 0};
        headlessFollowClock(&clock);
        seen.clear();
        interruptSeen = false;
        closes = 0;
        setCloseRequestFunction([] { ++closes; });
        Object* pad = nullptr;
        ASSERT_TRUE(ObjectOpen(desktop, &PadClass, 1, &pad, 1, nullptr));
        ObjectSize(pad, {0, 0, 639, 349});
    }
    void TearDown() override {
        setInterruptTest(nullptr);
        ToolkitTest::TearDown();
    }
    static void press(int x, int y = 50) { headlessPress(x, y); }
    static inline int closes = 0;
};

TEST_F(EventLoopTest, InputAfterPausesOfAnyLengthIsDelivered) {
    for (const int pause : {0, 300, 850, 2000, 1, 1200}) {
        headlessAfterIdle(pause);
        press(200 + pause % 100);
        headlessAfter(pause);
        headlessKey('k');
    }
    run();
    EXPECT_EQ(seen, "p200 kp200 kp250 kp200 kp201 kp200 k");
    EXPECT_GT(headlessTime(), 8000);
}

TEST_F(EventLoopTest, WhatCameDuringALongHandlerIsDroppedButTheCloseRequest) {
    press(50); // works 0 to 5 s
    headlessAfter(1000);
    press(300);
    headlessAfter(1000);
    headlessKey('x');
    headlessAfter(500);
    headlessCloseRequest();
    headlessAfter(2600); // 5.1 s: after the handler
    press(301);
    headlessAfterIdle(400);
    headlessKey('y');
    run();
    EXPECT_EQ(seen, "p50 p301 y");
    EXPECT_EQ(closes, 1);
}

// A second long handler run from a posted event, before any new input was
// taken, keeps the first one's input dropped.
TEST_F(EventLoopTest, ABusyStretchStaysOpenAcrossPostedHandlers) {
    press(10); // works 5 s, then its posted press another 5 s
    headlessAfter(2000);
    press(300);
    headlessAfterIdle(100);
    press(302);
    run();
    EXPECT_EQ(seen, "p10 p50 p302 ");
}

TEST_F(EventLoopTest, InterruptingInputIsTheHandlersExceptTheCloseRequest) {
    setInterruptTest(
        [](const Event& e) { return (e.code == KeyPressed && e.key == ' ') || e.code == CloseRequest; });
    press(50, 320);
    headlessAfter(2000);
    headlessKey(' ');
    headlessAfterIdle(10);
    press(50, 320);
    headlessAfter(1000);
    headlessCloseRequest();
    run();
    EXPECT_TRUE(interruptSeen);
    EXPECT_EQ(seen, "p50 p50 ") << "the Space went to the handler";
    EXPECT_EQ(closes, 1) << "the close request still reached the program";
}

} // namespace
