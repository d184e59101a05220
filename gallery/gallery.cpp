/*
 * Builds a demonstration screen out of toolkit objects and can drive it by script. openGallery
 * resets the shared buffers, then opens the menu bar, the status panel and two windows from static
 * records; the procs and callbacks named in those records do the rest once events are run.
 * Callbacks hand their result to report, which prints it and repaints the status panel from one
 * shared text buffer. runGalleryScene queues headless input first and only then runs the event
 * loop, so openGallery must come before it.
 */
#include "gallery/gallery.h"

#include "platform/headless/headlessBackend.h"
#include "toolkit/toolkit.h"
#include "ui/playDialogLook.h"

#include "platform/clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const GallerySceneNames[] = {"start", "menu", "dialog", "info", "ok", "yesno", "files"};
// Kept by hand in step with the array above: usage in main.cpp indexes the names up to this count.
const int GallerySceneCount = 7;

namespace {

// Object ids: the desktop's children, then the controls of the windows.
constexpr std::int16_t MenuBarId = 10, DialogId = 11, ControlsId = 20, TextWindowId = 21, StatusId = 40;
// A switch group takes consecutive ids from its first one: the sides use 12 and 13, the colours 30
// and 31, the sizes 40 to 42. Ids repeat only under different parents, as OkId and HelloId (18)
// do.
constexpr std::int16_t SideSwitchId = 12, FieldId = 15, OkId = 18;
constexpr std::int16_t HelloId = 18, BellId = 19, ColourSwitchId = 30, SizeSwitchId = 40, SoundId = 50;

// Three digits and the terminator, matching the width of 3 in numberField.
char numberText[4] = "12";
char timeText[4] = "1";
char statusText[64] = "Ready.";
Object* statusPanel = nullptr;
Object* dialog = nullptr;

// Prints the whole line and flushes it, so that a program reading the output sees it at once; the
// panel's copy is cut to 63 characters. Only the right-hand part is redrawn, as the title on the
// left never changes. Without a panel the text is just stored.
void report(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
    std::snprintf(statusText, sizeof statusText, "%s", line);
    if (statusPanel) {
        ObjectClipSet(statusPanel, {310, 0, 639, 20});
        ObjectDraw(statusPanel, DrawClipped);
    }
}

// --- Menu commands ---

void quit() {
    report("exit yes");
    // The type given to ApplicationRun as its end, here and in main.cpp, so the loop finishes
    // through the event queue and not from inside this callback.
    const Event end = {TerminateEvent, 0, 0, 0, 0};
    EventPost(&end);
}

void exitCommand(const MenuItem*, void*) {
    MessageYesNo("Leave the toolkit gallery ?", 250, 20, quit, nullptr);
}
// Fits exitCommand to the signature of the close request; exitCommand ignores both arguments, so
// null is fine. Closing the application thus asks the same question as the menu.
void exitRequest() {
    exitCommand(nullptr, nullptr);
}

std::int16_t fileChosen(const char* path) {
    char line[64];
    // The prefix takes 12 characters and the path at most 48, so with the terminator 61 of the 64
    // bytes are used. Load and save share this callback, and it opens no file.
    std::snprintf(line, sizeof line, "file chosen %.48s", path);
    report(line);
    return 1;
}

void loadCommand(const MenuItem*, void*) {
    FileSelect("Load Game", FileSelectLoad, "*.GAM", fileChosen);
}
void saveCommand(const MenuItem*, void*) {
    FileSelect("Save game", FileSelectSave, "*.GAM", fileChosen);
}
void infoCommand(const MenuItem*, void*) {
    MessageShow("File does not exist .", 100, 200);
}
void okCommand(const MenuItem*, void*) {
    MessageOk("  I am checkmated !\n\n  Congratulations !", 250, 20);
}
void yesNoCommand(const MenuItem*, void*) {
    MessageYesNo("Exit Morvik ?", 350, 35, nullptr, nullptr);
}
void aboutCommand(const MenuItem*, void*) {
    MessageOk("Toolkit gallery\n\nEvery control of the window toolkit on one screen, drawn on the "
              "640 x 350 screen in 16 colours.",
              300, 100);
}

// --- The modal dialog ---

// The game's "PLAY OPTIONS" (ui/playDialogLook.h) with the gallery's reports.
SwitchRecord sideSwitches[2] = {SideSwitchLooks[0], SideSwitchLooks[1]};
// The new index arrives first, but the line shows old before new.
void sideChanged(std::int16_t now, std::int16_t old, void*) {
    char line[48];
    std::snprintf(line, sizeof line, "dialog side %d -> %d", old, now);
    report(line);
}
SwitchGroupRecord sideGroup = {SideSwitchId, 2, sideSwitches, 1, sideChanged, nullptr};

// Other button codes are ignored. Closing the window leads to WindowClosing in dialogProc, which
// clears the pointer.
void dialogOk(Object*, std::int16_t code, void*) {
    if (code != ButtonClicked) return;
    report("dialog OK");
    if (dialog) ObjectClose(dialog);
}
const PushButtonRecord DialogOkButton = {"OK", dialogOk, nullptr};

// Declared early because timeField needs it. The dialog's field and numberField share this check,
// so both report as "number".
std::int16_t acceptNumber(const char* text);
TextBufferRecord timeField = timeFieldOf(timeText, acceptNumber);

// Children are created on WindowOpened and placed on WindowSizing, so a new control needs a line
// in both branches. Types not named here go to beginWindowDrawing.
std::int16_t dialogProc(Object* window, std::int16_t type, void*) {
    if (type == WindowOpened) {
        TextBufferOpen(FieldId, window, &timeField);
        SwitchGroupOpen(window, &sideGroup);
        PushButtonOpen(OkId, window, &DialogOkButton);
    } else if (type == WindowSizing) {
        const Rect q = ObjectClientRect(window);
        for (int k = 0; k < 2; ++k)
            ChildSize(window, (std::int16_t)(SideSwitchId + k),
                      offsetRect(SideSwitchPlace, q.x0, q.y0 + k * SideSwitchStep));
        // Measured from the bottom edge, unlike the switches: with q.y1 at 200 the button spans
        // 175 to 195.
        ChildSize(window, OkId,
                  {(std::int16_t)(q.x0 + PlayOkX0), (std::int16_t)(q.y1 - 25),
                   (std::int16_t)(q.x0 + PlayOkX1), (std::int16_t)(q.y1 - 5)});
    } else if (type == WindowClosing) {
        // dialogCommand opens a dialog only while this is null, so without the reset it could not
        // be opened a second time.
        dialog = nullptr;
    } else {
        beginWindowDrawing(type, "NORMAL.FNT", GroundInset);
    }
    return 1;
}
const WindowRecord DialogRecord = {PlayDialogClient, PlayDialogTitle, dialogProc, nullptr};

// Busy for two seconds as a search is: reading the clock, redrawing now and
// then, taking no input. Clicks meanwhile are dropped.
void busyCommand(const MenuItem*, void*) {
    report("busy start");
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now - start >= std::chrono::seconds(2)) break;
        (void)clockSeconds();
        // next starts equal to start, so the first pass draws at once, then at most every 200 ms.
        if (now >= next) {
            const long ms = (long)std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
            // Whole seconds and one truncated tenth: 1234 ms gives 1 and 12 % 10 = 2, shown as
            // "1.2 s". Written straight to the buffer, so progress does not reach standard output.
            std::snprintf(statusText, sizeof statusText, "Busy: %ld.%ld s", ms / 1000, ms / 100 % 10);
            ObjectClipSet(statusPanel, {310, 0, 639, 20});
            ObjectDraw(statusPanel, DrawClipped);
            next = now + std::chrono::milliseconds(200);
        }
    }
    report("busy done");
}

