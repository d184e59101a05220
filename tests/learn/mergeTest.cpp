/*
 * Checks how waiting swap files are merged into the store, its key index and the lists for each
 * position. The first tests take the pieces alone: the lookup in a sorted index and the joining of
 * two sorted indexes. The rest put a database and swap files on a fresh drive, run the merge and
 * read everything back, often ending with the database check, which must find nothing. Record
 * numbers are places in the store, so the expected numbers follow from the order in which new keys
 * arrive. Scores mostly serve as marks that tell which of several records for a key was kept.
 */
#include "learn/merge.h"
#include "learn/database.h"
#include "rules/fen.h"
#include "rules/san.h"
#include "tests/learn/learnFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <unistd.h>

namespace {

// The caller must pass the keys in ascending order. Record numbers start at 100, so a lookup that
// returned the place in the index instead of the record would be noticed. The bounds have to be
// loaded after the entries are in.
KeyIndex indexOf(const std::vector<HashKey>& keys) {
    KeyIndex index;
    for (std::size_t i = 0; i < keys.size(); ++i) index.entries.push_back({keys[i], (std::int32_t)(100 + i)});
    loadKeyBounds(index, 1000);
    return index;
}

TEST(FindKey, FindsEveryKeyOfTheIndexAndNothingElse) {
    struct Case {
        const char* what;
        std::vector<HashKey> keys;
        std::vector<HashKey> absent;
    };
    // The absent keys lie below, between and above the stored ones. Uneven gaps matter to a lookup
    // that estimates a place from the key's value, because the estimate then lands far from the
    // right entry.
    const Case cases[] = {
        {"empty", {}, {0, 5}},
        {"one key", {42}, {0, 41, 43, 0xFFFFFFFF}},
        {"spread",
         {10, 20, 30, 1000, 0x80000000, 0xFFFFFFFF},
         {0, 9, 11, 25, 999, 1001, 0x7FFFFFFF, 0xFFFFFFFE}},
        {"clustered at one end", {1, 2, 3, 4, 5, 0xFFFFFFF0}, {0, 6, 0x80000000, 0xFFFFFFEF, 0xFFFFFFF1}},
        {"the extremes", {0, 0xFFFFFFFF}, {1, 0xFFFFFFFE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KeyIndex index = indexOf(c.keys);
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            // The start value is not a record number of the index, so a hit that leaves the result
            // unset fails the comparison.
            std::int32_t r = -1;
            EXPECT_TRUE(findKey(index, c.keys[i], &r)) << c.keys[i];
            EXPECT_EQ(r, (std::int32_t)(100 + i));
        }
        for (HashKey k : c.absent) {
            std::int32_t r = -1;
            EXPECT_FALSE(findKey(index, k, &r)) << k;
        }
    }
}

TEST(FindKey, FindsEveryKeyOfALargeRandomIndex) {
    // The fixed seed gives the same keys on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<HashKey> keys(20000);
    for (HashKey& k : keys) k = (HashKey)random();
    std::sort(keys.begin(), keys.end());
    // std::unique removes only equal neighbours, so the keys must be sorted before this; the
    // lookup needs them sorted as well.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const KeyIndex index = indexOf(keys);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::int32_t r = -1;
        ASSERT_TRUE(findKey(index, keys[i], &r)) << i;
        ASSERT_EQ(r, (std::int32_t)(100 + i));
        // The last key is left out below, and in a sorted list without repeats only the last can
        // be 0xFFFFFFFF, so the 1 added here never wraps round to 0 in a key that is looked up.
        const HashKey next = keys[i] + 1;
        if (i + 1 < keys.size() && next != keys[i + 1]) { ASSERT_FALSE(findKey(index, next, &r)); }
    }
}

TEST(FindKey, AnIndexWithEqualKeysNeitherDividesByZeroNorLoops) {
    // Between equal keys the difference is 0, which is no use as a divisor. Only the lookup of 5
    // has its answer checked, and not which of the three records it names; the other two calls
    // just have to return.
    const KeyIndex index = indexOf({5, 5, 5, 7, 7});
    std::int32_t r = -1;
    EXPECT_TRUE(findKey(index, 5, &r));
    findKey(index, 6, &r);
    findKey(index, 7, &r);
}

TEST(FindKey, AnEmptyStoreHasNoKeysWhateverTheIndexSays) {
    KeyIndex index = indexOf({1, 2});
    // Loading the bounds again for an empty store overrides those set by indexOf, while the two
    // entries themselves stay in place.
    loadKeyBounds(index, 0);
    std::int32_t r = -1;
    EXPECT_EQ(index.lastKeyIndex, -1);
    EXPECT_FALSE(findKey(index, 1, &r));
}

TEST(MergeKeyIndex, MergesInAscendingOrderLosingNoOldEntry) {
    const std::vector<KeyIndexEntry> old = {{10, 0}, {20, 1}, {30, 2}};
    auto keysOf = [](const std::vector<KeyIndexEntry>& v) {
        std::vector<HashKey> k;
        for (const auto& e : v) k.push_back(e.key);
        return k;
    };
    // The three merges place the new keys before all the old ones, among and after them, and into
    // an empty index.
    EXPECT_EQ(keysOf(mergeKeyIndex(old, {{1, 3}, {2, 4}})), (std::vector<HashKey>{1, 2, 10, 20, 30}));
    EXPECT_EQ(keysOf(mergeKeyIndex(old, {{15, 3}, {40, 4}})), (std::vector<HashKey>{10, 15, 20, 30, 40}));
    EXPECT_EQ(keysOf(mergeKeyIndex({}, {{15, 3}, {40, 4}})), (std::vector<HashKey>{15, 40}));
    EXPECT_EQ(mergeKeyIndex(old, {{0xFFFFFFFF, 9}}).back().record, 9);
}

TEST(MergeKeyIndex, EqualKeysAreFatalWithTheKeyOnTheScreen) {
    // The statement runs in a child process, since it ends the program. The pattern is matched
    // against standard error only, so dup2 first sends standard output there to catch the message.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            mergeKeyIndex({{10, 0}, {0x2923BE84, 1}}, {{5, 2}, {0x2923BE84, 3}});
        },
        testing::ExitedWithCode(3), "^Merge Keys Error !\nKeys equal.\nH = 2923be84\n$");
}

