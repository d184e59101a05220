#include "ui/boardWindow.h"

#include "core/settings.h"
#include "game/controller.h"
#include "game/gameRecord.h"
#include "game/review.h"
#include "toolkit/backend.h"
#include "toolkit/draw.h"
#include "toolkit/eventLoop.h"
#include "toolkit/graphics.h"
#include "toolkit/messageBox.h"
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

// A piece off its square: lifted by the pointer or sliding as Morvik moves.
// Its square is drawn empty and the piece at (x, y), window-local.
struct FloatingPiece {
    bool shown;
    Square from;
    PieceCode code;
    Point at;
};
FloatingPiece floating = {};

// A press on the framed square: a drag once the pointer moves DragStart
// pixels away, else a click (released: for the framed square again, the
// choice taken back).
constexpr int DragStart = 3;
struct PressOnPiece {
    bool held;
    bool dragging;
    bool takeBackOnClick;
    Point start; // screen
    Point grab;  // the press point in the piece's picture
};
PressOnPiece press = {};

// The slide of Morvik's move: frames and the pause after each.
constexpr int SlideFrames = 10;
constexpr std::uint32_t SlideFrameMilliseconds = 20;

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

std::int16_t dragPointer(Object* window, const Event* event);

constexpr StateEntry IdleEntries[] = {{PointerMessage, pointerInIdle}};
constexpr StateEntry ReadyEntries[] = {{PointerMessage, pointerInReady}, {ButtonMessage, selectFromSquare}};
constexpr StateEntry FromChosenEntries[] = {{ButtonMessage, selectToSquare}, {PointerMessage, dragPointer}};
constexpr StateRow BoardRows[] = {{IdleEntries, 1}, {ReadyEntries, 2}, {FromChosenEntries, 2}, {nullptr, 0}};
constexpr ObjectClass BoardWindowClass = {"Board window", drawBoard, BoardRows, 4};

Square clickedSquare(const Event* event) {
    return boardSquareAt({event->x, event->y});
}

bool onBoard(Square s) {
    return s.file >= 0 && s.file <= 7 && s.rank >= 0 && s.rank <= 7;
}

// The squares the selected piece can move to, redrawn (their dots shown or gone).
void redrawTargets(Square from) {
    if (!showTargetSquares) return;
    for (const Move* m = legalMoveList; m; m = m->next)
        if (m->fromFile == from.file && m->fromRank == from.rank) redrawSquare({m->toFile, m->toRank});
}

// Yes to "Continue the game from here ?".
void continueAnswered() {
    if (!continueFromShownPosition()) beep();
}

void select(Square square) {
    squareSelected = 1;
    selectedFile = square.file;
    selectedRank = square.rank;
    redrawSquare(square);
    redrawTargets(square);
}

void unselect() {
    squareSelected = 0;
    redrawSquare({selectedFile, selectedRank});
    redrawTargets({selectedFile, selectedRank});
}

void dropSelection() {
    if (squareSelected) unselect();
}

// The picture's rectangle at the floating piece's place, window-local.
Rect floatingRect() {
    return {floating.at.x, floating.at.y, (std::int16_t)(floating.at.x + PiecePictureSize - 1),
            (std::int16_t)(floating.at.y + PiecePictureSize - 1)};
}

// A piece held by the pointer when the game takes the board back (a new
// game, Morvik's move): the press is forgotten and the piece goes home.
void dropHeldPiece() {
    if (press.held && captureObject() == boardWindow) setCapture(nullptr);
    press = {};
    floating.shown = false;
}

Rect unionOf(Rect a, Rect b) {
    return {a.x0 < b.x0 ? a.x0 : b.x0, a.y0 < b.y0 ? a.y0 : b.y0, a.x1 > b.x1 ? a.x1 : b.x1,
            a.y1 > b.y1 ? a.y1 : b.y1};
}

void redrawLocal(Rect r) {
    ObjectClipSet(boardWindow, r);
    ObjectDraw(boardWindow, DrawClipped);
}

// Lifts the piece of a square (its square then shows empty) to a place.
void liftPiece(Square from, Point at) {
    floating = {true, from, gamePosition.squares[from.file][from.rank], at};
    redrawSquare(from);
    redrawLocal(floatingRect());
}

void moveFloatingTo(Point at) {
    const Rect old = floatingRect();
    floating.at = at;
    redrawLocal(unionOf(old, floatingRect()));
}

// Puts the piece back on its square, as drawn before it was lifted.
void putBack() {
    if (!floating.shown) return;
    const Rect old = floatingRect();
    floating.shown = false;
    redrawLocal(old);
    redrawSquare(floating.from);
}

Point interiorCorner(Square s) {
    const Rect r = squareInterior(s);
    return {r.x0, r.y0};
}

