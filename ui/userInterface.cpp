#include "ui/userInterface.h"

#include "game/displayHooks.h"
#include "game/learnCommands.h"
#include "learn/ltmFiles.h"
#include "search/deepen.h"
#include "toolkit/eventLoop.h"
#include "toolkit/graphics.h"
#include "toolkit/messageBox.h"
#include "ui/boardWindow.h"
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

void showMessageOk(const char* text, std::int16_t width, std::int16_t height) {
    MessageOk(text, width, height);
}

} // namespace

void installUserInterface() {
    setDisplayHooks({.redrawSquare = redrawSquare,
                     .redrawSideToMove = redrawSideToMove,
                     .messageOk = showMessageOk,
                     .setBoardRow = setBoardRow,
                     .redrawBoard = redrawBoard,
                     .recordChanged = followRecord,
                     .showMorvikMove = slideMorvikMove,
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
    swapNumbersUsedUp = mergeForSwapNumbers;
}

void removeUserInterface() {
    swapNumbersUsedUp = nullptr;
    resetDisplayHooks();
    setThinkingRepaint(nullptr);
    setSearchMoveReporter(nullptr);
    setCloseRequestFunction(nullptr);
    setKeyFunction(nullptr);
}

void openScreen() {
    VideoModeSet(VideoMode640x350);
    GraphicsOpen();
    DesktopOpen();
    menuBar = playOptions = learnOptions = screenOptions = levelOptions = nullptr;
    moveEntryField = nullptr;
    forgetGameWindows();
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