void dialogCommand(const MenuItem*, void*) {
    if (!dialog) dialog = WindowOpen(DialogId, &DialogRecord, WindowModal);
}

// --- The controls window ---

std::int16_t acceptNumber(const char* text) {
    // Text that does not start with a number, the empty field included, gives 0 and is refused by
    // the range test.
    const long value = std::strtol(text, nullptr, 10);
    char line[48];
    std::snprintf(line, sizeof line, "number %s %s", text,
                  value >= 1 && value <= 999 ? "accepted" : "refused");
    report(line);
    return value >= 1 && value <= 999 ? 1 : 0;
}
// The prompt is 19 characters long; the same 19 and 3 set the field's width in controlsProc, so
// change them together.
TextBufferRecord numberField = {"Number, 1 to 999 : ", 19, 3, 3, numberText, acceptNumber};

SwitchRecord colourSwitches[2] = {{SwitchTextFace, "White pieces", 1}, {SwitchTextFace, "Black pieces", 0}};
void colourChanged(std::int16_t now, std::int16_t old, void*) {
    char line[48];
    std::snprintf(line, sizeof line, "colour %d -> %d", old, now);
    report(line);
}
SwitchGroupRecord colourGroup = {ColourSwitchId, 2, colourSwitches, 0, colourChanged, nullptr};