// The second square of a human move (a click or a drop): a legal move is
// played, or asks for its promotion piece, and the board is readied by the
// game. The frame goes first, so that the move's own redraw of the
// from-square shows none; true when the move was taken.
bool tryHumanMove(Square to) {
    const Square from = {selectedFile, selectedRank};
    squareSelected = 0;
    redrawTargets(from);
    if (humanPlays(from, to) != HumanMoveResult::Refused) return true;
    squareSelected = 1;
    redrawTargets(from);
    return false;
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

// A press on the selected piece: the board holds the pointer until the
// button comes up.
void holdPiece(Object* window, const Event* event, bool takeBackOnClick) {
    const Point corner = interiorCorner({selectedFile, selectedRank});
    Point local = {};
    ObjectLocalCord(window, {event->x, event->y}, &local);
    press = {true,
             false,
             takeBackOnClick,
             {event->x, event->y},
             {(std::int16_t)(local.x - corner.x), (std::int16_t)(local.y - corner.y)}};
    setCapture(window);
}

Point pieceCornerAt(Object* window, const Event* event) {
    Point local = {};
    ObjectLocalCord(window, {event->x, event->y}, &local);
    return {(std::int16_t)(local.x - press.grab.x), (std::int16_t)(local.y - press.grab.y)};
}

// While the button is held on the selected piece, the piece follows the
// pointer once it has moved a few pixels.
std::int16_t dragPointer(Object* window, const Event* event) {
    if (event->subcode != PointerMove || !press.held || !squareSelected) return IgnoredEvent;
    if (!press.dragging) {
        const int dx = event->x - press.start.x, dy = event->y - press.start.y;
        if (dx * dx + dy * dy < DragStart * DragStart) return HandledEvent;
        press.dragging = true;
        liftPiece({selectedFile, selectedRank}, pieceCornerAt(window, event));
        return HandledEvent;
    }
    moveFloatingTo(pieceCornerAt(window, event));
    return HandledEvent;
}

// The button comes up: a dragged piece is played to the square under the
// pointer or goes back (a square that is no legal destination rings; off
// the board it just goes back), the selection staying; a click on the
// framed square takes the choice back.
std::int16_t releasePiece(Object* window, const Event* event) {
    if (!press.held) return IgnoredEvent;
    const PressOnPiece was = press;
    press = {};
    if (captureObject() == window) setCapture(nullptr);
    if (!was.dragging) {
        if (was.takeBackOnClick && squareSelected) {
            unselect();
            ObjectSetState(window, BoardReady);
        }
        return HandledEvent;
    }
    const Square to = clickedSquare(event);
    const bool back = !onBoard(to) || (to.file == selectedFile && to.rank == selectedRank);
    // The piece lands before the move is played, so that the move's own
    // redraw shows it on its new square.
    floating.shown = false;
    if (!back && tryHumanMove(to)) {
        redrawLocal(unionOf(floatingRect(), squareWithGrid(floating.from)));
        return HandledEvent;
    }
    floating.shown = true;
    putBack();
    if (!back) beep();
    return HandledEvent;
}

// A target square's mark in the board's own colours, the other square
// colour on this one: a round dot in the middle of an empty square, and on
// a piece to take a corner at each of its four corners.
void drawTargetDot(Square square) {
    const Rect r = squareInterior(square);
    const bool dark = (square.file + square.rank) % 2 == 0;
    WriteModeSet(WriteReplace);
    FillStyleSet(FillOnBackground);
    FillColorSet(dark ? LightSquareColor : DarkSquareColor);
    if (shownPosition().squares[square.file][square.rank] == Empty) {
        constexpr int Radius = 5;
        const int cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
        for (int dy = -Radius; dy <= Radius; ++dy) {
            int half = 0;
            while ((half + 1) * (half + 1) + dy * dy <= Radius * Radius + Radius / 2) ++half;
            BarDraw({(std::int16_t)(cx - half), (std::int16_t)(cy + dy), (std::int16_t)(cx + half),
                     (std::int16_t)(cy + dy)});
        }
        return;
    }
    constexpr int Corner = 6;
    for (int k = 0; k < Corner; ++k) {
        const std::int16_t len = (std::int16_t)(Corner - 1 - k);
        const std::int16_t top = (std::int16_t)(r.y0 + k), bottom = (std::int16_t)(r.y1 - k);
        BarDraw({r.x0, top, (std::int16_t)(r.x0 + len), top});
        BarDraw({(std::int16_t)(r.x1 - len), top, r.x1, top});
        BarDraw({r.x0, bottom, (std::int16_t)(r.x0 + len), bottom});
        BarDraw({(std::int16_t)(r.x1 - len), bottom, r.x1, bottom});
    }
}

// The files under the board and the ranks left of it, in the small font,
// where the board's orientation puts them.
void drawCoordinates() {
    const std::uint16_t s = squareSize(), o = boardOrigin();
    FontSet("SMALL.FNT", 0, 0, AlignLeft);
    TextColorSet(GridColor);
    WriteModeSet(WriteReplace);
    const std::int16_t below = (std::int16_t)(o + 8 * (s + 1) + 2);
    for (int k = 0; k < 8; ++k) {
        const Rect file = squareInterior({(std::int16_t)k, 0});
        const char fileName[2] = {(char)('a' + k), 0};
        const std::int16_t x = (std::int16_t)(file.x0 + (s - 8) / 2);
        TextDraw({x, below, (std::int16_t)(x + 7), (std::int16_t)(below + 7)}, fileName);
        const Rect rank = squareInterior({0, (std::int16_t)k});
        const char rankName[2] = {(char)('1' + k), 0};
        const std::int16_t y = (std::int16_t)(rank.y0 + (s - 8) / 2);
        TextDraw({1, y, 8, (std::int16_t)(y + 7)}, rankName);
    }
}

} // namespace

