// Standard algebraic notation (SAN): the one writer of a move as a person
// reads it (move list, PGN, hints, messages), and the readers of SAN and of
// long algebraic text against the legal moves of a position. Everything here
// builds its own legal-move list, so it is for people's pace, not the search.
#pragma once

#include "rules/position.h"

#include <string>

// The SAN of a legal move of position: piece letter, origin file, rank or
// both when another piece of the same kind reaches the same square, "x",
// destination, "=Q" for promotions, "O-O" / "O-O-O", then "+" or "#".
std::string sanText(const Position& position, const Move& move);

// Finds the legal move that SAN text names. Accepted beside strict SAN:
// "0-0" / "0-0-0", a missing or surplus "x", a promotion without "=", and
// trailing check marks and annotation glyphs ("+", "#", "!", "?"). On success
// copies the legal move into *out (links null); on failure returns false,
// leaves *out as it was and sets *error to one line: the text is not a move,
// no legal move matches, or more than one does.
bool readSan(const Position& position, const char* text, Move* out, std::string* error);

// The same for long algebraic text ("e2e4", "e7e8q", castling as the king's
// two squares, "e1g1").
bool readLongAlgebraic(const Position& position, const char* text, Move* out, std::string* error);

// What a person types: long algebraic when it reads as such, else SAN (a
// lowercase piece letter other than "b" is taken as the piece).
bool readTypedMove(const Position& position, const char* text, Move* out, std::string* error);
