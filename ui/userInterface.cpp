#include "ui/userInterface.h"

#include "core/settings.h"
#include "game/displayHooks.h"
#include "game/gameClock.h"
#include "game/learnCommands.h"
#include "game/settingsFile.h"
#include "learn/ltmFiles.h"
#include "search/deepen.h"
#include "toolkit/eventLoop.h"
#include "toolkit/graphics.h"
#include "toolkit/messageBox.h"
#include "ui/boardWindow.h"
#include "ui/clockBand.h"
#include "ui/evaluationGraph.h"
#include "ui/gameChooser.h"
#include "ui/gameWindows.h"
#include "ui/layout.h"
#include "ui/menus.h"
#include "ui/moveEntry.h"
#include "ui/moveList.h"
#include "ui/progressFeed.h"
#include "ui/thinkingDisplay.h"

namespace {

// The board's last-move frame and the move list follow the game record; a
// half-typed move goes with the position it was typed in.
void followRecord() {
    followLastMove();
    followMoveList();
    clearTypedMove();
}

// The game's messages stand right of the board above the move list, where
// they hide neither (the end of a game shows its last move), when they fit.
void showMessageOk(const char* text, std::int16_t width, std::int16_t height) {
    MessageOkWithin(text, width, height,
                    {(std::int16_t)(boardExtent + 1), (std::int16_t)(2 * layoutMargin + 1), screenMaxX,
                     (std::int16_t)(MoveListRect.y0 - 1)});
}

void facePlayer() {
    setBoardFlipped(morvikPlaysWhite == 1);
}

// Another position of the game shown: the board, its frame, the indicator,
// the move list and the graph follow; a half-typed move goes.
void followShownPosition() {
    followLastMove();
    redrawBoard();
    redrawSideToMove();
    followShownMove();
    followEvaluationGraph();
    clearTypedMove();
}

// Whenever the game waits for input: changed settings go to their file (a
// failure said once), and the game clock ticks; the wait lasts until its
// next second at most.
std::uint32_t gameIdle() {
    saveChangedSettings();
    const std::string problem = takeSettingsProblem();
    if (!problem.empty()) MessageOk(problem.c_str(), 400, 20);
    return gameClockTick();
}

} // namespace

void installUserInterface() {
    setDisplayHooks({.redrawSquare = redrawSquare,
                     .redrawSideToMove = redrawSideToMove,
                     .messageOk = showMessageOk,
                     .setBoardRow = setBoardRow,
                     .redrawBoard = redrawBoard,
                     .redrawClocks = redrawClocks,
                     .recordChanged = followRecord,
                     .showMorvikMove = slideMorvikMove,
                     .facePlayer = facePlayer,
                     .shownPositionChanged = followShownPosition,
                     .searchViewChanged = repaintThinkingView,
                     .openWindow = openGameWindow,
                     .closeWindow = closeGameWindow,
                     .watchSearchInput = watchSearchInput,
                     .pollSearchInput = pollSearchInput,
                     .showMovingNow = showMovingNow,
                     .unwatchSearchInput = unwatchSearchInput,
                     .showStudyProgress = showStudyProgress,
                     .openScreen = openScreen,
                     .runScreen = runScreen,
                     .closeScreen = closeScreen});
    setThinkingRepaint(repaintThinking);
    setSearchMoveReporter(showSearchMove);
    setCloseRequestFunction(exitRequest);
    setKeyFunction(typedMoveKey);
    setIdleFunction(gameIdle);
    swapNumbersUsedUp = mergeForSwapNumbers;
}

void removeUserInterface() {
    swapNumbersUsedUp = nullptr;
    resetDisplayHooks();
    setThinkingRepaint(nullptr);
    setSearchMoveReporter(nullptr);
    setCloseRequestFunction(nullptr);
    setKeyFunction(nullptr);
    setIdleFunction(nullptr);
}

void openScreen() {
    VideoModeSet(VideoMode640x350);
    GraphicsOpen();
    DesktopOpen();
    menuBar = playOptions = learnOptions = screenOptions = levelOptions = morePlayOptions = nullptr;
    evaluationGraphWindow = nullptr;
    moveEntryField = nullptr;
    forgetGameWindows();
    gameChooser = nullptr;
    setBoardWindow(nullptr);
    setSideIndicator(nullptr);
    computeLayout();
    openMenuBar();
    openSideIndicator();
    openBoardWindow();
    openMoveList();
}

void runScreen() {
    ApplicationRun(GameEndCode);
}

void closeScreen() {
    GraphicsClose();
}

Rect thinkingClientRect() {
    return {(std::int16_t)(boardExtent + 10), (std::int16_t)(2 * layoutMargin + 30),
            (std::int16_t)(screenMaxX - 10), 170};
}
