#include "ui/menus.h"

#include "core/settings.h"
#include "game/controller.h"
#include "game/gameClock.h"
#include "game/gameRecord.h"
#include "game/learnCommands.h"
#include "game/pgn.h"
#include "game/review.h"
#include "game/settingsFile.h"
#include "game/study.h"
#include "rules/legality.h"
#include "toolkit/draw.h"
#include "toolkit/eventLoop.h"
#include "toolkit/fileSelector.h"
#include "toolkit/messageBox.h"
#include "toolkit/pushButton.h"
#include "toolkit/switchGroup.h"
#include "toolkit/window.h"
#include "ui/boardWindow.h"
#include "ui/clockBand.h"
#include "ui/evaluationGraph.h"
#include "ui/gameChooser.h"
#include "ui/layout.h"
#include "ui/moveEntry.h"
#include "ui/playDialogLook.h"
#include "ui/savedGame.h"

#include <cstdio>

Object* menuBar = nullptr;
Object* playOptions = nullptr;
Object* learnOptions = nullptr;
Object* screenOptions = nullptr;
Object* levelOptions = nullptr;
Object* morePlayOptions = nullptr;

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
constexpr std::int16_t CancelButtonId = 19;
constexpr std::int16_t FirstToggleId = 20;
// The level dialog has no toggles: its switches, more than fit below OK's
// identifier, take theirs from there.
constexpr std::int16_t FirstLevelSwitchId = 20;
// The buttons beside OK and Cancel (the play dialog's "More...").
constexpr std::int16_t FirstButtonId = 30;
constexpr std::int16_t SideIndicatorId = 40;

// --- The menu bar ---

// The menus, each item with the keys that call it wherever the pointer is
// (the toolkit dispatches them and shows their names). Upper-case letters
// need Shift: the lower-case ones begin typed moves.
const MenuItem FileItems[] = {{"New", newCommand, nullptr},
                              {"Load...", loadCommand, nullptr},
                              {"Save...", saveCommand, nullptr},
                              {"Exit...", exitCommand, nullptr},
                              // Below the first four, which keep their places.
                              {"Export PGN...", exportPgnCommand, nullptr},
                              {"Import PGN...", importPgnCommand, nullptr}};
const MenuItem OptionItems[] = {{"Play...", playCommand, nullptr},
                                {"Learn...", learnCommand, nullptr},
                                {"Screen...", screenCommand, nullptr}};
const MenuItem LearnItems[] = {{"Merge swap data", mergeMenuCommand, nullptr},
                               {"Auto-Learn", autoLearnMenuCommand, nullptr},
                               // Below the first two, which keep their places.
                               {"Learn from this game", learnFromGameMenuCommand, nullptr}};
const MenuItem GameItems[] = {{"Take back", takeBackCommand, nullptr, {KeyBackspace, KeyCtrlZ}},
                              {"Hint", hintCommand, nullptr, {'H'}},
                              {"Move now", moveNowCommand, nullptr, {' '}},
                              {"Flip board", flipCommand, nullptr, {'F'}},
                              {"Level...", levelCommand, nullptr},
                              {"Copy position", copyPositionCommand, nullptr, {KeyCtrlC}},
                              {"Paste position", pastePositionCommand, nullptr, {KeyCtrlV}},
                              // Below the first seven, which keep their places.
                              {"Previous move", previousMoveCommand, nullptr, {KeyLeft}},
                              {"Next move", nextMoveCommand, nullptr, {KeyRight}},
                              {"First position", firstPositionCommand, nullptr, {KeyHome}},
                              {"Last position", lastPositionCommand, nullptr, {KeyEnd}},
                              {"Evaluation graph...", evaluationGraphCommand, nullptr},
                              {"Offer draw", offerDrawCommand, nullptr},
                              {"Resign...", resignCommand, nullptr}};
const MenuItem AboutItems[] = {{"About", aboutCommand, nullptr}};
MenuEntry menuEntries[] = {
    menuEntry("File", 14, FileItems),  menuEntry("Options", 10, OptionItems),
    menuEntry("Game", 22, GameItems),  menuEntry("DoveRuru", 21, LearnItems),
    menuEntry("About", 0, AboutItems),
};
constexpr int AboutEntry = 4;
MenuRecord menuRecord = menuRecordOf(menuEntries);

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

