/*
 * Exercises the search's cache table through the global state it shares: the slots of cacheTable,
 * the two overflow lists, and systemLast and learnLast, which hold the index of each list's last
 * record or -1 when it is empty. Keys built with keyInSlot collide on purpose, so a test can
 * choose which record takes the slot and which goes to a list. Most tests store a few records,
 * make one more call, then read the slot, the lists and the indices directly. The fixture clears
 * that state before each test and runs cacheTableIsOk after it, so a test must leave the tables
 * consistent.
 */
#include "search/cacheTable.h"
#include "core/fatalExit.h"
#include "rules/fen.h"
#include "search/learnCache.h"
#include "tests/search/cacheTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Builds a move from plain ints so that the case tables stay short. Files and ranks count from 0:
// e7xd8 is passed as 4, 6, 3, 7.
Move pieceMove(PieceCode piece, int fromFile, int fromRank, int toFile, int toRank, PieceCode captured,
               PieceCode promotion, int enPassant) {
    // Value initialisation also nulls the next and prev links, since the move belongs to no list.
    Move m{};
    m.piece = piece;
    m.fromFile = (std::int16_t)fromFile;
    m.fromRank = (std::int16_t)fromRank;
    m.toFile = (std::int16_t)toFile;
    m.toRank = (std::int16_t)toRank;
    m.captured = captured;
    m.promotion = promotion;
    m.enPassant = (std::int16_t)enPassant;
    return m;
}

// The learning files hold these bytes, so they must not depend on the host.
TEST(CacheEntry, ByteLayoutMatchesHandWrittenRecords) {
    struct Case {
        const char* name;
        Move move;
        HashKey key;
        std::int16_t depth, score, bound;
        std::uint8_t bytes[12];
    };
    const Case cases[] = {
        {"e7xd8=Q taking a rook, exact -300 at depth 7",
         pieceMove(WhitePawn, 4, 6, 3, 7, BlackRook, WhiteQueen, 0),
         0x2923BE84,
         7,
         -300,
         ExactScore,
         {0x64, 0x73, 0x62, 0x09, 0xD4, 0xFE, 0x73, 0x00, 0x23, 0x29, 0x84, 0xBE}},
        {"d4xe3 en passant, lower bound 31999 at depth 15",
         pieceMove(BlackPawn, 3, 3, 4, 2, WhitePawn, Empty, 1),
         0xFFD9BDE4,
         15,
         31999,
         LowerBound,
         {0x33, 0x24, 0xC0, 0x16, 0xFF, 0x7C, 0xF1, 0x00, 0xD9, 0xFF, 0xE4, 0xBD}},
    };
    for (const Case& c : cases) {
        // Both directions are checked against the hand-written bytes, not against each other. An
        // error made alike in packing and unpacking would survive a plain round trip, but not
        // this.
        SCOPED_TRACE(c.name);
        CacheEntry e{};
        ASSERT_EQ(writeEntry(e, c.key, c.depth, c.score, c.bound, c.move), 1);
        std::uint8_t bytes[12];
        entryToBytes(e, bytes);
        EXPECT_EQ(std::memcmp(bytes, c.bytes, 12), 0) << bytesText(e);
        EXPECT_EQ(std::memcmp(&e, c.bytes, 12), 0) << "the record in memory is the record on disk";

        // Starts from the expected bytes rather than from e, so reading is tested even if writing
        // failed above.
        CacheEntry back = entryFromBytes(c.bytes);
        EXPECT_EQ(entryKey(back), c.key);
        EXPECT_EQ(entryDepth(back), c.depth);
        EXPECT_EQ(entryScore(back), c.score);
        EXPECT_EQ(entryBound(back), c.bound);
        Move unpacked{};
        unpackMove(back, unpacked);
        EXPECT_TRUE(sameMove(&unpacked, &c.move));
    }
}

// Adds nothing to the fixture; the derived class only gives these tests a suite name of their own.
// The other empty fixtures below do the same.
class CacheStore : public CacheTest {};