void openBoardWindow() {
    preparePieceMasks();
    floating = {};
    press = {};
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
            const bool lifted = floating.shown && floating.from.file == file && floating.from.rank == rank;
            const PieceCode code = lifted ? Empty : shownPosition().squares[file][rank];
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

    // 7. Beyond the original board, each while its option is on: the target
    // squares of the selection, the coordinates in the margin, and last a
    // piece off its square.
    if (squareSelected && showTargetSquares)
        for (const Move* m = legalMoveList; m; m = m->next)
            if (m->fromFile == selectedFile && m->fromRank == selectedRank)
                drawTargetDot({m->toFile, m->toRank});
    if (showCoordinates) drawCoordinates();
    if (floating.shown) {
        const Square f = floating.from;
        const PiecePicture picture = maskedPiecePicture(floating.code, (f.file + f.rank) % 2 == 0);
        PenMove(floating.at);
        PictureDraw(&picture);
    }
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
    // An earlier position takes no move unless the game goes on from there.
    if (showsEarlierPosition()) {
        MessageYesNo(ContinueQuestion, 250, 35, continueAnswered, nullptr);
        return HandledEvent;
    }
    // 2. The square under the pointer.
    const Square square = clickedSquare(event);
    // 3. A piece with a legal move is framed, and the pointer may drag it
    // from there; 4. anything else rings.
    if (hasLegalMoveFrom(square)) {
        select(square);
        ObjectSetState(window, BoardFromChosen);
        holdPiece(window, event, false);
    } else {
        beep();
    }
    return HandledEvent;
}

std::int16_t selectToSquare(Object* window, const Event* event) {
    if (event->subcode == ButtonRelease) return releasePiece(window, event);
    // 1. Only a press chooses; it takes a hint away.
    if (event->subcode != ButtonPress) return IgnoredEvent;
    clearHint();
    // 2. The square under the pointer.
    const Square square = clickedSquare(event);
    // 3. A legal move: the game plays it (or asks for the promotion piece).
    if (tryHumanMove(square)) return HandledEvent;
    if (square.file == selectedFile && square.rank == selectedRank) {
        // 4. The framed square again: the choice is taken back when the
        // button comes up where it went down; a drag takes the piece along.
        holdPiece(window, event, true);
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
    if (row != BoardFromChosen) {
        dropHeldPiece();
        dropSelection();
    }
    ObjectSetState(boardWindow, row);
}

void redrawBoard() {
    if (!boardWindowIsOpen()) return;
    dropHeldPiece();
    squareSelected = 0;
    ObjectDraw(boardWindow, DrawWhole);
}

void boardOptionsChanged() {
    if (boardWindowIsOpen()) ObjectDraw(boardWindow, DrawWhole);
}

void slideMorvikMove(const Move& move) {
    if (!slideMorvikMoves || !boardWindowIsOpen()) return;
    const Point from = interiorCorner({move.fromFile, move.fromRank});
    const Point to = interiorCorner({move.toFile, move.toRank});
    liftPiece({move.fromFile, move.fromRank}, from);
    for (int k = 1; k <= SlideFrames; ++k) {
        moveFloatingTo({(std::int16_t)(from.x + (to.x - from.x) * k / SlideFrames),
                        (std::int16_t)(from.y + (to.y - from.y) * k / SlideFrames)});
        activeBackend().pause(SlideFrameMilliseconds);
    }
    // The piece rests on its new square; the move's redraw takes over.
    floating.shown = false;
}

void followLastMove() {
    clearHint();
    const SquareMark old = lastMoveMark;
    const Move* last = shownLastMove();
    lastMoveMark.shown = last != nullptr;
    if (last) {
        lastMoveMark.from = {last->fromFile, last->fromRank};
        lastMoveMark.to = {last->toFile, last->toRank};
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