char timeText[4] = "1";
TextBufferRecord timeField = timeFieldOf(timeText, acceptTime);
// The game clock's fields and the player's name, in "MORE PLAY OPTIONS".
char minutesText[4] = "5";
char incrementText[4] = "3";
char nameText[PlayerNameSize] = "Player";
TextBufferRecord minutesField = {"Minutes per game           : ", 29, 3, 3, minutesText, acceptClockMinutes};
TextBufferRecord incrementField = {
    "Seconds added per move     : ", 29, 3, 3, incrementText, acceptClockIncrement};
TextBufferRecord nameField = {"Your name  : ", 13, 19, PlayerNameSize - 1, nameText, acceptPlayerName};

// The board turns with the side: the human's pieces at the bottom.
void sideChosen(std::int16_t now, std::int16_t, void*) {
    morvikPlaysWhite = now == 0 ? 1 : 0;
    setBoardFlipped(morvikPlaysWhite == 1);
}
void clockChosen(std::int16_t now, std::int16_t, void*) {
    gameClockOn = now;
}
void levelChosen(std::int16_t now, std::int16_t, void*) {
    playingLevel = (std::int16_t)(LowestLevel + now);
}
void learningChosen(std::int16_t now, std::int16_t, void*) {
    learningMode = now;
}
void displayChosen(std::int16_t now, std::int16_t, void*) {
    thinkingDisplay = now;
}
// The board's display options: each switch writes the flag its argument
// points at, and the board shows the change at once.
void boardOptionChosen(std::int16_t now, std::int16_t, void* flag) {
    *static_cast<std::int16_t*>(flag) = now;
    boardOptionsChanged();
}

SwitchRecord sideSwitches[2] = {SideSwitchLooks[0], SideSwitchLooks[1]};
SwitchGroupRecord sideGroup = {FirstSwitchId, 2, sideSwitches, 0, sideChosen, nullptr};
SwitchRecord learningSwitches[4] = {{SwitchBoxFace, nullptr, 0},
                                    {SwitchBoxFace, nullptr, 0},
                                    {SwitchBoxFace, nullptr, 0},
                                    {SwitchBoxFace, nullptr, 0}};
SwitchGroupRecord learningGroup = {FirstSwitchId, 4, learningSwitches, 0, learningChosen, nullptr};
SwitchRecord displaySwitches[2] = {{SwitchBoxFace, nullptr, 0}, {SwitchBoxFace, nullptr, 0}};
SwitchRecord boardSwitches[3] = {
    {SwitchTextFace, "Coordinates", 0, boardOptionChosen, &showCoordinates},
    {SwitchTextFace, "Target dots", 0, boardOptionChosen, &showTargetSquares},
    {SwitchTextFace, "Slide Morvik's move", 0, boardOptionChosen, &slideMorvikMoves}};
SwitchGroupRecord displayGroup = {FirstSwitchId, 2, displaySwitches, 0, displayChosen, nullptr};
SwitchRecord clockSwitches[2] = {{SwitchTextFace, "Time per move ( PLAY OPTIONS )", 0},
                                 {SwitchTextFace, "Game clock", 0}};
SwitchGroupRecord clockGroup = {FirstSwitchId, 2, clockSwitches, 0, clockChosen, nullptr};
// One switch a level, from the weakest.
SwitchRecord levelSwitches[LevelCount] = {};
SwitchGroupRecord levelGroup = {FirstLevelSwitchId, LevelCount, levelSwitches, 0, levelChosen, nullptr};

// Each level by the rating measured for it on the scale of stockfish's
// UCI_Elo at one second a move (core/settings.h, docs/benchmarks.md), then how
// it plays: a beginner's choice, a depth cap, Full or Expert.
constexpr int LevelLabelSize = 40;
char levelLabels[LevelCount][LevelLabelSize] = {};

