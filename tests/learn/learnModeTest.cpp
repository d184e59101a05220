// morvik learn as a user runs it: the real binary on the PGN fixtures, a
// damaged file and an interrupted run, on a real drive.
#include "learn/ltmFiles.h"
#include "tests/learn/learnFixture.h"
#include "tests/support/childProcess.h"
#include "tests/support/runProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <regex>
#include <thread>

namespace {

const std::string Fixtures = MORVIK_FIXTURE_DIR "/pgn/";

class LearnMode : public TempDrive {
  protected:
    // The drive option goes in ahead of the caller's options, so the run works on this test's
    // temporary drive, the one that ltmLists, check and lowestSwapNumber look at afterwards.
    ProgramRun learn(const std::string& file, std::vector<std::string> options) {
        std::vector<std::string> args = {"learn", file, "--drive", root.string()};
        args.insert(args.end(), options.begin(), options.end());
        return runProgram(MORVIK_BINARY, args);
    }
    std::size_t ltmLists() const { return listDirectory(LtmDirectory).size(); }
    std::string check() { return runProgram(MORVIK_BINARY, {"db", "check", "--drive", root.string()}).out; }
};

// "learn: 38 of 38 positions of 2 games studied in ..." read back.
struct Summary {
    // The counts start at -1, which no parsed summary can hold because the pattern takes digits
    // only, so a summary that was not read cannot pass for a run that did nothing.
    long done = -1, positions = -1, games = -1, bad = -1, merged = -1;
    bool stopped = false;
};
Summary readSummary(const std::string& out) {
    // regex_match needs the whole output to fit, newline included, so one extra line of output
    // fails as well. Groups 1 to 5 are the counts in the order of Summary's fields; group 6
    // matches only when the line ends in "; stopped".
    static const std::regex Line(
        "learn: (\\d+) of (\\d+) positions? of (\\d+) games? studied in [0-9.]+ s \\([0-9.]+ a second\\), "
        "(\\d+) bad games? skipped, (\\d+) swap files? merged(; stopped)?\n");
    std::smatch m;
    Summary s;
    if (!std::regex_match(out, m, Line)) {
        ADD_FAILURE() << "no summary line: " << out;
        return s;
    }
    s = {std::stol(m[1]), std::stol(m[2]), std::stol(m[3]), std::stol(m[4]), std::stol(m[5]), m[6].matched};
    return s;
}

TEST_F(LearnMode, StudiesEveryGameOfAFileAndMergesWhatItLearnt) {
    struct Case {
        const char* file;
        std::vector<std::string> options;
        long positions, games;
    };
    const Case cases[] = {
        {"engine-setup.pgn", {"--depth", "3", "--jobs", "3"}, 38, 2},
        {"engine-setup.pgn", {"--depth", "3", "--side", "white", "--jobs", "1"}, 20, 2},
        {"tool-cases.pgn", {"--depth", "2", "--side", "black"}, -1, -1},
        {"engine-setup.pgn", {"--depth", "8", "--level", "expert", "--jobs", "2"}, 38, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Without this the lists of the case before would still be there, and ltmLists could
        // exceed 0 without this run having written one.
        std::filesystem::remove_all(root / "doveruru.dbs");
        const ProgramRun run = learn(Fixtures + c.file, c.options);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "") << "no progress line when standard error is no terminal";
        const Summary s = readSummary(run.out);
        // A -1 in the table leaves that count open, so only the relations checked below apply to
        // the case.
        if (c.positions >= 0) { EXPECT_EQ(s.positions, c.positions); }
        if (c.games >= 0) { EXPECT_EQ(s.games, c.games); }
        EXPECT_GT(s.positions, 0);
        EXPECT_EQ(s.done, s.positions);
        EXPECT_EQ(s.bad, 0);
        EXPECT_FALSE(s.stopped);
        EXPECT_GE(s.merged, s.done) << "one swap file a position at least";
        // The positions' lists, and their lines'.
        EXPECT_GT(ltmLists(), 0u);
        // With a start of 0, rfind can match only at the front of the text, so this asks whether
        // the output begins with "sound: ".
        EXPECT_EQ(check().rfind("sound: ", 0), 0u) << check();
        EXPECT_EQ(lowestSwapNumber(), -1);
    }
}

TEST_F(LearnMode, BadGamesAreNamedAndSkippedAndTheRestIsStudied) {
    const std::string path = (root / "damaged.pgn").string();
    // The unnamed stream is destroyed at the end of this statement, so the text is on disk before
    // the program opens it. Games 1 and 3 have 4 and 2 half-moves, which gives the 6 positions
    // expected below; in game 2 the king cannot go from e1 to e3.
    std::ofstream(path) << "[Event \"good\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n\n"
                        << "[Event \"illegal\"]\n\n1. e4 e5 2. Ke3 *\n\n"
                        << "[Event \"good again\"]\n\n1. d4 d5 *\n\n"
                        << "[Event \"broken\"]\n\n1. e4 {never closed\n";
    const ProgramRun run = learn(path, {"--depth", "2"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("game 2: move 2. Ke3"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("game 4: "), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    const Summary s = readSummary(run.out);
    EXPECT_EQ(s.games, 2);
    EXPECT_EQ(s.positions, 6);
    EXPECT_EQ(s.done, 6);
    EXPECT_EQ(s.bad, 2);

    // A file that is not there, and arguments that are not right.
    EXPECT_EQ(learn((root / "none.pgn").string(), {}).status, 1);
    // The PGN file named here exists, so status 2 has to come from the arguments; a file that
    // cannot be read gives 1, as the check above shows.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"learn"},
                                                 {"learn", path, "--jobs", "0"},
                                                 {"learn", path, "--time", "-1"},
                                                 {"learn", path, "--side", "red"},
                                                 {"learn", path, "--depth", "16"},
                                                 {"learn", path, "--level", "full"},
                                                 {"learn", path, "--jobs"},
                                                 {"learn", path, "--fast", "1"}}) {
        const ProgramRun bad = runProgram(MORVIK_BINARY, args);
        EXPECT_EQ(bad.status, 2) << args.back();
        EXPECT_NE(bad.err.find("see morvik --help"), std::string::npos) << bad.err;
    }
}

// Ctrl+C (here SIGINT to the program alone) stops the searches under way,
// keeps their swap files and those written before, and merges them.
TEST_F(LearnMode, AnInterruptedRunKeepsWhatWasDoneAndMergesIt) {
    ChildProcess child;
    ASSERT_TRUE(startChild(
        &child, MORVIK_BINARY,
        {"learn", Fixtures + "engine-games.pgn", "--time", "1", "--jobs", "2", "--drive", root.string()}));
    // The wait has to let at least one position finish and still end before the last one does,
    // since done must come out above 0 and below positions.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    kill(child.pid, SIGINT);
    std::string line;
    ASSERT_TRUE(waitForLine(&child, "learn: ", &line, 60000));
    // 130 is 128 plus 2, the number of SIGINT: the status a shell reports for an interrupted
    // program.
    EXPECT_EQ(finishChild(&child, 60000), 130);
    // The pattern in readSummary ends in a newline, which waitForLine has taken off the line.
    const Summary s = readSummary(line + "\n");
    EXPECT_TRUE(s.stopped);
    EXPECT_GT(s.done, 0);
    EXPECT_LT(s.done, s.positions);
    EXPECT_GE(s.merged, s.done);
    EXPECT_GT(ltmLists(), 0u);
    EXPECT_EQ(lowestSwapNumber(), -1) << "everything was merged";
    EXPECT_EQ(check().rfind("sound: ", 0), 0u) << check();
}

} // namespace
