#include "ui/menus.h"

#include "core/settings.h"
#include "game/controller.h"
#include "game/gameRecord.h"
#include "game/learnCommands.h"
#include "game/pgn.h"
#include "rules/legality.h"
#include "toolkit/draw.h"
#include "toolkit/eventLoop.h"
#include "toolkit/fileSelector.h"
#include "toolkit/messageBox.h"
#include "toolkit/pushButton.h"
#include "toolkit/switchGroup.h"
#include "toolkit/window.h"
#include "ui/boardWindow.h"
#include "ui/layout.h"
#include "ui/moveEntry.h"
#include "ui/savedGame.h"

#include <cstdio>

Object* menuBar = nullptr;
Object* playOptions = nullptr;
Object* learnOptions = nullptr;
Object* screenOptions = nullptr;
Object* levelOptions = nullptr;

const char* const AboutText = "            Morvik Chess\n\n"
                              "A chess program that learns from\n"
                              "the games it plays.\n\n"
                              "(c) the Morvik developers";

namespace {

constexpr std::int16_t MenuBarId = 10;
constexpr std::int16_t DialogId = 11;
constexpr std::int16_t FirstSwitchId = 12;
constexpr std::int16_t TimeFieldId = 15;
constexpr std::int16_t OkButtonId = 18;
constexpr std::int16_t SideIndicatorId = 40;

// --- The menu bar ---

const MenuItem FileItems[] = {{"New", newCommand, nullptr},
                              {"Load...", loadCommand, nullptr},
                              {"Save...", saveCommand, nullptr},
                              {"Exit...", exitCommand, nullptr},
                              // Below the specified four, which keep their places.
                              {"Export PGN...", exportPgnCommand, nullptr},
                              {"Import PGN...", importPgnCommand, nullptr}};
const MenuItem OptionItems[] = {{"Play...", playCommand, nullptr},
                                {"Learn...", learnCommand, nullptr},
                                {"Screen...", screenCommand, nullptr}};
const MenuItem LearnItems[] = {{"Merge swap data", mergeMenuCommand, nullptr},
                               {"Auto-Learn", autoLearnMenuCommand, nullptr}};
const MenuItem GameItems[] = {{"Take back", takeBackCommand, nullptr, "Bksp Ctrl+Z"},
                              {"Hint", hintCommand, nullptr, "H"},
                              {"Move now", moveNowCommand, nullptr, "Space"},
                              {"Flip board", flipCommand, nullptr, "F"},
                              {"Level...", levelCommand, nullptr}};
const MenuItem AboutItems[] = {{"About", aboutCommand, nullptr}};
MenuEntry menuEntries[] = {
    {"File", 14, FileItems, 6, {}},      {"Options", 10, OptionItems, 3, {}}, {"Game", 22, GameItems, 5, {}},
    {"DoveRuru", 15, LearnItems, 2, {}}, {"About", 0, AboutItems, 1, {}},
};
constexpr int AboutEntry = 4;
MenuRecord menuRecord = {menuEntries, 5};

// --- The side-to-move indicator ---

const PanelRecord SideIndicatorRecord = {drawSideIndicator, nullptr};

// --- The dialogs ---

// OK closes the dialog whose handle its argument holds; the handle is gone
// before the procedure hears type 1.
void closeDialog(Object*, std::int16_t code, void* argument) {
    if (code != ButtonClicked) return;
    auto* handle = static_cast<Object**>(argument);
    Object* dialog = *handle;
    *handle = nullptr;
    if (dialog) ObjectClose(dialog);
}

const PushButtonRecord PlayOk = {"OK", closeDialog, &playOptions};
const PushButtonRecord LearnOk = {"OK", closeDialog, &learnOptions};
const PushButtonRecord ScreenOk = {"OK", closeDialog, &screenOptions};

const WindowRecord PlayOptionsRecord = {{200, 120, 510, 230}, "PLAY OPTIONS", playOptionsProc, nullptr};
const WindowRecord LearnOptionsRecord = {{230, 120, 480, 260}, "LEARN OPTIONS", learnOptionsProc, nullptr};
const WindowRecord ScreenOptionsRecord = {{230, 120, 480, 260}, "SCREEN OPTIONS", screenOptionsProc, nullptr};
const PushButtonRecord LevelOk = {"OK", closeDialog, &levelOptions};
const WindowRecord LevelOptionsRecord = {{200, 95, 510, 295}, "LEVEL", levelOptionsProc, nullptr};

char timeText[4] = "1";
TextBufferRecord timeField = {"Time per move ( sec. )    : ", 28, 3, 3, timeText, acceptTime};

// The board turns with the side: the human's pieces at the bottom.
void sideChosen(std::int16_t now, std::int16_t, void*) {
    morvikPlaysWhite = now == 0 ? 1 : 0;
    setBoardFlipped(morvikPlaysWhite == 1);
}
void levelChosen(std::int16_t now, std::int16_t, void*) {
    playingLevel = (std::int16_t)(now + 1);
}
void learningChosen(std::int16_t now, std::int16_t, void*) {
    learningMode = now;
}
void displayChosen(std::int16_t now, std::int16_t, void*) {
    thinkingDisplay = now;
}

SwitchRecord sideSwitches[2] = {{SwitchTextFace, "Morvik is playing WHITE", 0},
                                {SwitchTextFace, "Morvik is playing BLACK", 0}};
SwitchGroupRecord sideGroup = {FirstSwitchId, 2, sideSwitches, 0, sideChosen, nullptr};
SwitchRecord learningSwitches[4] = {{SwitchBoxFace, nullptr, 0},
                                    {SwitchBoxFace, nullptr, 0},
                                    {SwitchBoxFace, nullptr, 0},
                                    {SwitchBoxFace, nullptr, 0}};
SwitchGroupRecord learningGroup = {FirstSwitchId, 4, learningSwitches, 0, learningChosen, nullptr};
SwitchRecord displaySwitches[2] = {{SwitchBoxFace, nullptr, 0}, {SwitchBoxFace, nullptr, 0}};
SwitchGroupRecord displayGroup = {FirstSwitchId, 2, displaySwitches, 0, displayChosen, nullptr};
SwitchRecord levelSwitches[LevelCount] = {{SwitchBoxFace, nullptr, 0}, {SwitchBoxFace, nullptr, 0},
                                          {SwitchBoxFace, nullptr, 0}, {SwitchBoxFace, nullptr, 0},
                                          {SwitchBoxFace, nullptr, 0}, {SwitchBoxFace, nullptr, 0}};
SwitchGroupRecord levelGroup = {FirstSwitchId, LevelCount, levelSwitches, 0, levelChosen, nullptr};

// Each level by its depth and its rough rating on the scale of Stockfish's
// UCI_Elo at one second a move (docs/benchmarks.md); the margins overlap.
constexpr const char* LevelLabels[LevelCount] = {
    " : 1  depth 2    about 1350", " : 2  depth 3    about 1500", " : 3  depth 4    about 1550",
    " : 4  depth 5    about 1650", " : 5  depth 6    about 1700", " : Full          about 1650",
};

// Exactly one switch on: the group's index and its flag.
void selectSwitch(SwitchGroupRecord& group, std::int16_t index) {
    if (index < 0 || index >= group.count) index = 0;
    for (std::int16_t i = 0; i < group.count; ++i) group.switches[i].flag = i == index ? 1 : 0;
    group.index = index;
}

Rect at(const Rect& q, int x0, int y0, int x1, int y1) {
    return {(std::int16_t)(q.x0 + x0), (std::int16_t)(q.y0 + y0), (std::int16_t)(q.x0 + x1),
            (std::int16_t)(q.y0 + y1)};
}

// The white ground of a dialog inside two pixels of its grey.
void drawDialogGround() {
    Rect d;
    ClipRectGet(&d);
    FillColorSet(15);
    BarDraw({(std::int16_t)(d.x0 + 2), (std::int16_t)(d.y0 + 2), (std::int16_t)(d.x1 - 2),
             (std::int16_t)(d.y1 - 2)});
}

// The dialog's whole drawing area, title bar included, in its own coordinates.
Rect drawingArea(Object* window) {
    const Point o = objectOrigin(window);
    return offsetRect(objectDrawArea(window), -o.x, -o.y);
}

void drawLabel(const Rect& d, int x0, int y0, int x1, int y1, const char* text) {
    TextDraw(at(d, x0, y0, x1, y1), text);
}

std::uint32_t exitQuestionSerial = 0;
Object* exitQuestion = nullptr;

} // namespace

