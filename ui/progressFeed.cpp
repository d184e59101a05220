#include "ui/progressFeed.h"

#include "core/settings.h"
#include "platform/clock.h"
#include "search/deepen.h"

Move currentLine[4] = {};
std::int16_t currentLinePly = -1;
std::int32_t lastLineRedraw = 0;

namespace {

void (*thinkingRepaint)(int, int, int, int) = nullptr;

} // namespace

std::int16_t searchDepthShown() {
    return gameSearch.progress.rootDepth;
}

Move bestMoveShown() {
    return gameSearch.progress.chosenMove;
}

void showSearchMove(int ply, const Move& move) {
    // 1. Short information shows no line.
    if (thinkingDisplay == 0) return;
    if (ply < 0 || ply > 3) return;
    // 2. The slot is filled at once; 3. shown at most once per second.
    currentLine[ply] = move;
    currentLine[ply].prev = currentLine[ply].next = nullptr;
    const std::int32_t now = clockSeconds();
    if (now == lastLineRedraw) return;
    // 4. The line of moves, then the depth and best-move values.
    lastLineRedraw = now;
    currentLinePly = (std::int16_t)ply;
    if (thinkingRepaint) {
        thinkingRepaint(50, 80, 300, 90);
        thinkingRepaint(120, 10, 170, 55);
    }
}

void setThinkingRepaint(void (*repaint)(int x0, int y0, int x1, int y1)) {
    thinkingRepaint = repaint;
}
