// The vocabulary of the whole program: piece codes, the 71-word Position,
// the Move record that is also a node of a doubly linked MoveList, and
// makeMove. Positions and move nodes come from the pools below; whoever holds
// a list or a position copy releases it. Nothing here checks legality.
#pragma once

#include "core/recordPool.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

using PieceCode = std::int16_t;

inline constexpr PieceCode Empty = 0;
inline constexpr PieceCode WhiteKing = 1;
inline constexpr PieceCode WhiteQueen = 2;
inline constexpr PieceCode WhiteRook = 3;
inline constexpr PieceCode WhiteBishop = 4;
inline constexpr PieceCode WhiteKnight = 5;
inline constexpr PieceCode WhitePawn = 6;
inline constexpr PieceCode BlackKing = 7;
inline constexpr PieceCode BlackQueen = 8;
inline constexpr PieceCode BlackRook = 9;
inline constexpr PieceCode BlackBishop = 10;
inline constexpr PieceCode BlackKnight = 11;
inline constexpr PieceCode BlackPawn = 12;

// squares[file][rank]: storage order a1, a2, .. a8, b1, .. h8. enPassantFile
// is written only when the flag is set, so it goes stale and samePosition
// compares it as it stands.
struct Position {
    std::int16_t squares[8][8];
    std::int16_t whiteToMove;
    std::int16_t whiteCastleKingside;
    std::int16_t whiteCastleQueenside;
    std::int16_t blackCastleKingside;
    std::int16_t blackCastleQueenside;
    std::int16_t enPassantFlag;
    std::int16_t enPassantFile;
};
static_assert(sizeof(Position) == 142, "Position is 71 16-bit words");
static_assert(std::is_trivially_copyable_v<Position>);

// A (file, rank) pair, file 0 = a, rank 0 = first rank.
struct Square {
    std::int16_t file;
    std::int16_t rank;
};

// A move and its list links. captured is the code on the destination when the
// move was generated, or the opponent's pawn for an en passant capture.
struct Move {
    std::int16_t piece;
    std::int16_t fromFile, fromRank;
    std::int16_t toFile, toRank;
    std::int16_t captured;
    std::int16_t promotion;
    std::int16_t enPassant;
    Move* prev;
    Move* next;
};
static_assert(std::is_trivially_copyable_v<Move>);

// The first node of a list, null when empty.
using MoveList = Move*;

// Capacities of the record pools. The search holds at most one child position
// and one move list per ply of its line (15 plies plus 7 of quiescence); the
// rest is the game record and the legal-move list.
inline constexpr std::size_t PositionPoolSize = 4096;
inline constexpr std::size_t MovePoolSize = 1 << 18;

// The pools themselves, defined in position.cpp; reached only through the
// operations below, which are inline because the generator and the search
// take and give back records at every node.
extern RecordPool<Position, PositionPoolSize> positionPool;
extern RecordPool<Move, MovePoolSize> movePool;

// A position copy from the pool; exhaustion is fatal ("Short of memory").
inline Position* acquirePosition() {
    return positionPool.acquire();
}
inline void releasePosition(Position* position) {
    positionPool.release(position);
}
// A move node from the pool; acquireMove is fatal on exhaustion, tryAcquireMove
// returns null instead.
inline Move* acquireMove() {
    return movePool.acquire();
}
inline Move* tryAcquireMove() {
    return movePool.tryAcquire();
}
inline void releaseMove(Move* move) {
    movePool.release(move);
}
// Records currently taken from each pool (tests check that a search returns all).
inline std::size_t positionsInUse() {
    return positionPool.inUseCount();
}
inline std::size_t movesInUse() {
    return movePool.inUseCount();
}

inline bool isWhitePiece(PieceCode code) {
    return code >= 1 && code <= 6;
}
inline bool isBlackPiece(PieceCode code) {
    return code >= 7 && code <= 12;
}

// A new position after move; the caller owns it and releases it with
// releasePosition. The argument is not changed.
Position* makeMove(const Position& position, const Move& move);

// The record's invariants, asserted after makeMove in debug builds: every
// square holds a piece code, the flags are 0 or 1, at most one king of each
// colour, a castling right only with its rook at home and its king at home
// (or taken), and the en passant flag only with a file and the pawn that has
// just made its step.
bool positionIsOk(const Position& position);

// Releases every node of *list along next and sets *list to null; a null
// address does nothing.
void freeMoveList(MoveList* list);

// True when both exist and agree in every field but the links.
bool sameMove(const Move* a, const Move* b);
// True when all 71 words are equal (the stale enPassantFile included).
bool samePosition(const Position* a, const Position* b);
// a and b point at (file, rank) word pairs; true when both exist and are equal.
bool sameSquare(const std::int16_t* a, const std::int16_t* b);

// Number of nodes of a list.
int moveCount(MoveList list);