void fillLevelLabel(std::int16_t level) {
    const LevelRow& row = levelRow(level);
    char* text = levelLabels[level - LowestLevel];
    if (row.choice.scoreDepth > 0)
        std::snprintf(text, LevelLabelSize, " : %4d   beginner", (int)row.rating);
    else if (row.depthLimit > 0)
        std::snprintf(text, LevelLabelSize, " : %4d   depth %d", (int)row.rating, (int)row.depthLimit);
    else if (isExpertLevel(level))
        std::snprintf(text, LevelLabelSize, " : %4d   Expert", (int)row.rating);
    else
        std::snprintf(text, LevelLabelSize, " : %4d   Full", (int)row.rating);
}

std::int16_t sideOn() {
    return morvikPlaysWhite == 1 ? 0 : 1;
}
std::int16_t learningOn() {
    return learningMode;
}
std::int16_t displayOn() {
    return thinkingDisplay;
}
std::int16_t levelOn() {
    return (std::int16_t)(playingLevel - LowestLevel);
}
std::int16_t clockOn() {
    return gameClockOn;
}

void fillTimeText() {
    std::snprintf(timeText, sizeof timeText, "%d", (int)timePerMove);
}
void fillMoreTexts() {
    // Both are 0 to 999 as the fields take them.
    std::snprintf(minutesText, sizeof minutesText, "%u", (unsigned)clockMinutes % 1000u);
    std::snprintf(incrementText, sizeof incrementText, "%u", (unsigned)clockIncrement % 1000u);
    std::snprintf(nameText, sizeof nameText, "%s", playerName);
}

// New clock settings start the game's clocks again. Morvik now has the side
// to move: it moves at once. A piece the human had framed is no longer the
// human's to move.
void playOptionsClosed() {
    clockSettingsChosen();
    if (gamePosition.whiteToMove == morvikPlaysWhite) {
        if (boardWindowIsOpen() && boardWindow->state == BoardFromChosen) setBoardRow(BoardReady);
        morvikTurn();
    }
}

// A text in the dialog's drawing area (title bar included), NORMAL.FNT.
struct DialogLabel {
    Rect rect;
    const char* text;
};

// A switch of its own (client coordinates), on while its flag is set.
struct DialogToggle {
    Rect rect;
    SwitchRecord* record;
    const std::int16_t* flag;
};

// A text field of a dialog, its top-left corner in client coordinates.
struct DialogField {
    TextBufferRecord* record;
    Point at;
};

// A button beside OK and Cancel (client coordinates).
struct DialogButton {
    const PushButtonRecord* record;
    Rect rect;
};

// An option dialog as a table: one procedure opens, places and draws them
// all. Switch k of the group lies at firstSwitch moved down k * switchStep
// (client coordinates); OK sits 5 pixels above the client's bottom.
struct OptionDialog {
    WindowRecord window; // its argument: this record
    Object** handle;     // the open dialog, null when closed
    SwitchGroupRecord* group;
    std::int16_t (*switchOn)(); // the switch that is on as it opens
    Rect firstSwitch;
    std::int16_t switchStep;
    std::int16_t okX0, okX1;
    const DialogField* fields = nullptr; // opened first, ids from TimeFieldId
    int fieldCount = 0;
    void (*opening)() = nullptr; // before the children open
    void (*closed)() = nullptr;  // once the dialog is closed
    const DialogLabel* labels = nullptr;
    int labelCount = 0;
    const DialogToggle* toggles = nullptr;
    int toggleCount = 0;
    PushButtonRecord ok;
    // Right of OK: puts back what the dialog changed, then closes it.
    PushButtonRecord cancel;
    const DialogButton* buttons = nullptr; // left of OK, ids from FirstButtonId
    int buttonCount = 0;
    // The settings as the dialog found them (game/settingsFile's text), for Cancel.
    std::string settingsAtOpen = {};
};

std::int16_t optionDialogProc(Object* window, std::int16_t type, void* argument);

// Cancel (and Escape) puts back what the dialog changed, the settings as it
// found them, before closing: the dialog changed nothing. The board shows
// its options and orientation as they are again.
void cancelDialog(Object* button, std::int16_t code, void* argument) {
    if (code != ButtonClicked) return;
    OptionDialog& dialog = *static_cast<OptionDialog*>(argument);
    const std::int16_t flipped = boardFlipped, coordinates = showCoordinates, dots = showTargetSquares;
    readSettingsText(dialog.settingsAtOpen, nullptr);
    const bool flipBack = boardFlipped != flipped;
    if (flipBack) {
        const bool wanted = boardFlipped != 0;
        boardFlipped = flipped;
        setBoardFlipped(wanted);
    } else if (coordinates != showCoordinates || dots != showTargetSquares) {
        boardOptionsChanged();
    }
    closeDialog(button, code, dialog.handle);
}

