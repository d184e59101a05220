// Damaged and hostile databases, through the real binary: a damaged LTM list
// is skipped with one warning and mended by the merge; a merge that cannot
// finish says why in one line, fails, and appends nothing; special and
// oversized files are named problems, never a hang or a crash.
#include "learn/ltmFiles.h"
#include "rules/fen.h"
#include "search/hashKey.h"
#include "tests/learn/learnFixture.h"
#include "tests/support/runProgram.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The programs are started by absolute path. timeout ends with status 124 when it has to stop a
// command, which matches neither the 0 nor the 1 these tests expect.
const char* const Timeout = "/usr/bin/timeout";
const char* const Setpriv = "/usr/bin/setpriv";

// Counts newline characters, so a last line without one is not counted. A result of 1 on an error
// stream means exactly one finished line.
int lineCount(const std::string& text) {
    return (int)std::count(text.begin(), text.end(), '\n');
}

// Each search resumes one character after the last match, so overlapping matches count too: "aa"
// is found twice in "aaa".
int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class DamagedDatabase : public TempDrive {
  protected:
    // morvik under a time limit, so that a hang fails the test instead of stopping it.
    ProgramRun morvik(std::vector<std::string> args, const std::string& input = "") {
        // Put in front, these make the command "timeout 20 morvik db check ...". A program that
        // ends within the 20 seconds passes its own status through, so a test can still tell 0
        // from 1.
        args.insert(args.begin(), {"20", MORVIK_BINARY});
        return runProgram(Timeout, args, input);
    }
    ProgramRun db(const char* command) { return morvik({"db", command, "--drive", root.string()}); }
    // The same as an ordinary user, for whom permissions hold (the tests may run as root).
    // The user runs a copy of the program beside the drive: the build folder
    // may be closed to other users.
    ProgramRun dbAsUser(const char* command) {
        namespace fs = std::filesystem;
        // Opens only the root directory itself, so that the other user can pass through it. What
        // lies inside keeps the rights the test gave it.
        fs::permissions(root, fs::perms::all);
        const fs::path program = userProgramDirectory() / "morvik";
        // The copy is made on the first call of a test and used again by the later ones, until
        // TearDown removes it.
        if (!fs::exists(program)) {
            fs::create_directory(userProgramDirectory());
            // Set explicitly because the umask may have taken bits away at creation. Others need
            // execute on the directory to reach the program, and read and execute on the program
            // to run it.
            fs::permissions(userProgramDirectory(), fs::perms::owner_all | fs::perms::group_read |
                                                        fs::perms::group_exec | fs::perms::others_read |
                                                        fs::perms::others_exec);
            fs::copy_file(MORVIK_BINARY, program);
            fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
        }
        // setpriv changes user and group and then becomes timeout, which runs the program. The
        // supplementary groups are cleared as well, since a group kept from the caller could still
        // grant access. The ids must match those in giveToUser.
        return runProgram(Setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", Timeout, "20",
                                    program.string(), "db", command, "--drive", root.string()});
    }
    // Beside the root, not in it: neither the rebuilding of doveruru.dbs nor the change of owner
    // in giveToUser touches the program.
    std::filesystem::path userProgramDirectory() const { return root.string() + "-program"; }
    void TearDown() override {
        // With an error code remove_all does not throw, and a directory that was never made counts
        // as nothing to remove. So tests that never call dbAsUser pass through here as well.
        std::error_code ignored;
        std::filesystem::remove_all(userProgramDirectory(), ignored);
        TempDrive::TearDown();
    }
    // Makes user 65534 the owner, because the permission tests set owner bits only. Files left
    // with another owner would be judged by their group or others bits instead.
    void giveToUser() {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (!entry.is_fifo()) chown(entry.path().c_str(), 65534, 65534);
        // The recursive iterator visits what is inside the root but not the root itself.
        chown(root.c_str(), 65534, 65534);
    }
    // A sound database of two records, one list, and a swap file waiting.
    void buildWithSwapFile() {
        // The list of key 0x100 refers to records 0 and 1, the whole store. The swap file brings
        // two keys the store does not have, so a merge that got as far as appending would change
        // the size of tt.dat. The skeleton of the database must exist before this is called.
        writeDatabase({record(0x100, 3, ExactScore), record(0x200, 3, ExactScore)});
        writeList(0x100, {0, 1});
        writeSwap(0, {record(0x500, 4, ExactScore), record(0x600, 2, LowerBound)});
    }
};

