/*
 * Defines the settings as plain globals initialized from constants, so they hold their start
 * values before any dynamic initialization runs. resetSettings assigns the same values again at
 * run time. The name alone goes through a setter, which checks and trims the text before it
 * writes.
 */
#include "core/settings.h"

#include <cstring>

std::int32_t timePerMove = StartTimePerMove;
std::int16_t morvikPlaysWhite = StartMorvikPlaysWhite;
LearningMode learningMode = StartLearningMode;
std::int16_t thinkingDisplay = StartThinkingDisplay;
std::int16_t playingLevel = StartPlayingLevel;
std::int16_t hashMegabytes = StartHashMegabytes;
std::int16_t showCoordinates = StartBoardExtra;
std::int16_t showTargetSquares = StartBoardExtra;
std::int16_t slideMorvikMoves = StartBoardExtra;
std::int16_t boardFlipped = StartBoardFlipped;
std::int16_t gameClockOn = StartGameClockOn;
std::int16_t clockMinutes = StartClockMinutes;
std::int16_t clockIncrement = StartClockIncrement;
char playerName[PlayerNameSize] = "Player";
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
    boardFlipped = StartBoardFlipped;
    gameClockOn = StartGameClockOn;
    clockMinutes = StartClockMinutes;
    clockIncrement = StartClockIncrement;
    setPlayerName(StartPlayerName);
    studyTime = StartStudyTime;
}

bool setPlayerName(const char* name) {
    if (!name) return false;
    // A byte above 127 fails either way: as signed char it is negative and below ' ', as unsigned
    // it is above '~'.
    for (const char* p = name; *p; ++p)
        if (*p < ' ' || *p > '~') return false;
    // Blanks at either end are no part of a name.
    const char* first = name;
    while (*first == ' ') ++first;
    std::size_t length = std::strlen(first);
    while (length > 0 && first[length - 1] == ' ') --length;
    // A name that is empty or all blanks ends here, with playerName still untouched.
    if (length == 0) return false;
    // A name of 40 characters keeps its first 31, and the terminator goes to index 31, the last of
    // the array.
    if (length > PlayerNameSize - 1) length = PlayerNameSize - 1;
    // memmove, because name may point into playerName itself and the ranges then overlap.
    std::memmove(playerName, first, length);
    playerName[length] = '\0';
    return true;
}