SwitchRecord sizeSwitches[3] = {
    {SwitchBoxFace, nullptr, 0}, {SwitchBoxFace, nullptr, 1}, {SwitchBoxFace, nullptr, 0}};
void sizeChanged(std::int16_t now, std::int16_t old, void*) {
    char line[48];
    std::snprintf(line, sizeof line, "size %d -> %d", old, now);
    report(line);
}
// The 1 before the callback agrees with the entry of sizeSwitches whose last value is 1;
// colourGroup does the same with 0.
SwitchGroupRecord sizeGroup = {SizeSwitchId, 3, sizeSwitches, 1, sizeChanged, nullptr};
SwitchRecord soundSwitch = {SwitchBoxFace, "Sound", 1};

void helloClicked(Object*, std::int16_t code, void*) {
    if (code == ButtonClicked) report("button Hello");
}
void bellClicked(Object*, std::int16_t code, void*) {
    if (code != ButtonClicked) return;
    report("button Bell");
    soundBell();
}
const PushButtonRecord HelloButton = {"Hello", helloClicked, nullptr};
const PushButtonRecord BellButton = {"Bell", bellClicked, nullptr};

// A 16 x 16 four-plane picture: a framed diamond in four colours.
std::uint8_t pictureBits[4 * 32];
// Each plane is 16 rows of 2 bytes, so 32 bytes, and the four planes follow one another. The bits
// stay blank until makeDiamond has run.
const Picture Diamond = {16, 16, 4, nullptr, pictureBits};

// Only sets bits, so pictureBits must be zero beforehand; openGallery clears it.
void makeDiamond() {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Steps from the middle 2 x 2 block, 0 inside it. At x = 10, y = 5 this is 2 + 2 = 4,
            // which gives colour 12.
            const int d = (x < 8 ? 7 - x : x - 8) + (y < 8 ? 7 - y : y - 8);
            const int color = x == 0 || y == 0 || x == 15 || y == 15 ? 0
                              : d < 4                                ? 14
                              : d < 7                                ? 12
                              : d < 9                                ? 4
                                                                     : 15;
            // Plane 0 holds the highest colour bit. Colour 12 is binary 1100, so the pixel at x =
            // 10, y = 5 sets 0x20 in byte 11 of planes 0 and 1, that is bytes 11 and 43.
            for (int plane = 0; plane < 4; ++plane)
                if (color & (8 >> plane))
                    pictureBits[plane * 32 + y * 2 + x / 8] |= (std::uint8_t)(0x80 >> (x & 7));
        }
}

// Eight bars of 8 pixels in colours 8 to 15, 64 pixels in all whatever r.x1 is; the rectangle used
// in controlsProc, 180 to 243, is exactly that wide.
void drawStripes(Rect r, void*) {
    for (std::int16_t k = 0; k < 8; ++k) {
        FillColorSet((std::int16_t)(8 + k));
        BarDraw({(std::int16_t)(r.x0 + k * 8), r.y0, (std::int16_t)(r.x0 + k * 8 + 7), r.y1});
    }
}
const ImageDescriptor StripesImage = {ImageFunction, nullptr, drawStripes, nullptr};
const ImageDescriptor CaptionImage = {ImageText, "Images: text and function", nullptr, nullptr};

