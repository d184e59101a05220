// A position as the capture search needs it: the squares of every piece code
// as sets (bit file * 8 + rank, the storage order) and the side to move,
// changed in place by a move and back by its undoing instead of copied. Its
// capture generator lists what generateCaptures lists, in the same order,
// without scanning the board or taking list nodes. The search builds one at
// the root of its capture search and keeps it in step with the line.
#pragma once

#include "rules/position.h"

#include <cstdint>

struct CaptureBoard {
    std::uint64_t pieces[13]; // by PieceCode; [Empty] unused
    std::uint64_t white, black;
    std::int16_t whiteToMove;
};

// Adds a piece of code on square (file, rank); for building a board.
inline void placePiece(CaptureBoard& board, PieceCode code, int file, int rank) {
    const std::uint64_t bit = std::uint64_t{1} << (file * 8 + rank);
    board.pieces[code] |= bit;
    (code <= WhitePawn ? board.white : board.black) |= bit;
}

// The board of a position (the capture search builds its own from the
// evaluation state's piece lists; tests compare the two).
CaptureBoard captureBoardOf(const Position& position);

// Makes move, any pseudo-legal move of the side to move (castling, en passant
// and promotions included, no capture of a king), or takes it back: the
// squares it changes are toggled, the mover's, the captured piece's and for
// castling the rook's. Inline: the capture search does it at every node.
inline void toggleMove(CaptureBoard& b, const Move& m) {
    const int from = m.fromFile * 8 + m.fromRank, to = m.toFile * 8 + m.toRank;
    const bool white = m.piece <= WhitePawn;
    const std::uint64_t fromBit = std::uint64_t{1} << from, toBit = std::uint64_t{1} << to;
    std::uint64_t& own = white ? b.white : b.black;
    std::uint64_t& other = white ? b.black : b.white;
    b.pieces[m.piece] ^= fromBit;
    b.pieces[m.promotion != Empty ? m.promotion : m.piece] ^= toBit;
    own ^= fromBit | toBit;
    if (m.captured != Empty) {
        const std::uint64_t at = m.enPassant ? std::uint64_t{1} << (m.toFile * 8 + m.fromRank) : toBit;
        b.pieces[m.captured] ^= at;
        other ^= at;
    }
    // Castling: the king crosses two files, the rook comes from its corner.
    if ((m.piece == WhiteKing || m.piece == BlackKing) &&
        (m.toFile - m.fromFile == 2 || m.fromFile - m.toFile == 2)) {
        const int rank = m.fromRank;
        const std::uint64_t rook = m.toFile == 6
                                       ? (std::uint64_t{1} << (56 + rank)) | (std::uint64_t{1} << (40 + rank))
                                       : (std::uint64_t{1} << rank) | (std::uint64_t{1} << (24 + rank));
        b.pieces[white ? WhiteRook : BlackRook] ^= rook;
        own ^= rook;
    }
    b.whiteToMove = b.whiteToMove ? 0 : 1;
}
inline void doMove(CaptureBoard& board, const Move& move) {
    toggleMove(board, move);
}
inline void undoMove(CaptureBoard& board, const Move& move) {
    toggleMove(board, move);
}

// The moves of generateCaptures for the position the board describes (with
// enPassantFile 0 to 7, those of generateTakingMoves for a position whose en
// passant file that is), written into moves[0..capacity) with prev and next
// left as they were, each with its key in keys: the order asked for is the
// keys ascending, in groups by groups[captured][promotion] (0 to 31) and each
// group in the order of that list (the reverse of production). Returns their
// number, or -1 when there are more than capacity.
int boardCaptures(const CaptureBoard& board, const std::int8_t (&groups)[16][16], Move* moves,
                  std::uint16_t* keys, int capacity, int enPassantFile = -1);
// Brings the move of the least key from moves[next..count) to moves[next]:
// a search that stops at its first good capture orders no more than it uses.
void takeNextCapture(Move* moves, std::uint16_t* keys, int count, int next);
// All of them in order.
void sortCaptures(Move* moves, std::uint16_t* keys, int count);

// canCapture for the side white (true) or black on the board, whichever side
// is to move there, with the en passant file given (-1: none).
bool boardCanCapture(const CaptureBoard& board, bool white, bool pawnsCount, int enPassantFile);
