#include "core/settings.h"

std::int32_t timePerMove = 1;
std::int16_t morvikPlaysWhite = 0;
LearningMode learningMode = LearningOff;
std::int16_t thinkingDisplay = 1;
std::int16_t playingLevel = FullLevel;

void resetSettings() {
    timePerMove = 1;
    morvikPlaysWhite = 0;
    learningMode = LearningOff;
    thinkingDisplay = 1;
    playingLevel = FullLevel;
}
