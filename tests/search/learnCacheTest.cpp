/*
 * Exercises the learning records kept in the cache table and in learnOverflow, the list for
 * records whose slot is held by something that may not be displaced. learnLast is the index of the
 * last listed record, -1 when there is none. Keys made for one slot force the collisions; the
 * tests store, remove, load and clear records, then inspect the slot, its flags and the list.
 * Table and list are global, so table-driven cases begin with clearCacheTables.
 */
#include "search/learnCache.h"
#include "core/fatalExit.h"
#include "search/cacheTable.h"
#include "search/hashKey.h"
#include "tests/search/cacheTestSupport.h"

#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

namespace {

class LearnCache : public CacheTest {};

// Three different keys for slot 500, so whichever is stored second meets an occupied slot. Being
// constexpr at namespace scope, they can be used in the captureless lambdas below.
constexpr HashKey A = keyInSlot(500, 1), B = keyInSlot(500, 2), C = keyInSlot(500, 3);

TEST_F(LearnCache, StoreByWhatTheSlotHolds) {
    struct Case {
        const char* name;
        void (*setup)(const Move& move);
        std::int16_t depth, score;
        HashKey slotKey;
        std::int16_t slotDepth, slotScore;
        std::uint8_t slotFlags;
        std::int16_t learnLastAfter;
    };
    const Case cases[] = {
        {"a free slot is taken and flagged", [](const Move&) {}, 4, 10, A, 4, 10, LearnFlag, -1},
        {"a plain record gives way", [](const Move& m) { cacheStore(B, 9, 1, ExactScore, m); }, 4, 10, A, 4,
         10, LearnFlag, -1},
        {"a game position keeps its slot, the record is listed",
         [](const Move& m) { systemStore(B, 15, 0, GamePosition, m); }, 4, 10, B, 15, 0, SystemFlag, 0},
        {"a game position of the same key keeps its slot too",
         [](const Move& m) { systemStore(A, 15, 0, GamePosition, m); }, 4, 10, A, 15, 0, SystemFlag, 0},
        {"another position's learning record keeps its slot",
         [](const Move& m) { learnStore(B, 2, 1, ExactScore, m); }, 4, 10, B, 2, 1, LearnFlag, 0},
        {"the key held deeper keeps its record and flag",
         [](const Move& m) { learnStore(A, 9, 1, ExactScore, m); }, 4, 10, A, 9, 1, LearnFlag, -1},
        {"the key held shallower is replaced, flag kept",
         [](const Move& m) { learnStore(A, 2, 1, ExactScore, m); }, 4, 10, A, 4, 10, LearnFlag, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearCacheTables();
        c.setup(knight);
        // The return is 1 even where the held record is deeper (9 against 4) and stays as it was;
        // learnOverflowStore, by contrast, answers 0 when the depth rule refuses a record.
        EXPECT_EQ(learnStore(A, c.depth, c.score, LowerBound, pawn), 1);
        const CacheEntry& slot = cacheTable[slotOf(A)];
        EXPECT_EQ(entryKey(slot), c.slotKey);
        EXPECT_EQ(entryDepth(slot), c.slotDepth);
        EXPECT_EQ(entryScore(slot), c.slotScore);
        EXPECT_EQ(slot.flags, c.slotFlags);
        ASSERT_EQ(learnLast, c.learnLastAfter);
        if (c.learnLastAfter == 0) {
            EXPECT_EQ(entryKey(learnOverflow[0]), A);
            EXPECT_EQ(entryScore(learnOverflow[0]), c.score);
            // LearnFlag marks table slots; a listed record carries no flags.
            EXPECT_EQ(learnOverflow[0].flags, 0);
        }
    }
}

TEST_F(LearnCache, HundredListedRecordsFitAndTheHundredFirstIsFatal) {
    // The first record takes slot 600 itself, so record n of the loop lands at index n - 1: n =
    // 100 at 99, n = 50 at 49.
    learnStore(keyInSlot(600, 0), 5, 0, ExactScore, knight);
    for (std::uint32_t n = 1; n <= 100; ++n)
        learnStore(keyInSlot(600, n), 5, (std::int16_t)n, ExactScore, knight);
    ASSERT_EQ(learnLast, 99);
    EXPECT_EQ(entryKey(learnOverflow[99]), keyInSlot(600, 100));
    EXPECT_EQ(entryScore(learnOverflow[99]), 100);

    // A listed key is written over in place, under the depth rule.
    EXPECT_EQ(learnOverflowStore(keyInSlot(600, 50), 4, -1, ExactScore, pawn), 0);
    // The held depth is 5: depth 4 was refused, while an equal 5 is enough to replace. Rewriting
    // needs no new entry, so it works on a full list.
    EXPECT_EQ(learnOverflowStore(keyInSlot(600, 50), 5, -1, ExactScore, pawn), 1);
    EXPECT_EQ(entryScore(learnOverflow[49]), -1);
    EXPECT_EQ(learnLast, 99);

    // The statement runs in a child process, so its exit does not end the test run. gtest matches
    // only the child's stderr, hence dup2 sends stdout there. With the one in the slot this is the
    // 102nd record, and the 101st to be listed.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            learnStore(keyInSlot(600, 101), 5, 0, ExactScore, knight);
        },
        testing::ExitedWithCode(FatalExitStatus), "^\nZuzo Plus Cache Table Overflow !\n$");
}