TEST_F(CacheStore, SlotSharingAndTheDepthRule) {
    // The keys are constexpr so that the setup lambdas can use them without a capture; a lambda
    // with a capture would not convert to the function pointer in Case.
    constexpr HashKey A = keyInSlot(200, 1), B = keyInSlot(200, 2);
    // The setup leaves one record in the slot, then key, depth and score describe the store under
    // test. The field written is the expected return value, 1 for stored and 0 for refused, and
    // the slot fields say what must be in the slot afterwards.
    struct Case {
        const char* name;
        void (*setup)(const Move& move);
        HashKey key;
        std::int16_t depth, score, written;
        HashKey slotKey;
        std::int16_t slotDepth, slotScore;
        std::uint8_t slotFlags;
    };
    // Depth counts only between records of the same key: over A at depth 9, A at 8 is refused and
    // A at 9 is stored, while B gets in at depth 1. A system record refuses both keys whatever the
    // depth, and a learning record follows the same rule as a plain one.
    const Case cases[] = {
        {"another key of the slot replaces a deeper record",
         [](const Move& m) { cacheStore(A, 9, 10, ExactScore, m); }, B, 1, 20, 1, B, 1, 20, 0},
        {"the same key stored deeper stays", [](const Move& m) { cacheStore(A, 9, 10, ExactScore, m); }, A, 8,
         20, 0, A, 9, 10, 0},
        {"the same key at equal depth is replaced",
         [](const Move& m) { cacheStore(A, 9, 10, ExactScore, m); }, A, 9, 20, 1, A, 9, 20, 0},
        {"the same key stored shallower is replaced",
         [](const Move& m) { cacheStore(A, 3, 10, ExactScore, m); }, A, 5, 20, 1, A, 5, 20, 0},
        {"a game position refuses its own key", [](const Move& m) { systemStore(A, 15, 0, GamePosition, m); },
         A, 15, 20, 0, A, 15, 0, SystemFlag},
        {"a game position refuses another key", [](const Move& m) { systemStore(A, 15, 0, GamePosition, m); },
         B, 15, 20, 0, A, 15, 0, SystemFlag},
        {"a learning record gives way and loses its flag",
         [](const Move& m) { learnStore(A, 12, 10, ExactScore, m); }, B, 1, 20, 1, B, 1, 20, 0},
        {"a deeper learning record of the key stays, flag and all",
         [](const Move& m) { learnStore(A, 12, 10, ExactScore, m); }, A, 1, 20, 0, A, 12, 10, LearnFlag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearCacheTables();
        c.setup(knight);
        // The setup stores the knight move and this call the pawn move with another bound, so the
        // two records differ in more than depth and score.
        EXPECT_EQ(cacheStore(c.key, c.depth, c.score, UpperBound, pawn), c.written);
        const CacheEntry& slot = cacheTable[slotOf(A)];
        EXPECT_EQ(entryKey(slot), c.slotKey);
        EXPECT_EQ(entryDepth(slot), c.slotDepth);
        EXPECT_EQ(entryScore(slot), c.slotScore);
        EXPECT_EQ(slot.flags, c.slotFlags);
        // No store here may spill into a list: the setup's single record fits in the slot, and
        // cacheStore either overwrites it or gives up.
        EXPECT_EQ(systemLast, -1);
        EXPECT_EQ(learnLast, -1);
    }
}

class CacheProbe : public CacheTest {};

TEST_F(CacheProbe, ResultsMoveOrderAndOutputs) {
    constexpr HashKey A = keyInSlot(100, 1), B = keyInSlot(100, 2), C = keyInSlot(100, 3);
    // A score no case stores, so finding it afterwards proves that the probe left the output
    // alone.
    constexpr std::int16_t Untouched = -12345;
    // setup(in-list move, off-list move)
    using Prepare = void (*)(const Move& inList, const Move& offList);
    struct Case {
        const char* name;
        Prepare setup;
        std::int16_t depth, result, score;
        bool moveFirst;   // the stored move now heads the list
        bool moveWritten; // the move record was written
    };
    // In a slot, a record of the key writes the move and brings it to the front even when it is
    // too shallow to give a score. In a list, the depth test comes first, so a shallow record
    // writes no move at all. A move that is not in the move list turns an otherwise usable record
    // into ProbeMiss.
    const Case cases[] = {
        {"an empty slot", [](const Move&, const Move&) {}, 3, ProbeEmpty, Untouched, false, false},
        {"its own exact record", [](const Move& m, const Move&) { cacheStore(A, 5, 77, ExactScore, m); }, 5,
         ExactScore, 77, true, true},
        {"its own lower bound, deeper than needed",
         [](const Move& m, const Move&) { cacheStore(A, 9, -40, LowerBound, m); }, 5, LowerBound, -40, true,
         true},
        {"its own record, too shallow: the move goes first all the same",
         [](const Move& m, const Move&) { cacheStore(A, 3, 77, ExactScore, m); }, 4, ProbeShallow, Untouched,
         true, true},
        {"its own record with a move not in the list",
         [](const Move&, const Move& off) { cacheStore(A, 5, 77, ExactScore, off); }, 5, ProbeMiss, Untouched,
         false, true},
        {"another key in a plain slot",
         [](const Move& m, const Move&) { cacheStore(B, 5, 77, ExactScore, m); }, 5, ProbeMiss, Untouched,
         false, false},
        {"a game position in its slot",
         [](const Move& m, const Move&) { systemStore(A, 15, 0, GamePosition, m); }, 15, GamePosition, 0,
         true, true},
        {"a game position in the system list",
         [](const Move& m, const Move&) {
             // B takes the slot first, which forces A into the system list; the probe must go on
             // from a flagged slot with a foreign key to the list.
             systemStore(B, 15, 0, GamePosition, m);
             systemStore(A, 15, 0, GamePosition, m);
         },
         15, GamePosition, 0, true, true},
        {"the same placement with the other side to move: this side's game record is listed",
         [](const Move& m, const Move& off) {
             // The first store puts the off-list move in the slot and the second lists the same
             // key with the knight move. The slot's key matches but its move is not in the move
             // list, so the probe has to go on to the list to find the playable one.
             systemStore(A, 15, 0, GamePosition, off);
             systemStore(A, 15, 0, GamePosition, m);
         },
         15, GamePosition, 0, true, true},
        {"the same placement with the other side to move, and no record of this side",
         [](const Move&, const Move& off) { systemStore(A, 15, 0, GamePosition, off); }, 15, ProbeMiss,
         Untouched, false, true},
        {"a learning record in the learning list",
         [](const Move& m, const Move&) {
             learnStore(B, 6, 10, ExactScore, m);
             learnStore(A, 6, 55, UpperBound, m);
         },
         6, UpperBound, 55, true, true},
        {"a listed record too shallow: depth is tested before the move",
         [](const Move& m, const Move& off) {
             learnStore(B, 6, 10, ExactScore, m);
             learnStore(A, 2, 55, ExactScore, off);
         },
         3, ProbeShallow, Untouched, false, false},
        {"a listed record with a move not in the list",
         [](const Move& m, const Move& off) {
             learnStore(B, 6, 10, ExactScore, m);
             learnStore(A, 6, 55, ExactScore, off);
         },
         6, ProbeMiss, Untouched, false, true},
        {"a flagged slot whose list lacks the key",
         [](const Move& m, const Move&) { learnStore(B, 6, 10, ExactScore, m); }, 6, ProbeMiss, Untouched,
         false, false},
        {"both flags: only the learning list is searched",
         [](const Move& m, const Move&) {
             // A is in the system list and would be found there, but loading C adds the learning
             // flag to the same slot. With both flags set the search goes to the learning list,
             // which holds only C, and ends in a miss.
             systemStore(B, 15, 0, GamePosition, m);
             systemStore(A, 15, 0, GamePosition, m);
             CacheEntry other{};
             writeEntry(other, C, 4, 1, ExactScore, m);
             learnLoadRecord(other);
         },
         15, ProbeMiss, Untouched, false, false},
        {"an empty slot, though a list holds the key",
         [](const Move& m, const Move&) {
             // A record with bound 0 makes the slot read as empty although it is occupied. The
             // probe stops there and never reaches A in the learning list.
             CacheEntry boundless{};
             writeEntry(boundless, B, 4, 1, 0, m);
             learnLoadRecord(boundless);
             learnStore(A, 6, 55, ExactScore, m);
         },
         6, ProbeEmpty, Untouched, false, false},
    };
    const Move offList = offListMove();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearCacheTables();
        // The previous case may have reordered the moves, so each case starts from a newly
        // generated list; the old one is freed first because the fixture's pointer is its owner.
        freeMoveList(&list);
        list = generateMoves(initialPosition());
        const std::string before = listText(list);
        c.setup(knight, offList);

        std::int16_t score = Untouched, result = -1;
        Move move{};
        // 99 marks the move as unwritten, so any write by the probe shows in the piece field.
        move.piece = 99;
        cacheProbe(A, c.depth, &list, &score, &result, &move);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(score, c.score);
        EXPECT_EQ(move.piece != 99, c.moveWritten);
        if (c.moveFirst) {
            EXPECT_TRUE(sameMove(list, &knight)) << listText(list);
            // All 20 moves of the start position must still be there: relinking a node must not
            // drop or repeat one.
            EXPECT_EQ(moveCount(list), 20);
        } else {
            EXPECT_EQ(listText(list), before);
        }
    }
}

