// The keyboard in dialogs and in the menu bar, the modal window kept on top,
// and the fit of the screen into a window of any size.
#include "tests/toolkit/toolkitFixture.h"

#include "toolkit/screenFit.h"

#include <string>
#include <vector>

namespace {

// Shared by all the functions below, in the order of their calls; both fixtures clear it before a
// test.
std::vector<std::string> log;

// Any code but ButtonClicked adds " other", so a plain "button 18" in a check also proves the
// code.
void buttonFunction(Object* button, std::int16_t code, void*) {
    log.push_back("button " + std::to_string(button->id) + (code == ButtonClicked ? "" : " other"));
}
void groupFunction(std::int16_t now, std::int16_t old, void*) {
    log.push_back("group " + std::to_string(now) + " from " + std::to_string(old));
}
void cancelFunction(Object*) {
    log.push_back("cancel");
}
// Refuses an entry that starts with 0 by returning zero; everything else is accepted, an empty
// text too.
std::int16_t acceptFunction(const char* text) {
    log.push_back(std::string("accept ") + text);
    return text[0] != '0';
}

// A dialog as the program's are: a field, a group of three switches (the
// second above the first, as in "PLAY OPTIONS"), a lone switch, OK, Cancel
// and a button with its letter.
class DialogKeysTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        log.clear();
        window = WindowOpen(11, &record, WindowModal);
        ASSERT_NE(window, nullptr);
    }
    // Builds the controls when the window opens and just agrees to every other message. The test
    // object arrives as the argument stored in the window record. The order of creation matters:
    // Tab follows it, from the field through the group, the lone switch, OK and Cancel to the
    // lettered button, and round again.
    static std::int16_t procedure(Object* w, std::int16_t type, void* argument) {
        auto* t = static_cast<DialogKeysTest*>(argument);
        if (type != WindowOpened) return 1;
        Object* field = TextBufferOpen(15, w, &t->fieldRecord);
        ObjectSize(field, {210, 130, 500, 147});
        SwitchGroupOpen(w, &t->group);
        // Ids and places differ on purpose: 13 is at y 160, 12 at 180 and 14 at 200, so a walk by
        // id can be told from a walk by position.
        ChildSize(w, 12, {210, 180, 300, 195});
        ChildSize(w, 13, {210, 160, 300, 175});
        ChildSize(w, 14, {210, 200, 300, 215});
        SwitchOpen(16, w, &t->lone);
        ChildSize(w, 16, {320, 160, 400, 175});
        PushButtonOpen(18, w, &t->ok);
        ChildSize(w, 18, {210, 230, 260, 250});
        PushButtonOpen(19, w, &t->cancel);
        ChildSize(w, 19, {270, 230, 340, 250});
        PushButtonOpen(20, w, &t->lettered);
        ChildSize(w, 20, {350, 230, 420, 250});
        return 1;
    }
    // Whether a key went nowhere but the dialog: nothing was logged.
    static void keys(std::initializer_list<std::int16_t> list) {
        // All keys are queued first and then handled in one run.
        for (const std::int16_t k : list) headlessKey(k);
        run();
    }

    // The field edits this buffer in place: typed characters show up here before the entry is
    // accepted.
    char text[8] = "12";
    TextBufferRecord fieldRecord = {"Value : ", 8, 4, 4, text, acceptFunction};
    SwitchRecord switches[3] = {
        {SwitchTextFace, "one", 0}, {SwitchTextFace, "two", 0}, {SwitchTextFace, "three", 0}};
    // The switches get the ids 12 to 14, and index 0 means that 12 is on at the start.
    SwitchGroupRecord group = {12, 3, switches, 0, groupFunction, nullptr};
    SwitchRecord lone = {SwitchTextFace, "lone", 0};
    PushButtonRecord ok = {"OK", buttonFunction, nullptr, ButtonDefault};
    PushButtonRecord cancel = {"Cancel", buttonFunction, nullptr, ButtonCancel};
    PushButtonRecord lettered = {"Queen", buttonFunction, nullptr, ButtonPlain, 'q'};
    // Holds pointers to this test object and, through it, to the records above, so the object has
    // to outlive the window. The cancel function serves Escape when the dialog has no Cancel
    // button.
    WindowRecord record = {{200, 120, 510, 260}, "KEYS", procedure, this, cancelFunction};
    Object* window = nullptr;
};