void moreCommand(Object*, std::int16_t code, void*);

const DialogLabel LearnLabels[] = {{{60, 36, 260, 52}, " : Learning ON"},
                                   {{60, 61, 260, 77}, " : Only LTM to STM"},
                                   {{60, 86, 260, 102}, " : Only STM to LTM"},
                                   {{60, 111, 260, 127}, " : Learning OFF"}};
const DialogLabel ScreenLabels[] = {{{40, 30, 320, 46}, "Show Morvik Thinking : "},
                                    {{60, 56, 260, 72}, " : Short information"},
                                    {{60, 81, 260, 97}, " : Full information"}};
// The board's options, in the free band above OK.
const DialogToggle ScreenToggles[] = {{{20, 78, 115, 93}, &boardSwitches[0], &showCoordinates},
                                      {{125, 78, 220, 93}, &boardSwitches[1], &showTargetSquares},
                                      {{20, 95, 179, 110}, &boardSwitches[2], &slideMorvikMoves}};

// Switch 13 ("BLACK") lies above switch 12 ("WHITE"), near the bottom; the
// time field where the toolkit puts a field; "More..." left of OK.
const DialogField PlayFields[] = {{&timeField, {10, 10}}};
const PushButtonRecord MoreButton = {"More...", moreCommand, nullptr, ButtonPlain, 'M'};
const DialogButton PlayButtons[] = {{&MoreButton, {20, 85, 100, 105}}};
OptionDialog playDialog = {.window = {PlayDialogClient, PlayDialogTitle, optionDialogProc, &playDialog},
                           .handle = &playOptions,
                           .group = &sideGroup,
                           .switchOn = sideOn,
                           .firstSwitch = SideSwitchPlace,
                           .switchStep = SideSwitchStep,
                           .okX0 = PlayOkX0,
                           .okX1 = PlayOkX1,
                           .fields = PlayFields,
                           .fieldCount = 1,
                           .opening = fillTimeText,
                           .closed = playOptionsClosed,
                           .ok = {"OK", closeDialog, &playOptions, ButtonDefault},
                           .cancel = {"Cancel", cancelDialog, &playDialog, ButtonCancel},
                           .buttons = PlayButtons,
                           .buttonCount = 1};
// Opened from "PLAY OPTIONS": how Morvik's moves are timed, the game clock,
// and the player's name for the games written as PGN.
const DialogField MoreFields[] = {
    {&minutesField, {10, 55}}, {&incrementField, {10, 75}}, {&nameField, {10, 100}}};
const DialogLabel MoreLabels[] = {{{20, 146, 320, 160}, "Changed clocks start again full."}};
OptionDialog moreDialog = {
    .window = {{180, 90, 510, 260}, "MORE PLAY OPTIONS", optionDialogProc, &moreDialog},
    .handle = &morePlayOptions,
    .group = &clockGroup,
    .switchOn = clockOn,
    .firstSwitch = {20, 10, 300, 25},
    .switchStep = 20,
    .okX0 = 120,
    .okX1 = 170,
    .fields = MoreFields,
    .fieldCount = 3,
    .opening = fillMoreTexts,
    .labels = MoreLabels,
    .labelCount = 1,
    .ok = {"OK", closeDialog, &morePlayOptions, ButtonDefault},
    .cancel = {"Cancel", cancelDialog, &moreDialog, ButtonCancel}};
OptionDialog learnDialog = {.window = {{230, 120, 480, 260}, "LEARN OPTIONS", optionDialogProc, &learnDialog},
                            .handle = &learnOptions,
                            .group = &learningGroup,
                            .switchOn = learningOn,
                            .firstSwitch = {35, 10, 55, 30},
                            .switchStep = 25,
                            .okX0 = 90,
                            .okX1 = 160,
                            .labels = LearnLabels,
                            .labelCount = 4,
                            .ok = {"OK", closeDialog, &learnOptions, ButtonDefault},
                            .cancel = {"Cancel", cancelDialog, &learnDialog, ButtonCancel}};