TEST_F(CacheTest, MoveToFrontLetsTheWalkGoOnWithTheNodeAfter) {
    // Bring every knight move to the front during one walk along next.
    for (Move* walker = list; walker; walker = walker->next)
        if (walker->piece == WhiteKnight) moveToFront(&list, &walker);
    EXPECT_EQ(listText(list),
              "b1c3 b1a3 g1h3 g1f3 h2h4 h2h3 g2g4 g2g3 f2f4 f2f3 e2e4 e2e3 d2d4 d2d3 c2c4 c2c3 "
              "b2b4 b2b3 a2a4 a2a3");
    // The prev links agree with next.
    EXPECT_EQ(list->prev, nullptr);
    for (const Move* m = list; m->next; m = m->next) EXPECT_EQ(m->next->prev, m);

    // On the first node nothing moves, and the walker ends.
    Move* first = list;
    moveToFront(&list, &first);
    EXPECT_EQ(first, nullptr);
    // The head is still b1c3, whose target file c is 2.
    EXPECT_EQ(list->toFile, 2);
}

TEST_F(CacheTest, BringMoveToFront) {
    // These are copies, not nodes of the list, so the function has to find the move by its
    // contents and not by its address.
    const Move last = moveNamed(list, "a2a3"), firstMove = moveNamed(list, "h2h4"), off = offListMove();
    MoveList empty = nullptr;
    EXPECT_EQ(bringMoveToFront(&list, nullptr), 0);
    EXPECT_EQ(bringMoveToFront(&empty, &last), 0);
    EXPECT_EQ(bringMoveToFront(&list, &off), 0);
    EXPECT_EQ(moveText(*list), "h2h4");
    // A move already at the head counts as found: the result is 1 although the order stays the
    // same.
    EXPECT_EQ(bringMoveToFront(&list, &firstMove), 1);
    EXPECT_EQ(moveText(*list), "h2h4");
    EXPECT_EQ(bringMoveToFront(&list, &last), 1);
    // Three names of four characters and two spaces make 14. The former head follows the moved
    // node directly, so the rest keeps its order.
    EXPECT_EQ(listText(list).substr(0, 14), "a2a3 h2h4 h2h3");
    EXPECT_EQ(moveCount(list), 20);
}

