#include "core/settings.h"

std::int32_t timePerMove = 1;
std::int16_t morvikPlaysWhite = 0;
LearningMode learningMode = LearningOff;
std::int16_t thinkingDisplay = 1;
std::int16_t playingLevel = FullLevel;
std::int16_t showCoordinates = 1;
std::int16_t showTargetSquares = 1;
std::int16_t slideMorvikMoves = 1;

void hideBoardExtras() {
    showCoordinates = showTargetSquares = slideMorvikMoves = 0;
}

void resetSettings() {
    timePerMove = 1;
    morvikPlaysWhite = 0;
    learningMode = LearningOff;
    thinkingDisplay = 1;
    playingLevel = FullLevel;
    showCoordinates = showTargetSquares = slideMorvikMoves = 1;
}
