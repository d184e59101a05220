#include "game/gameRecord.h"

#include "game/displayHooks.h"
#include "rules/fen.h"
#include "search/cacheTable.h"
#include "search/hashKey.h"

#include <cassert>
#include <cstdint>
#include <vector>

Position gamePosition = initialPosition();
GameRecord gameRecord = {nullptr, nullptr};
Move* lastIrreversibleMove = nullptr;
Position irreversibleBase = initialPosition();
std::int16_t quietMoveCount = 0;
Position gameStartPosition = initialPosition();
bool recordIsWhole = true;
int gameStartHalfmoveClock = 0;
int gameStartFullmoveNumber = 1;

bool isIrreversible(const Move& move) {
    return move.captured != 0 || move.piece == WhitePawn || move.piece == BlackPawn;
}

namespace {

void redraw(bool show, int file, int rank) {
    if (show) displayHooks.redrawSquare({(std::int16_t)file, (std::int16_t)rank});
}

// Steps 2 to 7 of playMove on any position, so that the positions the game
// stored can be rebuilt by the same rules; show redraws what changes.
void applyGameMove(Position& p, const Move& move, bool show) {
    auto& sq = p.squares;
    const int fromFile = move.fromFile, fromRank = move.fromRank;
    const int toFile = move.toFile, toRank = move.toRank;

    // 2. What stands on the origin (or what the pawn becomes) arrives.
    sq[toFile][toRank] = move.promotion != 0 ? move.promotion : sq[fromFile][fromRank];
    sq[fromFile][fromRank] = Empty;
    redraw(show, fromFile, fromRank);
    redraw(show, toFile, toRank);

    // 3. The pawn taken en passant stands beside the destination.
    if (move.enPassant) {
        int rank = move.piece == WhitePawn ? 4 : 3;
        sq[toFile][rank] = Empty;
        redraw(show, toFile, rank);
    }

    // 4. The rook of a castling: corner first, then its new square.
    int rookRank = -1, cornerFile = 0, rookFile = 0;
    if (move.piece == WhiteKing && fromFile == 4 && fromRank == 0 && toRank == 0)
        rookRank = 0;
    else if (move.piece == BlackKing && fromFile == 4 && fromRank == 7 && toRank == 7)
        rookRank = 7;
    if (rookRank >= 0 && (toFile == 6 || toFile == 2)) {
        cornerFile = toFile == 6 ? 7 : 0;
        rookFile = toFile == 6 ? 5 : 3;
        sq[rookFile][rookRank] = rookRank == 0 ? WhiteRook : BlackRook;
        sq[cornerFile][rookRank] = Empty;
        redraw(show, cornerFile, rookRank);
        redraw(show, rookFile, rookRank);
    }

    // 5. Only a two-square step leaves an en passant file; otherwise 8.
    if ((move.piece == WhitePawn && fromRank == 1 && toRank == 3) ||
        (move.piece == BlackPawn && fromRank == 6 && toRank == 4)) {
        p.enPassantFlag = 1;
        p.enPassantFile = move.fromFile;
    } else {
        p.enPassantFlag = 0;
        p.enPassantFile = 8;
    }

    // 6. The king leaving home takes both rights of its side; a corner square
    // left or entered takes its own.
    if (p.whiteToMove && move.piece == WhiteKing && fromFile == 4 && fromRank == 0)
        p.whiteCastleKingside = p.whiteCastleQueenside = 0;
    if (!p.whiteToMove && move.piece == BlackKing && fromFile == 4 && fromRank == 7)
        p.blackCastleKingside = p.blackCastleQueenside = 0;
    auto clearCorner = [&p](int file, int rank) {
        if (file == 7 && rank == 0) p.whiteCastleKingside = 0;
        if (file == 7 && rank == 7) p.blackCastleKingside = 0;
        if (file == 0 && rank == 0) p.whiteCastleQueenside = 0;
        if (file == 0 && rank == 7) p.blackCastleQueenside = 0;
    };
    clearCorner(fromFile, fromRank);
    clearCorner(toFile, toRank);

    // 7. The other side moves.
    p.whiteToMove = p.whiteToMove ? 0 : 1;
}

// The positions since the base leave the SystemCache, and the position after
// the move becomes the new base: the record lacks the move, so it could not
// rebuild them later. Repetitions across this move go unseen; the fifty-move
// count still counts it.
void startAfterUnrecordedMove(const Move& move) {
    const Move* first = lastIrreversibleMove ? lastIrreversibleMove->next : gameRecord.head;
    forgetGamePositions(irreversibleBase, first, gameRecord.tail);
    if (isIrreversible(move))
        quietMoveCount = 0;
    else if (quietMoveCount < INT16_MAX)
        ++quietMoveCount;
    lastIrreversibleMove = gameRecord.tail;
    irreversibleBase = gamePosition;
    recordIsWhole = false;
}

// playMove's steps 1 to 10. With show the changed squares and the indicator
// are redrawn and a full record is told to the user; a take back replays
// without it.
bool recordMove(const Move& move, bool show);
// resetGameStateTo without telling the display.
void startRecordFrom(const Position& start, int halfmoveClock, int fullmoveNumber);

// Every game position the SystemCache holds for the game leaves it: the
// positions before each move since the base and, when the first move of the
// game was irreversible, the start position (step 10 of playMove keeps it).
void forgetAllGamePositions() {
    if (!gameRecord.head) return;
    const Move* first = lastIrreversibleMove ? lastIrreversibleMove->next : gameRecord.head;
    if (first)
        forgetGamePositions(irreversibleBase, first == gameRecord.tail ? nullptr : first,
                            gameRecord.tail->prev);
    if (isIrreversible(*gameRecord.head)) systemRemove(positionKey(gameStartPosition));
}

} // namespace