class SystemCache : public CacheTest {};

TEST_F(SystemCache, ARecurringPositionIsHeldTwiceAndRemovalLeavesAPlainRecord) {
    const HashKey A = keyInSlot(42, 1);
    systemStore(A, 15, 0, GamePosition, knight);
    systemStore(A, 15, 0, GamePosition, pawn);
    const CacheEntry& slot = cacheTable[slotOf(A)];
    EXPECT_EQ(slot.flags, SystemFlag);
    Move m{};
    unpackMove(slot, m);
    EXPECT_TRUE(sameMove(&m, &knight)) << "the full slot is not changed";
    ASSERT_EQ(systemLast, 0);
    EXPECT_EQ(entryKey(systemOverflow[0]), A);

    // A third time rewrites the listed record.
    systemStore(A, 15, 0, GamePosition, knight);
    EXPECT_EQ(systemLast, 0);

    // Removing the slot's record pulls the listed one into the slot and shortens the list to
    // nothing.
    systemRemove(A);
    EXPECT_EQ(systemLast, -1);
    EXPECT_EQ(entryKey(slot), A);
    EXPECT_EQ(slot.flags, 0) << "the listed record came in as a plain record";
    EXPECT_EQ(entryBound(slot), GamePosition);

    // The slot still holds A but no longer carries the system flag, so a second removal finds no
    // system record and leaves it alone.
    systemRemove(A);
    EXPECT_EQ(slot.flags, 0);
    EXPECT_EQ(entryKey(slot), A);
}

