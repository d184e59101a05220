/*
 * Counts the leaves of the move tree below known positions and compares them with fixed totals,
 * which exercises move generation, move making and legality together. Each table row runs as its
 * own test.
 */
#include "rules/perft.h"
#include "rules/fen.h"

#include <gtest/gtest.h>

namespace {

struct PerftCase {
    const char* fen;
    int depth;
    std::uint64_t nodes;
};

// Published counts for the standard test positions.
constexpr PerftCase PerftCases[] = {
    {StartFen, 5, 4865609},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4085603},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
};

class Perft : public testing::TestWithParam<PerftCase> {};

TEST_P(Perft, MatchesPublishedCounts) {
    const PerftCase& c = GetParam();
    FenPosition fen;
    std::string error;
    ASSERT_TRUE(readFen(c.fen, &fen, &error)) << error;
    EXPECT_EQ(perft(fen.position, c.depth), c.nodes);
    // The root position is held by value outside the pools, so zero is the right total once the
    // count is done.
    EXPECT_EQ(positionsInUse(), 0u);
    EXPECT_EQ(movesInUse(), 0u);
}

INSTANTIATE_TEST_SUITE_P(StandardPositions, Perft, testing::ValuesIn(PerftCases));

} // namespace
