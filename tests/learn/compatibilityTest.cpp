// The old and the new files read each other: a database made by the program
// before the principal line reached the swap files (tests/fixtures/
// learning-main) loads and takes new searches' swap files; one made today is
// read whole by the readers that have not changed since (readLongTermMemory,
// the check, the reader of another drive).
#include "learn/database.h"
#include "learn/ltmFiles.h"
#include "learn/merge.h"
#include "rules/fen.h"
#include "search/cacheTable.h"
#include "search/deepen.h"
#include "tests/learn/learnFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::filesystem::path OldDatabase = MORVIK_FIXTURE_DIR "/learning-main/doveruru.dbs";

class Compatibility : public TempDrive {
  protected:
    void SetUp() override {
        TempDrive::SetUp();
        if (!cacheTable) allocateCacheTable();
        clearCacheTables();
        installLearningFileOps();
    }
    void TearDown() override {
        installLearningFiles({nullptr, nullptr});
        TempDrive::TearDown();
    }
    // Every list of the drive read as a search reads it: each loads whole.
    void expectEveryListLoadsWhole() {
        int lists = 0;
        for (const std::string& name : listDirectory(LtmDirectory)) {
            HashKey key = 0;
            ASSERT_TRUE(parseLtmFileName(name, &key)) << name;
            LongTermList list;
            ASSERT_TRUE(readLongTermMemory(key, &list)) << name;
            EXPECT_EQ((std::size_t)list.count, readList(key).size()) << name;
            ++lists;
        }
        EXPECT_GT(lists, 0);
    }
    // Learning searches of a few positions, as a game's moves leave them
    // (the start position to depth 6, the others to 4).
    static void searchAndMerge() {
        SearchLimits limits;
        limits.learningMode = LearningOn;
        int depth = 6;
        for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                                "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
                                "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8"}) {
            FenPosition p;
            ASSERT_TRUE(readFen(fen, &p, nullptr));
            clearCacheTables();
            limits.depth = (std::int16_t)depth;
            deepen(p.position, limits);
            depth = 4;
        }
        std::string error;
        mergeSwapFiles(&error);
        EXPECT_EQ(error, "");
    }
};

TEST_F(Compatibility, ADatabaseMadeBeforeLoadsAndMerges) {
    std::filesystem::copy(OldDatabase, onDisk("\\doveruru.dbs"),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(checkDatabase(), std::vector<std::string>{});
    expectEveryListLoadsWhole();
    const std::map<HashKey, CacheEntry> before = storedByKey();
    ASSERT_EQ(before.size(), 109u);

    searchAndMerge();
    EXPECT_EQ(checkDatabase(), std::vector<std::string>{});
    expectEveryListLoadsWhole();
    // Every old key is still there; the start position's record is the deeper new one.
    const std::map<HashKey, CacheEntry> after = storedByKey();
    for (const auto& [key, record] : before) EXPECT_EQ(after.count(key), 1u) << key;
    const HashKey start = positionKey(initialPosition());
    EXPECT_EQ(entryDepth(before.at(start)), 5);
    EXPECT_EQ(entryDepth(after.at(start)), 6);
}

TEST_F(Compatibility, ADatabaseMadeTodayIsReadWholeByTheReadersOfBefore) {
    searchAndMerge();
    EXPECT_EQ(checkDatabase(), std::vector<std::string>{});
    expectEveryListLoadsWhole();
    // The reader of another drive (db merge --from) refuses nothing.
    LearnedData data;
    std::string error;
    ASSERT_TRUE(readLearnedData(root.string(), &data, &error)) << error;
    EXPECT_EQ(data.refused.count, 0);
    EXPECT_EQ(data.records.size(), storedByKey().size());
    EXPECT_EQ(data.lists.size(), listDirectory(LtmDirectory).size());
}

} // namespace
