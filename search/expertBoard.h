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

// The evaluation's sums that make and unmake keep: material and placement
// of every piece (white-positive middlegame and endgame parts), the game
// phase by the pieces left, and each side's pieces besides pawns and king.
struct BoardTerms {
    std::int32_t mg, eg;
    std::int16_t phase;
    std::int16_t pieceMaterial[2];
    std::int16_t unused;
};

// One piece on one square, as the terms count it (the evaluation's table).
struct PieceSquareTerms {
    std::int16_t mg, eg, phase, pieceMaterial;
};
struct PieceSquareTable {
    PieceSquareTerms terms[12][64];
};
extern const PieceSquareTable expertPieceSquares;

// What unmake needs to restore; one per ply of the line.
struct BoardUndo {
    std::uint64_t key;
    HashKey placementKey;
    BoardTerms terms;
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
    BoardTerms terms;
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

inline int popCount(Bitboard b) {
#if defined(__POPCNT__)
    return __builtin_popcountll(b);
#else
    // Without the instruction the builtin is a library call; this stays inline.
    b -= (b >> 1) & 0x5555555555555555ULL;
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return (int)((b * 0x0101010101010101ULL) >> 56);
#endif
}
inline int lowestSquare(Bitboard b) {
    return __builtin_ctzll(b);
}

// The attack tables, filled at start-up and then only read. A slider's
// attacks are looked up by multiplying the blockers on its lines (the edge
// squares left out) by a number that maps every set of them to its own
// index, or to one shared only with sets of the same attacks.
struct SliderMagic {
    Bitboard mask;
    Bitboard magic;
    const Bitboard* attacks;
    int shift;
};
struct AttackTables {
    Bitboard knight[64], king[64], pawn[2][64];
    SliderMagic bishop[64], rook[64];
};
extern const AttackTables attackTables;

// Attacks of a piece kind from a square over the occupancy.
inline Bitboard knightAttacks(int square) {
    return attackTables.knight[square];
}
inline Bitboard kingAttacks(int square) {
    return attackTables.king[square];
}
inline Bitboard pawnAttacks(int colour, int square) {
    return attackTables.pawn[colour][square];
}
inline Bitboard sliderAttacks(const SliderMagic& m, Bitboard occupied) {
    return m.attacks[((occupied & m.mask) * m.magic) >> m.shift];
}
inline Bitboard bishopAttacks(int square, Bitboard occupied) {
    return sliderAttacks(attackTables.bishop[square], occupied);
}
inline Bitboard rookAttacks(int square, Bitboard occupied) {
    return sliderAttacks(attackTables.rook[square], occupied);
}
// Every piece of either colour that attacks square over occupied.
Bitboard attackersOf(const ExpertBoard& board, int square, Bitboard occupied);
inline bool squareAttacked(const ExpertBoard& b, int square, int by) {
    const int base = by * 6;
    if (pawnAttacks(by ^ 1, square) & b.pieces[base + Pawn]) return true;
    if (knightAttacks(square) & b.pieces[base + Knight]) return true;
    if (kingAttacks(square) & b.pieces[base + King]) return true;
    const Bitboard queens = b.pieces[base + Queen];
    if (bishopAttacks(square, b.occupied) & (b.pieces[base + Bishop] | queens)) return true;
    return (rookAttacks(square, b.occupied) & (b.pieces[base + Rook] | queens)) != 0;
}
// Whether the king of colour is attacked (a missing king never is).
inline bool kingInCheck(const ExpertBoard& b, int colour) {
    const Bitboard king = b.pieces[colour * 6 + King];
    return king && squareAttacked(b, lowestSquare(king), colour ^ 1);
}

// Whether a move that takes nothing and promotes nothing (castling aside)
// gives check, without making it: the moved piece's own attack on the other
// king, or a line of the mover's sliders that it opens. Exact for legal
// moves; an illegal one is never made, so its answer does not matter.
bool givesQuietCheck(const ExpertBoard& board, BoardMove move);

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

// The from-scratch twins of the incremental keys and terms (debug checks).
std::uint64_t boardKey(const ExpertBoard& board);
HashKey boardPlacementKey(const ExpertBoard& board);
BoardTerms boardTerms(const ExpertBoard& board);
