// Attack and legality questions: is the king of the side to move attacked,
// which generated moves are legal, checkmate and stalemate. A move is legal
// when, after makeMove, the mover's own king is not attacked.
#pragma once

#include "rules/position.h"

#include <cstdint>

// own = 1: the king of the side to move, own = 0: the other king. Scans rank
// 0..7 (outer), file 0..7 (inner); the first square holding it. A missing king
// gives (-1, -1).
Square findKing(const Position& position, std::int16_t own);

// True when the king of the side to move is attacked by the other side. A
// side to move without a king is never attacked.
bool kingAttacked(const Position& position);

// 1 when a king of the side to move on (file, rank) would be attacked, with
// the square (vacatedFile, vacatedRank) read as empty: the test of a king's
// step, or of its passage when castling, on the board before it.
bool attackedWith(const Position& position, int file, int rank, int vacatedFile, int vacatedRank);

// Whether exactly one square holds code.
bool hasOneOf(const Position& position, PieceCode code);

// attackedWith for the square (storage order) with the first piece along each
// line found from occupied, the squares that hold a piece (vacated, a square
// or -1, read as empty): for a caller that has the set already.
bool attackedOnSet(const Position& position, std::uint64_t occupied, int square, int vacated);

// The board as sets of squares (bits file * 8 + rank) for the tests of a
// whole move list: the occupied squares, the mover's pieces and kings, and
// the opponent's pieces that attack along lines (queen, rook), along
// diagonals (queen, bishop), its knights, pawns and kings.
struct BoardSets {
    std::uint64_t occupied, own, ownKings, lines, diagonals, knights, pawns, kings;
};

// What the legality test of one move knows of the position before it: made
// once for all the moves of a position.
struct LegalityContext {
    BoardSets sets;
    Square ownKing; // findKing(position, 1)
    bool inCheck;   // kingAttacked(position)
    PieceCode king, theirKing, theirQueen, theirRook, theirBishop;
    // Pieces of the mover that shield the king from an attacker of their line
    // (bits file * 8 + rank), each with the direction of its line from the king.
    std::uint64_t pinned;
    signed char pinSquare[8], pinRay[8];
    int pinCount;
    bool singleKing; // the mover has one king
};
LegalityContext legalityContext(const Position& position);

// attackedWith from the sets of a context made for this position.
bool attackedWith(const Position& position, const LegalityContext& context, int file, int rank,
                  int vacatedFile, int vacatedRank);

// The two halves of isIllegalMove below.
bool isIllegalInFull(const Position& position, const Move& move, const LegalityContext& context);
bool leavesPinLine(const LegalityContext& context, int from, int to);

// What the move's fields alone tell of its legality. When the king is not
// attacked before the move, a move by another piece can only expose it along
// the line from the king through its origin: the destination only blocks and
// a capture only removes an attacker. So only a pinned piece can then be
// illegal, and only when it leaves the line of its pin. En passant, king
// moves, captures of a king and every move out of check need the full test.
enum class QuickVerdict { Legal, Illegal, TestInFull };
inline QuickVerdict quickVerdict(const LegalityContext& c, PieceCode piece, int from, int to,
                                 PieceCode captured, bool enPassant) {
    if (c.ownKing.file < 0) return QuickVerdict::Legal;
    if (c.inCheck || piece == c.king || enPassant || captured == c.theirKing) return QuickVerdict::TestInFull;
    if (!(c.pinned >> from & 1)) return QuickVerdict::Legal;
    return leavesPinLine(c, from, to) ? QuickVerdict::Illegal : QuickVerdict::Legal;
}

// Whether move leaves the mover's king attacked (the test removeIllegalMoves
// applies); the position is not changed. Inline: perft and the legal-move
// lists ask it of every move.
inline bool isIllegalMove(const Position& position, const Move& move, const LegalityContext& c) {
    const QuickVerdict v = quickVerdict(c, move.piece, move.fromFile * 8 + move.fromRank,
                                        move.toFile * 8 + move.toRank, move.captured, move.enPassant != 0);
    if (v == QuickVerdict::TestInFull) return isIllegalInFull(position, move, c);
    return v == QuickVerdict::Illegal;
}

// Removes and releases the moves after which the mover's king is attacked,
// keeping the order of the rest.
void removeIllegalMoves(const Position& position, MoveList* list);

// generateMoves then removeIllegalMoves; the caller owns the list.
MoveList legalMoves(const Position& position);

// Whether move (its squares, pieces and flags, as sameMove compares them) is
// one of the legal moves of position.
bool isLegalMove(const Position& position, const Move& move);

bool isCheckmate(const Position& position);
bool isStalemate(const Position& position);

// The pieces besides the kings as the rule of insufficient material reads
// them: queens, rooks and pawns together, knights, and bishops by the colour
// of their squares.
struct MaterialCount {
    int majorsAndPawns, knights, lightBishops, darkBishops;
};
// Neither side can ever mate: no queen, rook or pawn, and at most one knight
// or bishop, or bishops only, all on squares of one colour (king against
// king, king and bishop or knight against king, bishops on one colour).
bool isInsufficientMaterial(const MaterialCount& count);
bool isInsufficientMaterial(const Position& position);
// Light squares are those of h1 and a8: file + rank odd.
inline bool isLightSquare(int file, int rank) {
    return (file + rank) % 2 == 1;
}

// Whether a and b are one position for the repetition rule: the same pieces
// on the same squares, the same side to move and castling rights, and the
// same en passant capture. An en passant flag counts only when a legal en
// passant capture follows from it; its file is read only then.
bool isSamePositionForRepetition(const Position& a, const Position& b);
