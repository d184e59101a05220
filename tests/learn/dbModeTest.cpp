// morvik db as users and scripts run it: the real binary on a real drive.
#include "learn/ltmFiles.h"
#include "rules/fen.h"
#include "search/hashKey.h"
#include "tests/learn/learnFixture.h"
#include "tests/support/runProgram.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

class DbMode : public TempDrive {
  protected:
    // Passes the fixture's root as the drive, so the program works on the same files that the
    // fixture's helpers write and read in this process.
    ProgramRun db(const char* command) {
        return runProgram(MORVIK_BINARY, {"db", command, "--drive", root.string()});
    }
};

TEST_F(DbMode, MergesChecksAndCountsTheDatabase) {
    // Key 0x100 is in both files, first at depth 2 and then at depth 4, so four swap records come
    // down to three stored ones.
    writeSwap(0, {record(0x500, 5, ExactScore), record(0x100, 2, LowerBound)});
    writeSwap(1, {record(0x300, 6, ExactScore), record(0x100, 4, ExactScore)});
    ProgramRun run = db("stats");
    ASSERT_EQ(run.status, 0) << run.err;
    // Four waiting records of 12 bytes make the 48; store and index are still empty.
    EXPECT_EQ(run.out, "{\"records\":0,\"keys\":0,\"ltmLists\":0,\"swapFiles\":2,\"bytes\":48}\n");

    run = db("merge");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "merged 2 swap files\n");
    run = db("check");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "sound: 3 records, 3 keys, 2 LTM lists, 0 swap files waiting\n");
    run = db("stats");
    // Three records (36) and three index entries (24) leave 16 bytes for the lists, which is four
    // record numbers: each list names both records of its swap file, the shared key included.
    EXPECT_EQ(run.out, "{\"records\":3,\"keys\":3,\"ltmLists\":2,\"swapFiles\":0,\"bytes\":76}\n");
}

TEST_F(DbMode, CheckGivesOneLinePerProblemAndStatusOne) {
    writeStore({record(0x10, 1, ExactScore)});
    // The second entry breaks two rules at once, order and range, and each has to get a line of
    // its own.
    writeKeys({{0x10, 0}, {0x08, 5}});
    writeBytes(NewKeyIndexPath, {});
    const ProgramRun run = db("check");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "tt.key: entry 1 (key 8) is not above entry 0 (key 10)\n"
                       "tt.key: entry 1 (key 8) points at record 5, outside tt.dat (1 records)\n"
                       "tt.new: left over by an interrupted merge (the next merge removes it)\n");
}

