/*
 * Drives push buttons, switches, text fields, menus and message windows through headless input and
 * checks callbacks, state and pixels. A test opens its objects, gives clicks and keys, calls
 * run(), and then looks at what they did. Callbacks append to one shared log, which the fixtures
 * empty in SetUp, so a test can compare the whole sequence of calls, order and repeats included.
 * Rectangles and click points are both in screen coordinates and must be changed together.
 */
#include "tests/toolkit/toolkitFixture.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Calls {
    std::vector<std::string> log;
};
Calls calls;

void logLine(const std::string& s) {
    calls.log.push_back(s);
}

// Gives each test an empty log and a modal window over x 200 to 510, y 120 to 300, inside which
// the tests place their controls.
class ControlsTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        calls = Calls{};
        window = WindowOpen(11, &Record, WindowModal);
        ASSERT_NE(window, nullptr);
    }
    // Paints the part being redrawn in colour 15, the background that the pixel checks expect
    // where a control draws nothing else.
    static std::int16_t proc(Object*, std::int16_t type, void*) {
        if (type == WindowDrawing) {
            Rect d;
            ClipRectGet(&d);
            FillColorSet(15);
            BarDraw(d);
        }
        return 1;
    }
    static constexpr WindowRecord Record = {{200, 120, 510, 300}, "Controls", proc, nullptr};
    Object* window = nullptr;
};

void buttonFunction(Object* b, std::int16_t code, void*) {
    logLine("button " + std::to_string(b->id) + " " + std::to_string(code));
}
// The log entry comes before the close and b is not touched after it, because the button belongs
// to the window being closed.
void closingButton(Object* b, std::int16_t code, void*) {
    logLine("closing " + std::to_string(code));
    ObjectClose(b->parent);
}

// A click inside calls the function once with code 2. A click beside the button, or a press
// released at y = 250, above its top edge of 275, must add nothing to the log.
TEST_F(ControlsTest, PushButtonCallsOnceOnAClickInsideOnly) {
    const PushButtonRecord record = {"OK", buttonFunction, nullptr};
    Object* b = PushButtonOpen(18, window, &record);
    ASSERT_NE(b, nullptr);
    ObjectSize(b, {320, 275, 370, 295});
    ObjectDraw(window, DrawWhole);
    headlessClick(340, 285);
    run();
    EXPECT_EQ(calls.log, (std::vector<std::string>{"button 18 2"}));
    headlessClick(380, 285); // beside it
    headlessPress(340, 285); // pressed, then released away from it
    headlessMove(340, 250);
    headlessRelease(340, 250);
    run();
    EXPECT_EQ(calls.log.size(), 1u);
    EXPECT_EQ(screen.pixels[285][330], 15) << "not left looking pressed";
}

// Both clicks are given before run(), and the first closes the window. The second must find no
// button at the same point, so the log holds one line.
TEST_F(ControlsTest, ButtonMayCloseItsOwnWindow) {
    const PushButtonRecord record = {"Close", closingButton, nullptr};
    Object* b = PushButtonOpen(18, window, &record);
    ObjectSize(b, {320, 275, 370, 295});
    headlessClick(340, 285);
    headlessClick(340, 285); // now on the desk
    run();
    EXPECT_EQ(calls.log, (std::vector<std::string>{"closing 2"}));
    EXPECT_EQ(modalWindow(), nullptr);
}

// Logs old before now: "1->0" means that switch 0 took over from switch 1.
void groupFunction(std::int16_t now, std::int16_t old, void*) {
    logLine(std::to_string(old) + "->" + std::to_string(now));
}

