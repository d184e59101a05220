// Time for one move from a game clock, in milliseconds: the engine protocol's
// clocks and the game's own share their time out by the same rule, a part of
// what is left and most of the increment, never more than half the clock,
// less a margin for the answer to be given.
#pragma once

#include <cstdint>

// The budget less the margin for the answer: a tenth of it plus 5 ms, at most
// 50 ms; never below 0.
std::int64_t lessAnswerMargin(std::int64_t budget);

// The search time of one move with remaining milliseconds on the clock, the
// increment added after the move and the moves to go to the next time control
// (0: none given, 30 assumed; at most 50 counted). No time left gives 0: the
// search ends after its depth-2 iteration.
std::int64_t clockShare(std::int64_t remaining, std::int64_t increment, std::int64_t movesToGo);
