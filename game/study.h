// The study of a game: the positions where one side was to move, searched
// again in learning mode 0, longer than in the game, from the end of the
// game back to its start, so that what a later search learns of a position
// is there when an earlier one is studied. Each search leaves its swap file
// (the root's record first); the caller merges them. The game's own study
// after a game ends, and by "Learn from this game", runs behind the
// thinking window, which shows the move studied and how many are left.
#pragma once

#include "rules/position.h"
#include "search/searchState.h"

#include <cstdint>
#include <string>
#include <vector>

enum class StudySide : std::int16_t { White, Black, Both };

// One position of a game to study: the position, the move played there (in
// SAN) and its move number.
struct StudyPosition {
    Position position;
    std::string played;
    int moveNumber;
};

// The positions of the game from start (its FEN move number given) through
// moves, legal in turn, where side was to move: the last first. A position
// where the game had ended has no move and is none of them.
std::vector<StudyPosition> studyPositions(const Position& start, int fullmoveNumber,
                                          const std::vector<Move>& moves, StudySide side);

// How each position is searched: for milliseconds, or to a depth (both
// bounds hold when both are given); the search ends early when stopAsked
// says so, and what it found is kept all the same.
struct StudyLimits {
    std::int64_t milliseconds = 0;
    std::int16_t depth = MaxSearchDepth;
    // The search that studies: the expert one looks much farther in the
    // same time, and what it learns serves both searches.
    SearchStrategy strategy = SearchStrategy::Specified;
    bool (*stopAsked)(void* context) = nullptr;
    void* context = nullptr;
    // Before each position: it and how many are left after it.
    void (*studying)(const StudyPosition& position, int left, void* context) = nullptr;
    // The searches' progress and the moves they examine, for a thinking
    // display; none: nowhere.
    SearchProgress* progress = nullptr;
    void (*moveReporter)(int ply, const Move& move) = nullptr;
};

// Searches the positions in order on a table of the study's own, empty at its
// start and kept from one position to the next, so that the results of the
// positions studied before (those after it in the game) serve the search of
// each; the game's table and its game positions stay as they are. Each
// search writes its swap file through the learning files installed. Stops
// after the search that stopAsked ended. Returns how many were searched.
int studyGamePositions(const std::vector<StudyPosition>& positions, const StudyLimits& limits);

// "Learn from this game" when Morvik has no move of the game to study.
inline constexpr const char* NothingToStudyText = "  Nothing to study yet !\n\n  Morvik has made no move.";

// What the thinking window shows while the game is studied.
struct StudyStatus {
    bool running;
    int moveNumber;  // of the move studied
    bool whiteMove;  // White's move (12.) or Black's (12...)
    char played[16]; // the move played there, in SAN
    int left;        // positions after this one
    bool stopping;   // Space or a click asked it to stop
};
extern StudyStatus studyStatus;

// The game's study: Morvik's positions of the game record, each searched
// for studySeconds, behind the thinking window (display hook
// showStudyProgress before each position), Space or a click stopping it
// with what is done kept; then the merge command. False, and nothing
// studied, when there is no screen to show it on, the record is not whole,
// or Morvik had no move in the game.
bool studyGame();

// After a game has ended: the game's study when the learning mode writes
// the long-term memory (0 or 2) and Morvik did not win it.
void studyAfterGameEnded();
