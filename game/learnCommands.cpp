#include "game/learnCommands.h"

#include "core/settings.h"
#include "game/controller.h"
#include "game/displayHooks.h"
#include "game/gameRecord.h"
#include "learn/merge.h"
#include "rules/legality.h"
#include "search/alphaBeta.h"
#include "search/deepen.h"
#include "toolkit/draw.h"
#include "toolkit/window.h"

namespace {

constexpr int AutoLearnMoves = 10;
constexpr std::int32_t AutoLearnSeconds = 10;

// Both windows: white, NORMAL.FNT, lines 30 pixels apart.
std::int16_t mergeProc(Object*, std::int16_t type, void*) {
    if (type != WindowDrawing) return 1;
    Rect r;
    ClipRectGet(&r);
    FillColorSet(15);
    BarDraw(r);
    FontSet("NORMAL.FNT", 0, 0, AlignLeft);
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
    if (type != WindowDrawing) return 1;
    Rect r;
    ClipRectGet(&r);
    FillColorSet(15);
    BarDraw(r);
    FontSet("NORMAL.FNT", 0, 0, AlignLeft);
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
    return isCheckmate(gamePosition) || isStalemate(gamePosition) || quietMoveCount == 100 || isRepetition();
}

void closeWindow(Object* window) {
    if (window) ObjectClose(window);
}

} // namespace

void mergeCommand() {
    // 1. to 3. The merge resets swapCounter itself: past any swap file it had
    // to leave (after a gap in the numbers), else 0.
    Object* window = WindowOpen(100, &MergeRecord, WindowModal);
    mergeSwapFiles();
    closeWindow(window);
}

void autoLearnCommand() {
    // 1. to 3.
    Object* window = WindowOpen(100, &AutoLearnRecord, WindowModal);
    morvikPlaysWhite = 1;
    thinkingDisplay = 0;
    learningMode = LearningOn;
    if (timePerMove < AutoLearnSeconds) timePerMove = AutoLearnSeconds;

    // 4. A game that has ended gets no further move: a search there would
    // find no move to play.
    for (int i = 0; i < AutoLearnMoves && !gameIsOver(); ++i) {
        Move move = deepen(gamePosition, gameSearchLimits()).move;
        playMove(move);
        if (gameIsOver()) break;
        // Morvik's side is again the side to move.
        morvikPlaysWhite = morvikPlaysWhite ? 0 : 1;
    }

    // 5. and 6.
    closeWindow(window);
    mergeCommand();

    // The board follows the game: the end shown as after Morvik's move, or
    // the human to move in the position reached.
    remakeLegalMoveList();
    if (!gameHasEnded(false)) displayHooks.setBoardRow(BoardReady);
}
