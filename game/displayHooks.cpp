#include "game/displayHooks.h"

namespace {

void noSquare(Square) {}
void noSideToMove() {}
void noMessage(const char*, std::int16_t, std::int16_t) {}
void noBoardRow(std::int16_t) {}
void noBoardRedraw() {}
// Where the thinking window goes on the 640 x 350 screen when no layout is installed.
Rect defaultThinkingRect() {
    return {319, 70, 629, 170};
}
void noScreen() {}
void noRecordChange() {}
void noMorvikMove(const Move&) {}

constexpr DisplayHooks NoHooks = {noSquare, noSideToMove,        noMessage, noBoardRow,     noBoardRedraw,
                                  nullptr,  defaultThinkingRect, noScreen,  noRecordChange, noMorvikMove};

} // namespace

DisplayHooks displayHooks = NoHooks;

void setDisplayHooks(const DisplayHooks& hooks) {
    displayHooks.redrawSquare = hooks.redrawSquare ? hooks.redrawSquare : NoHooks.redrawSquare;
    displayHooks.redrawSideToMove =
        hooks.redrawSideToMove ? hooks.redrawSideToMove : NoHooks.redrawSideToMove;
    displayHooks.messageOk = hooks.messageOk ? hooks.messageOk : NoHooks.messageOk;
    displayHooks.setBoardRow = hooks.setBoardRow ? hooks.setBoardRow : NoHooks.setBoardRow;
    displayHooks.redrawBoard = hooks.redrawBoard ? hooks.redrawBoard : NoHooks.redrawBoard;
    displayHooks.thinkingProcedure = hooks.thinkingProcedure;
    displayHooks.thinkingClientRect =
        hooks.thinkingClientRect ? hooks.thinkingClientRect : NoHooks.thinkingClientRect;
    displayHooks.openScreen = hooks.openScreen ? hooks.openScreen : NoHooks.openScreen;
    displayHooks.recordChanged = hooks.recordChanged ? hooks.recordChanged : NoHooks.recordChanged;
    displayHooks.showMorvikMove = hooks.showMorvikMove ? hooks.showMorvikMove : NoHooks.showMorvikMove;
}

void resetDisplayHooks() {
    displayHooks = NoHooks;
}
