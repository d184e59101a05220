#include "ui/boardWindow.h"

#include "game/controller.h"
#include "game/gameRecord.h"
#include "toolkit/draw.h"
#include "toolkit/graphics.h"
#include "ui/layout.h"
#include "ui/piecePictures.h"

std::int16_t squareSelected = 0;
std::int16_t selectedFile = 0;
std::int16_t selectedRank = 0;

namespace {

constexpr std::int16_t BoardWindowId = 20;
constexpr std::int16_t BackgroundColor = 14;
constexpr std::int16_t DarkSquareColor = 14; // file + rank even: a1 is dark
constexpr std::int16_t LightSquareColor = 15;
constexpr std::int16_t GridColor = 0;
constexpr std::uint8_t SolidPattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// A mark: from- and to-square of a move, shown while set.
struct SquareMark {
    bool shown;
    Square from, to;
};
SquareMark lastMoveMark = {};
SquareMark hintMark = {};

std::int16_t pointerInIdle(Object* window, const Event* event) {
    if (event->subcode != PointerEnter) return IgnoredEvent;
    ObjectSetState(window, BoardReady);
    return HandledEvent;
}

std::int16_t pointerInReady(Object* window, const Event* event) {
    if (event->subcode != PointerLeave) return IgnoredEvent;
    ObjectSetState(window, BoardIdle);
    return HandledEvent;
}

constexpr StateEntry IdleEntries[] = {{PointerMessage, pointerInIdle}};
constexpr StateEntry ReadyEntries[] = {{PointerMessage, pointerInReady}, {ButtonMessage, selectFromSquare}};
constexpr StateEntry FromChosenEntries[] = {{ButtonMessage, selectToSquare}};
constexpr StateRow BoardRows[] = {{IdleEntries, 1}, {ReadyEntries, 2}, {FromChosenEntries, 1}, {nullptr, 0}};
constexpr ObjectClass BoardWindowClass = {"Board window", drawBoard, BoardRows, 4};

Square clickedSquare(const Event* event) {
    return boardSquareAt({event->x, event->y});
}

void dropSelection() {
    if (!squareSelected) return;
    squareSelected = 0;
    redrawSquare({selectedFile, selectedRank});
}

void redrawMark(const SquareMark& mark) {
    if (!mark.shown) return;
    redrawSquare(mark.from);
    redrawSquare(mark.to);
}

// A frame of the given width inside the square's interior.
void frameSquare(Square square, std::int16_t color, int width) {
    if (square.file < 0 || square.file > 7 || square.rank < 0 || square.rank > 7) return;
    WriteModeSet(WriteReplace);
    LineColorSet(color);
    LineStyleSet(LineSolid);
    const Rect f = squareInterior(square);
    for (int k = 0; k < width; ++k)
        drawFrame({(std::int16_t)(f.x0 + k), (std::int16_t)(f.y0 + k), (std::int16_t)(f.x1 - k),
                   (std::int16_t)(f.y1 - k)});
}

void drawMark(const SquareMark& mark, std::int16_t color, int width) {
    if (!mark.shown) return;
    frameSquare(mark.from, color, width);
    frameSquare(mark.to, color, width);
}

} // namespace

void openBoardWindow() {
    Object* window = nullptr;
    if (!ObjectOpen(desktop, &BoardWindowClass, BoardIdle, &window, BoardWindowId, nullptr)) return;
    squareSelected = 0;
    boardFlipped = false;
    hintMark.shown = false;
    lastMoveMark.shown = false;
    setBoardWindow(window);
    ObjectSize(window, {0, (std::int16_t)(2 * layoutMargin + 1), boardExtent, screenMaxY});
    followLastMove();
    ObjectDraw(window, DrawWhole);
    ObjectSetState(window, BoardIdle);
}

std::int16_t drawBoard(Object*, void*) {
    // 1. The background.
    Rect r;
    ClipRectGet(&r);
    FillColorSet(BackgroundColor);
    FillStyleSet(FillPatternOnly);
    FillPatternSet(SolidPattern);
    BarDraw(r);

    // 2. and 3. The grid, from the geometry of boardExtent.
    const std::uint16_t s = squareSize(), o = boardOrigin();
    const std::int16_t first = (std::int16_t)o, last = (std::int16_t)(o + 8 * (s + 1));
    WriteModeSet(WriteReplace);
    LineColorSet(GridColor);
    LineStyleSet(LineSolid);
    for (int k = 0; k <= 8; ++k) {
        const std::int16_t at = (std::int16_t)(o + k * (s + 1));
        LineDraw({first, at}, {last, at});
    }
    for (int k = 0; k <= 8; ++k) {
        const std::int16_t at = (std::int16_t)(o + k * (s + 1));
        LineDraw({at, first}, {at, last});
    }

    // 4. The squares, top row first; a picture brings its square's colour.
    for (int rank = 7; rank >= 0; --rank)
        for (int file = 0; file < 8; ++file) {
            const Rect interior = squareInterior({(std::int16_t)file, (std::int16_t)rank});
            const bool dark = (file + rank) % 2 == 0;
            const PieceCode code = gamePosition.squares[file][rank];
            WriteModeSet(WriteReplace);
            FillColorSet(dark ? DarkSquareColor : LightSquareColor);
            FillStyleSet(FillOnBackground);
            if (code >= WhiteKing && code <= BlackPawn) PenMove({interior.x0, interior.y0});
            BarDraw(interior);
            if (code >= WhiteKing && code <= BlackPawn)
                PictureDraw(&piecePictures[piecePictureIndex(code, dark)]);
        }

    // 5. The marks under the selection: the last move, then a hint.
    drawMark(lastMoveMark, LastMoveColor, 1);
    drawMark(hintMark, HintColor, 2);

    // 6. The selection: a two-pixel black frame inside the square.
    if (squareSelected) frameSquare({selectedFile, selectedRank}, SelectionColor, 2);
    return 1;
}

