/*
 * Computes the time for one move in two steps: clockShare caps the share at half the clock, then
 * lessAnswerMargin takes the margin off the capped value.
 */
#include "search/timeShare.h"

std::int64_t lessAnswerMargin(std::int64_t budget) {
    const std::int64_t margin = budget / 10 + 5 < 50 ? budget / 10 + 5 : 50;
    return budget - margin < 0 ? 0 : budget - margin;
}

std::int64_t clockShare(std::int64_t remaining, std::int64_t increment, std::int64_t movesToGo) {
    if (remaining <= 0) return 0;
    const std::int64_t togo = movesToGo > 0 ? (movesToGo < 50 ? movesToGo : 50) : 30;
    // With 60000 left, an increment of 1000 and no movesToGo: 2000 + 750 = 2750, less the margin
    // of 50, gives 2700.
    std::int64_t budget = remaining / togo + (increment > 0 ? increment * 3 / 4 : 0);
    if (budget > remaining / 2) budget = remaining / 2;
    return lessAnswerMargin(budget);
}