TEST_F(SystemCache, StoreTakesOverALearningSlot) {
    const HashKey A = keyInSlot(43, 1), B = keyInSlot(43, 2);
    learnStore(A, 9, 50, ExactScore, knight);
    // A learning record does not hold its slot against a game position: B overwrites A in place,
    // and A is not moved to the learning list.
    systemStore(B, 15, 0, GamePosition, pawn);
    const CacheEntry& slot = cacheTable[slotOf(A)];
    EXPECT_EQ(entryKey(slot), B);
    EXPECT_EQ(slot.flags, SystemFlag);
    EXPECT_EQ(learnLast, -1);
    EXPECT_EQ(systemLast, -1);
}

TEST_F(SystemCache, RemovalFromTheListMovesTheLastRecordIntoItsPlace) {
    const HashKey A = keyInSlot(44, 0);
    // Key 0 takes the slot, and keys 1, 2 and 3 go to list indices 0, 1 and 2.
    for (std::uint32_t n = 0; n < 4; ++n) systemStore(keyInSlot(44, n), 15, 0, GamePosition, knight);
    ASSERT_EQ(systemLast, 2); // keys 1, 2, 3 listed
    // The hole at index 0 is filled by the last record, so the list goes from 1, 2, 3 to 3, 2. It
    // stays dense, but its order is not kept.
    systemRemove(keyInSlot(44, 1));
    EXPECT_EQ(systemLast, 1);
    EXPECT_EQ(entryKey(systemOverflow[0]), keyInSlot(44, 3));
    EXPECT_EQ(entryKey(systemOverflow[1]), keyInSlot(44, 2));

    systemRemove(keyInSlot(44, 2)); // the last: just dropped
    EXPECT_EQ(systemLast, 0);
    EXPECT_EQ(entryKey(systemOverflow[0]), keyInSlot(44, 3));

    systemRemove(A); // the slot's own key: the last listed record moves in
    EXPECT_EQ(systemLast, -1);
    EXPECT_EQ(entryKey(cacheTable[slotOf(A)]), keyInSlot(44, 3));
    EXPECT_EQ(cacheTable[slotOf(A)].flags, 0);

    const TableSnapshot before = TableSnapshot::take();
    // Key 9 shares the slot that now holds a plain record of key 3, and slot 45 was never filled;
    // neither removal may touch a byte.
    systemRemove(keyInSlot(44, 9));
    systemRemove(keyInSlot(45, 0));
    EXPECT_TRUE(TableSnapshot::take() == before) << "a key held nowhere changes nothing";
}

TEST_F(SystemCache, FiftyListedRecordsFitAndTheFiftyFirstIsFatal) {
    systemStore(keyInSlot(300, 0), 15, 0, GamePosition, knight);
    // Key 0 already has the slot, so these 50 fill list indices 0 to 49 exactly.
    for (std::uint32_t n = 1; n <= 50; ++n) systemStore(keyInSlot(300, n), 15, 0, GamePosition, knight);
    ASSERT_EQ(systemLast, 49);
    EXPECT_EQ(entryKey(systemOverflow[49]), keyInSlot(300, 50));
    // The same key again finds its record: no new one.
    systemStore(keyInSlot(300, 50), 15, 0, GamePosition, pawn);
    EXPECT_EQ(systemLast, 49);

    // The statement runs in a child process, so the exit and the full list there do not affect
    // this process, whose tables TearDown still checks.
    EXPECT_EXIT(
        {
            dup2(2, 1); // the message goes to standard output; let the matcher see it
            systemStore(keyInSlot(300, 51), 15, 0, GamePosition, knight);
        },
        testing::ExitedWithCode(FatalExitStatus), "^\nSystem Cache Table Overflow !\n$");
}

