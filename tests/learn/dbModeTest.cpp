// morvik db as users and scripts run it: the real binary on a real drive.
#include "learn/ltmFiles.h"
#include "tests/learn/learnFixture.h"
#include "tests/support/runProgram.h"

#include <gtest/gtest.h>

namespace {

class DbMode : public TempDrive {
  protected:
    ProgramRun db(const char* command) {
        return runProgram(MORVIK_BINARY, {"db", command, "--drive", root.string()});
    }
};

TEST_F(DbMode, MergesChecksAndCountsTheDatabase) {
    writeSwap(0, {record(0x500, 5, ExactScore), record(0x100, 2, LowerBound)});
    writeSwap(1, {record(0x300, 6, ExactScore), record(0x100, 4, ExactScore)});
    ProgramRun run = db("stats");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "{\"records\":0,\"keys\":0,\"ltmLists\":0,\"swapFiles\":2,\"bytes\":48}\n");

    run = db("merge");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "merged 2 swap files\n");
    run = db("check");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "sound: 3 records, 3 keys, 2 LTM lists, 0 swap files waiting\n");
    run = db("stats");
    EXPECT_EQ(run.out, "{\"records\":3,\"keys\":3,\"ltmLists\":2,\"swapFiles\":0,\"bytes\":76}\n");
}

TEST_F(DbMode, CheckGivesOneLinePerProblemAndStatusOne) {
    writeStore({record(0x10, 1, ExactScore)});
    writeKeys({{0x10, 0}, {0x08, 5}});
    writeBytes(NewKeyIndexPath, {});
    const ProgramRun run = db("check");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "tt.key: entry 1 (key 8) is not above entry 0 (key 10)\n"
                       "tt.key: entry 1 (key 8) points at record 5, outside tt.dat (1 records)\n"
                       "tt.new: left over by an interrupted merge (the next merge removes it)\n");
}

TEST_F(DbMode, MergeMakesTheDatabaseOnAFreshDriveAndCheckOnlyReads) {
    const std::string drive = (root / "new" / "drive").string();
    ProgramRun run = runProgram(MORVIK_BINARY, {"db", "check", "--drive", drive});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "doveruru.dbs: missing\n");
    EXPECT_FALSE(std::filesystem::exists(drive));
    run = runProgram(MORVIK_BINARY, {"db", "merge", "--drive", drive});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(drive + "/doveruru.dbs/tt.dat"));
    EXPECT_TRUE(std::filesystem::is_directory(drive + "/doveruru.dbs/zuzoswap.dat"));
}

TEST_F(DbMode, BadArgumentsAreAUsageError) {
    const std::string drive = root.string();
    const std::vector<std::vector<std::string>> cases = {
        {"db"},
        {"db", "repair"},
        {"db", "check", "--drive"},
        {"db", "check", "--drive", ""},
        {"db", "check", "--drive", drive, "--drive", drive},
        {"db", "stats", "--verbose"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.size());
        const ProgramRun run = runProgram(MORVIK_BINARY, args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_EQ(run.err.rfind("morvik: ", 0), 0u) << run.err;
    }
    // A drive that cannot hold a database: a plain file.
    writeBytes("\\plain", {1});
    const ProgramRun run = runProgram(MORVIK_BINARY, {"db", "merge", "--drive", drive + "/plain"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot make the learning database"), std::string::npos) << run.err;
}

} // namespace
