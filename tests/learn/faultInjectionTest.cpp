// The merge stopped after each of its changes to the drive in turn, as by a
// crash, then run again: the database must be sound and hold what one
// uninterrupted merge leaves.
#include "learn/database.h"
#include "learn/merge.h"
#include "tests/learn/learnFixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A database of six records with one list, and four swap files: new keys,
// deeper, equal and shallower records of stored keys, a file with no new key,
// an empty file, and keys that two files share.
void buildDatabase() {
    writeDatabase({record(0x1000, 4, ExactScore, 1), record(0x2000, 4, LowerBound, 2),
                   record(0x3000, 4, ExactScore, 3), record(0x4000, 2, UpperBound, 4),
                   record(0x5000, 6, ExactScore, 5), record(0x6000, 1, ExactScore, 6)});
    writeList(0x1000, {0, 1, 2});
    writeSwap(0, {record(0x0800, 5, ExactScore, 10), record(0x2000, 4, ExactScore, 11),
                  record(0x7000, 3, LowerBound, 12), record(0x3000, 3, ExactScore, 13)});
    writeSwap(1, {record(0x1000, 5, ExactScore, 20), record(0x4000, 2, ExactScore, 21),
                  record(0x5000, 7, LowerBound, 22)});
    writeSwap(2, {});
    writeSwap(3, {record(0x0800, 6, ExactScore, 30), record(0x7000, 3, ExactScore, 31),
                  record(0x0100, 2, ExactScore, 32), record(0x9000, 1, UpperBound, 33)});
}

// The same with damage that the merge mends first: an index out of order, a
// torn record at the end of the store and a tt.new left over.
void buildDamagedDatabase() {
    buildDatabase();
    std::vector<KeyIndexEntry> keys = readKeys();
    std::swap(keys[1], keys[4]);
    writeKeys(keys);
    std::vector<std::uint8_t> store = readBytes(StorePath);
    store.resize(store.size() + 5, 0x33);
    writeBytes(StorePath, store);
    writeBytes(NewKeyIndexPath, {9, 9});
}

// What the database holds, apart from record numbers: each key's record and
// each list's records.
struct Contents {
    std::map<HashKey, std::vector<std::uint8_t>> records;
    std::map<std::string, std::vector<std::vector<std::uint8_t>>> lists;
};

Contents contents() {
    Contents c;
    for (const auto& [key, entry] : storedByKey()) c.records[key] = recordBytes({entry});
    const std::vector<CacheEntry> store = readStore();
    for (const std::string& name : listDirectory(LtmDirectory)) {
        HashKey key = 0;
        EXPECT_TRUE(parseLtmFileName(name, &key)) << name;
        for (std::int32_t r : readList(key)) {
            EXPECT_TRUE(r >= 0 && (std::size_t)r < store.size()) << name;
            if (r >= 0 && (std::size_t)r < store.size())
                c.lists[name].push_back(recordBytes({store[(std::size_t)r]}));
        }
        std::sort(c.lists[name].begin(), c.lists[name].end());
    }
    return c;
}

class MergeFaults : public TempDrive {
  protected:
    void fresh(void (*build)()) {
        std::filesystem::remove_all(root / "doveruru.dbs");
        ASSERT_TRUE(ensureDatabaseSkeleton());
        build();
    }
};

TEST_F(MergeFaults, AMergeStoppedAfterAnyChangeCompletesWhenRunAgain) {
    struct Scenario {
        const char* what;
        void (*build)();
    };
    const Scenario scenarios[] = {{"sound database", buildDatabase},
                                  {"damaged database", buildDamagedDatabase}};
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.what);
        fresh(s.build);
        const std::int64_t before = driveMutations;
        ASSERT_EQ(mergeSwapFiles(), 4);
        const std::int64_t changes = driveMutations - before;
        ASSERT_EQ(checkDatabase(), std::vector<std::string>{});
        const Contents expected = contents();
        ASSERT_EQ(expected.records.size(), 10u);
        ASSERT_EQ(expected.lists.size(), 2u); // 0x800 and 0x1000; the empty file makes none
        EXPECT_GT(changes, 15);

        for (std::int64_t k = 1; k <= changes; ++k) {
            SCOPED_TRACE(testing::Message() << "stopped after change " << k << " of " << changes);
            fresh(s.build);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                stopAfterMutations(k);
                mergeSwapFiles();
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_EQ(WEXITSTATUS(status), FaultStopStatus);

            mergeSwapFiles();
            EXPECT_EQ(checkDatabase(), std::vector<std::string>{});
            EXPECT_EQ(listDirectory(SwapDirectory), std::vector<std::string>{});
            const Contents after = contents();
            EXPECT_EQ(after.records, expected.records);
            EXPECT_EQ(after.lists, expected.lists);
        }
    }
}

