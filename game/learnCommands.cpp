#include "game/learnCommands.h"

#include "core/settings.h"
#include "game/controller.h"
#include "game/displayHooks.h"
#include "game/gameRecord.h"
#include "game/moveNow.h"
#include "learn/merge.h"
#include "rules/legality.h"
#include "search/alphaBeta.h"
#include "search/deepen.h"
#include "toolkit/draw.h"
#include "toolkit/window.h"

#include <string>

namespace {

constexpr std::int16_t LearnWindowId = 100; // the merge and the auto-learn window
constexpr int AutoLearnMoves = 10;
constexpr std::int32_t AutoLearnSeconds = 10;

// Both windows: white, NORMAL.FNT, lines 30 pixels apart.
std::int16_t mergeProc(Object*, std::int16_t type, void*) {
    Rect r;
    if (!beginWindowDrawing(type, "NORMAL.FNT", GroundWhole, &r)) return 1;
    r.x0 = (std::int16_t)(r.x0 + 30);
    r.x1 = (std::int16_t)(r.x0 + 280);
    for (const char* line : {"Merging swaped data with", "   Zuzo-Plus database.", "       Please wait."}) {
        r.y0 = (std::int16_t)(r.y0 + 30);
        r.y1 = (std::int16_t)(r.y0 + 16);
        TextDraw(r, line);
    }
    return 1;
}

std::int16_t autoLearnProc(Object*, std::int16_t type, void*) {
    Rect r;
    if (!beginWindowDrawing(type, "NORMAL.FNT", GroundWhole, &r)) return 1;
    r.x0 = (std::int16_t)(r.x0 + 60);
    r.x1 = (std::int16_t)(r.x0 + 280);
    r.y0 = (std::int16_t)(r.y0 + 30);
    r.y1 = (std::int16_t)(r.y0 + 16);
    TextDraw(r, "Auto-Learn Mode");
    return 1;
}

const WindowRecord MergeRecord = {{230, 120, 480, 230}, "MERGING ZUZO DATA", mergeProc, nullptr};
const WindowRecord AutoLearnRecord = {{330, 120, 580, 200}, "AUTO LEARN", autoLearnProc, nullptr};

bool gameIsOver() {
    return gameStanding() != GameStanding::Ongoing;
}

void closeWindow(Object* window) {
    if (window) ObjectClose(window);
}

} // namespace

void mergeCommand() {
    // The window, the merge behind it, and the window closed again. The merge
    // resets swapCounter itself: past any swap file it had to leave (after a
    // gap in the numbers), else 0.
    Object* window = WindowOpen(LearnWindowId, &MergeRecord, WindowModal);
    std::string error;
    mergeSwapFiles(&error);
    closeWindow(window);
    // A merge that could not finish says why; what it could not take waits.
    if (!error.empty()) displayHooks.messageOk((MergeFailedText + error).c_str(), 400, 40);
}

bool mergeForSwapNumbers() {
    displayHooks.messageOk(SwapNumbersUsedUpGameText, 300, 40);
    mergeCommand();
    return true;
}

void autoLearnCommand() {
    // A game that has ended is not played on: a search there finds no move,
    // and the end shown afterwards would name the wrong loser.
    if (gameIsOver()) {
        displayHooks.messageOk(AutoLearnGameOverText, 250, 20);
        return;
    }
    // The window; Morvik starts as White, learning on, the short display, at
    // least ten seconds a move.
    Object* window = WindowOpen(LearnWindowId, &AutoLearnRecord, WindowModal);
    morvikPlaysWhite = 1;
    thinkingDisplay = 0;
    learningMode = LearningOn;
    if (timePerMove < AutoLearnSeconds) timePerMove = AutoLearnSeconds;

    // 4. Up to ten moves of Morvik for the side to move, until the game ends.
    // Move now shortens one move; the close button also ends the series, so
    // that "Exit Morvik ?" comes after this move and the merge.
    for (int i = 0; i < AutoLearnMoves && !gameIsOver(); ++i) {
        Move move = computeGameMove(gamePosition);
        playMove(move);
        if (gameIsOver() || closeRequestedDuringSearch()) break;
        // Morvik's side is again the side to move.
        morvikPlaysWhite = morvikPlaysWhite ? 0 : 1;
    }

    // 5. The window closes; 6. the merge.
    closeWindow(window);
    mergeCommand();

    // The board follows the game: the player has the side to move and Morvik
    // the other, as "PLAY OPTIONS" then shows; the end is shown as after
    // Morvik's move.
    morvikPlaysWhite = gamePosition.whiteToMove ? 0 : 1;
    remakeLegalMoveList();
    if (!gameHasEnded(false)) displayHooks.setBoardRow(BoardReady);
}