// After learnClear the list's old records are free; a new record of the same
// key must not meet the old one's depth.
TEST_F(LearnCache, AFreedListedRecordDoesNotStopANewOne) {
    learnStore(A, 2, 1, ExactScore, knight);
    learnStore(B, 9, 1, ExactScore, knight); // listed at 0, depth 9
    learnClear();
    learnStore(C, 2, 1, ExactScore, knight);
    // B's old entry at index 0 has depth 9 and would refuse depth 3 if the search for the key ran
    // past learnLast, which is -1 here. The call would then return 0.
    EXPECT_EQ(learnOverflowStore(B, 3, 77, UpperBound, pawn), 1);
    ASSERT_EQ(learnLast, 0);
    EXPECT_EQ(entryDepth(learnOverflow[0]), 3);
    EXPECT_EQ(entryScore(learnOverflow[0]), 77);
}

TEST_F(LearnCache, RemoveByWhereTheKeyIs) {
    const HashKey D = keyInSlot(500, 4);
    struct Case {
        const char* name;
        void (*setup)(const Move& move);
        HashKey removed;
        HashKey slotKey;
        std::uint8_t slotFlags;
        std::vector<HashKey> listed;
    };
    // With A in the slot and B, C listed, taking out B at index 0 leaves C at index 0. The gap is
    // filled from the end instead of shifting the rest, so a removal can change the list's order.
    const Case cases[] = {
        {"in its slot, nothing listed: the flag goes, the record stays",
         [](const Move& m) { learnStore(A, 5, 1, ExactScore, m); },
         A,
         A,
         0,
         {}},
        {"in its slot: the last listed record moves in as a plain record",
         [](const Move& m) {
             learnStore(A, 5, 1, ExactScore, m);
             learnStore(B, 5, 2, ExactScore, m);
             learnStore(C, 5, 3, ExactScore, m);
         },
         A,
         C,
         0,
         {B}},
        {"listed: the last listed record takes its place",
         [](const Move& m) {
             learnStore(A, 5, 1, ExactScore, m);
             learnStore(B, 5, 2, ExactScore, m);
             learnStore(C, 5, 3, ExactScore, m);
         },
         B,
         A,
         LearnFlag,
         {C}},
        {"listed last: just dropped",
         [](const Move& m) {
             learnStore(A, 5, 1, ExactScore, m);
             learnStore(B, 5, 2, ExactScore, m);
             learnStore(C, 5, 3, ExactScore, m);
         },
         C,
         A,
         LearnFlag,
         {B}},
        {"a game position holding the key survives; the key's listed record goes",
         [](const Move& m) {
             // The slot is a game position, so A's learning record is listed at index 0 and the
             // next one at 1. Removing A touches only the list, where the last record moves down
             // to index 0.
             systemStore(A, 15, 0, GamePosition, m);
             learnStore(A, 5, 1, ExactScore, m);
             learnStore(keyInSlot(500, 4), 5, 4, ExactScore, m);
         },
         A,
         A,
         SystemFlag,
         {D}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearCacheTables();
        c.setup(knight);
        learnRemove(c.removed);
        const CacheEntry& slot = cacheTable[slotOf(A)];
        EXPECT_EQ(entryKey(slot), c.slotKey);
        EXPECT_EQ(slot.flags, c.slotFlags);
        ASSERT_EQ(learnLast + 1, (int)c.listed.size());
        for (std::size_t i = 0; i < c.listed.size(); ++i) EXPECT_EQ(entryKey(learnOverflow[i]), c.listed[i]);
    }

    clearCacheTables();
    learnStore(A, 5, 1, ExactScore, knight);
    learnStore(B, 5, 2, ExactScore, knight);
    const TableSnapshot before = TableSnapshot::take();
    // C shares the slot of A and B but was not stored; the second key belongs to a slot that holds
    // nothing. Both removals must come away empty-handed.
    learnRemove(C);
    learnRemove(keyInSlot(501, 1));
    EXPECT_TRUE(TableSnapshot::take() == before) << "a key held nowhere changes nothing";
}

// What the search does at a node of depth 2 or more: the children's records
// go, except the root's own (here the child after the list's first move
// stands for the root, which the position comes back to below itself).
TEST_F(LearnCache, ForgetChildrenRemovesTheRecordOfEveryChildButTheRoots) {
    const HashKey node = positionKey(initialPosition());
    std::set<std::uint32_t> childSlots;
    for (const Move* m = list; m; m = m->next) {
        learnStore(keyAfterMove(node, *m), 1, 5, ExactScore, *m);
        childSlots.insert(slotOf(keyAfterMove(node, *m)));
    }
    // A key whose slot is neither a child's nor the node's keeps this record out of the overflow
    // list, so learnLast can be expected to be -1 at the end.
    HashKey other = 1;
    while (childSlots.count(slotOf(other)) || slotOf(other) == slotOf(node)) ++other;
    learnStore(other, 3, 5, ExactScore, knight);
    learnStore(node, 2, 5, ExactScore, knight);

    const HashKey root = keyAfterMove(node, *list);
    learnForgetChildren(node, list, root);
    for (const Move* m = list; m; m = m->next) {
        const CacheEntry& slot = cacheTable[slotOf(keyAfterMove(node, *m))];
        // Removal may just clear the flag and leave the record behind, so the key alone does not
        // show that a learning record is still there.
        const bool kept = hasLearnFlag(slot) && entryKey(slot) == keyAfterMove(node, *m);
        EXPECT_EQ(kept, m == list) << moveText(*m);
    }
    EXPECT_EQ(learnLast, -1);
    EXPECT_TRUE(hasLearnFlag(cacheTable[slotOf(other)]));
    EXPECT_TRUE(hasLearnFlag(cacheTable[slotOf(node)]));
}

TEST_F(LearnCache, LoadRecord) {
    auto record = [&](HashKey key, std::int16_t depth, std::uint8_t flags) {
        CacheEntry r{};
        writeEntry(r, key, depth, -70, UpperBound, pawn);
        r.flags = flags;
        return r;
    };
    // 1. A free slot takes the record as stored: files hold learning slots
    // with their flag byte.
    const CacheEntry stored = record(A, 6, LearnFlag);
    learnLoadRecord(stored);
    EXPECT_EQ(bytesText(cacheTable[slotOf(A)]), bytesText(stored));

    clearCacheTables();
    learnLoadRecord(record(A, 6, 0));
    EXPECT_EQ(bytesText(cacheTable[slotOf(A)]), bytesText(stored)) << "the slot is flagged";

    // A stored systemFlag (a game position written to a file) is not taken
    // over: the game alone decides what is a game position.
    clearCacheTables();
    learnLoadRecord(record(A, 6, SystemFlag | LearnFlag));
    EXPECT_EQ(bytesText(cacheTable[slotOf(A)]), bytesText(stored));

    // 2. A flagged slot keeps its record; the loaded one is listed without
    // flags, under the depth rule.
    clearCacheTables();
    learnStore(B, 3, 1, ExactScore, knight);
    learnLoadRecord(record(A, 6, LearnFlag));
    // Depth 4 comes after depth 6 for the same key and is turned down, so a single record of depth
    // 6 remains listed.
    learnLoadRecord(record(A, 4, LearnFlag));
    EXPECT_EQ(entryKey(cacheTable[slotOf(A)]), B);
    ASSERT_EQ(learnLast, 0);
    EXPECT_EQ(bytesText(learnOverflow[0]), bytesText(record(A, 6, 0)));

    // 3. A game-position slot gets both flags; its probes now search the
    // learning list.
    clearCacheTables();
    systemStore(B, 15, 0, GamePosition, knight);
    learnLoadRecord(record(A, 6, LearnFlag));
    // learnStore leaves a game-position slot at SystemFlag alone, while loading adds LearnFlag.
    // The probe below then finds A although the slot holds B.
    EXPECT_EQ(cacheTable[slotOf(A)].flags, SystemFlag | LearnFlag);
    EXPECT_EQ(entryKey(cacheTable[slotOf(A)]), B);
    std::int16_t score = 0, result = 0;
    Move move{};
    cacheProbe(A, 6, &list, &score, &result, &move);
    EXPECT_EQ(result, UpperBound);
    EXPECT_EQ(score, -70);
}

TEST_F(LearnCache, ClearLeavesTheRecordsAsPlainOnes) {
    learnStore(A, 5, 33, ExactScore, knight);
    learnStore(B, 5, 44, ExactScore, knight);
    systemStore(keyInSlot(700, 0), 15, 0, GamePosition, knight);
    learnLoadRecord(cacheTable[slotOf(A)]);
    learnLoadRecord(cacheTable[700]); // gives the game position's slot learnFlag too
    learnClear();
    for (std::uint32_t i = 0; i < CacheTableSize; ++i)
        ASSERT_FALSE(hasLearnFlag(cacheTable[i])) << "slot " << i;
    EXPECT_EQ(learnLast, -1);
    EXPECT_EQ(cacheTable[700].flags, SystemFlag);

    std::int16_t score = 0, result = 0;
    Move move{};
    // A is still found at depth 5 without its flag: clearing ends its protection in the slot, not
    // its use as a cache record.
    cacheProbe(A, 5, &list, &score, &result, &move);
    EXPECT_EQ(result, ExactScore);
    EXPECT_EQ(score, 33);
}

} // namespace
