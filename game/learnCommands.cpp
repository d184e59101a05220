#include "game/learnCommands.h"

#include "core/settings.h"
#include "game/controller.h"
#include "game/displayHooks.h"
#include "game/gameRecord.h"
#include "game/moveNow.h"
#include "game/review.h"
#include "learn/merge.h"
#include "rules/legality.h"
#include "search/alphaBeta.h"
#include "search/deepen.h"

#include <string>

namespace {

constexpr int AutoLearnMoves = 10;
constexpr std::int32_t AutoLearnSeconds = 10;

// By the rules or by the players (a resignation, a draw agreed).
bool gameIsOver() {
    return gameEnd() != GameEnd::GoesOn;
}

} // namespace

void mergeCommand() {
    // The window, the merge behind it, and the window closed again. The merge
    // resets swapCounter itself: past any swap file it had to leave (after a
    // gap in the numbers), else 0.
    displayHooks.openWindow(GameWindow::Merge);
    std::string error;
    mergeSwapFiles(&error);
    displayHooks.closeWindow(GameWindow::Merge);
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
    // least ten seconds a move. It plays on from the game, not from an
    // earlier position shown.
    showGame();
    displayHooks.openWindow(GameWindow::AutoLearn);
    morvikPlaysWhite = 1;
    thinkingDisplay = 0;
    learningMode = LearningOn;
    if (timePerMove < AutoLearnSeconds) timePerMove = AutoLearnSeconds;

    // 4. Up to ten moves of Morvik for the side to move, until the game ends.
    // Move now shortens one move; the close button also ends the series, so
    // that "Exit Morvik ?" comes after this move and the merge.
    for (int i = 0; i < AutoLearnMoves && !gameIsOver(); ++i) {
        MoveScore score;
        Move move = computeGameMove(gamePosition, {}, &score);
        playMove(move, score);
        if (gameIsOver() || closeRequestedDuringSearch()) break;
        // Morvik's side is again the side to move.
        morvikPlaysWhite = morvikPlaysWhite ? 0 : 1;
    }

    // 5. The window closes; 6. the merge.
    displayHooks.closeWindow(GameWindow::AutoLearn);
    mergeCommand();

    // The board follows the game: the player has the side to move and Morvik
    // the other, as "PLAY OPTIONS" then shows; the end is shown as after
    // Morvik's move.
    morvikPlaysWhite = gamePosition.whiteToMove ? 0 : 1;
    remakeLegalMoveList();
    if (!gameHasEnded(false)) displayHooks.setBoardRow(BoardReady);
}