// The group starts with index 1 on. Clicking another switch moves the mark and reports the change;
// clicking the one already on reports nothing. Index, flags and pixels are all checked after each
// step, so that none can fall behind the others.
TEST_F(ControlsTest, ExactlyOneSwitchOfAGroupIsOn) {
    SwitchRecord faces[3] = {
        {SwitchBoxFace, nullptr, 0}, {SwitchBoxFace, nullptr, 1}, {SwitchBoxFace, nullptr, 0}};
    SwitchGroupRecord group = {12, 3, faces, 1, groupFunction, nullptr};
    ASSERT_TRUE(SwitchGroupOpen(window, &group));
    // For k = 2 the box covers y 180 to 200, and the click below at 140 + 25 * 2 = 190 hits its
    // middle.
    for (std::int16_t k = 0; k < 3; ++k)
        ChildSize(window, (std::int16_t)(12 + k),
                  {235, (std::int16_t)(130 + 25 * k), 255, (std::int16_t)(150 + 25 * k)});
    ObjectDraw(window, DrawWhole);
    struct Step {
        int clicked;
        const char* call; // nullptr: no call
        int index;
    };
    constexpr Step Steps[] = {
        {0, "1->0", 0}, {0, nullptr, 0}, {2, "0->2", 2}, {2, nullptr, 2}, {1, "2->1", 1}};
    for (const Step& s : Steps) {
        SCOPED_TRACE(s.clicked);
        calls.log.clear();
        headlessClick(245, 140 + 25 * s.clicked);
        run();
        EXPECT_EQ(calls.log, s.call ? std::vector<std::string>{s.call} : std::vector<std::string>{});
        EXPECT_EQ(group.index, s.index);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(faces[k].flag, k == s.index ? 1 : 0);
            // The box of the switch that is on is filled in its middle.
            EXPECT_EQ(screen.pixels[140 + 25 * k][245], k == s.index ? 0 : 15);
        }
    }
}

// Child 13 is on at first, so its rectangle holds white text, while that of child 12 has no pixel
// of the highlight colour 1 until it is clicked. The lone switch flips at each click: three clicks
// take its flag from 0 through 1 and 0 to 1.
TEST_F(ControlsTest, TextSwitchShowsItsFaceAndALoneSwitchToggles) {
    SwitchRecord faces[2] = {{SwitchTextFace, "Morvik is playing WHITE", 0},
                             {SwitchTextFace, "Morvik is playing BLACK", 1}};
    SwitchGroupRecord group = {12, 2, faces, 1, groupFunction, nullptr};
    SwitchGroupOpen(window, &group);
    ChildSize(window, 12, {220, 245, 470, 260});
    ChildSize(window, 13, {220, 225, 470, 240});
    SwitchRecord lone = {SwitchBoxFace, "Sound", 0};
    Object* s = SwitchOpen(20, window, &lone);
    ObjectSize(s, {220, 130, 300, 149});
    ObjectDraw(window, DrawWhole);
    EXPECT_GT(countPixels({220, 225, 470, 240}, 15), 0) << "white text on the highlight";
    EXPECT_EQ(countPixels({220, 245, 470, 260}, 1), 0);
    headlessClick(300, 252);
    run();
    EXPECT_EQ(calls.log, (std::vector<std::string>{"1->0"}));
    EXPECT_GT(countPixels({220, 245, 470, 260}, 1), 0);
    headlessClick(230, 140);
    headlessClick(230, 140);
    headlessClick(230, 140);
    run();
    EXPECT_EQ(lone.flag, 1);
}

// Logs before judging, so refused entries show up too. Text that is no number reads as 0 and is
// refused like "0".
std::int16_t acceptTime(const char* text) {
    const long v = std::strtol(text, nullptr, 10);
    logLine(std::string("accept ") + text);
    return v >= 1 && v <= 999;
}

class TextFieldTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        std::strcpy(buffer, "1");
        record = {"Time per move ( sec. )    : ", 28, 3, 3, buffer, acceptTime};
        field = TextBufferOpen(15, window, &record);
        ASSERT_NE(field, nullptr);
        ObjectDraw(field, DrawWhole);
        // The label has 28 characters, counted as 8 pixels each, and 10 more pixels reach into the
        // entry: 210 + 224 + 10 = 444.
        entry = {(std::int16_t)(field->rect.x0 + 28 * 8 + 10), (std::int16_t)(field->rect.y0 + 8)};
    }
    char buffer[4];
    TextBufferRecord record;
    Object* field = nullptr;
    Point entry;
};

TEST_F(TextFieldTest, PlacesItselfAtTheClientCorner) {
    EXPECT_EQ(field->rect.x0, 210);
    EXPECT_EQ(field->rect.y0, 130);
}