void openMenuBar() {
    menuBar = MenuWindowOpen(MenuBarId, desktop, &menuRecord);
    if (!menuBar) return;
    menuEntries[AboutEntry].rect = {550, 0, screenMaxX, layoutMargin};
    ObjectSize(menuBar, {0, 0, screenMaxX, layoutMargin});
    ObjectDraw(menuBar, DrawWhole);
}

void openSideIndicator() {
    Object* panel = PanelOpen(SideIndicatorId, desktop, &SideIndicatorRecord, 0);
    setSideIndicator(panel);
    if (!panel) return;
    sideTextRect = {(std::int16_t)(boardExtent + 1), 0, screenMaxX, layoutMargin};
    ObjectSize(panel,
               {0, (std::int16_t)(layoutMargin + 2), screenMaxX, (std::int16_t)(2 * layoutMargin - 1)});
    ObjectDraw(panel, DrawWhole);
}

std::int16_t drawSideIndicator(Object*, std::int16_t type, void*) {
    if (type != WindowDrawing) return 1;
    // 1. and 2. Yellow on a blue band.
    FontSet("SMALL.FNT", 0, 1, AlignCentre);
    BackColorSet(1);
    LineColorSet(14);
    FillColorSet(1);
    TextColorSet(14);
    WriteModeSet(WriteReplace);
    BarDraw(sideTextRect);
    // 3. The side to move, centred in the band.
    const ImageDescriptor text = {ImageText, sideToMoveText(), nullptr, nullptr};
    ImageDraw(sideTextRect, &text);
    return 1;
}