TEST_F(DialogKeysTest, EnterEscapeAndALetterPressTheirButtons) {
    struct Case {
        std::int16_t key;
        const char* logged;
    };
    const Case cases[] = {
        {KeyEnter, "button 18"}, {KeyEscape, "button 19"}, {'Q', "button 20"}, {'q', "button 20"}};
    // The button function only logs and closes nothing, so one dialog serves all four cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        log.clear();
        keys({c.key});
        EXPECT_EQ(log, (std::vector<std::string>{c.logged}));
    }
}

TEST_F(DialogKeysTest, TabWalksTheControlsAndSpacePressesTheFocusedOne) {
    // From OK (the focus at the start): Cancel, Queen, the field, the group
    // (the switch that is on), the lone switch, OK again.
    keys({KeyTab});
    EXPECT_EQ(keyFocusOf(window), findChild(window, 19));
    EXPECT_TRUE(showsKeyFocus(findChild(window, 19)));
    keys({' '});
    EXPECT_EQ(log, (std::vector<std::string>{"button 19"}));
    keys({KeyTab, KeyTab});
    Object* field = findChild(window, 15);
    EXPECT_EQ(focusObject(), field) << "the field is being edited";
    // The 5 is added to "12", and Tab has the field accept "125" before the focus moves on to the
    // group.
    keys({'5', KeyTab});
    EXPECT_EQ(log, (std::vector<std::string>{"button 19", "accept 125"}));
    EXPECT_EQ(keyFocusOf(window), findChild(window, 12));
    // The group is a single stop: one Tab goes from switch 12 past 13 and 14 to the lone switch.
    keys({KeyTab, ' '});
    EXPECT_EQ(lone.flag, 1) << "Space toggles a lone switch";
    keys({KeyTab});
    EXPECT_EQ(keyFocusOf(window), findChild(window, 18));
    keys({KeyBackTab, KeyBackTab});
    EXPECT_EQ(keyFocusOf(window), findChild(window, 12));
}

TEST_F(DialogKeysTest, ARefusedEntryKeepsTheFocusInItsField) {
    Object* field = findChild(window, 15);
    const Point p = centreOf(field);
    headlessClick(p.x + 60, p.y);
    // Two Backspaces empty "12", and the entry becomes "0", which acceptFunction refuses; Tab must
    // then not leave the field.
    keys({KeyBackspace, KeyBackspace, '0', KeyTab});
    EXPECT_EQ(focusObject(), field);
    EXPECT_EQ(field->state, TextEditing);
    keys({KeyBackspace, '7', KeyEnter});
    // Accepted, Enter goes on to the dialog's OK.
    EXPECT_EQ(log, (std::vector<std::string>{"accept 0", "accept 7", "button 18"}));
}

TEST_F(DialogKeysTest, TheArrowsPickTheGroupsSwitchesInTheirPlaceOnTheScreen) {
    keys({KeyTab, KeyTab, KeyTab, KeyTab}); // Cancel, Queen, the field, the group
    ASSERT_EQ(keyFocusOf(window), findChild(window, 12));
    // Top to bottom: 13 ("two"), 12 ("one"), 14 ("three").
    keys({KeyUp, KeyUp, KeyDown, KeyDown, KeyDown});
    EXPECT_EQ(log,
              (std::vector<std::string>{"accept 12", "group 1 from 0", "group 0 from 1", "group 2 from 0"}));
    EXPECT_EQ(group.index, 2);
    EXPECT_EQ(keyFocusOf(window), findChild(window, 14));
}

TEST_F(DialogKeysTest, WithoutACancelButtonEscapeIsTheWindowsCancelOrElseOK) {
    ObjectClose(findChild(window, 19));
    keys({KeyEscape});
    EXPECT_EQ(log, (std::vector<std::string>{"cancel"}));
    // Changed while the window is open: the next Escape must already find no cancel function and
    // fall back to OK.
    record.cancel = nullptr;
    keys({KeyEscape});
    EXPECT_EQ(log, (std::vector<std::string>{"cancel", "button 18"}));
}

TEST_F(DialogKeysTest, TheFocusIsMarkedOnlyOnceTheKeyboardMovesIt) {
    // The first Tab moves the focus from OK to Cancel, so Cancel's face is the one to watch.
    const Rect face = findChild(window, 19)->rect;
    const std::string before = regionText(face);
    // Enter presses OK without moving the focus, so no mark may appear.
    keys({KeyEnter});
    EXPECT_EQ(regionText(face), before);
    keys({KeyTab});
    EXPECT_NE(regionText(face), before);
}