// Enter and Tab hand the text to acceptTime. A refusal keeps the field in editing with the refused
// text still in the buffer; acceptance ends editing.
TEST_F(TextFieldTest, EntriesAreAcceptedOrRefusedAndKeptAsTyped) {
    struct Case {
        const char* typed; // after Backspace over the initial "1"
        std::int16_t end;
        const char* buffer;
        bool editing;
    };
    constexpr Case Cases[] = {
        {"120", KeyEnter, "120", false},
        {"0", KeyEnter, "0", true},
        {"-5", KeyTab, "-5", true},
        {"abc", KeyEnter, "abc", true},
        {"9999", KeyEnter, "999", false}, // the fourth character does not
                                          // fit
        {"7", KeyEscape, "1", false},     // Escape gives back the text from before
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.typed);
        std::strcpy(buffer, "1");
        calls.log.clear();
        const int bells = headlessBellCount();
        headlessClick(entry.x, entry.y);
        // The click may leave the caret elsewhere in the text; End makes sure that Backspace
        // removes the "1".
        headlessKey(KeyEnd);
        headlessKey(KeyBackspace);
        headlessType(c.typed);
        headlessKey(c.end);
        run();
        EXPECT_STREQ(buffer, c.buffer);
        EXPECT_EQ(field->state == TextEditing, c.editing);
        if (c.end != KeyEscape) {
            EXPECT_EQ(calls.log, (std::vector<std::string>{std::string("accept ") + c.buffer}));
        }
        // The bell is due on a refusal or on a character that does not fit: "9999" rings although
        // "999" is then accepted.
        EXPECT_EQ(headlessBellCount() > bells, c.editing || std::strlen(c.typed) > 3);
        headlessKey(KeyEscape); // leave the field for the next case
        headlessKey(KeyEscape);
        run();
    }
}

// The first press on OK offers "0" to acceptTime, and the refusal uses up the click, so no button
// line appears. Once "45" is accepted, the same click goes on to the button, and the log must show
// the acceptance first.
TEST_F(TextFieldTest, PressElsewhereCompletesTheEntryAndARefusalSwallowsIt) {
    const PushButtonRecord okRecord = {"OK", buttonFunction, nullptr};
    Object* ok = PushButtonOpen(18, window, &okRecord);
    ObjectSize(ok, {320, 275, 370, 295});
    headlessClick(entry.x, entry.y);
    headlessKey(KeyBackspace);
    headlessType("0");
    headlessClick(340, 285);
    run();
    EXPECT_EQ(calls.log, (std::vector<std::string>{"accept 0"}));
    EXPECT_EQ(field->state, TextEditing);
    headlessKey(KeyBackspace);
    headlessType("45");
    headlessClick(340, 285);
    run();
    EXPECT_EQ(calls.log, (std::vector<std::string>{"accept 0", "accept 45", "button 18 2"}));
    EXPECT_EQ(field->state, TextIdle);
    EXPECT_STREQ(buffer, "45");
}

// Looks at the moment of the call for a modal window or a capture. An item called before its menu
// has closed logs a longer line, and the comparison fails.
void itemFunction(const MenuItem* item, void*) {
    logLine(std::string("item ") + item->text + (modalWindow() || captureObject() ? " menu still open" : ""));
}

class MenuTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        calls = Calls{};
        bar = MenuWindowOpen(10, desktop, &record);
        ASSERT_NE(bar, nullptr);
        entries[3].rect = {550, 0, 639, 20};
        ObjectSize(bar, {0, 0, 639, 20});
        ObjectDraw(bar, DrawWhole);
    }
    static constexpr MenuItem FileItems[] = {{"New", itemFunction, nullptr},
                                             {"Load...", itemFunction, nullptr},
                                             {"Save...", itemFunction, nullptr},
                                             {"Exit...", itemFunction, nullptr}};
    static constexpr MenuItem AboutItems[] = {{"About", itemFunction, nullptr}};
    static constexpr MenuItem LearnItems[] = {{"Merge swap data", itemFunction, nullptr},
                                              {"Auto-Learn", itemFunction, nullptr}};
    // Options reuses the first three File items, so the log alone cannot tell these two menus
    // apart.
    MenuEntry entries[4] = {{"File", 10, FileItems, 4, {}},
                            {"Options", 10, FileItems, 3, {}},
                            {"DoveRuru", 15, LearnItems, 2, {}},
                            {"About", 0, AboutItems, 1, {}}};
    MenuRecord record = {entries, 4};
    Object* bar = nullptr;
};

TEST_F(MenuTest, ItemsAreReachedByClickAndByKeysAfterTheMenuCloses) {
    Framebuffer before;
    std::memcpy(&before, &screen, sizeof before);
    headlessClick(30, 10);              // File
    // The click point assumes item rows of 16 pixels from y = 23: Save... is row 2, y 55 to 70,
    // and the click lands at 60.
    headlessClick(30, 23 + 16 * 2 + 5); // Save...
    run();
    EXPECT_EQ(calls.log, (std::vector<std::string>{"item Save..."}));
    EXPECT_EQ(std::memcmp(before.pixels, screen.pixels, sizeof before.pixels), 0);
    headlessClick(30, 10);
    headlessMove(100, 10); // over "Options": its menu opens instead
    headlessKey(KeyRight); // on to DoveRuru
    headlessKey(KeyDown);
    headlessKey(KeyDown);
    headlessKey(KeyEnter);
    headlessClick(600, 10); // About acts at once
    run();
    EXPECT_EQ(calls.log, (std::vector<std::string>{"item Save...", "item Auto-Learn", "item About"}));
}