class CacheTableLifetime : public CacheTest {};

TEST_F(CacheTableLifetime, ClearEmptiesEveryRecordOfEveryKind) {
    // In slots 7 and 8 the first record takes the slot and the other two are listed, which leaves
    // both last indices at 1. The plain records go to slots 9, 10 and 11, so all three kinds are
    // present before the clear.
    for (std::uint32_t n = 0; n < 3; ++n) {
        systemStore(keyInSlot(7, n), 15, 0, GamePosition, knight);
        learnStore(keyInSlot(8, n), 4, 9, ExactScore, pawn);
        cacheStore(keyInSlot(9 + n, 0), 4, 9, ExactScore, pawn);
    }
    ASSERT_EQ(systemLast, 1);
    ASSERT_EQ(learnLast, 1);
    clearCacheTables();
    const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(cacheTable);
    // Counts zero bytes, so the total must equal the full size: 8192 slots of 12 bytes are 98304.
    // The lists below hold 50 and 100 records, 600 and 1200 bytes.
    EXPECT_EQ(std::count(bytes, bytes + CacheTableSize * sizeof(CacheEntry), 0), 98304);
    bytes = reinterpret_cast<const std::uint8_t*>(systemOverflow);
    EXPECT_EQ(std::count(bytes, bytes + sizeof systemOverflow, 0), 600);
    bytes = reinterpret_cast<const std::uint8_t*>(learnOverflow);
    EXPECT_EQ(std::count(bytes, bytes + sizeof learnOverflow, 0), 1200);
    EXPECT_EQ(systemLast, -1);
    EXPECT_EQ(learnLast, -1);
}

TEST_F(CacheTableLifetime, FreeAndAllocateAgain) {
    cacheStore(keyInSlot(5, 0), 4, 9, ExactScore, pawn);
    freeCacheTable();
    EXPECT_EQ(cacheTable, nullptr);
    // A missing table fails the check, so this test must allocate again before TearDown runs it.
    EXPECT_FALSE(cacheTableIsOk());
    allocateCacheTable();
    ASSERT_NE(cacheTable, nullptr);
    // Key 5 was stored in this slot before the table was freed; the new table must not show it.
    EXPECT_EQ(entryBound(cacheTable[5]), ProbeEmpty);
    EXPECT_TRUE(cacheTableIsOk());
}

TEST_F(CacheTableLifetime, NoMemoryForTheTableIsFatal) {
    EXPECT_EXIT(
        {
            dup2(2, 1);
            freeCacheTable();
            allocateCacheTableFrom([](std::size_t) -> void* { return nullptr; });
        },
        testing::ExitedWithCode(FatalExitStatus), "^\nShort of memory !\n$");
}

TEST_F(CacheTest, ConsistencyCheckFindsCorruption) {
    struct Case {
        const char* name;
        void (*corrupt)();
    };
    // Listed records must carry no flags, and a last index must lie between -1 and the list size
    // minus 1. The bad records sit at the last listed index and in the last slot, so a check that
    // stops one short would miss them.
    const Case cases[] = {
        {"a flagged record in the system list", [] { systemLast = 0, systemOverflow[0].flags = SystemFlag; }},
        {"a flagged record in the learning list", [] { learnLast = 3, learnOverflow[3].flags = LearnFlag; }},
        {"systemLast beyond the list", [] { systemLast = SystemOverflowSize; }},
        {"learnLast below -1", [] { learnLast = -2; }},
        {"a reserved flag bit in a slot", [] { cacheTable[8191].flags = 0x01; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearCacheTables();
        c.corrupt();
        EXPECT_FALSE(cacheTableIsOk());
        // Puts the indices back in range and wipes the planted record, so that the next case fails
        // only for its own reason and TearDown finds consistent tables.
        systemLast = learnLast = -1;
        clearCacheTables();
    }
}

} // namespace
