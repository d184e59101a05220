// Morvik's score of a move it played, as the game keeps it beside the record
// (for the move list, the evaluation graph and the PGN comments): from
// White's side, in centipawns, or a mate in so many moves when the search saw
// the mate to its end, with the depth of the iteration it came from. Its
// text is "+0.35", "-1.20", "0.00", "#5" (White mates in 5) or "-#3" (Black
// mates in 3); in a PGN comment the engines' form "+0.35/7", "+M5/12".
#pragma once

#include <cstdint>
#include <string>

struct MoveScore {
    bool known = false;
    std::int16_t centipawns = 0; // White's side; meaningless for a mate
    std::int16_t mateMoves = 0;  // > 0 White mates in that many moves, < 0 Black does, 0 none
    std::int16_t depth = 0;      // the iteration's depth, 0 when not known
};

// A search's score for the side to move at its root (whiteToMove), with the
// depth of the iteration that gave it: a mate counts only at a distance the
// iteration saw to its end (mateDistance); any other score is centipawns,
// clamped to 16 bits.
MoveScore moveScoreOf(int score, int depth, bool whiteToMove);

// How far the score leans, in centipawns from White's side: a mate as far as
// a score can go (MateScore), its sign the mating side's.
int scoreLean(const MoveScore& score);

// "+0.35", "#5", "-#3"; "" for an unknown score.
std::string moveScoreText(const MoveScore& score);
// The PGN comment's text, "+0.35/7" or "-M3/12" (without depth: "+0.35").
std::string pgnScoreText(const MoveScore& score);
// The score at the start of a PGN comment: a signed number of pawns with up
// to two decimals ("+0.35", "-1", "0.00"), or a mate ("+M5", "-M3", "#5",
// "-#3"), then "/" and the depth or the end of the word; else an "[%eval
// 0.35]" or "[%eval #-3]" anywhere in it. Unknown (known false) for anything
// else; blanks before it are skipped.
MoveScore readPgnScore(const std::string& comment);