TEST_F(DbMode, MergeMakesTheDatabaseOnAFreshDriveAndCheckOnlyReads) {
    // Neither directory of this path exists yet, so the check must report the missing database
    // without making any part of it, while the merge has to make the parents as well.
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
    // In turn: no command, an unknown command, an option without its value, an empty value, an
    // option given twice and an unknown option. Each must give status 2, with the message on the
    // error stream and nothing on standard output.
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
    // The arguments are well formed here and the work itself fails, hence status 1 and not the 2
    // of a usage error.
    const ProgramRun run = runProgram(MORVIK_BINARY, {"db", "merge", "--drive", drive + "/plain"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot make the learning database"), std::string::npos) << run.err;
}

TEST_F(DbMode, ShowsWhatIsLearntAboutAPosition) {
    const char* fen = "k7/8/8/8/8/8/8/K7 w - - 0 1";
    FenPosition parsed;
    std::string error;
    ASSERT_TRUE(readFen(fen, &parsed, &error));
    // The key is computed from the same FEN that the program is given, so the record written under
    // it is the one that the program looks up.
    const HashKey key = positionKey(parsed.position);
    writeDatabase({record(0x10, 2, LowerBound, 5), record(key, 6, ExactScore, -37)});
    writeList(key, {0, 1});
    ProgramRun run = runProgram(MORVIK_BINARY, {"db", "show", fen, "--drive", root.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "record: a1a2 score -37 depth 6 exact\nlist: 2 records, the first: a1a2 a1a2\n");
    // With the white king on b1 the position has another key. Knowing nothing about a position is
    // an answer and not a failure, so the status stays 0.
    run = runProgram(MORVIK_BINARY, {"db", "show", "k7/8/8/8/8/8/8/1K6 w - - 0 1", "--drive", root.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "record: none\nlist: none\n");
    // Text that is no FEN counts as a bad argument, so it gives status 2.
    run = runProgram(MORVIK_BINARY, {"db", "show", "not a fen", "--drive", root.string()});
    EXPECT_EQ(run.status, 2);
}

TEST_F(DbMode, ExportThenImportCarriesTheDatabaseAndRefusesDamagedLinesOneEach) {
    writeDatabase(
        {record(0x10, 2, LowerBound, 5), record(0x20, 6, ExactScore, -37), record(0x30, 1, UpperBound, 9)});
    writeList(0x10, {0, 2});
    // No record has the key 0x99: a list may stand for a position without a stored record, and
    // export and import must carry it all the same.
    writeList(0x99, {1});
    const std::string text = (root / "learnt.txt").string();
    ProgramRun run = runProgram(MORVIK_BINARY, {"db", "export", text, "--drive", root.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "exported 3 records and 2 LTM lists\n");
    // Taken before setDrive moves this process to the other drive, because storedByKey reads
    // whichever drive is set at the time.
    const std::map<HashKey, CacheEntry> records = storedByKey();

    // Into another drive, which holds a deeper record of one key already.
    const std::string other = (root / "other").string();
    ASSERT_EQ(runProgram(MORVIK_BINARY, {"db", "merge", "--drive", other}).status, 0);
    // The program is told its drive by argument, but the helpers in this process follow setDrive,
    // so both have to be switched together.
    setDrive(other);
    writeDatabase({record(0x20, 9, ExactScore, 100)});
    run = runProgram(MORVIK_BINARY, {"db", "import", text, "--drive", other});
    ASSERT_EQ(run.status, 0) << run.err;
    // The record of 0x20 counts as imported although the deeper one already there is kept: the
    // number tells the lines accepted, not the records changed.
    EXPECT_EQ(run.out, "imported 3 records and 2 LTM lists; 0 lines refused\n");
    std::map<HashKey, CacheEntry> imported = storedByKey();
    EXPECT_EQ(entryScore(imported.at(0x20)), 100); // the deeper one stays
    EXPECT_TRUE(sameRecord(imported.at(0x10), records.at(0x10)));
    EXPECT_TRUE(sameRecord(imported.at(0x30), records.at(0x30)));
    EXPECT_EQ(listDirectory(LtmDirectory), (std::vector<std::string>{"10.ltm", "99.ltm"}));
    EXPECT_EQ(runProgram(MORVIK_BINARY, {"db", "check", "--drive", other}).status, 0);

    // Damaged lines, each refused with one line; every other line is taken.
    std::string lines;
    {
        std::ifstream in(text);
        lines.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Takes the second line of the export with its newline: the text after the first newline, as
    // long as the distance between the two newlines.
    const std::string good =
        lines.substr(lines.find('\n') + 1, lines.find('\n', lines.find('\n') + 1) - lines.find('\n'));
    std::string flipped = good;
    // The last character is the newline, so size - 3 is the last digit but one. A '0' becomes '1'
    // and anything else '0', so the character is sure to change.
    flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == '0' ? '1' : '0'; // a byte of the record
    const std::string damaged = lines + flipped + good.substr(0, 20) + "\n" + "ltm 10 zz 20\n" +
                                std::string("\x01\xff\x80 binary\n") + std::string(9000, 'x') + "\n" +
                                "ltm\n" + "0000abcd a1a2 5 2 exact 00 0010100000\n";
    {
        std::ofstream out(text, std::ios::binary);
        out << damaged;
    }
    setDrive(root.string());
    // The import starts without a database, so the three records counted afterwards can only come
    // from the text.
    std::filesystem::remove_all(root / "doveruru.dbs");
    run = runProgram(MORVIK_BINARY, {"db", "import", text, "--drive", root.string()});
    // Refused lines make the status 1 even though the good lines were taken and merged.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "imported 3 records and 2 LTM lists; 7 lines refused\n");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 7) << run.err;
    EXPECT_NE(run.err.find("line 7: the fields disagree with the bytes"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\\x01\\xff\\x80"), std::string::npos) << run.err;
    EXPECT_LT(run.err.size(), 1000u); // a long line is quoted in part
    EXPECT_EQ(storedByKey().size(), 3u);
    EXPECT_EQ(runProgram(MORVIK_BINARY, {"db", "check", "--drive", root.string()}).status, 0);

    // Not a file to import: one line, nothing made.
    for (const std::string& bad : {(root / "missing.txt").string(), root.string()}) {
        run = runProgram(MORVIK_BINARY, {"db", "import", bad, "--drive", root.string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST_F(DbMode, UciMergesItsSwapFilesAtANewGameAndAtTheEndUnlessAutoMergeIsOff) {
    // LearningMode 0 is what turns learning on: the run further down that leaves this option out
    // writes and merges nothing.
    const std::string session =
        "uci\nsetoption name Drive value " + root.string() + "\nsetoption name LearningMode value 0\n";
    const std::string game =
        "ucinewgame\nposition startpos\ngo depth 2\nposition startpos moves e2e4 e7e5\ngo depth 2\n";
    // With AutoMerge off the two searches leave a swap file each and no lists, which gives the
    // next run two files to find waiting.
    ProgramRun run =
        runProgram(MORVIK_BINARY, {"uci"}, session + "setoption name AutoMerge value false\n" + game);
    EXPECT_NE(run.out.find("option name AutoMerge type check default true\n"), std::string::npos) << run.out;
    EXPECT_EQ(listDirectory(SwapDirectory), (std::vector<std::string>{"0.dat", "1.dat"}));
    EXPECT_EQ(listDirectory(LtmDirectory), std::vector<std::string>{});

    // At ucinewgame the two waiting files, at the end of input the two of this game.
    run = runProgram(MORVIK_BINARY, {"uci"}, session + game + game);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(listDirectory(SwapDirectory), std::vector<std::string>{});
    EXPECT_EQ(listDirectory(LtmDirectory).size(), 2u); // the start position and the one after e2e4 e7e5
    EXPECT_EQ(runProgram(MORVIK_BINARY, {"db", "check", "--drive", root.string()}).status, 0);

    // Learning off: nothing written, nothing merged; and quit merges as the end of input does.
    writeSwap(0, {record(0x500, 5, ExactScore)});
    // Drive is set but LearningMode is not. The waiting 0.dat must survive both ucinewgame and
    // quit, and the searches must not add a file beside it.
    run = runProgram(MORVIK_BINARY, {"uci"},
                     "setoption name Drive value " + root.string() + "\n" + game + "quit\n");
    EXPECT_EQ(listDirectory(SwapDirectory), std::vector<std::string>{"0.dat"});
    // No search and no ucinewgame here, so only the merge at quit can have taken the waiting file.
    run = runProgram(MORVIK_BINARY, {"uci"}, session + "quit\n");
    EXPECT_EQ(listDirectory(SwapDirectory), std::vector<std::string>{});
    run = runProgram(MORVIK_BINARY, {"uci"}, session + "setoption name AutoMerge value maybe\nquit\n");
    EXPECT_NE(run.out.find("info string AutoMerge must be true or false"), std::string::npos) << run.out;
}

// A Drive that cannot hold the database is said, and learning stays off:
// nothing goes to the default drive (here XDG_DATA_HOME) instead, until a
// good Drive is set.
TEST_F(DbMode, ARefusedDriveTurnsLearningOffInPlaceOfWritingElsewhere) {
    writeBytes("\\afile", {1});
    const std::string home = (root / "home").string();
    const std::string session = "uci\nsetoption name LearningMode value 0\nsetoption name Drive value " +
                                (root / "afile").string() + "\nposition startpos\ngo depth 2\n";
    // env sets XDG_DATA_HOME for the program alone. The directory is never made by the test, so
    // its existence afterwards would mean that something was written to the default drive.
    ProgramRun run = runProgram("/usr/bin/env", {"XDG_DATA_HOME=" + home, MORVIK_BINARY, "uci"}, session);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("info string Drive refused: cannot make the learning database in "),
              std::string::npos)
        << run.out;
    // A refused drive stops only the learning: the search still answers and the program ends
    // normally.
    EXPECT_NE(run.out.find("bestmove "), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(home)) << "learnt into the default drive";
    EXPECT_EQ(listDirectory(SwapDirectory), std::vector<std::string>{});

    // A good Drive after it: learning on again, there.
    run = runProgram("/usr/bin/env", {"XDG_DATA_HOME=" + home, MORVIK_BINARY, "uci"},
                     session + "setoption name AutoMerge value false\nsetoption name Drive value " +
                         root.string() + "\ngo depth 2\n");
    EXPECT_EQ(listDirectory(SwapDirectory), std::vector<std::string>{"0.dat"});
    EXPECT_FALSE(std::filesystem::exists(home));
}

// With every swap number taken (0.dat to 32767.dat waiting) a search says so
// once: with AutoMerge off it writes nothing, and a merge takes every file;
// with AutoMerge on (one file numbered 32767 is enough) it merges first and
// writes its file.
TEST_F(DbMode, UsedUpSwapNumbersAreSaidOnceAndMergedFirstUnderAutoMerge) {
    // The files are made empty and directly on the disk; their names alone use up the numbers.
    for (int n = 0; n <= 32767; ++n) std::ofstream(onDisk(swapFilePath(n)));
    // Two searches, so that a message given once per search would be counted twice.
    const std::string searches = "setoption name Drive value " + root.string() +
                                 "\nsetoption name LearningMode value 0\nposition startpos\ngo depth 2\n"
                                 "position startpos moves e2e4\ngo depth 2\n";
    const std::string usedUp = "info string swap file numbers used up";
    const auto timesSaid = [&usedUp](const std::string& out) {
        int n = 0;
        // Each search goes on one character past the last hit, or it would find the same one for
        // ever.
        for (std::size_t at = out.find(usedUp); at != std::string::npos; at = out.find(usedUp, at + 1)) ++n;
        return n;
    };
    ProgramRun run = runProgram(MORVIK_BINARY, {"uci"}, "setoption name AutoMerge value false\n" + searches);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(timesSaid(run.out), 1) << run.out;
    EXPECT_NE(run.out.find("(AutoMerge is off)"), std::string::npos) << run.out;
    EXPECT_EQ(listDirectory(SwapDirectory).size(), 32768u) << "nothing written, nothing merged";
    run = db("merge");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "merged 32768 swap files\n");

    // One record in the highest-numbered file, with all lower numbers free: the message must come
    // even so, and the merge must make room for the files of both searches.
    writeSwap(32767, {record(0x500, 5, ExactScore)});
    run = runProgram(MORVIK_BINARY, {"uci"}, searches);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(timesSaid(run.out), 1) << run.out;
    EXPECT_NE(run.out.find("merged first"), std::string::npos) << run.out;
    // Merged at the first search, and the searches' two files at the end.
    EXPECT_EQ(listDirectory(SwapDirectory), std::vector<std::string>{});
    // One list for the file written above and one for each of the two positions searched.
    EXPECT_EQ(listDirectory(LtmDirectory).size(), 3u);
}

} // namespace
