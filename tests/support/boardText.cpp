/*
 * Turns test text into the rules' position and move records and back. Reading and printing a board
 * share one table in which a letter's index is its piece code, so a picture read and printed again
 * gives the same squares. A bad picture is reported as a test failure, yet a position still comes
 * back and the test goes on.
 */
#include "tests/support/boardText.h"

#include "rules/fen.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {
// The order must match PieceCode: index 0 is empty, 1 to 6 are K Q R B N P, 7 to 12 the small
// letters.
constexpr char Letters[] = ".KQRBNPkqrbnp";
}

Position boardFromText(const char* picture, const BoardExtras& extras) {
    Position p{};
    int n = 0;
    for (const char* c = picture; *c; ++c) {
        if (*c == ' ' || *c == '\n' || *c == '\t') continue;
        const char* at = std::strchr(Letters, *c);
        if (!at || n >= 64) {
            ADD_FAILURE() << "bad board picture: " << picture;
            return p;
        }
        // The file is the first index: n = 0 gives file 0, rank 7 (a8), n = 63 file 7, rank 0
        // (h1).
        p.squares[n % 8][7 - n / 8] = (PieceCode)(at - Letters);
        ++n;
    }
    if (n != 64) ADD_FAILURE() << "board picture holds " << n << " squares, not 64";
    p.whiteToMove = extras.whiteToMove ? 1 : 0;
    p.whiteCastleKingside = std::strchr(extras.castling, 'K') != nullptr;
    p.whiteCastleQueenside = std::strchr(extras.castling, 'Q') != nullptr;
    p.blackCastleKingside = std::strchr(extras.castling, 'k') != nullptr;
    p.blackCastleQueenside = std::strchr(extras.castling, 'q') != nullptr;
    p.enPassantFlag = extras.enPassantFile >= 0;
    p.enPassantFile = (std::int16_t)(extras.enPassantFile >= 0 ? extras.enPassantFile : 8);
    return p;
}

Move moveFromText(const char* text, PieceCode piece, PieceCode captured, PieceCode promotion,
                  bool enPassant) {
    Move m{};
    m.piece = piece;
    // Needs four characters; "e2e4" gives 4, 1, 4, 3.
    m.fromFile = (std::int16_t)(text[0] - 'a');
    m.fromRank = (std::int16_t)(text[1] - '1');
    m.toFile = (std::int16_t)(text[2] - 'a');
    m.toRank = (std::int16_t)(text[3] - '1');
    m.captured = captured;
    m.promotion = promotion;
    m.enPassant = enPassant;
    return m;
}

std::string boardToText(const Position& p) {
    std::string s;
    for (int r = 7; r >= 0; --r) {
        for (int f = 0; f < 8; ++f) {
            const int c = p.squares[f][r];
            s += (c >= 0 && c <= 12) ? Letters[c] : '?';
        }
        s += '\n';
    }
    return s;
}

std::string listText(MoveList list) {
    std::string s;
    for (const Move* m = list; m; m = m->next) {
        if (!s.empty()) s += ' ';
        s += moveText(*m);
    }
    return s;
}
