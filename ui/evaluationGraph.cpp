/*
 * Shows the scores of the game record as a curve in a modal window and lets the user step through
 * the game from it. The window procedure creates a graph panel and a button, and the panel's
 * drawing reads the record and the shown position afresh each time, so no copy can go stale.
 * Clicks and keys on the panel change the shown position through the review functions;
 * followEvaluationGraph then redraws the panel to move the mark. graphX and graphCountAt are
 * inverse mappings over the same width and must be changed together.
 */
#include "ui/evaluationGraph.h"

#include "game/gameRecord.h"
#include "game/review.h"
#include "toolkit/dialogKeys.h"
#include "toolkit/draw.h"
#include "toolkit/pushButton.h"
#include "toolkit/window.h"
#include "ui/boardWindow.h"

#include <cstdio>
#include <string>

Object* evaluationGraphWindow = nullptr;

namespace {

constexpr std::int16_t GraphWindowId = 70, GraphPanelId = 71, CloseButtonId = 72;
constexpr std::int16_t FrameColor = 0, GroundColor = 15, AxisColor = 8, ZeroColor = 7, ScoreColor = 1,
                       MarkColor = 12, TextColor = 0;
constexpr std::int16_t DashedLine = (std::int16_t)0xCCCC;
// The panel in the window's client area, and the button under it.
constexpr Rect PanelPlace = {5, 5, 300, 190};
constexpr Rect ClosePlace = {118, 203, 188, 223};

// The y of score 0, the middle of the plot: (10 + 170) / 2 = 90. graphY measures from it too, so
// the dashed line and the curve agree.
constexpr int zeroY() {
    return (GraphPlot.y0 + GraphPlot.y1) / 2;
}

void drawLabel(int x0, int y0, int x1, const char* text) {
    TextDraw({(std::int16_t)x0, (std::int16_t)y0, (std::int16_t)x1, (std::int16_t)(y0 + 7)}, text);
}

// A score's point, 2 x 2 pixels, so that a lone one shows.
void drawPoint(int x, int y) {
    BarDraw({(std::int16_t)x, (std::int16_t)y, (std::int16_t)(x + 1), (std::int16_t)(y + 1)});
}

std::int16_t drawGraph(Object* panel, void*) {
    // Rectangles include their last pixel, so these are the last local x and y, not the width and
    // height: a panel from 5 to 300 gives w = 295.
    const std::int16_t w = (std::int16_t)(panel->rect.x1 - panel->rect.x0),
                       h = (std::int16_t)(panel->rect.y1 - panel->rect.y0);
    WriteModeSet(WriteReplace);
    FillStyleSet(FillOnBackground);
    FillColorSet(GroundColor);
    // Filling the whole panel first wipes the old mark and curve when followEvaluationGraph
    // redraws.
    BarDraw({0, 0, w, h});
    LineColorSet(FrameColor);
    drawFrame({0, 0, w, h});

    // 1. The axes: the plot's frame, the even line dashed, the pawns at the left.
    LineColorSet(AxisColor);
    drawFrame(GraphPlot);
    LineColorSet(ZeroColor);
    LineStyleSet(DashedLine);
    LineDraw({(std::int16_t)(GraphPlot.x0 + 1), (std::int16_t)zeroY()},
             {(std::int16_t)(GraphPlot.x1 - 1), (std::int16_t)zeroY()});
    // The style stays set until changed; without this the mark and the score lines would be dashed
    // as well.
    LineStyleSet(LineSolid);
    FontSet("SMALL.FNT", 0, 0, AlignLeft);
    TextColorSet(TextColor);
    char top[8], bottom[8];
    std::snprintf(top, sizeof top, "+%d", GraphPawns);
    std::snprintf(bottom, sizeof bottom, "-%d", GraphPawns);
    drawLabel(4, GraphPlot.y0, 28, top);
    drawLabel(12, zeroY() - 3, 28, "0");
    drawLabel(4, GraphPlot.y1 - 7, 28, bottom);

    // 2. The moves along the foot: the first move number and the last.
    const int moves = recordLength();
    const int firstNumber = gameStartFullmoveNumber;
    // A number covers two moves, and a game that starts with Black to move has used half of its
    // first one. From number 1, three moves with White first end at 1 + 2 / 2 = 2; two moves with
    // Black first also end at 1 + 2 / 2 = 2.
    const int lastNumber = firstNumber + (moves + (gameStartPosition.whiteToMove ? 0 : 1) - 1) / 2;
    const std::string first = "move " + std::to_string(firstNumber), last = std::to_string(lastNumber);
    drawLabel(GraphPlot.x0, GraphPlot.y1 + 4, GraphPlot.x1, first.c_str());
    // With a single move the last number would only repeat the first. The label is set flush right
    // at 8 pixels a character: two digits start at 288 - 16 + 1 = 273.
    if (moves > 1)
        drawLabel(GraphPlot.x1 - 8 * (int)last.size() + 1, GraphPlot.y1 + 4, GraphPlot.x1, last.c_str());

    // 3. The mark of the position shown.
    LineColorSet(MarkColor);
    // The mark is drawn before the scores, so the curve stays visible where they cross.
    const int markX = graphX(shownMoveCount(), moves);
    LineDraw({(std::int16_t)markX, (std::int16_t)(GraphPlot.y0 + 1)},
             {(std::int16_t)markX, (std::int16_t)(GraphPlot.y1 - 1)});

    // 4. The scores: a line through Morvik's scores in move order, two pixels thick.
    LineColorSet(ScoreColor);
    FillColorSet(ScoreColor);
    bool any = false, havePrevious = false;
    Point previous = {};
    // The score list may be shorter than the record, so both lengths bound the loop. Entry i is
    // the score after move i + 1, hence the x of i + 1.
    for (int i = 0; i < moves && i < (int)recordScores.size(); ++i) {
        const MoveScore& s = recordScores[(std::size_t)i];
        // A move without a score leaves no gap: the line runs straight from the last known score
        // to the next.
        if (!s.known) continue;
        const Point p = {(std::int16_t)graphX(i + 1, moves), (std::int16_t)graphY(scoreLean(s))};
        if (havePrevious) {
            LineDraw(previous, p);
            LineDraw({previous.x, (std::int16_t)(previous.y + 1)}, {p.x, (std::int16_t)(p.y + 1)});
        }
        drawPoint(p.x, p.y);
        previous = p;
        havePrevious = any = true;
    }
    if (!any) {
        FontSet("SMALL.FNT", 0, 0, AlignCentre);
        TextColorSet(TextColor);
        drawLabel(GraphPlot.x0 + 2, zeroY() - 20, GraphPlot.x1 - 2, "No score yet: Morvik scores");
        drawLabel(GraphPlot.x0 + 2, zeroY() + 14, GraphPlot.x1 - 2, "each move it plays.");
    }
    return 1;
}

// A click on the plot shows the position nearest to it.
std::int16_t graphPressed(Object* panel, const Event* event) {
    if (event->subcode != ButtonPress) return IgnoredEvent;
    Point local = {};
    ObjectLocalCord(panel, {event->x, event->y}, &local);
    // A press on the panel outside the plot is used up without effect.
    if (!rectContains(GraphPlot, local.x, local.y)) return HandledEvent;
    const int count = graphCountAt(local.x, recordLength());
    // A click on the position already shown does nothing and stays silent; the bell means that the
    // change was refused.
    if (count != shownMoveCount() && !showMoves(count)) beep();
    return HandledEvent;
}

// The arrows, Home and End step as the Game menu's keys do; the rest is the
// dialog's (Enter and Escape close).
std::int16_t graphKey(Object*, const Event* event) {
    bool stepped = false;
    switch (event->key) {
    case KeyLeft: stepped = stepShownMoves(-1); break;
    case KeyRight: stepped = stepShownMoves(1); break;
    case KeyHome: stepped = showMoves(0); break;
    case KeyEnd: stepped = showMoves(recordLength()); break;
    default: return IgnoredEvent;
    }
    if (!stepped) beep();
    return HandledEvent;
}

// Lets the panel hold the keyboard focus, which openEvaluationGraph gives it; the arrows reach
// graphKey that way.
bool graphTakesFocus(const Object*) {
    return true;
}

// The counts in the tables below, two entries and one row, must grow with them.
constexpr StateEntry GraphEntries[] = {{ButtonMessage, graphPressed}, {KeyMessage, graphKey}};
constexpr StateRow GraphRows[] = {{GraphEntries, 2}};
constexpr ObjectClass GraphClass = {"Evaluation graph", drawGraph, GraphRows, 1, 0, 0, 0, nullptr, nullptr,
                                    graphTakesFocus};

void closePressed(Object*, std::int16_t code, void*) {
    if (code == ButtonClicked) closeEvaluationGraph();
}

const PushButtonRecord CloseButton = {"Close", closePressed, nullptr, ButtonDefault};

// Moves a place given relative to the client area to where that area lies.
Rect at(const Rect& q, const Rect& r) {
    return offsetRect(r, q.x0, q.y0);
}

std::int16_t graphWindowProc(Object* window, std::int16_t type, void*) {
    // The children are created here without a place and get it at WindowSizing. The global pointer
    // is not set yet at this point, since WindowOpen has not returned, so the code works on the
    // window passed in.
    if (type == WindowOpened) {
        Object* panel = nullptr;
        ObjectOpen(window, &GraphClass, 0, &panel, GraphPanelId, nullptr);
        PushButtonOpen(CloseButtonId, window, &CloseButton);
    } else if (type == WindowSizing) {
        const Rect q = ObjectClientRect(window);
        ChildSize(window, GraphPanelId, at(q, PanelPlace));
        ChildSize(window, CloseButtonId, at(q, ClosePlace));
    } else if (type == WindowClosing) {
        // Clears the pointer however the window is closed, so that it can be opened again.
        evaluationGraphWindow = nullptr;
    } else {
        beginWindowDrawing(type, "NORMAL.FNT", GroundInset);
    }
    return 1;
}

// Right of the board, over the thinking window's place and the move list.
const WindowRecord GraphRecord = {{322, 66, 628, 300}, "EVALUATION GRAPH", graphWindowProc, nullptr};

} // namespace