using Merge = TempDrive;

TEST_F(Merge, IntoAnEmptyDatabaseAppendsIndexesAndListsEverySwapFile) {
    // Two positions, 0x500 and 0x300, whose searches share the key 0x400.
    writeSwap(0, {record(0x500, 5, ExactScore, 1), record(0x100, 2, LowerBound, 2),
                  record(0x400, 3, UpperBound, 3)});
    writeSwap(1, {record(0x300, 6, ExactScore, 4), record(0x400, 4, ExactScore, 5),
                  record(0x200, 1, LowerBound, 6)});
    EXPECT_EQ(mergeSwapFiles(), 2);

    const std::vector<CacheEntry> store = readStore();
    ASSERT_EQ(store.size(), 5u);
    std::vector<HashKey> storeKeys;
    for (const CacheEntry& e : store) storeKeys.push_back(entryKey(e));
    // New keys are appended as they arrive: the first file brings numbers 0 to 2, then 0x300
    // becomes 3 and 0x200 becomes 4. The key 0x400 is already there and keeps number 2.
    EXPECT_EQ(storeKeys, (std::vector<HashKey>{0x500, 0x100, 0x400, 0x300, 0x200}));
    EXPECT_EQ(entryScore(store[2]), 5); // the deeper 0x400 replaced the first one in place
    const std::vector<KeyIndexEntry> keys = readKeys();
    ASSERT_EQ(keys.size(), 5u);
    const std::pair<HashKey, std::int32_t> expected[] = {
        {0x100, 1}, {0x200, 4}, {0x300, 3}, {0x400, 2}, {0x500, 0}};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].key, expected[i].first);
        EXPECT_EQ(keys[i].record, expected[i].second);
    }
    EXPECT_EQ(readList(0x500), (std::vector<std::int32_t>{0, 1, 2}));
    // The second file's records have the numbers 3, 2 and 4 in file order; the list holds them in
    // ascending order.
    EXPECT_EQ(readList(0x300), (std::vector<std::int32_t>{2, 3, 4}));
    EXPECT_EQ(listDirectory(SwapDirectory), std::vector<std::string>{});
    EXPECT_EQ(checkDatabase(), std::vector<std::string>{});
    EXPECT_EQ(swapCounter, 0);
}