std::int16_t controlsProc(Object* window, std::int16_t type, void*) {
    if (type == WindowOpened) {
        SwitchGroupOpen(window, &colourGroup);
        SwitchGroupOpen(window, &sizeGroup);
        SwitchOpen(SoundId, window, &soundSwitch);
        PushButtonOpen(HelloId, window, &HelloButton);
        PushButtonOpen(BellId, window, &BellButton);
        TextBufferOpen(FieldId, window, &numberField);
    } else if (type == WindowSizing) {
        const Rect q = ObjectClientRect(window);
        // Takes places relative to the client area and adds its origin for ChildSize. The drawing
        // branch below passes its coordinates without that origin.
        const auto at = [&](int id, int x0, int y0, int x1, int y1) {
            ChildSize(window, (std::int16_t)id,
                      {(std::int16_t)(q.x0 + x0), (std::int16_t)(q.y0 + y0), (std::int16_t)(q.x0 + x1),
                       (std::int16_t)(q.y0 + y1)});
        };
        at(ColourSwitchId, 10, 10, 130, 25);
        at(ColourSwitchId + 1, 10, 30, 130, 45);
        for (int k = 0; k < 3; ++k) at(SizeSwitchId + k, 160, 8 + 25 * k, 179, 27 + 25 * k);
        at(SoundId, 160, 85, 240, 104);
        at(HelloId, 10, 60, 70, 79);
        at(BellId, 80, 60, 140, 79);
        // The right edge is 10 + 152 + 24 + 5 = 191: 8 pixels for each character of prompt and
        // input, and 5 spare.
        at(FieldId, 10, 115, 10 + 19 * 8 + 3 * 8 + 5, 132);
    } else if (beginWindowDrawing(type, "NORMAL.FNT", GroundInset)) {
        // The size switches have no caption of their own, so their labels are drawn here, with the
        // same step of 25 as the switches; moving one means moving the other.
        const char* labels[3] = {" : Small", " : Medium", " : Large"};
        for (std::int16_t k = 0; k < 3; ++k)
            TextDraw({185, (std::int16_t)(11 + 25 * k), 300, (std::int16_t)(27 + 25 * k)}, labels[k]);
        // Pictures, lines and images.
        for (std::int16_t k = 0; k < 4; ++k) {
            PenMove({(std::int16_t)(10 + k * 20), 145});
            PictureDraw(&Diamond);
        }
        LineColorSet(1);
        LineDraw({100, 145}, {160, 160});
        // 0xCCCC is 52428, above the int16_t maximum of 32767, hence the cast. LineSolid is put
        // back after the line so that the style does not carry over.
        LineStyleSet((std::int16_t)0xCCCC);
        LineColorSet(4);
        LineDraw({100, 160}, {160, 145});
        LineStyleSet(LineSolid);
        ImageDraw({180, 140, 243, 162}, &StripesImage);
        FontSet("SMALL.FNT", 0, 1, AlignCentre);
        TextColorSet(1);
        ImageDraw({10, 166, 300, 180}, &CaptionImage);
    }
    return 1;
}
const WindowRecord ControlsRecord = {{20, 70, 330, 255}, "Controls", controlsProc, nullptr};

// --- The text window: wrapping and alignment ---

std::int16_t textProc(Object*, std::int16_t type, void*) {
    if (!beginWindowDrawing(type, "NORMAL.FNT", GroundWhole)) return 1;
    TextDraw({10, 10, 260, 60},
             "TextDraw wraps its text inside the rectangle it is given.\nA new line starts here.");
    FontSet("SMALL.FNT", 0, 0, AlignLeft);
    TextDraw({10, 72, 260, 100}, "SMALL.FNT, 8 x 8: the quick brown fox jumps over the lazy dog. 0123456789");
    return 1;
}
const WindowRecord TextRecord = {{360, 70, 629, 175}, "Text", textProc, nullptr};

// --- The status panel under the menu bar ---

std::int16_t statusProc(Object*, std::int16_t type, void*) {
    if (type != WindowDrawing) return 1;
    FontSet("SMALL.FNT", 0, 1, AlignCentre);
    BackColorSet(1);
    FillColorSet(1);
    TextColorSet(14);
    // Painted before the text, so that a shorter line leaves nothing of a longer one behind. The
    // rectangle matches the clip set in report and busyCommand.
    BarDraw({310, 0, 639, 20});
    // Points at the shared buffer, so changing statusText and redrawing is all an update takes.
    const ImageDescriptor text = {ImageText, statusText, nullptr, nullptr};
    ImageDraw({310, 0, 639, 20}, &text);
    FontSet("NORMAL.FNT", 0, 0, AlignLeft);
    TextColorSet(0);
    TextDraw({8, 2, 300, 16}, "Toolkit gallery");
    return 1;
}
const PanelRecord StatusRecord = {statusProc, nullptr};

