// The expert search's board: bitboards (bit rank * 8 + file), a square-to-piece
// array, make and unmake in place with an undo record, and a pseudo-legal
// generator into fixed arrays. It exists because copy-make of the 142-byte
// Position with pooled move lists is what bounds the expert search's speed;
// it is built from a Position at the root and its moves convert to the
// program's Move both ways, so nothing outside the expert search sees it.
#pragma once

#include "rules/position.h"
#include "search/hashKey.h"

#include <cstdint>

using Bitboard = std::uint64_t;

// Piece kinds and colours; a piece is colour * 6 + kind, NoPiece an empty square.
enum PieceKind : int { Pawn = 0, Knight = 1, Bishop = 2, Rook = 3, Queen = 4, King = 5 };
inline constexpr int White = 0, Black = 1;
inline constexpr int NoPiece = 12;
inline constexpr int kindOf(int piece) {
    return piece % 6;
}
inline constexpr int colourOf(int piece) {
    return piece / 6;
}

// A move in 16 bits: from (0-5), to (6-11), kind (12-15). 0 is no move.
using BoardMove = std::uint16_t;
enum MoveKind : int {
    QuietMove = 0,
    DoublePush = 1,
    Castling = 2,
    EnPassantCapture = 3,
    PromoteKnight = 4, // PromoteKnight + kind - Knight for the others
    PromoteQueen = 7
};
inline constexpr BoardMove makeBoardMove(int from, int to, int kind = QuietMove) {
    return (BoardMove)(from | to << 6 | kind << 12);
}
inline constexpr int moveFrom(BoardMove m) {
    return m & 63;
}
inline constexpr int moveTo(BoardMove m) {
    return m >> 6 & 63;
}
inline constexpr int moveKind(BoardMove m) {
    return m >> 12;
}
inline constexpr bool isPromotion(BoardMove m) {
    return moveKind(m) >= PromoteKnight;
}
inline constexpr int promotionKind(BoardMove m) {
    return moveKind(m) - PromoteKnight + Knight;
}

// Castling rights as bits.
inline constexpr int WhiteShort = 1, WhiteLong = 2, BlackShort = 4, BlackLong = 8;

inline constexpr int MaxBoardMoves = 256;
struct BoardMoveList {
    BoardMove moves[MaxBoardMoves];
    int count;
};

// What unmake needs to restore; one per ply of the line.
struct BoardUndo {
    std::uint64_t key;
    HashKey placementKey;
    std::int16_t captured;
    std::int16_t castling;
    std::int16_t enPassant;
    std::int16_t rule50;
};

struct ExpertBoard {
    Bitboard pieces[12];
    Bitboard sides[2];
    Bitboard occupied;
    std::int8_t squares[64];
    int side;             // White or Black to move
    int castling;         // rights bits
    int enPassant;        // the square a pawn may take on, -1 for none
    int rule50;           // plies since the last capture or pawn move
    std::uint64_t key;    // side, rights and en passant included
    HashKey placementKey; // the program's key (placement only): game positions, learning records
};

// The board of position, with the fifty-move count given.
void boardFromPosition(ExpertBoard& board, const Position& position, int rule50);

// The program's move for a board move of board (before it is made), and the
// board move for a legal program move (0 when it is none of the board's).
Move programMove(const ExpertBoard& board, BoardMove move);
BoardMove boardMoveOf(const ExpertBoard& board, const Move& move);

// Moves in place; unmake takes the same move and the undo that make filled.
void makeBoardMove(ExpertBoard& board, BoardMove move, BoardUndo& undo);
void unmakeBoardMove(ExpertBoard& board, BoardMove move, const BoardUndo& undo);
// The side to move passes (null-move pruning): en passant gone, key updated.
void makeNullMove(ExpertBoard& board, BoardUndo& undo);
void unmakeNullMove(ExpertBoard& board, const BoardUndo& undo);

// Pseudo-legal moves appended to list: every move, or captures and queen
// promotions only (the capture search).
void generateBoardMoves(const ExpertBoard& board, BoardMoveList& list);
void generateBoardCaptures(const ExpertBoard& board, BoardMoveList& list);

// Attacks of a piece kind from a square over the occupancy.
Bitboard knightAttacks(int square);
Bitboard kingAttacks(int square);
Bitboard pawnAttacks(int colour, int square);
Bitboard bishopAttacks(int square, Bitboard occupied);
Bitboard rookAttacks(int square, Bitboard occupied);
// Every piece of either colour that attacks square over occupied.
Bitboard attackersOf(const ExpertBoard& board, int square, Bitboard occupied);
bool squareAttacked(const ExpertBoard& board, int square, int byColour);
// Whether the king of colour is attacked (a missing king never is).
bool kingInCheck(const ExpertBoard& board, int colour);

// Whether the move gains at least threshold by the exchange on its square
// (static exchange evaluation with the usual piece values).
bool exchangeAtLeast(const ExpertBoard& board, BoardMove move, int threshold);

// The piece a move takes (NoPiece for none; en passant takes a pawn).
inline int capturedPiece(const ExpertBoard& board, BoardMove move) {
    if (moveKind(move) == EnPassantCapture) return (board.side ^ 1) * 6 + Pawn;
    return board.squares[moveTo(move)];
}
inline bool isQuietMove(const ExpertBoard& board, BoardMove move) {
    return board.squares[moveTo(move)] == NoPiece && moveKind(move) != EnPassantCapture && !isPromotion(move);
}

// The from-scratch twins of the incremental keys (debug checks).
std::uint64_t boardKey(const ExpertBoard& board);
HashKey boardPlacementKey(const ExpertBoard& board);

inline int popCount(Bitboard b) {
    return __builtin_popcountll(b);
}
inline int lowestSquare(Bitboard b) {
    return __builtin_ctzll(b);
}
