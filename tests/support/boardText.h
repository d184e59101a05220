// Positions for tests written as eight-line board pictures, rank 8 first:
//   "r...k..r"
//   "........"  ...
// Letters as in FEN, '.' empty; blanks and line ends are ignored.
#pragma once

#include "rules/position.h"

#include <string>

struct BoardExtras {
    bool whiteToMove = true;
    const char* castling = "-"; // any of KQkq
    int enPassantFile = -1;     // -1: flag 0, file 8
};

Position boardFromText(const char* picture, const BoardExtras& extras = {});

// A move record from its long algebraic squares ("e2e4") and the fields the
// name does not carry; links null.
Move moveFromText(const char* text, PieceCode piece = Empty, PieceCode captured = Empty,
                  PieceCode promotion = Empty, bool enPassant = false);

// The position as eight lines, rank 8 first, for failure messages.
std::string boardToText(const Position& position);

// Long algebraic names of a list, in list order, separated by blanks.
std::string listText(MoveList list);