Square boardSquareAt(Point screenPoint) {
    Point local = {};
    ObjectLocalCord(boardWindow, screenPoint, &local);
    const std::uint16_t o = boardOrigin(), step = (std::uint16_t)(squareSize() + 1);
    const std::uint16_t column = (std::uint16_t)((std::uint16_t)(local.x - o) / step);
    const std::uint16_t row = (std::uint16_t)((std::uint16_t)(local.y - o) / step);
    if (boardFlipped) return {(std::int16_t)(7 - column), (std::int16_t)row};
    return {(std::int16_t)column, (std::int16_t)(7 - row)};
}

std::int16_t selectFromSquare(Object* window, const Event* event) {
    // 1. Only a press chooses; it takes a hint away.
    if (event->subcode != ButtonPress) return IgnoredEvent;
    clearHint();
    // 2. The square under the pointer.
    const Square square = clickedSquare(event);
    // 3. A piece with a legal move is framed; 4. anything else rings.
    if (hasLegalMoveFrom(square)) {
        squareSelected = 1;
        selectedFile = square.file;
        selectedRank = square.rank;
        redrawSquare({selectedFile, selectedRank});
        ObjectSetState(window, BoardFromChosen);
    } else {
        beep();
    }
    return HandledEvent;
}

std::int16_t selectToSquare(Object* window, const Event* event) {
    // 1. Only a press chooses; it takes a hint away.
    if (event->subcode != ButtonPress) return IgnoredEvent;
    clearHint();
    // 2. The square under the pointer.
    const Square square = clickedSquare(event);
    // 3. A legal move: the game plays it (or asks for the promotion piece)
    // and readies the board itself. The frame goes first, so that the move's
    // own redraw of the from-square shows none; a refused move draws nothing
    // and keeps it.
    squareSelected = 0;
    if (humanPlays({selectedFile, selectedRank}, square) != HumanMoveResult::Refused) return HandledEvent;
    squareSelected = 1;
    if (square.file == selectedFile && square.rank == selectedRank) {
        // 4. The framed square again: the choice is taken back.
        squareSelected = 0;
        redrawSquare({selectedFile, selectedRank});
        ObjectSetState(window, BoardReady);
    } else {
        // 5. Anywhere else rings; the frame stays.
        beep();
    }
    return HandledEvent;
}

void beep() {
    soundBell();
}

void setBoardRow(std::int16_t row) {
    if (!boardWindowIsOpen()) return;
    if (row != BoardFromChosen) dropSelection();
    ObjectSetState(boardWindow, row);
}

void redrawBoard() {
    if (!boardWindowIsOpen()) return;
    squareSelected = 0;
    ObjectDraw(boardWindow, DrawWhole);
}

void followLastMove() {
    clearHint();
    const SquareMark old = lastMoveMark;
    lastMoveMark.shown = gameRecord.tail != nullptr;
    if (gameRecord.tail) {
        lastMoveMark.from = {gameRecord.tail->fromFile, gameRecord.tail->fromRank};
        lastMoveMark.to = {gameRecord.tail->toFile, gameRecord.tail->toRank};
    }
    if (!boardWindowIsOpen()) return;
    redrawMark(old);
    redrawMark(lastMoveMark);
}

void showHint(const Move& move) {
    clearHint();
    hintMark = {true, {move.fromFile, move.fromRank}, {move.toFile, move.toRank}};
    if (boardWindowIsOpen()) redrawMark(hintMark);
}

void clearHint() {
    const SquareMark old = hintMark;
    hintMark.shown = false;
    if (boardWindowIsOpen()) redrawMark(old);
}

bool hintShown(Square* from, Square* to) {
    if (hintMark.shown) *from = hintMark.from, *to = hintMark.to;
    return hintMark.shown;
}

void setBoardFlipped(bool flipped) {
    if (boardFlipped == flipped) return;
    boardFlipped = flipped;
    if (boardWindowIsOpen()) ObjectDraw(boardWindow, DrawWhole);
}
