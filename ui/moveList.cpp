#include "ui/moveList.h"

#include "game/gameRecord.h"
#include "rules/san.h"
#include "toolkit/draw.h"
#include "ui/layout.h"

#include <cstdio>
#include <vector>

namespace {

constexpr std::int16_t MoveListId = 60;
constexpr std::int16_t FrameColor = 0;
constexpr std::int16_t GroundColor = 15;
constexpr std::int16_t TextColor = 0;
constexpr std::int16_t ArrowColor = 1;
constexpr std::int16_t TextLeft = 8;

Object* panel = nullptr;
std::uint32_t panelSerial = 0;

// What the list has written: the moves, the position before each and its SAN.
std::vector<Move> listedMoves;
std::vector<Position> positionsBefore;
std::vector<std::string> sanOfMove;
int topLine = 0;

bool panelIsOpen() {
    return objectStillOpen(panel, panelSerial);
}

bool sameListedMove(const Move& a, const Move& b) {
    return a.piece == b.piece && a.fromFile == b.fromFile && a.fromRank == b.fromRank &&
           a.toFile == b.toFile && a.toRank == b.toRank && a.captured == b.captured &&
           a.promotion == b.promotion && a.enPassant == b.enPassant;
}

// Whether Black moved first (a game set up with Black to move): its first
// line then holds "..." in White's place.
bool blackBegins() {
    return gameStartPosition.whiteToMove == 0;
}

int lineCount() {
    const int halfMoves = (int)sanOfMove.size() + (blackBegins() ? 1 : 0);
    return (halfMoves + 1) / 2;
}

int lastTopLine() {
    const int n = lineCount() - MoveListVisibleLines;
    return n > 0 ? n : 0;
}

std::string lineText(int line) {
    const int first = 2 * line - (blackBegins() ? 1 : 0);
    auto san = [](int i) -> std::string {
        if (i < 0) return "...";
        return i < (int)sanOfMove.size() ? sanOfMove[(std::size_t)i] : "";
    };
    char text[40];
    std::snprintf(text, sizeof text, "%3d. %-8s %s", gameStartFullmoveNumber + line, san(first).c_str(),
                  san(first + 1).c_str());
    return text;
}

void redrawPanel() {
    if (panelIsOpen()) ObjectDraw(panel, DrawWhole);
}

// A framed box with a solid triangle pointing up or down, drawn line by line.
void drawArrowBox(Rect box, bool up) {
    LineColorSet(FrameColor);
    drawFrame(box);
    LineColorSet(ArrowColor);
    const int cx = (box.x0 + box.x1) / 2, top = box.y0 + 6, rows = 7;
    for (int k = 0; k < rows; ++k) {
        const int y = up ? top + k : top + rows - 1 - k;
        LineDraw({(std::int16_t)(cx - k), (std::int16_t)y}, {(std::int16_t)(cx + k), (std::int16_t)y});
    }
}

std::int16_t drawMoveList(Object* object, void*) {
    const std::int16_t w = (std::int16_t)(object->rect.x1 - object->rect.x0),
                       h = (std::int16_t)(object->rect.y1 - object->rect.y0);
    // The ground inside a one-pixel black frame.
    WriteModeSet(WriteReplace);
    LineStyleSet(LineSolid);
    FillStyleSet(FillOnBackground);
    FillColorSet(GroundColor);
    BarDraw({0, 0, w, h});
    LineColorSet(FrameColor);
    drawFrame({0, 0, w, h});
    // The lines in view, then the arrow boxes.
    FontSet("NORMAL.FNT", 0, 0, AlignLeft);
    TextColorSet(TextColor);
    for (int i = 0; i < MoveListVisibleLines && topLine + i < lineCount(); ++i) {
        const std::int16_t y = (std::int16_t)(4 + i * MoveListLineHeight);
        TextDraw(
            {TextLeft, y, (std::int16_t)(MoveListUpArrow.x0 - 2), (std::int16_t)(y + MoveListLineHeight - 1)},
            lineText(topLine + i).c_str());
    }
    drawArrowBox(MoveListUpArrow, true);
    drawArrowBox(MoveListDownArrow, false);
    return 1;
}

std::int16_t wheelTurned(Object*, const Event* event) {
    scrollMoveList(event->subcode == WheelUp ? -1 : 1);
    return HandledEvent;
}

std::int16_t arrowPressed(Object* object, const Event* event) {
    if (event->subcode != ButtonPress) return IgnoredEvent;
    Point local = {};
    ObjectLocalCord(object, {event->x, event->y}, &local);
    if (rectContains(MoveListUpArrow, local.x, local.y)) scrollMoveList(-1);
    if (rectContains(MoveListDownArrow, local.x, local.y)) scrollMoveList(1);
    return HandledEvent;
}

constexpr StateEntry MoveListEntries[] = {{WheelMessage, wheelTurned}, {ButtonMessage, arrowPressed}};
constexpr StateRow MoveListRows[] = {{MoveListEntries, 2}};
constexpr ObjectClass MoveListClass = {"Move list", drawMoveList, MoveListRows, 1};

} // namespace

void openMoveList() {
    Object* object = nullptr;
    if (!ObjectOpen(desktop, &MoveListClass, 0, &object, MoveListId, nullptr)) return;
    panel = object;
    panelSerial = object->serial;
    listedMoves.clear();
    positionsBefore.clear();
    sanOfMove.clear();
    ObjectSize(object, MoveListRect);
    followMoveList();
}

void followMoveList() {
    // The moves already written stay as long as the record starts with them
    // from the same position.
    if (!positionsBefore.empty() && !samePosition(&positionsBefore[0], &gameStartPosition))
        listedMoves.clear();
    std::size_t same = 0;
    const Move* m = gameRecord.head;
    while (m && same < listedMoves.size() && sameListedMove(*m, listedMoves[same])) {
        m = m->next;
        ++same;
    }
    listedMoves.resize(same);
    positionsBefore.resize(same);
    sanOfMove.resize(same);
    Position p = gameStartPosition;
    if (same > 0) {
        Position* next = makeMove(positionsBefore[same - 1], listedMoves[same - 1]);
        p = *next;
        releasePosition(next);
    }
    for (; m; m = m->next) {
        listedMoves.push_back(*m);
        positionsBefore.push_back(p);
        sanOfMove.push_back(sanText(p, *m));
        Position* next = makeMove(p, *m);
        p = *next;
        releasePosition(next);
    }
    topLine = lastTopLine();
    redrawPanel();
}

void scrollMoveList(int lines) {
    int top = topLine + lines;
    if (top > lastTopLine()) top = lastTopLine();
    if (top < 0) top = 0;
    if (top == topLine) return;
    topLine = top;
    redrawPanel();
}

std::string moveListText() {
    std::string s;
    for (int i = 0; i < lineCount(); ++i) s += lineText(i) + "\n";
    return s;
}

int moveListTopLine() {
    return topLine;
}

int moveListLineCount() {
    return lineCount();
}
