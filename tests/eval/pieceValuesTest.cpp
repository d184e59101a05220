#include "eval/pieceValues.h"

#include "tests/eval/evalFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(Distances, DocumentedValues) {
    struct DistanceCase {
        Square a, b;
        int squareDistance, centreDistanceOfA;
    };
    const DistanceCase cases[] = {
        {{0, 0}, {7, 7}, 14, 6}, // a1, h8: corner to corner
        {{2, 2}, {2, 2}, 0, 2},  // c3
        {{4, 4}, {3, 3}, 2, 0},  // e5 and d4 are both centre squares
        {{7, 3}, {0, 4}, 8, 3},  // h4: the edge file, a centre rank
        {{1, 6}, {6, 1}, 10, 4}, // b7
    };
    for (const DistanceCase& c : cases) {
        SCOPED_TRACE(squareName(c.a.file, c.a.rank) + " " + squareName(c.b.file, c.b.rank));
        EXPECT_EQ(squareDistance(c.a, c.b), c.squareDistance);
        EXPECT_EQ(squareDistance(c.b, c.a), c.squareDistance);
        EXPECT_EQ(centreDistance(c.a), c.centreDistanceOfA);
    }
}

} // namespace