// A window opened while a modal one is open goes under it, and the keys and
// presses stay the modal window's even while a field under it is edited.
TEST_F(DialogKeysTest, TheModalWindowStaysOnTopAndKeepsTheInput) {
    Object* field = findChild(window, 15);
    const Point p = centreOf(field);
    headlessClick(p.x + 60, p.y);
    // Leaves "120" in the buffer with the entry still open, so a stray key or Enter would show in
    // the text or the log.
    keys({'0'});
    ASSERT_EQ(focusObject(), field);
    const WindowRecord plain = {{20, 60, 120, 100}, "PLAIN", nullptr, nullptr};
    Object* under = WindowOpen(30, &plain, WindowOrdinary);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(modalWindow(), window);
    EXPECT_EQ(window->next, nullptr) << "the modal window is the last, drawn on top";
    Object* question = MessageYesNo("Sure ?", 100, 20, nullptr, nullptr);
    ASSERT_NE(question, nullptr);
    // The 9 must not reach the field beneath, and Enter closes the question alone: the empty log
    // shows that it neither accepted the entry nor pressed OK.
    keys({'9', KeyEnter});
    EXPECT_EQ(modalWindow(), window) << "Enter was the question's Yes";
    EXPECT_STREQ(text, "120") << "the field under the question took no key";
    EXPECT_EQ(log, (std::vector<std::string>{}));
}

void itemFunction(const MenuItem* item, void*) {
    log.push_back(std::string("item ") + item->text);
}

class MenuKeysTest : public ToolkitTest {
  protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        log.clear();
        bar = MenuWindowOpen(10, desktop, &record);
        ASSERT_NE(bar, nullptr);
        ObjectSize(bar, {0, 0, 639, 20});
        ObjectDraw(bar, DrawWhole);
    }
    static constexpr MenuItem FileItems[] = {{"New", itemFunction, nullptr},
                                             {"Save...", itemFunction, nullptr}};
    // An item may answer several keys, as the first does. Letters are told apart by case: 'H'
    // calls the hint, 'h' does not.
    static constexpr MenuItem GameItems[] = {{"Take back", itemFunction, nullptr, {KeyBackspace, KeyCtrlZ}},
                                             {"Hint", itemFunction, nullptr, {'H'}},
                                             {"Move now", itemFunction, nullptr, {' '}}};
    static constexpr MenuItem AboutItems[] = {{"About", itemFunction, nullptr}};
    MenuEntry entries[3] = {menuEntry("File", 10, FileItems), menuEntry("Game", 20, GameItems),
                            menuEntry("About", 0, AboutItems)};
    // Made from entries, which must be declared first because members are initialised in the order
    // of their declaration.
    MenuRecord record = menuRecordOf(entries);
    Object* bar = nullptr;
};