OptionDialog screenDialog = {
    .window = {{230, 120, 480, 260}, "SCREEN OPTIONS", optionDialogProc, &screenDialog},
    .handle = &screenOptions,
    .group = &displayGroup,
    .switchOn = displayOn,
    .firstSwitch = {35, 30, 55, 50},
    .switchStep = 25,
    .okX0 = 90,
    .okX1 = 160,
    .labels = ScreenLabels,
    .labelCount = 3,
    .toggles = ScreenToggles,
    .toggleCount = 3,
    .ok = {"OK", closeDialog, &screenOptions, ButtonDefault},
    .cancel = {"Cancel", cancelDialog, &screenDialog, ButtonCancel}};
// The level dialog: a row of 22 pixels a level, switch and label level with
// each other, OK and Cancel below the last; it grows downwards with the table.
constexpr int LevelRowStep = 22;
constexpr std::int16_t LevelDialogTop = 40;
constexpr std::int16_t LevelDialogBottom = LevelDialogTop + 4 + LevelCount * LevelRowStep + 40;
static_assert(LevelDialogBottom < 350, "the level dialog fits on the screen");
DialogLabel levelDialogLabels[LevelCount] = {};

// The switches and labels of every level, from the table.
void fillLevelRows() {
    for (std::int16_t level = LowestLevel; level <= HighestLevel; ++level) {
        const int k = level - LowestLevel;
        fillLevelLabel(level);
        levelSwitches[k] = {SwitchBoxFace, nullptr, 0};
        const std::int16_t y = (std::int16_t)(21 + 4 + 5 + k * LevelRowStep);
        levelDialogLabels[k] = {{60, y, 300, (std::int16_t)(y + 16)}, levelLabels[k]};
    }
}

OptionDialog levelDialog = {
    .window = {{200, LevelDialogTop, 510, LevelDialogBottom}, "LEVEL", optionDialogProc, &levelDialog},
    .handle = &levelOptions,
    .group = &levelGroup,
    .switchOn = levelOn,
    .firstSwitch = {35, 4, 55, 24},
    .switchStep = LevelRowStep,
    .okX0 = 120,
    .okX1 = 190,
    .opening = fillLevelRows,
    .labels = levelDialogLabels,
    .labelCount = LevelCount,
    .ok = {"OK", closeDialog, &levelOptions, ButtonDefault},
    .cancel = {"Cancel", cancelDialog, &levelDialog, ButtonCancel}};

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

// The dialog's whole drawing area, title bar included, in its own coordinates.
Rect drawingArea(Object* window) {
    const Point o = objectOrigin(window);
    return offsetRect(objectDrawArea(window), -o.x, -o.y);
}

