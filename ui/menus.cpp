#include "ui/menus.h"

#include "core/settings.h"
#include "game/controller.h"
#include "game/gameRecord.h"
#include "game/learnCommands.h"
#include "game/pgn.h"
#include "game/review.h"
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
#include "ui/evaluationGraph.h"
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

// A half-typed move belongs to the game it was typed in.
std::int16_t importChosenPgn(const char* path) {
    clearTypedMove();
    return importPgn(path);
}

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

// What the option dialogs change, as it was when the open one opened: Cancel
// (and Escape) puts it back before closing, so the dialog changed nothing.
struct DialogSettings {
    std::int32_t timePerMove;
    std::int16_t morvikPlaysWhite, learningMode, thinkingDisplay, playingLevel;
    std::int16_t showCoordinates, showTargetSquares, slideMorvikMoves;
    bool boardFlipped;
};
DialogSettings settingsAtOpen = {};

DialogSettings currentDialogSettings() {
    return {timePerMove,     morvikPlaysWhite,  learningMode,     thinkingDisplay, playingLevel,
            showCoordinates, showTargetSquares, slideMorvikMoves, boardFlipped};
}

void cancelDialog(Object* button, std::int16_t code, void* argument) {
    if (code != ButtonClicked) return;
    const DialogSettings& was = settingsAtOpen;
    const bool boardLooked =
        showCoordinates != was.showCoordinates || showTargetSquares != was.showTargetSquares;
    timePerMove = was.timePerMove;
    morvikPlaysWhite = was.morvikPlaysWhite;
    learningMode = was.learningMode;
    thinkingDisplay = was.thinkingDisplay;
    playingLevel = was.playingLevel;
    showCoordinates = was.showCoordinates;
    showTargetSquares = was.showTargetSquares;
    slideMorvikMoves = was.slideMorvikMoves;
    setBoardFlipped(was.boardFlipped);
    if (boardLooked) boardOptionsChanged();
    closeDialog(button, code, argument);
}

char timeText[4] = "1";
TextBufferRecord timeField = timeFieldOf(timeText, acceptTime);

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
SwitchRecord levelSwitches[LevelCount] = {{SwitchBoxFace, nullptr, 0}, {SwitchBoxFace, nullptr, 0},
                                          {SwitchBoxFace, nullptr, 0}, {SwitchBoxFace, nullptr, 0},
                                          {SwitchBoxFace, nullptr, 0}, {SwitchBoxFace, nullptr, 0},
                                          {SwitchBoxFace, nullptr, 0}};
SwitchGroupRecord levelGroup = {FirstLevelSwitchId, LevelCount, levelSwitches, 0, levelChosen, nullptr};

// Each level by its depth and its rough rating on the scale of Stockfish's
// UCI_Elo at one second a move (docs/benchmarks.md); the margins overlap.
constexpr const char* LevelLabels[LevelCount] = {
    " : 1  depth 2    about 1350", " : 2  depth 3    about 1500", " : 3  depth 4    about 1550",
    " : 4  depth 5    about 1650", " : 5  depth 6    about 1700", " : Full          about 1650",
    " : Expert        about 2050",
};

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
    return (std::int16_t)(playingLevel - 1);
}

void fillTimeText() {
    std::snprintf(timeText, sizeof timeText, "%d", (int)timePerMove);
}

// Morvik now has the side to move: it moves at once. A piece the human had
// framed is no longer the human's to move.
void playOptionsClosed() {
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
    TextBufferRecord* field = nullptr; // opened first, where the toolkit puts it
    void (*opening)() = nullptr;       // before the children open
    void (*closed)() = nullptr;        // once the dialog is closed
    const DialogLabel* labels = nullptr;
    int labelCount = 0;
    const DialogToggle* toggles = nullptr;
    int toggleCount = 0;
    PushButtonRecord ok;
    // Right of OK: puts back what the dialog changed, then closes it.
    PushButtonRecord cancel;
};

std::int16_t optionDialogProc(Object* window, std::int16_t type, void* argument);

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

// Switch 13 ("BLACK") lies above switch 12 ("WHITE"), near the bottom.
OptionDialog playDialog = {.window = {PlayDialogClient, PlayDialogTitle, optionDialogProc, &playDialog},
                           .handle = &playOptions,
                           .group = &sideGroup,
                           .switchOn = sideOn,
                           .firstSwitch = SideSwitchPlace,
                           .switchStep = SideSwitchStep,
                           .okX0 = PlayOkX0,
                           .okX1 = PlayOkX1,
                           .field = &timeField,
                           .opening = fillTimeText,
                           .closed = playOptionsClosed,
                           .ok = {"OK", closeDialog, &playOptions, ButtonDefault},
                           .cancel = {"Cancel", cancelDialog, &playOptions, ButtonCancel}};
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
                            .cancel = {"Cancel", cancelDialog, &learnOptions, ButtonCancel}};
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
    .cancel = {"Cancel", cancelDialog, &screenOptions, ButtonCancel}};
const DialogLabel LevelDialogLabels[LevelCount] = {
    {{60, 36, 300, 52}, LevelLabels[0]},   {{60, 61, 300, 77}, LevelLabels[1]},
    {{60, 86, 300, 102}, LevelLabels[2]},  {{60, 111, 300, 127}, LevelLabels[3]},
    {{60, 136, 300, 152}, LevelLabels[4]}, {{60, 161, 300, 177}, LevelLabels[5]},
    {{60, 186, 300, 202}, LevelLabels[6]}};
OptionDialog levelDialog = {.window = {{200, 83, 510, 308}, "LEVEL", optionDialogProc, &levelDialog},
                            .handle = &levelOptions,
                            .group = &levelGroup,
                            .switchOn = levelOn,
                            .firstSwitch = {35, 10, 55, 30},
                            .switchStep = 25,
                            .okX0 = 120,
                            .okX1 = 190,
                            .labels = LevelDialogLabels,
                            .labelCount = LevelCount,
                            .ok = {"OK", closeDialog, &levelOptions, ButtonDefault},
                            .cancel = {"Cancel", cancelDialog, &levelOptions, ButtonCancel}};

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
        if (dialog.field) TextBufferOpen(TimeFieldId, window, dialog.field);
        selectSwitch(*dialog.group, dialog.switchOn());
        SwitchGroupOpen(window, dialog.group);
        for (int k = 0; k < dialog.toggleCount; ++k) {
            dialog.toggles[k].record->flag = *dialog.toggles[k].flag ? 1 : 0;
            SwitchOpen((std::int16_t)(FirstToggleId + k), window, dialog.toggles[k].record);
        }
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
        ChildSize(window, OkButtonId, at(q, dialog.okX0, h - 25, dialog.okX1, h - 5));
        ChildSize(window, CancelButtonId, at(q, dialog.okX1 + 15, h - 25, dialog.okX1 + 85, h - 5));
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
    settingsAtOpen = currentDialogSettings();
    *dialog.handle = WindowOpen(DialogId, &dialog.window, WindowModal);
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
    FileSelect("Import PGN", FileSelectLoad, "*.PGN", importChosenPgn);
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

const char* levelLabel(std::int16_t level) {
    return level >= 1 && level <= LevelCount ? LevelLabels[level - 1] : "";
}