const char* sideToMoveText() {
    switch (gameEnd) {
    case GameEnd::WhiteWins: return "CHECKMATE - WHITE WINS";
    case GameEnd::BlackWins: return "CHECKMATE - BLACK WINS";
    case GameEnd::Stalemate: return "STALEMATE - DRAW";
    case GameEnd::FiftyMoves: return "FIFTY MOVES - DRAW";
    case GameEnd::Repetition: return "REPETITION - DRAW";
    case GameEnd::GoesOn: break;
    }
    if (kingAttacked(gamePosition))
        return gamePosition.whiteToMove ? "WHITE ON MOVE - CHECK" : "BLACK ON MOVE - CHECK";
    return gamePosition.whiteToMove ? "WHITE ON MOVE" : "BLACK ON MOVE";
}

void newCommand(const MenuItem*, void*) {
    newGame();
}

void loadCommand(const MenuItem*, void*) {
    FileSelect("Load Game", FileSelectLoad, "*.GAM", loadGame);
}

void saveCommand(const MenuItem*, void*) {
    if (gameIsSetUp()) {
        MessageOk(SetUpGameSaveText, 300, 64);
        return;
    }
    FileSelect("Save game", FileSelectSave, "*.GAM", saveGame);
}

void exportPgnCommand(const MenuItem*, void*) {
    FileSelect("Export PGN", FileSelectSave, "*.PGN", exportPgn);
}

void importPgnCommand(const MenuItem*, void*) {
    FileSelect("Import PGN", FileSelectLoad, "*.PGN", importPgn);
}

void exitCommand(const MenuItem*, void*) {
    if (objectStillOpen(exitQuestion, exitQuestionSerial)) return;
    exitQuestion = MessageYesNo(ExitQuestion, 350, 35, quitApplication, nullptr);
    exitQuestionSerial = exitQuestion ? exitQuestion->serial : 0;
}

