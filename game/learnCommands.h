// The two commands that drive the learning database as a whole: the merge of
// every swap file behind its window, and auto-learn, in which Morvik plays on
// from the game position for both sides, up to ten moves with learning on,
// and then merges. Both run to their end inside the menu callback.
#pragma once

inline constexpr const char* AutoLearnGameOverText = "  The game is over !\n\n  Start a new game first.";
// Shown above the merge's one-line reason when it could not finish (the swap
// files it could not take wait for the next merge).
inline constexpr const char* MergeFailedText = "  The merge could not finish !\n\n  ";

// Shown once when Morvik's swap file finds the numbers used up; the swap
// files are then merged first, as by the merge command.
inline constexpr const char* SwapNumbersUsedUpGameText =
    "  The swap file numbers are used up !\n\n  The swap data is merged first.";

// Folds the swap files into the database behind "MERGING ZUZO DATA".
void mergeCommand();

// The game's answer to used-up swap numbers (swapNumbersUsedUp, learn/):
// SwapNumbersUsedUpGameText, then the merge command; true.
bool mergeForSwapNumbers();

// Up to ten moves of Morvik for both sides behind "AUTO LEARN", with learning
// on, the short thinking display and at least ten seconds a move (the
// settings stay so), then the merge. Afterwards the human is to move in the
// position reached and Morvik plays the other side; a game that ended shows
// its end. A game that has already ended is refused with
// AutoLearnGameOverText.
void autoLearnCommand();