TEST_F(MenuKeysTest, F10AltAndAltWithALetterOpenTheMenusAndTheArrowsAndEnterPick) {
    struct Case {
        std::vector<std::int16_t> keys;
        const char* logged;
    };
    // Opening a menu selects its first item, so F10 and Enter give "New". Up from the first item
    // wraps to the last, hence "Move now". Alt with a letter also switches from one open menu to
    // another. Alt+A needs no Enter: "About" is called at once.
    const Case cases[] = {
        {{KeyF10, KeyEnter}, "item New"},
        {{KeyMenu, KeyDown, KeyEnter}, "item Save..."},
        {{keyWithAlt('g'), KeyDown, KeyEnter}, "item Hint"},
        {{KeyF10, KeyRight, KeyUp, KeyEnter}, "item Move now"},
        {{keyWithAlt('f'), keyWithAlt('g'), KeyEnter}, "item Take back"},
        {{keyWithAlt('a')}, "item About"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        log.clear();
        for (const std::int16_t k : c.keys) headlessKey(k);
        run();
        EXPECT_EQ(log, (std::vector<std::string>{c.logged}));
        EXPECT_EQ(openMenuPullDown(), nullptr);
    }
    headlessKey(KeyF10);
    headlessKey(KeyEscape);
    run();
    EXPECT_EQ(openMenuPullDown(), nullptr);
    // The one entry left is "item About" from the last case above.
    EXPECT_TRUE(log.size() == 1) << "Escape closes without a call";
}

TEST_F(MenuKeysTest, ItemsAnswerTheirKeysAndShowTheirNames) {
    // Five keys but four calls: the small h at the end belongs to no item.
    for (const std::int16_t k :
         {KeyCtrlZ, (std::int16_t)'H', (std::int16_t)' ', KeyBackspace, (std::int16_t)'h'})
        headlessKey(k);
    run();
    EXPECT_EQ(log,
              (std::vector<std::string>{"item Take back", "item Hint", "item Move now", "item Take back"}));
    struct Name {
        std::int16_t key;
        const char* name;
    };
    const Name names[] = {{KeyCtrlZ, "Ctrl+Z"},      {'H', "Shift+H"}, {' ', "Space"},
                          {KeyBackspace, "Bksp"},    {'h', "H"},       {KeyF10, "F10"},
                          {keyWithAlt('g'), "Alt+G"}};
    for (const Name& n : names) EXPECT_STREQ(keyName(n.key), n.name) << n.key;
}

TEST(ScreenFit, ThePictureFillsTheWindowInItsShapeAndThePointerMapsBack) {
    struct Case {
        int w, h;
        ScreenFit fit;
    };
    // The scale is the smaller of w / 640 and h / 350, and the rest is split into equal bars. For
    // 1500 x 650 it is 650 / 350 = 1.857: the width is 1188 after rounding down, and x is (1500 -
    // 1188) / 2 = 156. The expected prescale is the scale rounded up to a whole number, here 2,
    // and smooth is set where the scale is not whole. An empty window gives an empty picture.
    const Case cases[] = {
        {640, 350, {0, 0, 640, 350, 1, false}},
        {1280, 700, {0, 0, 1280, 700, 2, false}},
        {1300, 700, {10, 0, 1280, 700, 2, false}},
        {1500, 650, {156, 0, 1188, 650, 2, true}},
        {1000, 500, {43, 0, 914, 500, 2, true}},
        {1280, 1000, {0, 150, 1280, 700, 2, false}},
        {1920, 1080, {0, 15, 1920, 1050, 3, false}},
        {320, 175, {0, 0, 320, 175, 1, true}},
        {0, 0, {0, 0, 0, 0, 1, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        const ScreenFit f = fitScreen(c.w, c.h);
        EXPECT_EQ(f.x, c.fit.x);
        EXPECT_EQ(f.y, c.fit.y);
        EXPECT_EQ(f.width, c.fit.width);
        EXPECT_EQ(f.height, c.fit.height);
        EXPECT_EQ(f.prescale, c.fit.prescale);
        EXPECT_EQ(f.smooth, c.fit.smooth);
        // An empty picture has no pixels to map.
        if (f.width == 0) continue;
        // The bars beside the picture map to no pixel; in a picture as large
        // as the frame or larger the corners and the middle of each frame
        // pixel map to that pixel.
        int x = 0, y = 0;
        EXPECT_FALSE(windowToScreen(f, f.x - 1, f.y, &x, &y));
        EXPECT_EQ(x, -1);
        EXPECT_FALSE(windowToScreen(f, f.x, f.y + f.height, &x, &y));
        EXPECT_TRUE(windowToScreen(f, f.x, f.y, &x, &y));
        // In a picture smaller than the frame several frame pixels share one window pixel, so the
        // exact checks below cannot hold.
        if (f.width < 640) continue;
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        EXPECT_TRUE(windowToScreen(f, f.x + f.width - 1, f.y + f.height - 1, &x, &y));
        EXPECT_EQ(x, 639);
        EXPECT_EQ(y, 349);
        for (const int px : {0, 17, 320, 639}) {
            // The half aims at the middle of the frame pixel: at twice the size pixel 17 gives
            // 17.5 * 2 = 35, which maps back to 17.
            const int wx = f.x + (int)((px + 0.5) * f.width / 640);
            EXPECT_TRUE(windowToScreen(f, wx, f.y + f.height / 2, &x, &y));
            EXPECT_EQ(x, px);
        }
    }
    EXPECT_EQ(wholeScaleWithin(1600, 900, 2), 2);
    EXPECT_EQ(wholeScaleWithin(1024, 600, 2), 1);
    // Even a space smaller than the frame gives 1, never 0.
    EXPECT_EQ(wholeScaleWithin(300, 200, 2), 1);
}

} // namespace
