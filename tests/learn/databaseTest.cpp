/*
 * Builds a small database on a temporary drive, breaks it in one way at a time and compares the
 * report of checkDatabase with the expected text. The fixture writes the sound state, and each
 * damage is laid over it, so the sound database has to be written first. The last tests cover the
 * cap on problems reported per file, and a merge that rebuilds a disordered index.
 */
#include "learn/database.h"
#include "learn/merge.h"
#include "tests/learn/learnFixture.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

class DatabaseCheck : public TempDrive {
  protected:
    // Three records, their index, one list and one swap file waiting.
    void writeSoundDatabase() {
        // The keys are out of order on purpose: record number and index position then differ, and
        // the sound index reads 10 to 1, 20 to 2, 30 to 0.
        writeDatabase(
            {record(0x30, 4, ExactScore), record(0x10, 4, ExactScore), record(0x20, 4, ExactScore)});
        writeList(0x30, {0, 1, 2});
        writeSwap(0, {record(0x40, 1, ExactScore)});
    }
};

void appendZeros(const char* path, std::size_t n) {
    std::vector<std::uint8_t> bytes = readBytes(path);
    bytes.resize(bytes.size() + n, 0);
    writeBytes(path, bytes);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& line : lines) s += line + "\n";
    return s;
}

TEST_F(DatabaseCheck, FindsNothingInASoundDatabase) {
    writeSoundDatabase();
    EXPECT_EQ(checkDatabase(), std::vector<std::string>{});
    const DatabaseStats s = databaseStats();
    EXPECT_EQ(s.records, 3);
    EXPECT_EQ(s.keys, 3);
    EXPECT_EQ(s.ltmLists, 1);
    EXPECT_EQ(s.swapFiles, 1);
    // Store 36, index 24, list 12 and swap file 12 bytes, 84 in all, so waiting swap files count
    // towards the size.
    EXPECT_EQ(s.bytes, 3 * 12 + 3 * 8 + 3 * 4 + 12);
}

TEST_F(DatabaseCheck, ReportsEachDamageOnALineOfItsOwn) {
    struct Case {
        const char* what;
        void (*damage)();
        const char* line;
    };
    const Case cases[] = {
        {"torn store", [] { appendZeros(StorePath, 1); },
         "tt.dat: 37 bytes, not a whole number of 12-byte records"},
        {"torn index", [] { appendZeros(KeyIndexPath, 3); },
         "tt.key: 27 bytes, not a whole number of 8-byte entries"},
        {"unsorted index",
         [] {
             // Every entry still points at the record holding its key, so the order is the only
             // thing wrong.
             writeKeys({{0x10, 1}, {0x30, 0}, {0x20, 2}});
         },
         "tt.key: entry 2 (key 20) is not above entry 1 (key 30)"},
        {"index beyond the store",
         [] {
             writeKeys({{0x10, 1}, {0x20, 2}, {0x30, 3}});
         },
         "tt.key: entry 2 (key 30) points at record 3, outside tt.dat (3 records)"},
        {"index at the wrong record",
         [] {
             // Order and range both hold here; only reading record 1 and finding key 10 shows the
             // mismatch.
             writeKeys({{0x10, 1}, {0x20, 2}, {0x30, 1}});
         },
         "tt.key: entry 2 (key 30) points at record 1, which holds key 10"},
        {"unsorted list",
         [] {
             writeList(0x30, {1, 0, 2});
         },
         "ltm.dat/30.ltm: entry 1 (record 0) is below entry 0 (record 1)"},
        {"list beyond the store",
         [] {
             writeList(0x30, {0, 3});
         },
         "ltm.dat/30.ltm: entry 1 (record 3) is outside tt.dat (3 records)"},
        {"torn list",
         [] {
             writeBytes(ltmFilePath(0x30), {0, 0, 0, 0, 1});
         },
         "ltm.dat/30.ltm: 5 bytes, not a whole number of 4-byte record numbers"},
        {"stray list name", [] { writeBytes(std::string(LtmDirectory) + "\\0030.ltm", {}); },
         "ltm.dat/0030.ltm: not the name of an LTM list"},
        {"torn swap file", [] { writeBytes(swapFilePath(0), std::vector<std::uint8_t>(13)); },
         "zuzoswap.dat/0.dat: 13 bytes, not a whole number of 12-byte records"},
        {"stray swap name", [] { writeBytes(std::string(SwapDirectory) + "\\00.dat", {}); },
         "zuzoswap.dat/00.dat: not the name of a swap file"},
        {"leftover tt.new", [] { writeBytes(NewKeyIndexPath, {}); },
         "tt.new: left over by an interrupted merge (the next merge removes it)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty database, or the damage of the one before would add lines
        // to its report.
        std::filesystem::remove_all(root / "doveruru.dbs");
        ASSERT_TRUE(ensureDatabaseSkeleton());
        writeSoundDatabase();
        c.damage();
        // The whole report is compared, so a second line caused by the same damage fails the case
        // too.
        EXPECT_EQ(joined(checkDatabase()), std::string(c.line) + "\n");
    }
}

TEST_F(DatabaseCheck, SumsUpTheProblemsOfAFileBeyondTheFirstTen) {
    writeStore({record(1, 1, ExactScore)});
    // The list holds 7 to 31, ascending, against a store of one record. Each of the 25 entries is
    // thus wrong once, for its range: ten lines are given and the eleventh sums up 15.
    std::vector<std::int32_t> beyond(25);
    std::iota(beyond.begin(), beyond.end(), 7);
    writeList(1, beyond);
    const std::vector<std::string> problems = checkDatabase();
    ASSERT_EQ(problems.size(), 11u);
    EXPECT_EQ(problems.back(), "ltm.dat/1.ltm: 15 more problems");
}

TEST_F(DatabaseCheck, AfterAMergeTheDamagedIndexIsSoundAgain) {
    writeSoundDatabase();
    writeKeys({{0x10, 1}, {0x30, 0}, {0x20, 2}});
    ASSERT_FALSE(checkDatabase().empty());
    mergeSwapFiles();
    EXPECT_EQ(checkDatabase(), std::vector<std::string>{});
    // The three keys of the store and 0x40, which the merge takes from the waiting swap file.
    EXPECT_EQ(databaseStats().keys, 4);
}

} // namespace
