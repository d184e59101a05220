// What learning is for, end to end with the real program on a real drive: a
// search leaves a swap file, the merge folds it in, and the next search from
// the same position starts from what was learnt.
#include "rules/fen.h"
#include "search/hashKey.h"
#include "tests/learn/learnFixture.h"
#include "tests/support/runProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* Fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

class RoundTrip : public TempDrive {
  protected:
    ProgramRun analyse(int depth, int mode) {
        return runProgram(MORVIK_BINARY, {"analyse", Fen, "--depth", std::to_string(depth), "--mode",
                                          std::to_string(mode), "--drive", root.string()});
    }
    ProgramRun db(const char* command) {
        return runProgram(MORVIK_BINARY, {"db", command, "--drive", root.string()});
    }
};

// The depths of the iterations in analyse's JSON, in order: a record the
// search started from comes first, at its own depth.
std::vector<int> depthsOf(const std::string& json) {
    std::vector<int> depths;
    std::size_t at = json.find("\"depths\":[");
    if (at == std::string::npos) return depths;
    const std::size_t end = json.find("]]", at);
    for (at = json.find('[', at + 10); at != std::string::npos && at < end; at = json.find('[', at + 1))
        depths.push_back(std::atoi(json.c_str() + at + 1));
    return depths;
}

std::string movePlayed(const std::string& json) {
    const std::size_t at = json.find("\"move\":\"");
    return at == std::string::npos ? "" : json.substr(at + 8, json.find('"', at + 8) - at - 8);
}

TEST_F(RoundTrip, ALearntPositionIsSearchedFromItsStoredDepthAndMove) {
    FenPosition fen;
    std::string error;
    ASSERT_TRUE(readFen(Fen, &fen, &error)) << error;
    const HashKey rootKey = positionKey(fen.position);

    // Learning on: swap file 0, the root's own record first.
    ProgramRun run = analyse(4, 0);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<CacheEntry> swap = recordsFromBytes(readBytes(swapFilePath(0)));
    ASSERT_FALSE(swap.empty());
    EXPECT_EQ(entryKey(swap[0]), rootKey);

    // The merge folds it in, and the database is sound.
    run = db("merge");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "merged 1 swap file\n");
    run = db("check");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(readList(rootKey).empty());
    const CacheEntry stored = storedByKey()[rootKey];
    ASSERT_EQ(entryKey(stored), rootKey);
    const int depth = entryDepth(stored);
    ASSERT_EQ(entryBound(stored), ExactScore) << "a completed root search is exact";
    Move move{};
    unpackMove(stored, move);
    const std::string storedMove = moveText(move);

    // The next search loads the list and starts one deeper, with the
    // stored move; up to the stored depth nothing is left to search, and the
    // record is the one iteration reported.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        run = analyse(depth, mode);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(depthsOf(run.out), std::vector<int>{depth}) << run.out;
        EXPECT_EQ(movePlayed(run.out), storedMove) << run.out;
        EXPECT_NE(run.out.find("\"score\":" + std::to_string(entryScore(stored)) + ","), std::string::npos)
            << run.out;
        run = analyse(depth + 1, mode);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(depthsOf(run.out), (std::vector<int>{depth, depth + 1})) << run.out;
    }
    EXPECT_TRUE(fileExists(swapFilePath(0)));  // mode 0 writes again
    EXPECT_FALSE(fileExists(swapFilePath(2))); // mode 1 does not

    // A bound that is not exact is searched again at its own depth.
    std::vector<CacheEntry> store = readStore();
    for (const KeyIndexEntry& e : readKeys())
        if (e.key == rootKey)
            store[(std::size_t)e.record].boundDepth = (std::uint8_t)(depth << 4 | LowerBound);
    writeStore(store);
    run = analyse(depth, 1);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(depthsOf(run.out), (std::vector<int>{depth, depth})) << run.out;

    // Without learning the database is not read: a fresh search from depth 2.
    run = analyse(depth, 3);
    ASSERT_FALSE(depthsOf(run.out).empty()) << run.out;
    EXPECT_EQ(depthsOf(run.out)[0], 2) << run.out;
}

// Every record that searches leave, castling, promotions, en passant and mates
// among them, passes the record check: the merge refuses none and the
// database is sound.
TEST_F(RoundTrip, EveryRecordASearchLeavesPassesTheRecordCheck) {
    const char* fens[] = {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
                          "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", "8/8/8/2k5/3pP3/8/8/4K3 b - e3 0 1",
                          "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1"};
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        const ProgramRun run = runProgram(
            MORVIK_BINARY, {"analyse", fen, "--depth", "5", "--mode", "0", "--drive", root.string()});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    ProgramRun run = db("check");
    EXPECT_EQ(run.status, 0) << run.out;
    run = db("merge");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "merged 5 swap files\n");
    run = db("check");
    EXPECT_EQ(run.status, 0) << run.out;
}

} // namespace
