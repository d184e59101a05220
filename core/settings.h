// The user settings: five that steer play, learning and the thinking display
// (the time per move, Morvik's side, the learning mode, the thinking display,
// the playing level), the board's three display options beside them, and the
// time of the study after a game. They
// live in memory only and start with the same values at every run. They sit
// in core because every layer from the search up to the screen reads them;
// the option dialogs, auto-learn and the engine protocol's options write them.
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

// The playing level, 1 to LevelCount: each caps the iterative deepening of
// Morvik's moves in the game (and in the engine protocol) at a depth; Full
// caps nothing and is the game's start value. Hints and auto-learn always
// search in full. Expert, one above Full, is the expert search (the engine
// protocol's start value): the level's one use elsewhere is isExpertLevel.
inline constexpr std::int16_t LevelCount = 7;
inline constexpr std::int16_t FullLevel = 6;
inline constexpr std::int16_t ExpertLevel = FullLevel + 1;
inline constexpr bool isExpertLevel(std::int16_t level) {
    return level == ExpertLevel;
}
extern std::int16_t playingLevel;
// The deepest iteration of the level; 0 for none. Depth 2 is the least: the
// search always completes its depth-2 iteration.
inline constexpr std::int16_t levelDepthLimit(std::int16_t level) {
    constexpr std::int16_t Depths[LevelCount] = {2, 3, 4, 5, 6, 0, 0};
    return level >= 1 && level <= LevelCount ? Depths[level - 1] : 0;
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
inline constexpr std::int16_t StartBoardExtra = 1; // each of the three
inline constexpr std::int32_t StartStudyTime = 0;

// Back to the values every run starts with.
void resetSettings();
