#include "ui/moveList.h"

#include "game/gameRecord.h"
#include "game/review.h"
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
// The shown move while an earlier position is shown: white on blue.
constexpr std::int16_t ShownGroundColor = 1;
constexpr std::int16_t ShownTextColor = 15;
// Where a line's moves begin, in characters ("%3d. %-8s %-8s %s", the score
// last), and the font's width.
constexpr int WhiteColumn = 5, BlackColumn = 14, CharWidth = 8;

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

// The record's index of the line's first move (-1: Black began, "..." stands there).
int firstOfLine(int line) {
    return 2 * line - (blackBegins() ? 1 : 0);
}

std::string sanAt(int i) {
    if (i < 0) return "...";
    return i < (int)sanOfMove.size() ? sanOfMove[(std::size_t)i] : "";
}

// Morvik's score after the line's moves: that of the later of them that has one.
std::string lineScore(int first) {
    for (int i = first + 1; i >= first && i >= 0; --i)
        if (i < (int)recordScores.size() && i < (int)sanOfMove.size() && recordScores[(std::size_t)i].known)
            return moveScoreText(recordScores[(std::size_t)i]);
    return "";
}

std::string lineText(int line) {
    const int first = firstOfLine(line);
    const std::string score = lineScore(first);
    char text[48];
    if (score.empty())
        std::snprintf(text, sizeof text, "%3d. %-8s %s", gameStartFullmoveNumber + line, sanAt(first).c_str(),
                      sanAt(first + 1).c_str());
    else
        std::snprintf(text, sizeof text, "%3d. %-8s %-8s %s", gameStartFullmoveNumber + line,
                      sanAt(first).c_str(), sanAt(first + 1).c_str(), score.c_str());
    return text;
}

// The line and the column of the move of that index.
int lineOfMove(int index) {
    return (index + (blackBegins() ? 1 : 0)) / 2;
}
int columnOfMove(int index) {
    return index == firstOfLine(lineOfMove(index)) ? WhiteColumn : BlackColumn;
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
    const int shown = showsEarlierPosition() ? shownMoveCount() - 1 : -1;
    for (int i = 0; i < MoveListVisibleLines && topLine + i < lineCount(); ++i) {
        const std::int16_t y = (std::int16_t)(4 + i * MoveListLineHeight);
        TextColorSet(TextColor);
        TextDraw(
            {TextLeft, y, (std::int16_t)(MoveListUpArrow.x0 - 2), (std::int16_t)(y + MoveListLineHeight - 1)},
            lineText(topLine + i).c_str());
        // The move of the position shown, on a band of its own.
        if (shown < 0 || lineOfMove(shown) != topLine + i) continue;
        const std::string san = sanAt(shown);
        const std::int16_t x = (std::int16_t)(TextLeft + columnOfMove(shown) * CharWidth);
        FillColorSet(ShownGroundColor);
        BarDraw({(std::int16_t)(x - 2), y, (std::int16_t)(x + (int)san.size() * CharWidth + 1),
                 (std::int16_t)(y + MoveListLineHeight - 1)});
        TextColorSet(ShownTextColor);
        TextDraw({x, y, (std::int16_t)(MoveListUpArrow.x0 - 2), (std::int16_t)(y + MoveListLineHeight - 1)},
                 san.c_str());
    }
    drawArrowBox(MoveListUpArrow, true);
    drawArrowBox(MoveListDownArrow, false);
    return 1;
}

std::int16_t wheelTurned(Object*, const Event* event) {
    scrollMoveList(event->subcode == WheelUp ? -1 : 1);
    return HandledEvent;
}

// The arrow boxes scroll; a move shows the position after it (the last one:
// the game itself).
std::int16_t listPressed(Object* object, const Event* event) {
    if (event->subcode != ButtonPress) return IgnoredEvent;
    Point local = {};
    ObjectLocalCord(object, {event->x, event->y}, &local);
    if (rectContains(MoveListUpArrow, local.x, local.y)) {
        scrollMoveList(-1);
    } else if (rectContains(MoveListDownArrow, local.x, local.y)) {
        scrollMoveList(1);
    } else {
        const int index = moveListMoveAt(local);
        if (index >= 0) showMoves(index + 1);
    }
    return HandledEvent;
}

constexpr StateEntry MoveListEntries[] = {{WheelMessage, wheelTurned}, {ButtonMessage, listPressed}};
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

void followShownMove() {
    if (showsEarlierPosition()) {
        const int line = lineOfMove(shownMoveCount() - 1);
        if (line < topLine) topLine = line;
        if (line >= topLine + MoveListVisibleLines) topLine = line - MoveListVisibleLines + 1;
    } else {
        topLine = lastTopLine();
    }
    redrawPanel();
}

int moveListMoveAt(Point local) {
    if (local.y < 4 || local.x < TextLeft || local.x >= MoveListUpArrow.x0) return -1;
    const int line = topLine + (local.y - 4) / MoveListLineHeight;
    if ((local.y - 4) / MoveListLineHeight >= MoveListVisibleLines || line >= lineCount()) return -1;
    // Left of the black move's column the white one; from there on, the black one.
    const bool black = local.x >= TextLeft + BlackColumn * CharWidth - CharWidth / 2;
    const int index = firstOfLine(line) + (black ? 1 : 0);
    return index >= 0 && index < (int)sanOfMove.size() ? index : -1;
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
