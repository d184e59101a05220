// FEN reading and writing, and the long algebraic move names (e2e4, e7e8q)
// used by every text mode. A FEN is accepted only whole: any fault gives a
// one-line reason naming the field, and the output is left untouched.
#pragma once

#include "rules/position.h"

#include <string>

inline constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

struct FenPosition {
    Position position;
    int halfmoveClock;
    int fullmoveNumber;
};

// Reads a FEN (the two counters may be left out: 0 and 1). An en passant
// square sets enPassantFlag 1 and enPassantFile to its file; "-" sets 0 and 8.
// On failure returns false, sets *error and leaves *out as it was.
bool readFen(const char* text, FenPosition* out, std::string* error);

// text as error messages quote it: in single quotes, at most its first 40
// characters (then "..."), bytes outside printable ASCII and '\' as \xNN.
std::string quotedField(const std::string& text);
// A file name quoted the same way, but its last 40 characters kept ("..."
// first): the end of a path names the file.
std::string quotedPath(const std::string& path);

std::string writeFen(const Position& position, int halfmoveClock = 0, int fullmoveNumber = 1);

// The start position as a game begins: enPassantFile 8.
Position initialPosition();

// Long algebraic name of a move: origin, destination, promotion letter.
std::string moveText(const Move& move);
// Square name such as "e4"; writes three bytes (with the terminator).
void squareText(Square square, char out[3]);