bool isWellFormedMove(const Move& m) {
    auto onBoard = [](int v) { return v >= 0 && v < 8; };
    auto code = [](int v) { return v >= 0 && v <= BlackPawn; };
    return onBoard(m.fromFile) && onBoard(m.fromRank) && onBoard(m.toFile) && onBoard(m.toRank) &&
           m.piece >= WhiteKing && m.piece <= BlackPawn && code(m.captured) && code(m.promotion) &&
           (m.enPassant == 0 || m.enPassant == 1);
}

bool playMove(const Move& move) {
    if (!isWellFormedMove(move)) return false;
    recordMove(move, true);
    displayHooks.recordChanged();
    return true;
}

bool takeBackMoves(int count) {
    int length = 0;
    for (const Move* m = gameRecord.head; m; m = m->next) ++length;
    if (count < 0 || count > length || !recordIsWhole) return false;
    std::vector<Move> kept;
    kept.reserve((std::size_t)(length - count));
    for (const Move* m = gameRecord.head; m && (int)kept.size() < length - count; m = m->next)
        kept.push_back(*m);
    forgetAllGamePositions();
    startRecordFrom(gameStartPosition, gameStartHalfmoveClock, gameStartFullmoveNumber);
    for (const Move& m : kept) recordMove(m, false);
    displayHooks.recordChanged();
    return true;
}

namespace {

bool recordMove(const Move& move, bool show) {
    // 1. The position before the move is a game position from now on.
    systemStore(positionKey(gamePosition), MaxEntryDepth, 0, GamePosition, move);

    // 2. to 7. The board, the en passant state, the rights, the side to move.
    applyGameMove(gamePosition, move, show);
    if (show) displayHooks.redrawSideToMove();

    // 8. A copy of the move goes to the end of the record.
    Move* node = tryAcquireMove();
    if (!node) {
        if (show) displayHooks.messageOk(EndOfMemoryText, 270, 20);
        startAfterUnrecordedMove(move);
        assert(gameStateIsOk());
        return true;
    }
    *node = move;
    node->prev = gameRecord.tail;
    node->next = nullptr;
    if (gameRecord.tail)
        gameRecord.tail->next = node;
    else
        gameRecord.head = node;
    gameRecord.tail = node;

    // 9. A quiet move only counts.
    if (!isIrreversible(move)) {
        if (quietMoveCount < INT16_MAX) ++quietMoveCount;
        assert(gameStateIsOk());
        return true;
    }

    // 10. After a capture or pawn move no earlier position can recur. When the
    // record held no move before this one nothing is removed, so the start
    // position stays if the first move of the game is irreversible.
    if (node->prev) {
        if (lastIrreversibleMove && lastIrreversibleMove->next == node)
            systemRemove(positionKey(irreversibleBase));
        else
            forgetGamePositions(irreversibleBase,
                                lastIrreversibleMove ? lastIrreversibleMove->next : gameRecord.head,
                                node->prev);
    }
    quietMoveCount = 0;
    lastIrreversibleMove = node;
    irreversibleBase = gamePosition;
    assert(gameStateIsOk());
    return true;
}

} // namespace