// A swap record replaces a shallower one, or one as deep that is not exact; a
// record from another drive only a shallower one. A damaged stored record
// (here bound 0) gives way to either.
TEST_F(Merge, AStoredRecordGivesWayToADeeperOneOrAnEquallyDeepOneUnlessExact) {
    struct Case {
        int storedDepth, storedBound, newDepth, newBound;
        bool replaced, replacedFromOtherDrive;
    };
    const Case cases[] = {
        {5, ExactScore, 6, LowerBound, true, true},   {5, ExactScore, 4, ExactScore, false, false},
        {5, ExactScore, 5, ExactScore, false, false}, {5, ExactScore, 5, UpperBound, false, false},
        {5, LowerBound, 5, UpperBound, true, false},  {5, UpperBound, 5, ExactScore, true, false},
        {1, LowerBound, 1, LowerBound, true, false},  {15, LowerBound, 14, ExactScore, false, false},
        {15, 0, 1, LowerBound, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storedDepth << "/" << c.storedBound << " against " << c.newDepth
                                        << "/" << c.newBound);
        // Score 1 marks the stored record and 2 the new one. The key 0x777 takes record 0, so the
        // record under test is number 1, and the new root 0x999 becomes number 2.
        writeDatabase({record(0x777, 1, ExactScore), record(0xABC, c.storedDepth, c.storedBound, 1)});
        writeSwap(0, {record(0x999, 3, ExactScore), record(0xABC, c.newDepth, c.newBound, 2)});
        ASSERT_EQ(mergeSwapFiles(), 1);
        const std::vector<CacheEntry> store = readStore();
        ASSERT_EQ(store.size(), 3u);
        EXPECT_EQ(entryScore(store[1]), c.replaced ? 2 : 1);
        EXPECT_EQ(readList(0x999), (std::vector<std::int32_t>{1, 2})); // listed either way

        // The first merge may have replaced the record and has added one, so the same start is
        // written again for the other way of merging.
        writeDatabase({record(0x777, 1, ExactScore), record(0xABC, c.storedDepth, c.storedBound, 1)});
        LearnedData other;
        other.records = {record(0xABC, c.newDepth, c.newBound, 2)};
        std::string error;
        ASSERT_TRUE(mergeLearnedData(other, &error)) << error;
        EXPECT_EQ(entryScore(readStore()[1]), c.replacedFromOtherDrive ? 2 : 1);
    }
}

TEST_F(Merge, NewKeysBelowEveryOldKeyKeepAllOldEntries) {
    std::vector<CacheEntry> old;
    // The 40 old keys are 4096 apart and all lie above the three new ones, so the whole old index
    // has to move behind them.
    for (HashKey k = 0; k < 40; ++k) old.push_back(record(0x80000000 + k * 0x1000, 3, ExactScore));
    writeDatabase(old);
    // The new keys come as 3, 1, 2, so the merge has to sort them before it joins them to the
    // index.
    writeSwap(0, {record(3, 2, ExactScore), record(1, 2, ExactScore), record(2, 2, ExactScore)});
    ASSERT_EQ(mergeSwapFiles(), 1);
    const std::vector<KeyIndexEntry> keys = readKeys();
    ASSERT_EQ(keys.size(), 43u);
    EXPECT_EQ(keys[0].key, 1u);
    EXPECT_EQ(keys[2].key, 3u);
    EXPECT_EQ(keys[42].key, 0x80000000u + 39 * 0x1000);
    EXPECT_EQ(checkDatabase(), std::vector<std::string>{});
}

