// Several processes on one drive: four engines play and learn at once while
// merges run beside them. Nothing may be lost or spoilt: the database ends
// sound and holds what the same games leave when played one after another.
#include "learn/ltmFiles.h"
#include "tests/learn/learnFixture.h"
#include "tests/support/runProgram.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace {

// One game's moves from the start; each engine plays the positions of another stretch.
const std::vector<std::string> GameMoves = {
    "e2e4", "d7d6", "d2d4", "g8f6", "b1c3", "g7g6", "g1f3", "f8g7", "f1e2", "e8g8", "e1g1", "c7c6",
    "e4e5", "f6d5", "c3e4", "c8f5", "c2c4", "d5b6", "e4g3", "f5e6", "c4c5", "d6c5", "d4c5", "b6d5",
    "f3d4", "b8d7", "d1c2", "g7e5", "d4e6", "f7e6", "g3e4", "d8c7", "g2g3", "e5g7", "a1b1", "h7h5"};

// Two games of a few searches each, learning written (mode 2: nothing read, so
// the searches do not depend on what the others merged meanwhile).
std::string engineSession(const std::string& drive, int engine, bool autoMerge) {
    std::string s = "uci\nsetoption name Drive value " + drive +
                    "\nsetoption name LearningMode value 2\nsetoption name AutoMerge value " +
                    (autoMerge ? "true" : "false") + "\n";
    for (int game = 0; game < 2; ++game) {
        s += "ucinewgame\n";
        const std::size_t first = (std::size_t)(engine * 4 + game * 16) % 20;
        for (std::size_t ply = first; ply < first + 8; ++ply) {
            s += "position startpos moves";
            for (std::size_t i = 0; i < ply; ++i) s += " " + GameMoves[i];
            s += "\ngo depth 2\n";
        }
    }
    return s; // the end of input ends the engine (a quit would be read during the first search)
}

// Each key's depth, and the names of the lists.
struct Learnt {
    std::map<HashKey, int> depths;
    std::vector<std::string> lists;
};

Learnt learnt() {
    Learnt l;
    for (const auto& [key, entry] : storedByKey()) l.depths[key] = entryDepth(entry);
    l.lists = listDirectory(LtmDirectory);
    return l;
}

class SeveralProcesses : public TempDrive {};

TEST_F(SeveralProcesses, FourEnginesAndMergesOnOneDriveLoseNothing) {
    constexpr int Engines = 4;
    const std::string shared = (root / "shared").string(), alone = (root / "alone").string();
    ASSERT_EQ(runProgram(MORVIK_BINARY, {"db", "merge", "--drive", shared}).status, 0);

    std::vector<ProgramRun> runs(Engines + 1);
    std::vector<std::thread> threads;
    for (int e = 0; e < Engines; ++e)
        threads.emplace_back([&, e] {
            runs[(std::size_t)e] = runProgram(MORVIK_BINARY, {"uci"}, engineSession(shared, e, true));
        });
    threads.emplace_back([&] {
        for (int m = 0; m < 15; ++m) {
            const ProgramRun run = runProgram(MORVIK_BINARY, {"db", "merge", "--drive", shared});
            if (run.status != 0) runs[Engines] = run;
        }
    });
    for (std::thread& t : threads) t.join();
    for (const ProgramRun& run : runs) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.find("info string merge:"), std::string::npos) << run.out;
    }
    ProgramRun run = runProgram(MORVIK_BINARY, {"db", "merge", "--drive", shared});
    ASSERT_EQ(run.status, 0) << run.err;
    run = runProgram(MORVIK_BINARY, {"db", "check", "--drive", shared});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("0 swap files waiting"), std::string::npos) << run.out;

    // The same games one after another, every swap file kept, then one merge.
    int swapFiles = 0;
    for (int e = 0; e < Engines; ++e)
        ASSERT_EQ(runProgram(MORVIK_BINARY, {"uci"}, engineSession(alone, e, false)).status, 0);
    setDrive(alone);
    swapFiles = (int)listDirectory(SwapDirectory).size();
    EXPECT_GE(swapFiles, Engines * 2 * 8 - 4); // a search that learnt nothing writes none
    run = runProgram(MORVIK_BINARY, {"db", "merge", "--drive", alone});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "merged " + std::to_string(swapFiles) + " swap files\n");
    const Learnt expected = learnt();
    setDrive(shared);
    const Learnt got = learnt();
    EXPECT_GE(expected.depths.size(), 20u); // the stretches overlap: one key from several processes
    EXPECT_EQ(got.depths, expected.depths); // every key, at the deepest depth any file gave it
    EXPECT_EQ(got.lists, expected.lists);   // a list for every position searched
}

} // namespace