// Covers three ways out of an open menu: a click elsewhere, Escape, and a second click on its
// entry. After all three, no item has been called, no capture is left and the covered pixels are
// back.
TEST_F(MenuTest, ClickOutsideOrEscapeClosesWithoutACall) {
    Framebuffer before;
    std::memcpy(&before, &screen, sizeof before);
    headlessClick(30, 10);
    headlessClick(400, 200);
    headlessClick(30, 10);
    headlessKey(KeyEscape);
    headlessClick(30, 10);
    headlessClick(30, 10); // the open entry again
    run();
    EXPECT_TRUE(calls.log.empty());
    EXPECT_EQ(captureObject(), nullptr);
    EXPECT_EQ(std::memcmp(before.pixels, screen.pixels, sizeof before.pixels), 0);
}

// The suffix appears when a modal window is still open at the call, so a plain "yes" in the log
// proves that the message closed first.
void onYes() {
    logLine(std::string("yes") + (modalWindow() ? " window open" : ""));
}
void onNo() {
    logLine(std::string("no") + (modalWindow() ? " window open" : ""));
}

class MessageTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        calls = Calls{};
    }
};

TEST_F(MessageTest, InfoClosesOnAClickOrAKey) {
    for (int byKey = 0; byKey < 2; ++byKey) {
        Object* m = MessageShow("File does not exist .", 100, 200);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(modalWindow(), m);
        if (byKey)
            headlessKey('x');
        else
            headlessClick(5, 300);
        run();
        EXPECT_EQ(modalWindow(), nullptr);
    }
}

TEST_F(MessageTest, WindowIsCentredAndItsTextAreaFitsTheText) {
    Object* m = MessageOk("  I am checkmated !\n\n  Congratulations !", 250, 20);
    const Rect c = ObjectClientRect(m);
    // 319.5 is the middle of columns 0 to 639 and 174.5 that of rows 0 to 349; the tolerance of 1
    // leaves room for rounding.
    EXPECT_NEAR((m->rect.x0 + m->rect.x1) / 2.0, 319.5, 1);
    EXPECT_NEAR((m->rect.y0 + m->rect.y1) / 2.0, 174.5, 1);
    // Rectangles include both edges, hence the + 1. The least height is 3 * 14 + 20 + 30 = 92.
    EXPECT_GE(c.x1 - c.x0 + 1, 250 + 20);
    EXPECT_GE(c.y1 - c.y0 + 1, 3 * 14 + 20 + 30) << "three lines above the button";
    headlessKey(KeyEnter);
    run();
    EXPECT_EQ(modalWindow(), nullptr);
}

// Each case opens a new message and answers it by click or key. clickYes picks button 1 or 2 for a
// click; with a key the button is only looked up.
TEST_F(MessageTest, YesAndNoCloseThenCallTheirFunction) {
    struct Case {
        bool clickYes;
        std::int16_t key; // 0: click
        const char* call;
    };
    constexpr Case Cases[] = {
        {true, 0, "yes"}, {false, 0, "no"}, {true, 'y', "yes"}, {false, KeyEscape, "no"}};
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.call);
        calls.log.clear();
        Object* m = MessageYesNo("Exit Morvik ?", 350, 35, onYes, onNo);
        ASSERT_NE(m, nullptr);
        Object* button = findChild(m, c.clickYes ? 1 : 2);
        ASSERT_NE(button, nullptr);
        if (c.key) {
            headlessKey(c.key);
        } else {
            const Point p = centreOf(button);
            headlessClick(p.x, p.y);
        }
        run();
        EXPECT_EQ(calls.log, (std::vector<std::string>{c.call}));
    }
    // Without functions both only close.
    Object* m = MessageYesNo("Exit Morvik ?", 350, 35, nullptr, nullptr);
    const Point p = centreOf(findChild(m, 1));
    headlessClick(p.x, p.y);
    run();
    EXPECT_EQ(modalWindow(), nullptr);
}

} // namespace