const MenuItem FileItems[] = {
    {"Load...", loadCommand, nullptr}, {"Save...", saveCommand, nullptr}, {"Exit...", exitCommand, nullptr}};
const MenuItem MessageItems[] = {
    {"Info...", infoCommand, nullptr}, {"Ok...", okCommand, nullptr}, {"Yes / No...", yesNoCommand, nullptr}};
const MenuItem WindowItems[] = {{"Dialog...", dialogCommand, nullptr}, {"Busy 2 s", busyCommand, nullptr}};
const MenuItem AboutItems[] = {{"About", aboutCommand, nullptr}};
// Not const, because openGallery changes the rectangle of the last entry.
MenuEntry menuEntries[] = {
    menuEntry("File", 10, FileItems),
    menuEntry("Messages", 12, MessageItems),
    menuEntry("Windows", 10, WindowItems),
    menuEntry("About", 0, AboutItems),
};
MenuRecord menuRecord = menuRecordOf(menuEntries);

} // namespace

void openGallery() {
    // makeDiamond ORs into the buffer, so this has to come first. All texts are also restored
    // before any object that shows them is opened.
    std::memset(pictureBits, 0, sizeof pictureBits);
    makeDiamond();
    std::snprintf(numberText, sizeof numberText, "12");
    std::snprintf(timeText, sizeof timeText, "1");
    std::snprintf(statusText, sizeof statusText, "Ready.");
    dialog = nullptr;
    setCloseRequestFunction(exitRequest);
    if (Object* bar = MenuWindowOpen(MenuBarId, desktop, &menuRecord)) {
        // Index 3 is "About", moved to the right end of the bar before the first drawing; an entry
        // inserted ahead of it shifts the index.
        menuEntries[3].rect = {550, 0, 639, 20};
        ObjectSize(bar, {0, 0, 639, 20});
        ObjectDraw(bar, DrawWhole);
    }
    if ((statusPanel = PanelOpen(StatusId, desktop, &StatusRecord, WindowOrdinary))) {
        ObjectSize(statusPanel, {0, 22, 639, 39});
        ObjectDraw(statusPanel, DrawWhole);
    }
    WindowOpen(ControlsId, &ControlsRecord, WindowOrdinary);
    WindowOpen(TextWindowId, &TextRecord, WindowOrdinary);
}

// Follows HelloButton's place in controlsProc, 10 to 70 by 60 to 79. With the client origin at 20,
// 70 the result is 60, 140. It reads the record, not the open window.
Point galleryHelloPoint() {
    const Rect q = ControlsRecord.client;
    return {(std::int16_t)(q.x0 + 40), (std::int16_t)(q.y0 + 70)};
}

bool runGalleryScene(const char* name) {
    // Empty on purpose: "start" needs no input, but is a known name and must go on to the event
    // loop.
    if (std::strcmp(name, "start") == 0) {
    } else if (std::strcmp(name, "menu") == 0) {
        headlessClick(30, 10);
        headlessMove(40, 42); // the pointer over the second item
    } else if (std::strcmp(name, "dialog") == 0) {
        headlessClick(170, 10); // Windows
        headlessClick(170, 30); // Dialog...
    } else if (std::strcmp(name, "info") == 0 || std::strcmp(name, "ok") == 0 ||
               std::strcmp(name, "yesno") == 0) {
        // The first letter picks the menu row: "yesno" gives 2, so the second click lands at y =
        // 30 + 32 = 62.
        const int item = name[0] == 'i' ? 0 : name[0] == 'o' ? 1 : 2;
        headlessClick(90, 10); // Messages
        headlessClick(90, 30 + 16 * item);
    } else if (std::strcmp(name, "files") == 0) {
        headlessClick(30, 10);
        headlessClick(30, 30); // Load...
    } else {
        // Leaves before the event loop, so an unknown name runs nothing.
        return false;
    }
    ApplicationRun(TerminateEvent);
    return true;
}
