#include "ui/thinkingDisplay.h"

#include "core/settings.h"
#include "game/morvikView.h"
#include "game/study.h"
#include "toolkit/draw.h"
#include "toolkit/window.h"
#include "ui/gameWindows.h"
#include "ui/progressFeed.h"

#include <cstdio>
#include <string>

namespace {

void drawText(int x0, int y0, int x1, int y1, const char* text) {
    TextDraw({(std::int16_t)x0, (std::int16_t)y0, (std::int16_t)x1, (std::int16_t)y1}, text);
}

// "e2-e4"; a field out of its range shows as '?' rather than another square.
void moveName(const Move& m, char out[6]) {
    auto letter = [](int v, char first) { return v >= 0 && v < 8 ? (char)(first + v) : '?'; };
    out[0] = letter(m.fromFile, 'a');
    out[1] = letter(m.fromRank, '1');
    out[2] = '-';
    out[3] = letter(m.toFile, 'a');
    out[4] = letter(m.toRank, '1');
    out[5] = '\0';
}

// The depth of the iteration and, past depth 2, the best move so far.
void drawDepthAndBestMove() {
    char text[16];
    const std::int16_t depth = searchDepthShown();
    drawText(10, 10, 120, 20, "Depth     : ");
    std::snprintf(text, sizeof text, "%d", depth);
    drawText(120, 10, 130, 20, text);
    drawText(10, 25, 120, 35, "Best Move : ");
    if (depth > 2) {
        moveName(bestMoveShown(), text);
        drawText(120, 25, 170, 35, text);
    }
}

// The moves of the line that fit in so many characters, whole.
std::string fittedLine(const std::string& line, std::size_t characters) {
    if (line.size() <= characters) return line;
    const std::size_t cut = line.rfind(' ', characters);
    return cut == std::string::npos ? "" : line.substr(0, cut);
}

} // namespace

std::int16_t thinkingSlotX(int slot, bool morvikWhite) {
    const int base = 50 + 60 * slot;
    // Past "2." the moves step over the number.
    return (std::int16_t)(base + (morvikWhite ? 0 : 60) + (base >= (morvikWhite ? 170 : 110) ? 20 : 0));
}

std::int16_t drawThinking(Object*, std::int16_t type, void*) {
    // 1. White under whatever is being drawn, black SMALL.FNT on it.
    if (!beginWindowDrawing(type, "SMALL.FNT", GroundWhole)) return 1;
    char text[40];
    if (studyStatus.running) {
        // The study of a game: the search's depth and best move where the
        // full information has them, then the move studied and what is left.
        drawDepthAndBestMove();
        std::snprintf(text, sizeof text, "Studying %d%s %s", studyStatus.moveNumber,
                      studyStatus.whiteMove ? "." : "...", studyStatus.played);
        drawText(10, 45, 270, 55, text);
        std::snprintf(text, sizeof text, "%d %s left", studyStatus.left,
                      studyStatus.left == 1 ? "move" : "moves");
        drawText(10, 60, 270, 70, text);
        drawText(10, 80, 270, 90, studyStatus.stopping ? "Stopping.." : "Space or a click stops.");
    } else if (thinkingDisplay == 0) {
        // 2. Short information: only that Morvik is thinking.
        drawText(20, 20, 220, 30, "Morvik is thinking..");
        drawText(45, 50, 220, 60, "Please wait..");
    } else if (thinkingDisplay == 1) {
        // 3. Full information: depth, best move so far and the line searched.
        drawDepthAndBestMove();
        // Beyond the original display, in its free rows: Morvik's score of
        // the last completed iteration and its best line.
        if (morvikView.score.known) {
            const std::string score = "Score : " + moveScoreText(morvikView.score);
            drawText(ScoreRect.x0, ScoreRect.y0, ScoreRect.x1, ScoreRect.y1, score.c_str());
        }
        if (!morvikView.line.empty()) {
            drawText(10, LineRect.y0, 120, LineRect.y1, "Best Line : ");
            const std::size_t room = (std::size_t)(LineRect.x1 - 120 + 1) / 8;
            drawText(120, LineRect.y0, LineRect.x1, LineRect.y1, fittedLine(morvikView.line, room).c_str());
        }
        drawText(50, 55, 250, 65, "Current Variation : ");
        drawText(30, 80, 50, 90, "1.");
        drawText(165, 80, 185, 90, "2.");
        for (int i = 0; i <= currentLinePly && i < 4; ++i) {
            const int x = thinkingSlotX(i, morvikPlaysWhite == 1);
            moveName(currentLine[i], text);
            drawText(x, 80, x + 50, 90, text);
        }
    }
    return 1;
}

void repaintThinkingView() {
    repaintThinking(ScoreRect.x0, ScoreRect.y0, ScoreRect.x1, ScoreRect.y1);
    repaintThinking(LineRect.x0, LineRect.y0, LineRect.x1, LineRect.y1);
}

void repaintThinking(int x0, int y0, int x1, int y1) {
    if (!thinkingWindow) return;
    ObjectClipSet(thinkingWindow, {(std::int16_t)x0, (std::int16_t)y0, (std::int16_t)x1, (std::int16_t)y1});
    ObjectDraw(thinkingWindow, DrawClipped);
}
