#include "game/gameRecord.h"

#include "game/displayHooks.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "search/cacheTable.h"
#include "search/hashKey.h"

#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <vector>

Position gamePosition = initialPosition();
GameRecord gameRecord = {nullptr, nullptr};
Move* lastIrreversibleMove = nullptr;
Position irreversibleBase = initialPosition();
std::int16_t quietMoveCount = 0;
Position gameStartPosition = initialPosition();
bool recordIsWhole = true;
std::vector<MoveScore> recordScores;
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
// stored can be rebuilt by the same rules: the move as the rules make it,
// with the game's en passant file (8 without the flag). show redraws every
// square that changed: the origin, the destination, then the other squares
// emptied (the pawn taken en passant, the rook's corner), then the others
// filled (the rook's new square).
void applyGameMove(Position& p, const Move& move, bool show) {
    Position* after = makeMove(p, move);
    if (after->enPassantFlag == 0) after->enPassantFile = 8;
    const Position before = p;
    // The display reads the position: it changes before the redraws.
    p = *after;
    releasePosition(after);
    if (!show) return;
    redraw(show, move.fromFile, move.fromRank);
    redraw(show, move.toFile, move.toRank);
    for (const bool emptied : {true, false})
        for (int file = 0; file < 8; ++file)
            for (int rank = 0; rank < 8; ++rank) {
                const bool moveSquare = (file == move.fromFile && rank == move.fromRank) ||
                                        (file == move.toFile && rank == move.toRank);
                const PieceCode now = p.squares[file][rank];
                if (!moveSquare && now != before.squares[file][rank] && (now == Empty) == emptied)
                    redraw(show, file, rank);
            }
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

// playMove's steps 1 to 10 but the indicator's redraw and the message of a
// full record; the score goes beside the node. With show the changed
// squares are redrawn; a take back replays without. False when no node was
// left for the move.
bool recordMove(const Move& move, bool show, const MoveScore& score);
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
    return playMove(move, MoveScore{});
}

bool playMove(const Move& move, const MoveScore& score) {
    if (!isWellFormedMove(move)) return false;
    const bool recorded = recordMove(move, true, score);
    // 7. The indicator reads how the game stands, so it is drawn once the
    // record and the draw counts are whole; then a move the record could not
    // hold is told.
    displayHooks.redrawSideToMove();
    if (!recorded) displayHooks.messageOk(EndOfMemoryText, 270, 20);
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
    const std::vector<MoveScore> scores(recordScores.begin(),
                                        recordScores.begin() + (std::ptrdiff_t)kept.size());
    forgetAllGamePositions();
    startRecordFrom(gameStartPosition, gameStartHalfmoveClock, gameStartFullmoveNumber);
    for (std::size_t i = 0; i < kept.size(); ++i) recordMove(kept[i], false, scores[i]);
    displayHooks.recordChanged();
    return true;
}

namespace {

bool recordMove(const Move& move, bool show, const MoveScore& score) {
    // 1. The position before the move is a game position from now on.
    systemStore(positionKey(gamePosition), MaxEntryDepth, 0, GamePosition, move);

    // 2. to 7. The board, the en passant state, the rights, the side to move.
    applyGameMove(gamePosition, move, show);

    // 8. A copy of the move goes to the end of the record.
    Move* node = tryAcquireMove();
    if (!node) {
        startAfterUnrecordedMove(move);
        assert(gameStateIsOk());
        return false;
    }
    *node = move;
    recordScores.push_back(score);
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

    // 2. Replay from the base by the game's own rule of moves; 3. every
    // position met, the base and the current one included, is compared as
    // the rules of chess compare positions.
    const Move* s = lastIrreversibleMove ? lastIrreversibleMove->next : gameRecord.head;
    Position p = irreversibleBase;
    int count = 0;
    for (;;) {
        if (isSamePositionForRepetition(p, gamePosition) && ++count == 3) return true;
        if (!s) return false;
        applyGameMove(p, *s, false);
        s = s->next;
    }
}

GameStanding gameStanding() {
    if (isCheckmate(gamePosition)) return GameStanding::Checkmate;
    if (isStalemate(gamePosition)) return GameStanding::Stalemate;
    if (isInsufficientMaterial(gamePosition)) return GameStanding::InsufficientMaterial;
    if (quietMoveCount >= 100) return GameStanding::FiftyMoves;
    if (isRepetition()) return GameStanding::Repetition;
    return GameStanding::Ongoing;
}

const char* standingName(GameStanding standing) {
    switch (standing) {
    case GameStanding::Checkmate: return "checkmate";
    case GameStanding::Stalemate: return "stalemate";
    case GameStanding::InsufficientMaterial: return "insufficient material";
    case GameStanding::FiftyMoves: return "fifty moves";
    case GameStanding::Repetition: return "repetition";
    case GameStanding::Ongoing: break;
    }
    return "ongoing";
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
    recordScores.clear();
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
    std::size_t nodes = 0;
    for (const Move* m = gameRecord.head; m; m = m->next) {
        if (m == lastIrreversibleMove) lastFound = true;
        if (m->next ? m->next->prev != m : m != gameRecord.tail) return false;
        ++nodes;
    }
    return lastFound && quietMoveCount >= 0 && nodes == recordScores.size();
}
