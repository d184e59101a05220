#include "game/displayHooks.h"

namespace {

void noSquare(Square) {}
void noSideToMove() {}
void noMessage(const char*, std::int16_t, std::int16_t) {}
void noBoardRow(std::int16_t) {}
void nothing() {}
void noMorvikMove(const Move&) {}
// The false is an answer callers act on: matchHumanMove then leaves no promotion pending and makes
// the pawn a queen at once, so a game without a screen never waits for a choice.
bool noWindow(GameWindow) {
    return false;
}
void noWindowToClose(GameWindow) {}
SearchInput noInput() {
    return {false, false};
}

// A member left out here would keep the null default of its declaration, and take would then have
// nothing to fall back on.
constexpr DisplayHooks NoHooks = {.redrawSquare = noSquare,
                                  .redrawSideToMove = noSideToMove,
                                  .messageOk = noMessage,
                                  .setBoardRow = noBoardRow,
                                  .redrawBoard = nothing,
                                  .redrawClocks = nothing,
                                  .recordChanged = nothing,
                                  .showMorvikMove = noMorvikMove,
                                  .facePlayer = nothing,
                                  .shownPositionChanged = nothing,
                                  .searchViewChanged = nothing,
                                  .openWindow = noWindow,
                                  .closeWindow = noWindowToClose,
                                  .watchSearchInput = nothing,
                                  .pollSearchInput = noInput,
                                  .showMovingNow = nothing,
                                  .unwatchSearchInput = nothing,
                                  .showStudyProgress = nothing,
                                  .openScreen = nothing,
                                  .runScreen = nothing,
                                  .closeScreen = nothing};

// The hook given, or the one that does nothing.
template <typename Hook> void take(Hook& hook, Hook given, Hook none) {
    // All three arguments must have the same pointer type, so a hook of another signature does not
    // compile; two hooks of the same signature swapped by mistake do.
    hook = given ? given : none;
}

} // namespace

DisplayHooks displayHooks = NoHooks;

void setDisplayHooks(const DisplayHooks& hooks) {
    DisplayHooks& h = displayHooks;
    take(h.redrawSquare, hooks.redrawSquare, NoHooks.redrawSquare);
    take(h.redrawSideToMove, hooks.redrawSideToMove, NoHooks.redrawSideToMove);
    take(h.messageOk, hooks.messageOk, NoHooks.messageOk);
    take(h.setBoardRow, hooks.setBoardRow, NoHooks.setBoardRow);
    take(h.redrawBoard, hooks.redrawBoard, NoHooks.redrawBoard);
    take(h.redrawClocks, hooks.redrawClocks, NoHooks.redrawClocks);
    take(h.recordChanged, hooks.recordChanged, NoHooks.recordChanged);
    take(h.showMorvikMove, hooks.showMorvikMove, NoHooks.showMorvikMove);
    take(h.facePlayer, hooks.facePlayer, NoHooks.facePlayer);
    take(h.shownPositionChanged, hooks.shownPositionChanged, NoHooks.shownPositionChanged);
    take(h.searchViewChanged, hooks.searchViewChanged, NoHooks.searchViewChanged);
    take(h.openWindow, hooks.openWindow, NoHooks.openWindow);
    take(h.closeWindow, hooks.closeWindow, NoHooks.closeWindow);
    take(h.watchSearchInput, hooks.watchSearchInput, NoHooks.watchSearchInput);
    take(h.pollSearchInput, hooks.pollSearchInput, NoHooks.pollSearchInput);
    take(h.showMovingNow, hooks.showMovingNow, NoHooks.showMovingNow);
    take(h.unwatchSearchInput, hooks.unwatchSearchInput, NoHooks.unwatchSearchInput);
    take(h.showStudyProgress, hooks.showStudyProgress, NoHooks.showStudyProgress);
    take(h.openScreen, hooks.openScreen, NoHooks.openScreen);
    take(h.runScreen, hooks.runScreen, NoHooks.runScreen);
    take(h.closeScreen, hooks.closeScreen, NoHooks.closeScreen);
}

void resetDisplayHooks() {
    displayHooks = NoHooks;
}