// Every swap file waiting is merged, in number order, whatever the gaps: one
// numbered past the writers' 32767 as well.
TEST_F(Merge, TakesEverySwapFileWhateverGapsTheNumbersHave) {
    // The five keys are 0x100 plus the file number. The file written after them repeats key 0x100
    // one level deeper, which makes six files but only five keys.
    for (int n : {3, 0, 1, 32768, 40000}) writeSwap(n, {record(0x100 + (HashKey)n, 2, ExactScore)});
    writeSwap(2000, {record(0x100, 3, ExactScore, 2000)});
    EXPECT_EQ(mergeSwapFiles(), 6);
    EXPECT_EQ(listDirectory(SwapDirectory), std::vector<std::string>{});
    EXPECT_EQ(readKeys().size(), 5u);
    EXPECT_EQ(entryScore(storedByKey().at(0x100)), 2000); // 2000.dat came after 0.dat
    EXPECT_EQ(swapCounter, 0);
}

TEST_F(Merge, AnEmptySwapFileChangesNothingAndIsDeleted) {
    writeDatabase({record(0x10, 2, ExactScore), record(0x20, 2, ExactScore)});
    const std::vector<std::uint8_t> store = readBytes(StorePath), keys = readBytes(KeyIndexPath);
    // A file without records has no root, so there is no position to write a list for; it still
    // counts as merged.
    writeSwap(0, {});
    EXPECT_EQ(mergeSwapFiles(), 1);
    EXPECT_EQ(readBytes(StorePath), store);
    EXPECT_EQ(readBytes(KeyIndexPath), keys);
    EXPECT_EQ(listDirectory(LtmDirectory), std::vector<std::string>{});
    EXPECT_EQ(listDirectory(SwapDirectory), std::vector<std::string>{});
}

TEST_F(Merge, TakesTheFirst500WholeRecordsOfASwapFile) {
    std::vector<CacheEntry> records;
    for (HashKey k = 1; k <= 501; ++k) records.push_back(record(k * 7919, 1, ExactScore));
    writeSwap(0, records);
    // The file holds 501 records, so the last one is left out. It comes back in the torn file
    // below as a key the store does not have yet.
    EXPECT_EQ(mergeSwapFiles(), 1);
    EXPECT_EQ(readStore().size(), 500u);
    EXPECT_EQ(readList(entryKey(records[0])).size(), 500u);

    // A torn swap file: its whole records count. Its list replaces the first one.
    std::vector<std::uint8_t> torn = recordBytes({records[0], records[500]});
    torn.resize(torn.size() + 5, 0xEE);
    writeBytes(swapFilePath(0), torn);
    EXPECT_EQ(mergeSwapFiles(), 1);
    EXPECT_EQ(readStore().size(), 501u);
    // The first key is known and keeps number 0; the other is new and gets 500, the next number
    // after the 500 records already stored.
    EXPECT_EQ(readList(entryKey(records[0])), (std::vector<std::int32_t>{0, 500}));
    EXPECT_EQ(checkDatabase(), std::vector<std::string>{});
}