std::int16_t optionDialogProc(Object* window, std::int16_t type, void* argument) {
    const OptionDialog& dialog = *static_cast<const OptionDialog*>(argument);
    if (type == WindowOpened) {
        if (dialog.opening) dialog.opening();
        for (int k = 0; k < dialog.fieldCount; ++k)
            TextBufferOpen((std::int16_t)(TimeFieldId + k), window, dialog.fields[k].record);
        selectSwitch(*dialog.group, dialog.switchOn());
        SwitchGroupOpen(window, dialog.group);
        for (int k = 0; k < dialog.toggleCount; ++k) {
            dialog.toggles[k].record->flag = *dialog.toggles[k].flag ? 1 : 0;
            SwitchOpen((std::int16_t)(FirstToggleId + k), window, dialog.toggles[k].record);
        }
        // The keyboard's order is the screen's: the buttons left of OK first.
        for (int k = 0; k < dialog.buttonCount; ++k)
            PushButtonOpen((std::int16_t)(FirstButtonId + k), window, dialog.buttons[k].record);
        PushButtonOpen(OkButtonId, window, &dialog.ok);
        PushButtonOpen(CancelButtonId, window, &dialog.cancel);
    } else if (type == WindowClosing) {
        if (dialog.closed) dialog.closed();
    } else if (type == WindowSizing) {
        const Rect q = ObjectClientRect(window);
        const int h = q.y1 - q.y0;
        const Rect& s = dialog.firstSwitch;
        for (int k = 0; k < dialog.group->count; ++k) {
            const int down = k * dialog.switchStep;
            ChildSize(window, (std::int16_t)(dialog.group->firstId + k),
                      at(q, s.x0, s.y0 + down, s.x1, s.y1 + down));
        }
        for (int k = 0; k < dialog.toggleCount; ++k) {
            const Rect& r = dialog.toggles[k].rect;
            ChildSize(window, (std::int16_t)(FirstToggleId + k), at(q, r.x0, r.y0, r.x1, r.y1));
        }
        for (int k = 0; k < dialog.fieldCount; ++k) {
            // Each field keeps the size the toolkit gave it.
            const std::int16_t id = (std::int16_t)(TimeFieldId + k);
            const Object* field = findChild(window, id);
            if (!field) continue;
            const Point p = dialog.fields[k].at;
            ChildSize(window, id,
                      at(q, p.x, p.y, p.x + field->rect.x1 - field->rect.x0,
                         p.y + field->rect.y1 - field->rect.y0));
        }
        ChildSize(window, OkButtonId, at(q, dialog.okX0, h - 25, dialog.okX1, h - 5));
        ChildSize(window, CancelButtonId, at(q, dialog.okX1 + 15, h - 25, dialog.okX1 + 85, h - 5));
        for (int k = 0; k < dialog.buttonCount; ++k) {
            const Rect& r = dialog.buttons[k].rect;
            ChildSize(window, (std::int16_t)(FirstButtonId + k), at(q, r.x0, r.y0, r.x1, r.y1));
        }
    } else if (beginWindowDrawing(type, "NORMAL.FNT", GroundInset)) {
        const Rect d = drawingArea(window);
        for (int k = 0; k < dialog.labelCount; ++k) {
            const Rect& r = dialog.labels[k].rect;
            TextDraw(at(d, r.x0, r.y0, r.x1, r.y1), dialog.labels[k].text);
        }
    }
    return 1;
}

void openOptionDialog(OptionDialog& dialog) {
    if (*dialog.handle) return;
    dialog.settingsAtOpen = settingsText();
    *dialog.handle = WindowOpen(DialogId, &dialog.window, WindowModal);
}

void moreCommand(Object*, std::int16_t code, void*) {
    if (code == ButtonClicked) openOptionDialog(moreDialog);
}

std::uint32_t exitQuestionSerial = 0;
Object* exitQuestion = nullptr;

// "MOVE 12 OF 40" while an earlier position is shown.
char shownMoveText[32];

void resignConfirmed() {
    if (!resignGame()) beep();
}

} // namespace

void openMenuBar() {
    menuBar = MenuWindowOpen(MenuBarId, desktop, &menuRecord);
    if (!menuBar) return;
    menuEntries[AboutEntry].rect = {550, 0, screenMaxX, layoutMargin};
    ObjectSize(menuBar, {0, 0, screenMaxX, layoutMargin});
    ObjectDraw(menuBar, DrawWhole);
}

void openSideIndicator() {
    Object* panel = PanelOpen(SideIndicatorId, desktop, &SideIndicatorRecord, WindowOrdinary);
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
    // Left of it, the game clocks while the game is on the clock.
    drawClockBand();
    return 1;
}

const char* sideToMoveText() {
    if (showsEarlierPosition()) {
        std::snprintf(shownMoveText, sizeof shownMoveText, "MOVE %d OF %d", shownMoveCount(), recordLength());
        return shownMoveText;
    }
    switch (gameEnd()) {
    case GameEnd::WhiteWins: return "CHECKMATE - WHITE WINS";
    case GameEnd::BlackWins: return "CHECKMATE - BLACK WINS";
    case GameEnd::Stalemate: return "STALEMATE - DRAW";
    case GameEnd::FiftyMoves: return "FIFTY MOVES - DRAW";
    case GameEnd::Repetition: return "REPETITION - DRAW";
    case GameEnd::InsufficientMaterial: return "INSUFFICIENT MATERIAL - DRAW";
    case GameEnd::WhiteResigns: return "WHITE RESIGNS - BLACK WINS";
    case GameEnd::BlackResigns: return "BLACK RESIGNS - WHITE WINS";
    case GameEnd::DrawAgreed: return "DRAW AGREED";
    case GameEnd::OutOfTimeWhiteWins: return "BLACK OUT OF TIME - WHITE WINS";
    case GameEnd::OutOfTimeBlackWins: return "WHITE OUT OF TIME - BLACK WINS";
    case GameEnd::OutOfTimeDraw:
        return gamePosition.whiteToMove ? "WHITE OUT OF TIME - DRAW" : "BLACK OUT OF TIME - DRAW";
    case GameEnd::GoesOn: break;
    }
    if (kingAttacked(gamePosition))
        return gamePosition.whiteToMove ? "WHITE ON MOVE - CHECK" : "BLACK ON MOVE - CHECK";
    return gamePosition.whiteToMove ? "WHITE ON MOVE" : "BLACK ON MOVE";
}