// Another drive's database, brought in by merge --from: records deeper,
// shallower and new, a list of a position both hold (united) and one only the
// other drive has; the database here has a list of its own.
void buildOtherDrive(const std::string& other) {
    const std::string here = driveRoot;
    setDrive(other);
    std::filesystem::remove_all(other + "/doveruru.dbs");
    ASSERT_TRUE(ensureDatabaseSkeleton());
    writeDatabase({record(0x1000, 6, ExactScore, 41), record(0x2000, 2, ExactScore, 42),
                   record(0x0700, 3, LowerBound, 43), record(0x8000, 5, ExactScore, 44),
                   record(0x0300, 1, UpperBound, 45)});
    writeList(0x1000, {0, 2, 3});
    writeList(0x0700, {2, 4});
    setDrive(here);
}

TEST_F(MergeFaults, AMergeFromAnotherDriveStoppedAfterAnyChangeCompletesWhenRunAgain) {
    const std::string other = (root / "other").string();
    buildOtherDrive(other);
    auto mergeFrom = [&] {
        LearnedData data;
        std::string error;
        ASSERT_TRUE(readLearnedData(other, &data, &error)) << error;
        ASSERT_TRUE(mergeLearnedData(data, &error)) << error;
    };
    auto build = [] {
        writeDatabase({record(0x1000, 4, ExactScore, 1), record(0x2000, 4, LowerBound, 2),
                       record(0x3000, 4, ExactScore, 3)});
        writeList(0x1000, {1, 2});
    };
    std::filesystem::remove_all(root / "doveruru.dbs");
    ASSERT_TRUE(ensureDatabaseSkeleton());
    build();
    const std::int64_t before = driveMutations;
    mergeFrom();
    const std::int64_t changes = driveMutations - before;
    ASSERT_EQ(checkDatabase(), std::vector<std::string>{});
    const Contents expected = contents();
    ASSERT_EQ(expected.records.size(), 6u);
    ASSERT_EQ(expected.lists.at("1000.ltm").size(),
              5u); // 0x2000, 0x3000 held; 0x1000, 0x0700, 0x8000 brought
    ASSERT_EQ(expected.lists.at("700.ltm").size(), 2u);
    EXPECT_EQ(entryScore(storedByKey().at(0x1000)), 41); // deeper
    EXPECT_EQ(entryScore(storedByKey().at(0x2000)), 2);  // shallower: kept
    mergeFrom();                                         // twice changes nothing
    EXPECT_EQ(contents().records, expected.records);
    EXPECT_EQ(contents().lists, expected.lists);
    EXPECT_GT(changes, 5);

    for (std::int64_t k = 1; k <= changes; ++k) {
        SCOPED_TRACE(testing::Message() << "stopped after change " << k << " of " << changes);
        std::filesystem::remove_all(root / "doveruru.dbs");
        ASSERT_TRUE(ensureDatabaseSkeleton());
        build();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            stopAfterMutations(k);
            LearnedData data;
            std::string error;
            readLearnedData(other, &data, &error);
            mergeLearnedData(data, &error);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), FaultStopStatus);
        mergeFrom();
        EXPECT_EQ(checkDatabase(), std::vector<std::string>{});
        EXPECT_EQ(contents().records, expected.records);
        EXPECT_EQ(contents().lists, expected.lists);
    }
}

} // namespace