bool isRepetition() {
    // 1. Fewer than two moves: nothing can have come back.
    if (!gameRecord.head || gameRecord.head == gameRecord.tail) return false;

    // 2. Replay from the base in the simple way: each piece just moves.
    const Move* s = lastIrreversibleMove ? lastIrreversibleMove->next : gameRecord.head;
    Position p = irreversibleBase;
    int count = 0;
    bool baseSideToMove = true;

    // 3. p keeps the base's side to move and rights. It is compared only after
    // an even number of moves, when that side really is to move: a placement
    // reached with the other side to move is another position. Every replayed
    // move is quiet, so after the first one the en passant words are those
    // playMove leaves, 0 and 8.
    for (;;) {
        if (baseSideToMove && samePosition(&p, &gamePosition) && ++count == 3) return true;
        if (!s) return false;
        p.squares[s->fromFile][s->fromRank] = Empty;
        p.squares[s->toFile][s->toRank] = s->piece;
        p.enPassantFlag = 0;
        p.enPassantFile = 8;
        baseSideToMove = !baseSideToMove;
        s = s->next;
    }
}

void forgetGamePositions(const Position& base, const Move* first, const Move* last) {
    // 1. The base; 2. the position after each move, rebuilt by playMove's rules.
    systemRemove(positionKey(base));
    Position p = base;
    for (const Move* m = first; m; m = m->next) {
        applyGameMove(p, *m, false);
        systemRemove(positionKey(p));
        if (m == last) break;
    }
}

void resetGameState() {
    resetGameStateTo(initialPosition());
}

void resetGameStateTo(const Position& start, int halfmoveClock, int fullmoveNumber) {
    startRecordFrom(start, halfmoveClock, fullmoveNumber);
    displayHooks.recordChanged();
}

namespace {

void startRecordFrom(const Position& start, int halfmoveClock, int fullmoveNumber) {
    gamePosition = start;
    if (gamePosition.enPassantFlag == 0) gamePosition.enPassantFile = 8;
    irreversibleBase = gamePosition;
    gameStartPosition = gamePosition;
    recordIsWhole = true;
    gameStartHalfmoveClock = halfmoveClock < 0 ? 0 : halfmoveClock;
    gameStartFullmoveNumber = fullmoveNumber < 1 ? 1 : fullmoveNumber;
    freeMoveList(&gameRecord.head);
    gameRecord.tail = nullptr;
    lastIrreversibleMove = nullptr;
    quietMoveCount = (std::int16_t)(gameStartHalfmoveClock < 100 ? gameStartHalfmoveClock : 100);
    assert(gameStateIsOk());
}

} // namespace

bool gameStateIsOk() {
    if (gamePosition.enPassantFlag == 0 && gamePosition.enPassantFile != 8) return false;
    if (!gameRecord.head != !gameRecord.tail) return false;
    if (gameRecord.head && gameRecord.head->prev) return false;
    bool lastFound = lastIrreversibleMove == nullptr;
    for (const Move* m = gameRecord.head; m; m = m->next) {
        if (m == lastIrreversibleMove) lastFound = true;
        if (m->next ? m->next->prev != m : m != gameRecord.tail) return false;
    }
    return lastFound && quietMoveCount >= 0;
}