void newCommand(const MenuItem*, void*) {
    newGame(); // the record's change takes a half-typed move away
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
    FileSelect("Import PGN", FileSelectLoad, "*.PGN", importPgnChoosing);
}

void copyPositionCommand(const MenuItem*, void*) {
    copyPosition();
}

void pastePositionCommand(const MenuItem*, void*) {
    pastePosition();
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
    openOptionDialog(playDialog);
}

void learnCommand(const MenuItem*, void*) {
    openOptionDialog(learnDialog);
}

void screenCommand(const MenuItem*, void*) {
    openOptionDialog(screenDialog);
}

void mergeMenuCommand(const MenuItem*, void*) {
    mergeCommand();
}

void autoLearnMenuCommand(const MenuItem*, void*) {
    autoLearnCommand();
}

void learnFromGameMenuCommand(const MenuItem*, void*) {
    if (!studyGame()) MessageOk(NothingToStudyText, 250, 20);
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

// Move now acts while Morvik thinks: the search's interrupt test takes Space
// and the thinking window's click then. Here there is nothing to hurry.
void moveNowCommand(const MenuItem*, void*) {
    beep();
}

void flipCommand(const MenuItem*, void*) {
    setBoardFlipped(!boardFlipped);
}

void levelCommand(const MenuItem*, void*) {
    openOptionDialog(levelDialog);
}

void previousMoveCommand(const MenuItem*, void*) {
    if (!stepShownMoves(-1)) beep();
}

void nextMoveCommand(const MenuItem*, void*) {
    if (!stepShownMoves(1)) beep();
}

void firstPositionCommand(const MenuItem*, void*) {
    if (!showMoves(0)) beep();
}

void lastPositionCommand(const MenuItem*, void*) {
    if (!showMoves(recordLength())) beep();
}

void evaluationGraphCommand(const MenuItem*, void*) {
    openEvaluationGraph();
}

void offerDrawCommand(const MenuItem*, void*) {
    if (offerDraw() == DrawAnswer::Refused) beep();
}

void resignCommand(const MenuItem*, void*) {
    if (!playerMayEndGame()) {
        beep();
        return;
    }
    MessageYesNo(ResignQuestion, 250, 35, resignConfirmed, nullptr);
}

namespace {

long dialogNumber(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // Saturates: anything past what a field takes is refused anyway.
    long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (value < 100000) value = value * 10 + (*p - '0');
    return negative ? -value : value;
}

} // namespace

std::int16_t acceptTime(const char* text) {
    const long value = dialogNumber(text);
    if (value < 1 || value > 999) return 0;
    timePerMove = (std::int32_t)value;
    return 1;
}

std::int16_t acceptClockMinutes(const char* text) {
    const long value = dialogNumber(text);
    if (value < 1 || value > 999) return 0;
    clockMinutes = (std::int16_t)value;
    return 1;
}

std::int16_t acceptClockIncrement(const char* text) {
    const long value = dialogNumber(text);
    if (value < 0 || value > 999) return 0;
    clockIncrement = (std::int16_t)value;
    return 1;
}

std::int16_t acceptPlayerName(const char* text) {
    return setPlayerName(text) ? 1 : 0;
}

const char* levelLabel(std::int16_t level) {
    if (!isLevel(level)) return "";
    fillLevelLabel(level);
    return levelLabels[level - LowestLevel];
}