TEST_F(DamagedDatabase, ADamagedListIsSkippedWithOneWarningThenNamedAndMendedByTheMerge) {
    const char* fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    FenPosition parsed;
    std::string error;
    ASSERT_TRUE(readFen(fen, &parsed, &error));
    // The list file is named by the key of the position, so the list written below is the one a
    // search from this FEN reads.
    const HashKey key = positionKey(parsed.position);
    // Three records are numbered 0 to 2, so in the list below 2 is the last index that fits, and 7
    // and -4 are the bad ones.
    writeDatabase({record(0x100, 3, ExactScore), record(0x200, 3, ExactScore), record(0x300, 3, ExactScore)});
    writeList(key, {0, 2, 7, -4}); // two fit, one past the end, one negative

    ProgramRun run = morvik({"analyse", fen, "--depth", "3", "--mode", "0", "--drive", root.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // One warning for the list, although two of its entries are bad and the search goes through
    // several depths. The search still gives a move.
    EXPECT_EQ(occurrences(run.err, "Read LTM error !!"), 1) << run.err;
    EXPECT_NE(run.out.find("\"move\":\""), std::string::npos) << run.out;

    // The same damage through the UCI loop, where the warning goes to standard output as an info
    // string. AutoMerge is off so that the engine does not mend the list before the check below
    // has seen it.
    run = morvik({"uci"}, "setoption name Drive value " + root.string() +
                              "\nsetoption name LearningMode value 0\nsetoption name AutoMerge value false\n"
                              "position fen " +
                              fen + "\ngo depth 3\nquit\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(occurrences(run.out, "info string Read LTM error !!"), 1) << run.out;
    EXPECT_NE(run.out.find("bestmove "), std::string::npos) << run.out;

    // The swap files of these searches would replace the list; without them the merge mends it.
    std::filesystem::remove_all(root / "doveruru.dbs" / "zuzoswap.dat");
    // Only the waiting files are to go; the directory itself belongs to the database and is made
    // again empty.
    std::filesystem::create_directory(root / "doveruru.dbs" / "zuzoswap.dat");
    run = db("check");
    EXPECT_EQ(run.status, 1);
    // Entries are counted from 0: in {0, 2, 7, -4} entry 2 is the 7, the first index past the
    // three records.
    EXPECT_NE(run.out.find("ltm.dat/" + ltmFileName(key) + ": entry 2 (record 7) is outside tt.dat"),
              std::string::npos)
        << run.out;
    run = db("merge");
    EXPECT_EQ(run.status, 0) << run.err;
    // The merge mends lists even with no swap file waiting: it drops 7 and -4 and keeps the good
    // entries in their order.
    EXPECT_EQ(readList(key), (std::vector<std::int32_t>{0, 2}));
    run = db("check");
    EXPECT_EQ(run.status, 0) << run.out;

    // tt.dat deleted: made again empty at start-up, and the list is damage like any other.
    std::filesystem::remove(root / "doveruru.dbs" / "tt.dat");
    // The list {0, 2} has just passed the check, but an empty store has no record 0 either, so
    // both entries are now out of range. The search warns once and still succeeds.
    run = morvik({"analyse", fen, "--depth", "3", "--mode", "1", "--drive", root.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(occurrences(run.err, "Read LTM error !!"), 1) << run.err;
}

TEST_F(DamagedDatabase, AMergeThatCannotFinishSaysWhyFailsAndAppendsNothing) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas capture nothing and get the
        // database directory as their argument.
        void (*damage)(const std::filesystem::path& dbs);
        const char* reason;
        const char* checkSays;
    };
    // Merge reasons are compared as the whole error output, check messages only as a part of it.
    // The directory x inside tt.new makes it non-empty, so that removing tt.new as a single entry
    // fails.
    const Case cases[] = {
        {"a list that is a directory",
         [](const std::filesystem::path& dbs) {
             std::filesystem::create_directory(dbs / "ltm.dat" / "500.ltm");
         },
         "ltm.dat/500.ltm: is a directory", "ltm.dat/500.ltm: not a readable file (is a directory)"},
        {"tt.key that is a directory",
         [](const std::filesystem::path& dbs) {
             std::filesystem::remove(dbs / "tt.key");
             std::filesystem::create_directory(dbs / "tt.key");
         },
         "tt.key: is a directory", "tt.key: is a directory"},
        {"tt.new that is a directory",
         [](const std::filesystem::path& dbs) { std::filesystem::create_directories(dbs / "tt.new" / "x"); },
         "tt.new: left over and cannot be removed (is a directory)",
         "tt.new: is a directory; merges cannot run"},
        {"a swap file that is a FIFO",
         [](const std::filesystem::path& dbs) {
             std::filesystem::remove(dbs / "zuzoswap.dat" / "0.dat");
             mkfifo((dbs / "zuzoswap.dat" / "0.dat").c_str(), 0666);
         },
         "zuzoswap.dat/0.dat: cannot be merged (a FIFO, not a regular file)",
         "zuzoswap.dat/0.dat: cannot be merged (a FIFO, not a regular file)"},
        {"tt.dat that is a FIFO",
         [](const std::filesystem::path& dbs) {
             std::filesystem::remove(dbs / "tt.dat");
             mkfifo((dbs / "tt.dat").c_str(), 0666);
         },
         "tt.dat: a FIFO, not a regular file", "tt.dat: a FIFO, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new database, and the damage comes last, so that it is the only
        // thing wrong.
        std::filesystem::remove_all(root / "doveruru.dbs");
        ASSERT_TRUE(ensureDatabaseSkeleton());
        buildWithSwapFile();
        c.damage(root / "doveruru.dbs");
        // Taken after the damage, because one case replaces tt.dat itself.
        const std::int64_t storeBefore = pathSize(StorePath);
        // The second attempt shows that a failed merge leaves nothing behind that changes the next
        // one: the same single line, the same status and the same store size.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const ProgramRun run = db("merge");
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, std::string("morvik: ") + c.reason + "\n");
            EXPECT_EQ(pathSize(StorePath), storeBefore);
        }
        const ProgramRun check = db("check");
        EXPECT_EQ(check.status, 1) << check.out;
        EXPECT_NE(check.out.find(c.checkSays), std::string::npos) << check.out;
    }
}

TEST_F(DamagedDatabase, WithoutPermissionTheMergeFailsAndCheckSaysWhatWaits) {
    using std::filesystem::perms;
    // The execute bit stays so that names inside the directory can still be reached. Without the
    // write bit no file can be made, renamed or removed there, and that is the failure wanted.
    const perms readOnlyDirectory = perms::owner_read | perms::owner_exec;
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, perms>> paths; // made read-only, or unreadable
        const char* mergeSays;
        const char* checkSays;
    };
    // In the last case several paths are closed at once, and the message shows the order of the
    // work: the merge stops at its lock before it comes to tt.dat. The check takes another way and
    // names ltm.dat, with the count of waiting swap files.
    const Case cases[] = {
        {"read-only ltm.dat",
         {{"doveruru.dbs/ltm.dat", readOnlyDirectory}},
         "ltm.dat: cannot be written (Permission denied)",
         "ltm.dat: cannot be written (Permission denied); 1 swap"},
        {"an unreadable swap file",
         {{"doveruru.dbs/zuzoswap.dat/0.dat", perms::none}},
         "zuzoswap.dat/0.dat: cannot be merged (Permission denied)",
         "zuzoswap.dat/0.dat: cannot be merged (Permission denied)"},
        {"a read-only tt.dat",
         {{"doveruru.dbs/tt.dat", perms::owner_read}},
         "tt.dat: Permission denied",
         "tt.dat: cannot be written (Permission denied); 1 swap"},
        {"a read-only drive",
         {{"doveruru.dbs/tt.dat", perms::owner_read},
          {"doveruru.dbs/tt.key", perms::owner_read},
          {"doveruru.dbs/ltm.dat", readOnlyDirectory},
          {"doveruru.dbs/zuzoswap.dat", readOnlyDirectory},
          {"doveruru.dbs", readOnlyDirectory}},
         "doveruru.dbs: cannot take the merge lock (Permission denied)",
         "ltm.dat: cannot be written (Permission denied); 1 swap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root / "doveruru.dbs");
        ASSERT_TRUE(ensureDatabaseSkeleton());
        buildWithSwapFile();
        // The owner changes while every directory can still be listed and entered. The bits set on
        // the next line then bind user 65534, as whom the program runs.
        giveToUser();
        for (const auto& [path, p] : c.paths) std::filesystem::permissions(root / path, p);
        const std::int64_t storeBefore = pathSize(StorePath);
        for (int attempt = 0; attempt < 3; ++attempt) {
            const ProgramRun run = dbAsUser("merge");
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, std::string("morvik: ") + c.mergeSays + "\n");
        }
        EXPECT_EQ(pathSize(StorePath), storeBefore); // the same records are not appended again and again
        // The swap file holds the only copy of records 0x500 and 0x600, so a merge that fails must
        // leave it for a later one.
        EXPECT_TRUE(fileExists(swapFilePath(0)) || pathExists(swapFilePath(0)));
        const ProgramRun check = dbAsUser("check");
        EXPECT_EQ(check.status, 1);
        EXPECT_NE(check.out.find(c.checkSays), std::string::npos) << check.out;
        // Going backwards gives doveruru.dbs its rights back before the entries inside it. The
        // rebuilding for the next case then meets no closed directories.
        for (auto at = c.paths.rbegin(); at != c.paths.rend(); ++at)
            std::filesystem::permissions(root / at->first, perms::owner_all);
    }
}

TEST_F(DamagedDatabase, AnInterruptedSwapWriteIsNamedAndRemovedWhileALiveOneIsLeftAlone) {
    // The number in the name is that of the writing process. 999999999 is above the largest
    // process id Linux gives out, so that writer cannot be running; the other is this test, alive
    // throughout.
    const std::string dead = "w999999999.tmp", live = "w" + std::to_string(getpid()) + ".tmp";
    writeBytes(std::string(SwapDirectory) + "\\" + dead, {1, 2, 3});
    writeBytes(std::string(SwapDirectory) + "\\" + live, {1, 2, 3});
    ProgramRun run = db("check");
    EXPECT_EQ(run.status, 1);
    // The whole output is compared, so the file of the living process must not be mentioned at
    // all.
    EXPECT_EQ(run.out, "zuzoswap.dat/" + dead +
                           ": left over by an interrupted swap write (the next merge removes it)\n");
    run = db("merge");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(listDirectory(SwapDirectory), std::vector<std::string>{live});
    // A write still in progress is not a problem to the check, although its file is there.
    EXPECT_EQ(db("check").status, 0);
}

TEST_F(DamagedDatabase, CheckReportsAMissingStoreWithoutMakingIt) {
    std::filesystem::remove(root / "doveruru.dbs" / "tt.dat");
    const ProgramRun run = db("check");
    EXPECT_EQ(run.status, 1);
    // The check only reads. A search makes a missing tt.dat again at start-up, but here the file
    // must still be absent afterwards.
    EXPECT_EQ(run.out, "tt.dat: missing\n");
    EXPECT_FALSE(pathExists(StorePath));
}

TEST_F(DamagedDatabase, OversizedAndSpecialFilesAreNamedNeverAHang) {
    // 40 * 2^30 is 42949672960 bytes, the number in the messages below; the ull suffix keeps the
    // shift from overflowing an int. At four bytes an entry, a list of that size has 10737418240
    // entries.
    const std::uint64_t Huge = 40ull << 30; // sparse: no disk space used
    struct Case {
        const char* what;
        const char* file;
        bool fifo;
        const char* checkSays;
    };
    const Case cases[] = {
        {"a 40 GB tt.dat", "tt.dat", false,
         "tt.dat: 42949672960 bytes, more records than the format can number"},
        {"a 40 GB tt.key", "tt.key", false,
         "tt.key: 42949672960 bytes, more entries than the format can number"},
        {"a 40 GB list", "ltm.dat/100.ltm", false, "ltm.dat/100.ltm: 10737418240 records, more than the 500"},
        {"a FIFO list", "ltm.dat/100.ltm", true, "ltm.dat/100.ltm: not a readable file (a FIFO"},
        {"a FIFO tt.key", "tt.key", true, "tt.key: a FIFO, not a regular file"},
        {"a FIFO swap file", "zuzoswap.dat/0.dat", true, "zuzoswap.dat/0.dat: cannot be merged (a FIFO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root / "doveruru.dbs");
        ASSERT_TRUE(ensureDatabaseSkeleton());
        buildWithSwapFile();
        const std::filesystem::path path = root / "doveruru.dbs" / c.file;
        // mkfifo fails if the name already exists, and the files of the skeleton and of
        // buildWithSwapFile do.
        std::filesystem::remove(path);
        if (c.fifo)
            ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
        else {
            // resize_file needs an existing file, so one byte is written first and the rest is a
            // hole.
            writeBytes(std::string("\\doveruru.dbs\\") + c.file, {1});
            std::filesystem::resize_file(path, Huge);
        }
        ProgramRun run = db("check");
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.out.find(c.checkSays), std::string::npos) << run.out;
        // A file of billions of records must not bring a line for each of them.
        EXPECT_LE(lineCount(run.out), 3) << run.out;
        run = db("stats");
        EXPECT_EQ(run.status, 0) << run.err;
        run = db("merge"); // fails with a reason or mends; never hangs or aborts
        // A merge stopped by the time limit or ended by a signal has neither status 0 nor 1, so
        // both a hang and an abort fail here.
        EXPECT_TRUE(run.status == 0 || (run.status == 1 && lineCount(run.err) == 1)) << run.status << run.err;
        run = morvik({"analyse", "8/8/8/8/8/8/8/K6k w - - 0 1", "--depth", "2", "--mode", "0", "--drive",
                      root.string()});
        EXPECT_EQ(run.status, 0) << run.err;
    }
}

// The learnt database of the hostile cases: 20 records (a recognisable
// score each) in 20 lists of three, indexed as a merge leaves them.
void writeLearntDatabase() {
    // The keys are 0x1007, 0x2007 and so on up to 0x14007, all different, so each record has a
    // list file of its own.
    std::vector<CacheEntry> records;
    for (int i = 0; i < 20; ++i)
        records.push_back(record(0x1000u * (HashKey)(i + 1) + 7, 5, ExactScore, 100 + i));
    writeDatabase(records);
    for (int i = 0; i < 20; ++i) {
        // The indexes wrap round at 20 and so stay inside the store: for i = 18 they are 18, 19
        // and 0. Sorting makes that {0, 18, 19}.
        std::vector<std::int32_t> list = {i, (i + 1) % 20, (i + 2) % 20};
        std::sort(list.begin(), list.end());
        writeList(entryKey(records[(std::size_t)i]), list);
    }
}

// Another drive's database whose store is damaged, by flipped bytes or zeros,
// brings nothing damaged in: what its own check refuses is named, the status
// is 1, the target's records stay (at equal depth the target's own stays), and
// the target is sound.
TEST_F(DamagedDatabase, MergeFromAnotherDriveRefusesWhatTheRecordCheckFails) {
    struct Case {
        const char* what;
        void (*damage)(std::vector<std::uint8_t>& store);
        // How many of the 20 records the check must refuse. With flipped bytes it is 16: the other
        // four have only their score changed.
        int refused;
    };
    const Case cases[] = {
        // One byte of each record flipped, a different field each time; a
        // flipped score passes the check but cannot replace an equally deep record.
        {"20 flipped bytes",
         [](std::vector<std::uint8_t>& b) {
             // Record 0 loses byte 0, record 1 byte 1, and so on, starting again at byte 0 after
             // RecordBytes records. XOR with 0xFF turns every bit, so the byte is sure to change.
             for (std::size_t i = 0; i < 20; ++i) b[i * RecordBytes + i % RecordBytes] ^= 0xFF;
         },
         16},
        {"a zero-filled store", [](std::vector<std::uint8_t>& b) { std::fill(b.begin(), b.end(), 0); }, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = (root / "source").string();
        std::filesystem::remove_all(root / "doveruru.dbs");
        // The source drive lies under the root but outside doveruru.dbs, so it has to be removed
        // separately.
        std::filesystem::remove_all(source);
        ASSERT_TRUE(ensureDatabaseSkeleton());
        writeLearntDatabase();
        const std::vector<std::uint8_t> store = readBytes(StorePath), index = readBytes(KeyIndexPath);
        // StorePath and the writing helpers work on the current drive. The target's bytes are
        // therefore read before this switch, and the drive is set back before the target is
        // compared.
        setDrive(source);
        ASSERT_TRUE(ensureDatabaseSkeleton());
        writeLearntDatabase();
        std::vector<std::uint8_t> damaged = readBytes(StorePath);
        c.damage(damaged);
        writeBytes(StorePath, damaged);
        setDrive(root.string());

        const ProgramRun run = morvik({"db", "merge", "--from", source, "--drive", root.string()});
        EXPECT_EQ(run.status, 1) << run.err;
        // At most ten refusals are named one by one, so 16 and 20 both give 10 lines here. The
        // full number stands in the closing message checked next.
        EXPECT_EQ(occurrences(run.err, "; refused\n"), std::min(c.refused, 10)) << run.err;
        EXPECT_NE(run.err.find(std::to_string(c.refused) + " damaged entr"), std::string::npos) << run.err;
        // Byte for byte the same: both drives hold the same keys at the same depth, so even the
        // four records that pass the check replace nothing.
        EXPECT_EQ(readBytes(StorePath), store);
        EXPECT_EQ(readBytes(KeyIndexPath), index);
        EXPECT_EQ(readList(0x1007), (std::vector<std::int32_t>{0, 1, 2}));
        const ProgramRun check = db("check");
        EXPECT_EQ(check.status, 0) << check.out;
        // The source's own check names the damage.
        const ProgramRun sourceCheck = morvik({"db", "check", "--drive", source});
        // The merge reads the source without mending it, so its own check still fails.
        EXPECT_EQ(sourceCheck.status, 1);
        EXPECT_NE(sourceCheck.out.find("tt.dat: record "), std::string::npos) << sourceCheck.out;
    }
}

// Swap and list files of junk or zeros are not sound: the check names them,
// the merge refuses their records with a warning and status 1, and the
// database stays sound.
TEST_F(DamagedDatabase, JunkAndZeroFilledSwapAndListFilesAreRefused) {
    struct Case {
        const char* what;
        const char* file;
        std::vector<std::uint8_t> bytes;
        const char* checkSays;
        bool merges; // a swap file: the merge refuses its records
    };
    // The 40 zero bytes make a list of ten entries that all say record 0. That index is within the
    // store, so the complaint is the repetition, not the range.
    const Case cases[] = {
        {"a swap file of 12 random bytes",
         "zuzoswap.dat\\0.dat",
         {0xfa, 0x1c, 0x90, 0x58, 0x10, 0x58, 0xf8, 0x1a, 0xbf, 0x33, 0x6e, 0x0c},
         "zuzoswap.dat/0.dat: record 0 (key 33bf0c6e): bound 8",
         true},
        {"a zero-filled swap file", "zuzoswap.dat\\0.dat", std::vector<std::uint8_t>(120, 0),
         "zuzoswap.dat/0.dat: record 0 (key 0): bound 0", true},
        {"a zero-filled list", "ltm.dat\\1007.ltm", std::vector<std::uint8_t>(40, 0),
         "ltm.dat/1007.ltm: entry 1 (record 0) repeats entry 0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root / "doveruru.dbs");
        ASSERT_TRUE(ensureDatabaseSkeleton());
        writeLearntDatabase();
        const std::vector<std::uint8_t> store = readBytes(StorePath);
        writeBytes(std::string("\\doveruru.dbs\\") + c.file, c.bytes);
        ProgramRun run = db("check");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find(c.checkSays), std::string::npos) << run.out;
        // The output stays short however many records of the file are bad.
        EXPECT_LE(lineCount(run.out), 11) << run.out;
        run = db("merge");
        if (c.merges) {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find("refused: bound"), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("damaged swap record"), std::string::npos) << run.err;
            // No record of the junk file may get in: the store is the same, byte for byte, as
            // before the file was put there.
            EXPECT_EQ(readBytes(StorePath), store);
        } else {
            EXPECT_EQ(run.status, 0) << run.err; // the merge mends the list
        }
        // The check passes after either kind of merge, so a refused swap file is not left to be
        // reported again.
        run = db("check");
        EXPECT_EQ(run.status, 0) << run.out;
    }
}

// No write of the database follows a symbolic link out of the drive: a drive
// whose file or directory is a link is refused with one line naming it, and
// the file outside stays as it was.
TEST_F(DamagedDatabase, LinksInTheDatabaseAreRefusedAndNeverWrittenThrough) {
    struct Case {
        const char* what;
        const char* link; // in doveruru.dbs
        bool directory;   // the link points at a directory outside
        // Compared as the beginning of the error output, because the message about the swap
        // directory goes on after the text given here.
        const char* mergeSays;
        // Null where nothing is asked of the check, as for the merge lock.
        const char* checkSays;
    };
    const Case cases[] = {
        {"tt.dat", "tt.dat", false, "morvik: tt.dat: a symbolic link, not a regular file\n",
         "tt.dat: a symbolic link, not a regular file"},
        {"tt.key", "tt.key", false, "morvik: tt.key: a symbolic link, not a regular file\n",
         "tt.key: a symbolic link, not a regular file"},
        {"a list", "ltm.dat/500.ltm", false, "morvik: ltm.dat/500.ltm: a symbolic link, not a regular file\n",
         "ltm.dat/500.ltm: not a readable file (a symbolic link, not a regular file)"},
        {"the merge lock", "merge.lock", false,
         "morvik: doveruru.dbs: cannot take the merge lock (merge.lock is a symbolic link)\n", nullptr},
        {"the swap directory", "zuzoswap.dat", true, "morvik: cannot make the learning database in",
         "zuzoswap.dat: a symbolic link, not a directory"},
    };
    // Beside the root, so that the links really lead out of the drive.
    const std::filesystem::path outside = root.string() + "-outside";
    // Reads the file anew at each call. If it were gone the text would be empty, so a deleted file
    // fails the comparison as well as a changed one.
    const auto outsideText = [&outside] {
        std::ifstream in(outside / "file");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root / "doveruru.dbs");
        std::filesystem::remove_all(outside);
        ASSERT_TRUE(ensureDatabaseSkeleton());
        buildWithSwapFile();
        std::filesystem::create_directories(outside / "dir");
        { std::ofstream(outside / "file") << "not a database"; }
        const std::filesystem::path link = root / "doveruru.dbs" / c.link;
        // At this point the path is still the real swap directory. Its files are copied out first,
        // so that the link leads to a directory with a genuine 0.dat which a merge could be
        // tempted to take.
        if (c.directory)
            std::filesystem::copy(link, outside / "dir", std::filesystem::copy_options::recursive);
        // remove_all also accepts a name that does not exist, as with 500.ltm, which
        // buildWithSwapFile does not write.
        std::filesystem::remove_all(link);
        std::filesystem::create_symlink(c.directory ? outside / "dir" : outside / "file", link);

        const ProgramRun run = db("merge");
        EXPECT_EQ(run.status, 1);
        // rfind with position 0 can match only at the very start, so this tests for a prefix.
        EXPECT_EQ(run.err.rfind(c.mergeSays, 0), 0u) << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << run.err;
        EXPECT_EQ(outsideText(), "not a database");
        EXPECT_TRUE(std::filesystem::exists(c.directory ? outside / "dir" / "0.dat"
                                                        : root / "doveruru.dbs" / "zuzoswap.dat" / "0.dat"))
            << "the swap file stays";
        if (c.checkSays) {
            const ProgramRun check = db("check");
            EXPECT_EQ(check.status, 1);
            EXPECT_NE(check.out.find(c.checkSays), std::string::npos) << check.out;
        }
        // A search with learning on writes nothing through the link either.
        morvik({"analyse", "8/8/8/8/8/8/8/K6k w - - 0 1", "--depth", "2", "--mode", "0", "--drive",
                root.string()});
        EXPECT_EQ(outsideText(), "not a database");
        // The directory outside holds just the copied 0.dat in the linked case and nothing in the
        // others. One more entry would be a swap file written through the link.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside / "dir"),
                                std::filesystem::directory_iterator()),
                  c.directory ? 1 : 0);
    }
    // This directory is not under the root, so the test removes it itself.
    std::filesystem::remove_all(outside);
}

} // namespace
