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

void drawFrame(Rect r) {
    LineDraw({r.x0, r.y0}, {r.x1, r.y0});
    LineDraw({r.x1, r.y0}, {r.x1, r.y1});
    LineDraw({r.x1, r.y1}, {r.x0, r.y1});
    LineDraw({r.x0, r.y1}, {r.x0, r.y0});
}

Square clickedSquare(const Event* event) {
    return boardSquareAt({event->x, event->y});
}

void dropSelection() {
    if (!squareSelected) return;
    squareSelected = 0;
    redrawSquare(selectedFile, selectedRank);
}

} // namespace

void openBoardWindow() {
    Object* window = nullptr;
    if (!ObjectOpen(desktop, &BoardWindowClass, BoardIdle, &window, BoardWindowId, nullptr)) return;
    squareSelected = 0;
    setBoardWindow(window);
    ObjectSize(window, {0, (std::int16_t)(2 * layoutMargin + 1), boardExtent, screenMaxY});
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
            const Rect interior = squareInterior(file, rank);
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

    // 5. The selection: a two-pixel black frame inside the square.
    if (squareSelected) {
        WriteModeSet(WriteReplace);
        LineColorSet(GridColor);
        LineStyleSet(LineSolid);
        const Rect f = squareInterior(selectedFile, selectedRank);
        drawFrame(f);
        drawFrame({(std::int16_t)(f.x0 + 1), (std::int16_t)(f.y0 + 1), (std::int16_t)(f.x1 - 1),
                   (std::int16_t)(f.y1 - 1)});
    }
    return 1;
}

Square boardSquareAt(Point screenPoint) {
    Point local = {};
    ObjectLocalCord(boardWindow, screenPoint, &local);
    const std::uint16_t o = boardOrigin(), step = (std::uint16_t)(squareSize() + 1);
    const std::uint16_t file = (std::uint16_t)((std::uint16_t)(local.x - o) / step);
    const std::uint16_t row = (std::uint16_t)((std::uint16_t)(local.y - o) / step);
    return {(std::int16_t)file, (std::int16_t)(7 - row)};
}

std::int16_t selectFromSquare(Object* window, const Event* event) {
    // 1. Only a press chooses.
    if (event->subcode != ButtonPress) return IgnoredEvent;
    // 2. The square under the pointer.
    const Square square = clickedSquare(event);
    // 3. A piece with a legal move is framed; 4. anything else rings.
    if (hasLegalMoveFrom(square)) {
        squareSelected = 1;
        selectedFile = square.file;
        selectedRank = square.rank;
        redrawSquare(selectedFile, selectedRank);
        ObjectSetState(window, BoardFromChosen);
    } else {
        beep();
    }
    return HandledEvent;
}

std::int16_t selectToSquare(Object* window, const Event* event) {
    // 1. Only a press chooses.
    if (event->subcode != ButtonPress) return IgnoredEvent;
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
        redrawSquare(selectedFile, selectedRank);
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