void exitRequest() {
    exitCommand(nullptr, nullptr);
}

void quitApplication() {
    const Event end = {TerminateEvent, 0, 0, 0, 0};
    EventPost(&end);
}

void playCommand(const MenuItem*, void*) {
    if (!playOptions) playOptions = WindowOpen(DialogId, &PlayOptionsRecord, WindowModal);
}

void learnCommand(const MenuItem*, void*) {
    if (!learnOptions) learnOptions = WindowOpen(DialogId, &LearnOptionsRecord, WindowModal);
}

void screenCommand(const MenuItem*, void*) {
    if (!screenOptions) screenOptions = WindowOpen(DialogId, &ScreenOptionsRecord, WindowModal);
}

void mergeMenuCommand(const MenuItem*, void*) {
    mergeCommand();
}

void autoLearnMenuCommand(const MenuItem*, void*) {
    autoLearnCommand();
}

void aboutCommand(const MenuItem*, void*) {
    MessageOk(AboutText, 300, 100);
}

void takeBackCommand(const MenuItem*, void*) {
    if (!takeBack()) beep();
}

void hintCommand(const MenuItem*, void*) {
    Move hint{};
    if (findHint(&hint))
        showHint(hint);
    else
        beep();
}

void moveNowCommand(const MenuItem*, void*) {
    requestMoveNow();
}

void flipCommand(const MenuItem*, void*) {
    setBoardFlipped(!boardFlipped);
}

void levelCommand(const MenuItem*, void*) {
    if (!levelOptions) levelOptions = WindowOpen(DialogId, &LevelOptionsRecord, WindowModal);
}

void gameShortcut(std::int16_t key) {
    // Keys no move contains act at once; the clipboard's go to the move entry.
    switch (key) {
    case KeyCtrlZ: takeBackCommand(nullptr, nullptr); return;
    case 'H': hintCommand(nullptr, nullptr); return;
    case ' ': moveNowCommand(nullptr, nullptr); return;
    case 'F': flipCommand(nullptr, nullptr); return;
    case KeyCtrlC:
    case KeyCtrlV: gameKeyPressed(key); return;
    default: break;
    }
    // A move being typed takes its keys (h and f are files, Backspace edits);
    // what it leaves are the menu's keys.
    if (typedMoveKey(key)) return;
    if (key == KeyBackspace) takeBackCommand(nullptr, nullptr);
    if (key == 'h') hintCommand(nullptr, nullptr);
    if (key == 'f') flipCommand(nullptr, nullptr);
}

std::int16_t acceptTime(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // Saturates: anything past 999 is refused anyway.
    long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (value < 100000) value = value * 10 + (*p - '0');
    if (negative) value = -value;
    if (value < 1 || value > 999) return 0;
    timePerMove = (std::int32_t)value;
    return 1;
}

std::int16_t playOptionsProc(Object* window, std::int16_t type, void*) {
    if (type == WindowOpened) {
        std::snprintf(timeText, sizeof timeText, "%d", (int)timePerMove);
        TextBufferOpen(TimeFieldId, window, &timeField);
        selectSwitch(sideGroup, morvikPlaysWhite == 1 ? 0 : 1);
        SwitchGroupOpen(window, &sideGroup);
        PushButtonOpen(OkButtonId, window, &PlayOk);
    } else if (type == WindowClosing) {
        // Morvik now has the side to move: it moves at once. A piece the
        // human had framed is no longer the human's to move.
        if (gamePosition.whiteToMove == morvikPlaysWhite) {
            if (boardWindowIsOpen() && boardWindow->state == BoardFromChosen) setBoardRow(BoardReady);
            morvikTurn();
        }
    } else if (type == WindowSizing) {
        // Switch 13 ("BLACK") lies above switch 12 ("WHITE").
        const Rect q = ObjectClientRect(window);
        const int h = q.y1 - q.y0;
        ChildSize(window, 12, at(q, 20, h - 55, 270, h - 40));
        ChildSize(window, 13, at(q, 20, h - 75, 270, h - 60));
        ChildSize(window, OkButtonId, at(q, 120, h - 25, 170, h - 5));
    } else if (type == WindowDrawing) {
        drawDialogGround();
    }
    return 1;
}

