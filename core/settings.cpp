#include "core/settings.h"

std::int32_t timePerMove = StartTimePerMove;
std::int16_t morvikPlaysWhite = StartMorvikPlaysWhite;
LearningMode learningMode = StartLearningMode;
std::int16_t thinkingDisplay = StartThinkingDisplay;
std::int16_t playingLevel = StartPlayingLevel;
std::int16_t hashMegabytes = StartHashMegabytes;
std::int16_t showCoordinates = StartBoardExtra;
std::int16_t showTargetSquares = StartBoardExtra;
std::int16_t slideMorvikMoves = StartBoardExtra;
std::int32_t studyTime = StartStudyTime;

void hideBoardExtras() {
    showCoordinates = showTargetSquares = slideMorvikMoves = 0;
}

void resetSettings() {
    timePerMove = StartTimePerMove;
    morvikPlaysWhite = StartMorvikPlaysWhite;
    learningMode = StartLearningMode;
    thinkingDisplay = StartThinkingDisplay;
    playingLevel = StartPlayingLevel;
    hashMegabytes = StartHashMegabytes;
    showCoordinates = showTargetSquares = slideMorvikMoves = StartBoardExtra;
    studyTime = StartStudyTime;
}