TEST_F(Merge, AKeyTwiceInOneSwapFileIsStoredOnce) {
    writeSwap(0, {record(0x50, 2, ExactScore, 1), record(0x60, 2, LowerBound, 2),
                  record(0x60, 4, UpperBound, 3), record(0x60, 3, ExactScore, 4)});
    EXPECT_EQ(mergeSwapFiles(), 1);
    EXPECT_EQ(readStore().size(), 2u);
    EXPECT_EQ(readKeys().size(), 2u);
    // The depths are 2, 4 and 3, so the middle record wins: neither the first nor the last
    // occurrence is simply taken.
    EXPECT_EQ(entryScore(storedByKey()[0x60]), 3);
    // The number 1 appears once although three records of the file have that key.
    EXPECT_EQ(readList(0x50), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(checkDatabase(), std::vector<std::string>{});
}

// The records of a line of moves from the start position: each the record of
// the position before its move, with that move.
std::vector<CacheEntry> lineRecords(const std::vector<std::string>& moves) {
    std::vector<CacheEntry> records;
    Position p = initialPosition();
    for (const std::string& text : moves) {
        Move m{};
        EXPECT_TRUE(readLongAlgebraic(p, text.c_str(), &m, nullptr)) << text;
        CacheEntry e{};
        // The key is taken before the move is made, so each record's move leads to the position
        // whose key the next record carries. That link is what lets the line be found again.
        writeEntry(e, positionKey(p), 4, 10, ExactScore, m);
        e.flags = LearnFlag;
        records.push_back(e);
        Position* next = makeMove(p, m);
        // The new position is copied before it is released; the other way round the copy would
        // read a released position.
        p = *next;
        releasePosition(next);
    }
    return records;
}

// A swap file's principal line: its positions where the root's side moves
// next get the line from there on, united with the lists they have; old
// files (the root and learning records in any order) are read the same way.
TEST_F(Merge, TheLinesPositionsWhereTheRootsSideMovesNextGetTheLineFromThere) {
    const std::vector<CacheEntry> line = lineRecords({"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"});
    // The root, a stray learning record, then the line out of order.
    std::vector<CacheEntry> file = {line[0], record(0x777, 3, ExactScore), line[3], line[1], line[2],
                                    line[4]};
    // The chain gives places in the file in the order of play: ply 1 stands at 3, ply 2 at 4, ply
    // 3 at 2 and ply 4 at 5. The stray record at 1 is in no one's line and is left out.
    const std::vector<std::size_t> chain = principalLineOf(file);
    EXPECT_EQ(chain, (std::vector<std::size_t>{0, 3, 4, 2, 5}));
    // Every lookup says that the key is not stored, and numbering starts at 0, so here a record's
    // number is the same as its place in the file.
    const SwapMerge m = mergeSwapFile(file, std::vector<StoreLookup>(file.size(), StoreLookup{-1, {}}), 0);
    ASSERT_EQ(m.lineLists.size(), 2u);
    // The root is a position with White to move, so plies 2 and 4 get lists. The list for ply 2
    // covers plies 2 to 4, and the one for ply 4 only itself.
    EXPECT_EQ(m.lineLists[0].first, entryKey(line[2]));
    EXPECT_EQ(m.lineLists[0].second, (std::vector<std::int32_t>{2, 4, 5})); // plies 2, 3, 4 of the file
    EXPECT_EQ(m.lineLists[1].first, entryKey(line[4]));
    EXPECT_EQ(m.lineLists[1].second, (std::vector<std::int32_t>{5}));

    // On the drive: the ply-2 position's own list (record 0 of an earlier
    // merge) is kept and extended.
    writeSwap(0, {line[2], record(0x888, 2, ExactScore)});
    writeSwap(1, file);
    EXPECT_EQ(mergeSwapFiles(), 2);
    const std::map<HashKey, CacheEntry> stored = storedByKey();
    std::vector<HashKey> listed;
    for (std::int32_t r : readList(entryKey(line[2])))
        listed.push_back(entryKey(readStore()[(std::size_t)r]));
    // Both sides are compared as sorted keys, so the test does not depend on the numbers the merge
    // gives the records.
    std::sort(listed.begin(), listed.end());
    std::vector<HashKey> expected = {entryKey(line[2]), 0x888, entryKey(line[3]), entryKey(line[4])};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(readList(entryKey(line[4])).size(), 1u);
    EXPECT_FALSE(fileExists(ltmFilePath(entryKey(line[1])))) << "the other side's positions get none";
    EXPECT_EQ(checkDatabase(), std::vector<std::string>{});
}

// A database whose tt.key the test damages, the records it must keep, and a
// swap file with one stored and one new key.
class DamagedMerge : public TempDrive {
  protected:
    // Record numbers and key order differ on purpose: in key order the records are 1, 2, 0, 3,
    // which is what a sound index must hold.
    std::vector<CacheEntry> old = {record(0x30, 4, ExactScore, 1), record(0x10, 4, ExactScore, 2),
                                   record(0x20, 4, ExactScore, 3), record(0x40, 4, ExactScore, 4)};

    void mergeAndExpectEverythingKept() {
        // One record is a deeper version of a stored key and must replace it in place; the other
        // is new and makes the fifth. A merge that trusted a bad index could store 0x20 a second
        // time or lose an old key.
        writeSwap(0, {record(0x20, 6, ExactScore, 30), record(0x50, 2, ExactScore, 50)});
        ASSERT_EQ(mergeSwapFiles(), 1);
        EXPECT_EQ(checkDatabase(), std::vector<std::string>{});
        std::map<HashKey, CacheEntry> stored = storedByKey();
        ASSERT_EQ(stored.size(), 5u);
        const std::pair<HashKey, int> scores[] = {{0x10, 2}, {0x20, 30}, {0x30, 1}, {0x40, 4}, {0x50, 50}};
        for (const auto& [key, score] : scores) EXPECT_EQ(entryScore(stored[key]), score) << key;
    }
};

TEST_F(DamagedMerge, AKeyIndexThatDoesNotFitTheStoreIsRebuiltFromIt) {
    struct Case {
        const char* what;
        std::vector<KeyIndexEntry> keys;
        std::size_t extraBytes;
    };
    // The first case is a sound index for comparison. In the one pointing at another key, the
    // numbers are in range and the keys ascend, so the mistake shows only when each entry is
    // compared with the key in the store.
    const Case cases[] = {
        {"sound", {{0x10, 1}, {0x20, 2}, {0x30, 0}, {0x40, 3}}, 0},
        {"not ascending", {{0x20, 2}, {0x10, 1}, {0x30, 0}, {0x40, 3}}, 0},
        {"a key twice", {{0x10, 1}, {0x10, 1}, {0x20, 2}, {0x30, 0}, {0x40, 3}}, 0},
        {"all keys equal", {{0x20, 2}, {0x20, 2}, {0x20, 2}}, 0},
        {"a record out of range", {{0x10, 1}, {0x20, 9}, {0x30, 0}, {0x40, 3}}, 0},
        {"a negative record", {{0x10, -1}, {0x20, 2}, {0x30, 0}, {0x40, 3}}, 0},
        {"pointing at another key", {{0x10, 1}, {0x20, 0}, {0x30, 2}, {0x40, 3}}, 0},
        {"a torn entry", {{0x10, 1}, {0x20, 2}, {0x30, 0}, {0x40, 3}}, 5},
        {"empty", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The merge of the case before added a record and changed another, so the store is written
        // afresh along with the index.
        writeStore(old);
        writeKeys(c.keys);
        if (c.extraBytes) {
            std::vector<std::uint8_t> bytes = readBytes(KeyIndexPath);
            bytes.resize(bytes.size() + c.extraBytes, 0x11);
            writeBytes(KeyIndexPath, bytes);
        }
        mergeAndExpectEverythingKept();
    }
}

TEST_F(DamagedMerge, AMissingKeyIndexIsRebuilt) {
    // Only the store is written, so the index has to come from the keys that its records carry.
    writeStore(old);
    mergeAndExpectEverythingKept();
}

TEST_F(DamagedMerge, ATornRecordAtTheEndOfTheStoreIsCutOff) {
    writeDatabase(old);
    std::vector<std::uint8_t> bytes = readBytes(StorePath);
    // Seven bytes are less than a record. They have to go before the new key is appended, or its
    // record would not start at a multiple of the record size; the size checked below is exactly
    // five records.
    bytes.resize(bytes.size() + 7, 0x22);
    writeBytes(StorePath, bytes);
    mergeAndExpectEverythingKept();
    EXPECT_EQ(pathSize(StorePath), 5 * RecordBytes);
}

TEST_F(DamagedMerge, ALeftoverNewKeyIndexIsRemoved) {
    writeDatabase(old);
    writeBytes(NewKeyIndexPath, {1, 2, 3});
    // The stored record for this key is deeper, 4 against 1, so the merge has no reason to change
    // the store or the index, and the leftover file has to be removed as a step of its own.
    writeSwap(0, {record(0x20, 1, ExactScore, 30)}); // no new key: tt.new is not written
    ASSERT_EQ(mergeSwapFiles(), 1);
    EXPECT_FALSE(fileExists(NewKeyIndexPath));
    EXPECT_EQ(checkDatabase(), std::vector<std::string>{});
}

} // namespace
