// The user settings: those that steer play, learning and the thinking display
// (the time per move or the game clock, Morvik's side, the learning mode, the
// thinking display, the playing level), the player's name, the board's
// orientation and three display options beside them, and the time of the
// study after a game. Every run starts with the start values below; the game
// then takes what its settings file kept (game/settingsFile), the engine
// protocol never does. They sit in core because every layer from the search
// up to the screen reads them; the option dialogs, auto-learn and the engine
// protocol's options write them.
#pragma once

#include <cstdint>

// 0 learning on, 1 only long-term to short-term memory, 2 only short-term to
// long-term memory, 3 learning off.
using LearningMode = std::int16_t;
inline constexpr LearningMode LearningOn = 0;
inline constexpr LearningMode OnlyLtmToStm = 1;
inline constexpr LearningMode OnlyStmToLtm = 2;
inline constexpr LearningMode LearningOff = 3;

extern std::int32_t timePerMove;      // seconds
extern std::int16_t morvikPlaysWhite; // 1 Morvik plays White, 0 Black
extern LearningMode learningMode;
extern std::int16_t thinkingDisplay; // 0 short information, 1 full

// The playing levels, from LowestLevel to HighestLevel; each value keeps the
// meaning it has in the engine protocol's Level. Levels 1 to 5 cap the
// iterative deepening of Morvik's moves in the game (and in the engine
// protocol) at depths 2 to 6; Full caps nothing and is the game's start value.
// The beginner levels below 1 search to depth 2 and then choose, with a
// seeded chance, among the moves near the best or a plausible mistake
// (search/levelChoice.h), from the root's moves scored at a shallow depth.
// Expert, one above Full, is the expert search (the engine protocol's start
// value): the level's one use elsewhere is isExpertLevel. Hints and
// auto-learn always search in full.
inline constexpr std::int16_t LowestLevel = -3;
inline constexpr std::int16_t FullLevel = 6;
inline constexpr std::int16_t ExpertLevel = FullLevel + 1;
inline constexpr std::int16_t HighestLevel = ExpertLevel;
inline constexpr std::int16_t LevelCount = HighestLevel - LowestLevel + 1;
inline constexpr bool isExpertLevel(std::int16_t level) {
    return level == ExpertLevel;
}
extern std::int16_t playingLevel;

// How a beginner level chooses its move from the root's moves, each scored by
// a search of scoreDepth plies (1: the move and the capture search behind it).
// A seeded chance of mistakePercent plays a plausible mistake: the move that
// looks best before the opponent's reply is seen, when it loses at most
// mistakeLimit centipawns against the best; otherwise a move within
// nearMargin of the best, the nearer the likelier. scoreDepth 0: the search's
// own move is played.
struct LevelChoice {
    std::int16_t scoreDepth;
    std::int16_t nearMargin;
    std::int16_t mistakePercent;
    std::int16_t mistakeLimit;
};

// One row of the level table: the deepest iteration (0: none; 2 is the least,
// the search always completes its depth-2 iteration), how the move is chosen,
// and the rating measured for the level on the scale of stockfish's UCI_Elo
// at one second a move, rounded to 50 (docs/benchmarks.md, scripts/bench
// levels), which the level dialog names it by and UCI_Elo maps onto. Levels 1
// to Full lie within one margin of each other, so their ratings need not rise
// with the level.
struct LevelRow {
    std::int16_t depthLimit;
    LevelChoice choice;
    std::int16_t rating;
};

inline constexpr LevelRow LevelTable[LevelCount] = {
    {2, {1, 20, 10, 500}, 700},  // -3: the lowest may leave a rook
    {2, {1, 10, 5, 200}, 850},   // -2
    {2, {2, 20, 10, 200}, 1100}, // -1
    {2, {2, 10, 5, 100}, 1200},  // 0
    {2, {}, 1350},               // 1
    {3, {}, 1450},               // 2
    {4, {}, 1450},               // 3
    {5, {}, 1650},               // 4
    {6, {}, 1600},               // 5
    {0, {}, 1650},               // Full
    {0, {}, 2100},               // Expert
};