std::int16_t learnOptionsProc(Object* window, std::int16_t type, void*) {
    if (type == WindowOpened) {
        selectSwitch(learningGroup, learningMode);
        SwitchGroupOpen(window, &learningGroup);
        PushButtonOpen(OkButtonId, window, &LearnOk);
    } else if (type == WindowSizing) {
        const Rect q = ObjectClientRect(window);
        const int h = q.y1 - q.y0;
        for (int k = 0; k < 4; ++k)
            ChildSize(window, (std::int16_t)(12 + k), at(q, 35, 10 + 25 * k, 55, 30 + 25 * k));
        ChildSize(window, OkButtonId, at(q, 90, h - 25, 160, h - 5));
    } else if (type == WindowDrawing) {
        drawDialogGround();
        const Rect d = drawingArea(window);
        FontSet("NORMAL.FNT", 0, 0, AlignLeft);
        const char* labels[4] = {" : Learning ON", " : Only LTM to STM", " : Only STM to LTM",
                                 " : Learning OFF"};
        for (int k = 0; k < 4; ++k) drawLabel(d, 60, 36 + 25 * k, 260, 52 + 25 * k, labels[k]);
    }
    return 1;
}

std::int16_t screenOptionsProc(Object* window, std::int16_t type, void*) {
    if (type == WindowOpened) {
        selectSwitch(displayGroup, thinkingDisplay);
        SwitchGroupOpen(window, &displayGroup);
        PushButtonOpen(OkButtonId, window, &ScreenOk);
    } else if (type == WindowSizing) {
        const Rect q = ObjectClientRect(window);
        const int h = q.y1 - q.y0;
        for (int k = 0; k < 2; ++k)
            ChildSize(window, (std::int16_t)(12 + k), at(q, 35, 30 + 25 * k, 55, 50 + 25 * k));
        ChildSize(window, OkButtonId, at(q, 90, h - 25, 160, h - 5));
    } else if (type == WindowDrawing) {
        drawDialogGround();
        const Rect d = drawingArea(window);
        FontSet("NORMAL.FNT", 0, 0, AlignLeft);
        drawLabel(d, 40, 30, 320, 46, "Show Morvik Thinking : ");
        drawLabel(d, 60, 56, 260, 72, " : Short information");
        drawLabel(d, 60, 81, 260, 97, " : Full information");
    }
    return 1;
}

std::int16_t levelOptionsProc(Object* window, std::int16_t type, void*) {
    if (type == WindowOpened) {
        selectSwitch(levelGroup, (std::int16_t)(playingLevel - 1));
        SwitchGroupOpen(window, &levelGroup);
        PushButtonOpen(OkButtonId, window, &LevelOk);
    } else if (type == WindowSizing) {
        const Rect q = ObjectClientRect(window);
        const int w = q.x1 - q.x0, h = q.y1 - q.y0;
        for (int k = 0; k < LevelCount; ++k)
            ChildSize(window, (std::int16_t)(FirstSwitchId + k), at(q, 35, 10 + 25 * k, 55, 30 + 25 * k));
        ChildSize(window, OkButtonId, at(q, w / 2 - 35, h - 25, w / 2 + 35, h - 5));
    } else if (type == WindowDrawing) {
        drawDialogGround();
        const Rect d = drawingArea(window);
        FontSet("NORMAL.FNT", 0, 0, AlignLeft);
        for (int k = 0; k < LevelCount; ++k)
            drawLabel(d, 60, 36 + 25 * k, d.x1 - d.x0 - 10, 52 + 25 * k, LevelLabels[k]);
    }
    return 1;
}

const char* levelLabel(std::int16_t level) {
    return level >= 1 && level <= LevelCount ? LevelLabels[level - 1] : "";
}