int graphX(int count, int moves) {
    // The frame's two columns are left out: 288 - 30 - 2 = 256 steps from x 31 to x 287. Position
    // 10 of 40 lies at 31 + 256 * 10 / 40 = 95. An empty record has only the left edge, which also
    // avoids dividing by zero.
    const int width = GraphPlot.x1 - GraphPlot.x0 - 2;
    if (moves <= 0) return GraphPlot.x0 + 1;
    return GraphPlot.x0 + 1 + width * count / moves;
}

int graphCountAt(int x, int moves) {
    const int width = GraphPlot.x1 - GraphPlot.x0 - 2;
    if (moves <= 0 || width <= 0) return 0;
    // Adding half the divisor rounds to the nearest count. With 40 moves, x 98 gives (67 * 80 +
    // 256) / 512 = 10 and x 99 gives 11. The clamp below catches clicks on the plot's frame.
    const int count = ((x - GraphPlot.x0 - 1) * moves * 2 + width) / (2 * width);
    return count < 0 ? 0 : count > moves ? moves : count;
}

int graphY(int lean) {
    // The two pixels taken off keep the thick line inside the frame: half is 78, so +500 lies at y
    // 12 and -500 at y 168, whose second pixel row is 169. A lean of 250 lies at 90 - 39 = 51.
    const int reach = GraphPawns * 100, half = (GraphPlot.y1 - GraphPlot.y0) / 2 - 2;
    const int clipped = lean > reach ? reach : lean < -reach ? -reach : lean;
    return zeroY() - clipped * half / reach;
}

void openEvaluationGraph() {
    if (evaluationGraphWindow) return;
    evaluationGraphWindow = WindowOpen(GraphWindowId, &GraphRecord, WindowModal);
    // The keyboard starts on the graph, which takes the arrows.
    if (evaluationGraphWindow) moveKeyFocus(findChild(evaluationGraphWindow, GraphPanelId));
}

void closeEvaluationGraph() {
    // The pointer is cleared before the window closes, so a call made during the closing finds
    // nothing left to close or redraw.
    Object* window = evaluationGraphWindow;
    evaluationGraphWindow = nullptr;
    if (window) ObjectClose(window);
}

void followEvaluationGraph() {
    if (!evaluationGraphWindow) return;
    if (Object* panel = findChild(evaluationGraphWindow, GraphPanelId)) ObjectDraw(panel, DrawWhole);
}