inline constexpr bool isLevel(int level) {
    return level >= LowestLevel && level <= HighestLevel;
}
// The row of a level; a value outside the table reads as Full.
inline constexpr const LevelRow& levelRow(std::int16_t level) {
    return LevelTable[(isLevel(level) ? level : FullLevel) - LowestLevel];
}
// The deepest iteration of the level; 0 for none.
inline constexpr std::int16_t levelDepthLimit(std::int16_t level) {
    return levelRow(level).depthLimit;
}
// The level whose measured rating is nearest to rating (the stronger one of
// two as near): what UCI_Elo asks for.
inline constexpr std::int16_t levelNearestRating(int rating) {
    std::int16_t nearest = LowestLevel;
    for (std::int16_t level = LowestLevel; level <= HighestLevel; ++level) {
        const int d = levelRow(level).rating - rating, best = levelRow(nearest).rating - rating;
        if ((d < 0 ? -d : d) <= (best < 0 ? -best : best)) nearest = level;
    }
    return nearest;
}

// The expert search's table in megabytes (the engine protocol's Hash); the
// browser page starts smaller, for its memory.
extern std::int16_t hashMegabytes;
#ifdef __EMSCRIPTEN__
inline constexpr std::int16_t StartHashMegabytes = 16;
#else
inline constexpr std::int16_t StartHashMegabytes = 64;
#endif
inline constexpr std::int16_t MaxHashMegabytes = 4096;

// What the board shows beyond the pieces, from "SCREEN OPTIONS"; flags, 1 at
// start: coordinates in its margin, dots on the squares a chosen piece can
// move to, and Morvik's move sliding from its square to the new one.
extern std::int16_t showCoordinates;
extern std::int16_t showTargetSquares;
extern std::int16_t slideMorvikMoves;
// All three off: the board exactly as the original screen shows it.
void hideBoardExtras();
// 1: Black at the bottom of the board (file h at the left); 0: White.
extern std::int16_t boardFlipped;

// How Morvik's moves are timed: 0 the time per move above, 1 a game clock of
// clockMinutes for each side with clockIncrement seconds added after each of
// its moves (game/gameClock).
extern std::int16_t gameClockOn;
extern std::int16_t clockMinutes;   // 1 to 999
extern std::int16_t clockIncrement; // seconds, 0 to 999

// The player's name, for the games written as PGN: printable ASCII, never
// empty. At the start "Player"; the game puts the login name there before it
// reads its settings file.
inline constexpr int PlayerNameSize = 32; // the terminating zero included
extern char playerName[PlayerNameSize];
// Copies name, without blanks at its ends and cut to PlayerNameSize - 1
// characters, into playerName; false, and nothing changes, when nothing is
// left or it holds anything but printable ASCII.
bool setPlayerName(const char* name);

// Seconds each position of a finished game is studied (after the game, and
// by "Learn from this game"); 0, the start value: StudyTimeFactor times the
// time per move, so that the study looks farther than the game did.
extern std::int32_t studyTime;
inline constexpr std::int32_t StudyTimeFactor = 4;
inline std::int32_t studySeconds() {
    return studyTime > 0 ? studyTime : StudyTimeFactor * timePerMove;
}

// The values every run starts with, which resetSettings gives back; the
// engine protocol offers them as its options' defaults.
inline constexpr std::int32_t StartTimePerMove = 1;
inline constexpr std::int16_t StartMorvikPlaysWhite = 0;
inline constexpr LearningMode StartLearningMode = LearningOff;
inline constexpr std::int16_t StartThinkingDisplay = 1;
inline constexpr std::int16_t StartPlayingLevel = FullLevel;
// An engine user expects full strength: the engine protocol starts at the
// expert level, where the game starts at Full.
inline constexpr std::int16_t UciStartLevel = ExpertLevel;
inline constexpr std::int16_t StartBoardExtra = 1; // each of the three
inline constexpr std::int16_t StartBoardFlipped = 0;
inline constexpr std::int16_t StartGameClockOn = 0;
inline constexpr std::int16_t StartClockMinutes = 5;
inline constexpr std::int16_t StartClockIncrement = 3;
inline constexpr const char* StartPlayerName = "Player";
inline constexpr std::int32_t StartStudyTime = 0;

// Back to the values every run starts with.
void resetSettings();
