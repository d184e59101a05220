/*
 * Checks how learnt positions travel between the cache table and the drive: the names of list and
 * swap files, the check of a single record, the loading of a position's list before a search and
 * the writing of a swap file after it. The file tests fill the program's one cache table, call the
 * load or write step through two small helpers, and then look at the table's slots or read the
 * files back. Table, swap counter and warning hook are shared by the whole process, so the fixture
 * resets the first two for each test, and the test that changes the hook sets a printing one again
 * before it ends.
 */
#include "learn/ltmFiles.h"
#include "search/cacheTable.h"
#include "search/learnCache.h"
#include "search/learningFiles.h"
#include "tests/learn/learnFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

namespace {

// Each key has exactly one name, so the parser must undo the naming and also refuse every other
// spelling of the same number.
TEST(LtmFileNames, AreTheKeyInLowerCaseHexWithoutLeadingZeros) {
    struct Case {
        HashKey key;
        const char* name;
    };
    // Only leading zeros are dropped: 0x000F0000 keeps the four after the f, and key 0 keeps a
    // single digit.
    const Case cases[] = {{0x2923BE84, "2923be84.ltm"},
                          {0x0000ABCD, "abcd.ltm"},
                          {0x000F0000, "f0000.ltm"},
                          {0, "0.ltm"},
                          {0xFFFFFFFF, "ffffffff.ltm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ltmFileName(c.key), c.name);
        // Starting at 1 shows that the parser stores its result, since for key 0 a variable
        // started at 0 would match by itself.
        HashKey parsed = 1;
        EXPECT_TRUE(parseLtmFileName(c.name, &parsed));
        EXPECT_EQ(parsed, c.key);
    }
    HashKey k = 0;
    // In turn: a leading zero, capital letters, nine digits, no digits, another ending, no dot,
    // and a letter that is no hex digit.
    for (const char* other :
         {"02923be8.ltm", "2923BE84.ltm", "123456789.ltm", ".ltm", "abc.dat", "abcltm", "g.ltm"})
        EXPECT_FALSE(parseLtmFileName(other, &k)) << other;
}

TEST(SwapFileNames, AreTheNumberInDecimal) {
    EXPECT_EQ(swapFileName(0), "0.dat");
    EXPECT_EQ(swapFileName(417), "417.dat");
    // Writers number up to 32767; the merge takes a file of any number.
    for (int number : {32767, 32768, 123456789}) {
        // The start value is one that no swap file name can give, so a parser that reports success
        // without storing the number fails.
        int n = -1;
        EXPECT_TRUE(parseSwapFileName(swapFileName(number), &n)) << number;
        EXPECT_EQ(n, number);
    }
    int n = -1;
    // The limit is on digits, not on the value: 123456789 passes above with nine, while 1234567890
    // has ten and is refused although an int could hold it.
    for (const char* other :
         {"00.dat", "01.dat", "-1.dat", "1234567890.dat", "1.ltm", "x.dat", ".dat", "1.dat~", " 1.dat"})
        EXPECT_FALSE(parseSwapFileName(other, &n)) << other;
}

// The record check: what the search stores passes, and every field that no
// search can have written is refused with its reason.
TEST(RecordCheck, PassesWhatTheSearchStoresAndNamesWhatItCannot) {
    struct Case {
        const char* what;
        PieceCode piece;
        int fromFile, fromRank, toFile, toRank;
        PieceCode captured, promotion;
        int enPassant, depth, bound, score, flags;
        const char* problem; // "" when sound
    };
    constexpr int Exact = ExactScore;
    // Files and ranks count from 0, so 4,3 to 4,2 is e4e3, and castling is the king's own move,
    // here e8c8. The sound rows reach the limits of each range: depths 1 and 15, scores -32767 and
    // 32767. A score of -32768 still fits 16 bits but is refused.
    const Case cases[] = {
        {"a king step", WhiteKing, 0, 0, 0, 1, Empty, Empty, 0, 1, Exact, 0, 0, ""},
        {"castling", BlackKing, 4, 7, 2, 7, Empty, Empty, 0, 15, LowerBound, -32767, LearnFlag, ""},
        {"a pawn's double step", BlackPawn, 3, 6, 3, 4, Empty, Empty, 0, 4, UpperBound, 32767, 0, ""},
        {"a capture promoting", WhitePawn, 4, 6, 3, 7, BlackRook, WhiteKnight, 0, 2, Exact, 31000, 0, ""},
        {"en passant", WhitePawn, 4, 4, 3, 5, BlackPawn, Empty, 1, 3, Exact, 0, 0, ""},
        {"a knight", BlackKnight, 6, 7, 5, 5, WhiteQueen, Empty, 0, 3, Exact, 0, 0, ""},
        {"a knight in a line", WhiteKnight, 0, 0, 0, 1, Empty, Empty, 0, 3, Exact, 0, 0,
         "a knight cannot move a1a2"},
        {"a pawn backwards", WhitePawn, 4, 3, 4, 2, Empty, Empty, 0, 3, Exact, 0, 0,
         "a pawn cannot move e4e3"},
        {"promoting early", BlackPawn, 0, 2, 0, 1, Empty, BlackQueen, 0, 3, Exact, 0, 0,
         "promotion does not fit"},
        {"no promotion", WhitePawn, 0, 6, 0, 7, Empty, Empty, 0, 3, Exact, 0, 0, "without promotion"},
        {"its own side", WhiteRook, 0, 0, 0, 5, WhitePawn, Empty, 0, 3, Exact, 0, 0, "takes its own side"},
        {"a king taken", WhiteRook, 0, 0, 0, 5, BlackKing, Empty, 0, 3, Exact, 0, 0, "takes a king"},
        {"no piece", Empty, 0, 0, 0, 1, Empty, Empty, 0, 3, Exact, 0, 0, "has no piece"},
        {"depth 0", WhiteKing, 0, 0, 0, 1, Empty, Empty, 0, 0, Exact, 0, 0, "depth 0"},
        {"a game position", WhiteKing, 0, 0, 0, 1, Empty, Empty, 0, 15, GamePosition, 0, 0, "bound 6"},
        {"score -32768", WhiteKing, 0, 0, 0, 1, Empty, Empty, 0, 3, Exact, -32768, 0, "score -32768"},
        {"systemFlag", WhiteKing, 0, 0, 0, 1, Empty, Empty, 0, 3, Exact, 0, SystemFlag, "flags 80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Move m{};
        m.piece = c.piece;
        m.fromFile = (std::int16_t)c.fromFile;
        m.fromRank = (std::int16_t)c.fromRank;
        m.toFile = (std::int16_t)c.toFile;
        m.toRank = (std::int16_t)c.toRank;
        m.captured = c.captured;
        m.promotion = c.promotion;
        m.enPassant = (std::int16_t)c.enPassant;
        CacheEntry e{};
        // Writing has to succeed for the bad moves too: writeEntry packs the fields without
        // judging them, and recordProblem alone must find the fault.
        ASSERT_TRUE(writeEntry(e, 0x12345678, (std::int16_t)c.depth, (std::int16_t)c.score,
                               (std::int16_t)c.bound, m));
        // writeEntry is given no flags, so they are set afterwards; doing it before the call could
        // lose them.
        e.flags = (std::uint8_t)c.flags;
        const std::string problem = recordProblem(e);
        // A sound record needs the exact comparison, because searching for an empty string
        // succeeds in any text and would let a reported problem through.
        if (!*c.problem)
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
    // Bits that no field uses.
    CacheEntry e = record(1, 3, ExactScore);
    // Only the top bit is added and the rest of the word stays as record() made it, so the refusal
    // comes from that bit.
    e.movePieces = leWord((std::uint16_t)(wordValue(e.movePieces) | 0x8000));
    EXPECT_NE(recordProblem(e), "");
    e = record(1, 3, ExactScore);
    // record() writes 0x1000 for a1a2. The lowest four bits hold the file the piece comes from, so
    // 0x1008 puts it on file 8, one past the last file, 7.
    e.moveSquares = leWord(0x1008);
    EXPECT_NE(recordProblem(e).find("off the board"), std::string::npos);
}

// A drive and an empty cache table.
class LearningFiles : public TempDrive {
  protected:
    // The base set-up comes first because it makes the drive. The table is allocated once for the
    // process and then only cleared, and the counter goes back to 0, so a test can expect its
    // first swap file to be 0.dat whichever test ran before.
    void SetUp() override {
        TempDrive::SetUp();
        if (!cacheTable) allocateCacheTable();
        clearCacheTables();
        resetSwapCounter();
    }
};

// The search's learning steps on the program's table, through the two
// operations of the files: what computeMove does before and after a search.
bool readIntoLearningMemory(HashKey key) {
    // The result is true when a list was read, even one with no entries, and false when there is
    // no list, when the list is refused or when the store is missing.
    return loadLongTermMemory(programCacheTable(), {readLongTermMemory, writeSwapFile}, key);
}
void writeLearntSwapFile(HashKey rootKey) {
    writeLearntRecords(programCacheTable(), {readLongTermMemory, writeSwapFile}, rootKey);
}

Move pawnE2E4() {
    Move m{};
    m.piece = WhitePawn;
    m.fromFile = 4;
    m.fromRank = 1;
    m.toFile = 4;
    m.toRank = 3;
    return m;
}

// Scans the slots of the table only, so learning records kept in the overflow list are not
// counted.
int learningSlots() {
    int n = 0;
    for (std::uint32_t i = 0; i < CacheTableSize; ++i) n += hasLearnFlag(cacheTable[i]);
    return n;
}

TEST_F(LearningFiles, ReadLongTermMemoryLoadsTheListedRecordsOnly) {
    const HashKey position = 0x2923BE84;
    // A record's number is its place in this vector: the list below names 2 and 0 and leaves out
    // number 1, key 0x00020064.
    writeStore({record(0x00010005, 4, ExactScore, 11), record(0x00020064, 6, LowerBound, 22),
                record(0x12341F00, 2, UpperBound, 33)});
    EXPECT_EQ(readIntoLearningMemory(position), 0); // no list yet
    EXPECT_EQ(learningSlots(), 0);

    // Entries are 32-bit numbers with the low byte first, so nine bytes hold two whole entries and
    // one byte that must be ignored.
    std::vector<std::uint8_t> list = {2, 0, 0, 0, 0, 0, 0, 0, 0xFF}; // records 2 and 0, and a torn entry
    writeBytes(ltmFilePath(position), list);
    EXPECT_EQ(readIntoLearningMemory(position), 1);
    EXPECT_EQ(learningSlots(), 2);
    for (HashKey key : {0x00010005u, 0x12341F00u}) {
        SCOPED_TRACE(key);
        const CacheEntry& slot = cacheSlot(key);
        EXPECT_EQ(entryKey(slot), key);
        EXPECT_TRUE(hasLearnFlag(slot));
    }
    EXPECT_EQ(entryScore(cacheSlot(0x12341F00)), 33);
    EXPECT_NE(entryKey(cacheSlot(0x00020064)), 0x00020064u);

    // Drops what the first list loaded; otherwise the count of 0 expected for the empty list would
    // fail on the old records.
    learnClear();
    writeList(position, {});
    EXPECT_EQ(readIntoLearningMemory(position), 1); // an empty list is a list
    EXPECT_EQ(learningSlots(), 0);

    std::filesystem::remove(onDisk(StorePath));
    writeList(position, {0});
    EXPECT_EQ(readIntoLearningMemory(position), 0); // no store: nothing loaded
    EXPECT_EQ(learningSlots(), 0);
}

std::vector<std::string> warnings;
// The hook passes only the text, so the warnings are gathered in a variable outside the test,
// which has to be emptied before each case.
void keepWarning(const std::string& text) {
    warnings.push_back(text);
}

TEST_F(LearningFiles, ADamagedListIsSkippedWholeWithOneWarning) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> list;
        std::size_t storeBytes;
        const char* named; // in the warning
    };
    // Two records' worth of bytes makes 0 and 1 the only valid numbers. The flipped bit turns
    // entry 1 into 1073741825. With five bytes more, number 2 is still outside, because a partial
    // record does not count as one.
    const Case cases[] = {
        {"one past the end", {0, 2}, 2 * RecordBytes, "entry 1 is outside tt.dat"},
        {"negative", {-1}, 2 * RecordBytes, "entry 0 is outside tt.dat"},
        {"a flipped high bit", {0, 1 | 0x40000000}, 2 * RecordBytes, "entry 1 is outside tt.dat"},
        {"far beyond", {0x7FFFFFFF}, 2 * RecordBytes, "entry 0"},
        {"a torn last record", {2}, 2 * RecordBytes + 5, "entry 0"},
        {"a store of no bytes", {0}, 0, "entry 0"},
    };
    learningWarning = keepWarning;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        warnings.clear();
        learnClear();
        std::vector<std::uint8_t> store = recordBytes({record(1, 1, ExactScore), record(2, 1, ExactScore)});
        // One call makes all three store sizes: it cuts the two records down to nothing, leaves
        // them as they are, or adds five zero bytes.
        store.resize(c.storeBytes, 0);
        writeBytes(StorePath, store);
        writeList(7, c.list);
        EXPECT_EQ(readIntoLearningMemory(7), 0);
        EXPECT_EQ(learningSlots(), 0); // nothing of it, not even the entries that fit
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].rfind("Read LTM error !! ltm.dat/7.ltm: ", 0), 0u) << warnings[0];
        EXPECT_NE(warnings[0].find(c.named), std::string::npos) << warnings[0];
    }
    // A list that is no regular file: named, never waited on.
    for (const char* kind : {"directory", "fifo"}) {
        SCOPED_TRACE(kind);
        warnings.clear();
        // The first round removes the ordinary list file and the second the empty directory made
        // by the first, so each kind starts with the name free.
        std::filesystem::remove(onDisk(ltmFilePath(7)));
        // Opening a fifo for reading normally blocks until something opens it for writing, so the
        // reader must look at the kind of file first or this test would hang.
        if (std::string(kind) == "fifo")
            ASSERT_EQ(mkfifo(onDisk(ltmFilePath(7)).c_str(), 0666), 0);
        else
            std::filesystem::create_directory(onDisk(ltmFilePath(7)));
        EXPECT_EQ(readIntoLearningMemory(7), 0);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("ltm.dat/7.ltm"), std::string::npos) << warnings[0];
    }
    std::filesystem::remove(onDisk(ltmFilePath(7)));
    // The hook outlives the test. Left on keepWarning, it would swallow the warnings of later
    // tests instead of printing them.
    learningWarning = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
}

TEST_F(LearningFiles, SwapFileHoldsTheRootFirstThenTheLearningSlotsInSlotOrder) {
    // The slot numbers noted here equal the low 13 bits of the keys: 0x2923BE84 gives 0x1E84,
    // which is 7812. The records are stored out of slot order, so the order 5, 100, 7936 in the
    // file can only come from a walk through the table.
    const HashKey rootKey = 0x2923BE84;                   // slot 7812
    learnStore(0x12341F00, 3, 5, LowerBound, pawnE2E4()); // slot 7936
    learnStore(rootKey, 5, -123, ExactScore, pawnE2E4());
    learnStore(0x00020064, 2, 7, UpperBound, pawnE2E4()); // slot 100
    learnStore(0x00010005, 1, 9, ExactScore, pawnE2E4()); // slot 5
    cacheStore(0x00030006, 4, 1, ExactScore, pawnE2E4()); // a plain record: not learnt

    writeLearntSwapFile(rootKey);
    EXPECT_EQ(swapCounter, 1);
    const std::vector<std::uint8_t> bytes = readBytes(swapFilePath(0));
    ASSERT_EQ(bytes.size(), 4u * RecordBytes);
    // e2e4 by a white pawn, score -123, exact at depth 5, learnFlag, the key's high half first.
    const std::vector<std::uint8_t> first = {0x14, 0x34, 0x60, 0x00, 0x85, 0xFF,
                                             0x53, 0x40, 0x23, 0x29, 0x84, 0xBE};
    // Words are stored low byte first: 0x14 0x34 is 0x3414, from file 4, rank 1 to file 4, rank 3,
    // and 0x85 0xFF is 0xFF85, or -123. 0x53 has the depth 5 in its upper half and the bound in
    // its lower half.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + RecordBytes), first);
    std::vector<HashKey> keys;
    for (const CacheEntry& e : recordsFromBytes(bytes)) keys.push_back(entryKey(e));
    EXPECT_EQ(keys, (std::vector<HashKey>{rootKey, 0x00010005, 0x00020064, 0x12341F00}));

    writeLearntSwapFile(rootKey);
    EXPECT_EQ(swapCounter, 2);
    // Writing changes nothing in the table, so a second call gives the same bytes under the next
    // number and leaves 0.dat alone.
    EXPECT_EQ(readBytes(swapFilePath(1)), bytes);
}

TEST_F(LearningFiles, RootRecordInTheOverflowListLeadsAndOtherOverflowRecordsStayOut) {
    const HashKey rootKey = 0x2923BE84;
    // Changing only high bits of the key gives another position in the same slot, so the three
    // stores below compete for it and their order decides which one gets it.
    const HashKey sameSlot = rootKey ^ 0x10000000, alsoSameSlot = rootKey ^ 0x20000000;
    learnStore(sameSlot, 2, 1, ExactScore, pawnE2E4());     // takes the slot
    learnStore(rootKey, 4, 2, ExactScore, pawnE2E4());      // overflow
    learnStore(alsoSameSlot, 3, 3, ExactScore, pawnE2E4()); // overflow
    writeLearntSwapFile(rootKey);
    const std::vector<CacheEntry> written = recordsFromBytes(readBytes(swapFilePath(0)));
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(entryKey(written[0]), rootKey);
    EXPECT_EQ(written[0].flags, 0); // overflow records carry no flags
    EXPECT_EQ(entryKey(written[1]), sameSlot);
    EXPECT_EQ(written[1].flags, LearnFlag);
}

TEST_F(LearningFiles, GamePositionsNeverReachTheSwapFile) {
    // The root occurred in the game: its slot is a game position, and the
    // search's result for it went to learnOverflow.
    const HashKey rootKey = 0x2923BE84;
    systemStore(rootKey, 15, 0, GamePosition, pawnE2E4());
    learnStore(rootKey, 4, 77, LowerBound, pawnE2E4());
    // Another game position whose slot also took a learning record's flag.
    const HashKey other = 0x00010005;
    systemStore(other, 15, 0, GamePosition, pawnE2E4());
    CacheEntry loaded{};
    // The record is loaded over the game position, which keeps its slot and gains the learn flag.
    // The assertion below makes sure of this mix, since a writer that looked at the learn flag
    // alone would let the slot through.
    writeEntry(loaded, other, 3, 1, ExactScore, pawnE2E4());
    learnLoadRecord(loaded);
    ASSERT_TRUE(hasSystemFlag(cacheSlot(other)) && hasLearnFlag(cacheSlot(other)));

    writeLearntSwapFile(rootKey);
    const std::vector<CacheEntry> written = recordsFromBytes(readBytes(swapFilePath(0)));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(entryKey(written[0]), rootKey);
    EXPECT_EQ(entryBound(written[0]), LowerBound);
    EXPECT_EQ(entryScore(written[0]), 77);
    for (const CacheEntry& e : written) EXPECT_NE(entryBound(e), GamePosition);

    // The root's slot holds another game position: its result is found all the same.
    clearCacheTables();
    systemStore(rootKey ^ 0x10000000, 15, 0, GamePosition, pawnE2E4());
    learnStore(rootKey, 4, 66, ExactScore, pawnE2E4());
    writeLearntSwapFile(rootKey);
    // Clearing the tables does not reset the swap counter, so this second file is 1.dat.
    const std::vector<CacheEntry> second = recordsFromBytes(readBytes(swapFilePath(1)));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(entryKey(second[0]), rootKey);
    EXPECT_EQ(entryScore(second[0]), 66);
}

TEST_F(LearningFiles, RootSlotWithAPlainRecordOfAnotherKeyWritesNoFileAndLeavesTheNumber) {
    const HashKey rootKey = 0x2923BE84;
    learnStore(0x00010005, 1, 9, ExactScore, pawnE2E4());
    // With a plain record of another key in its slot the root has no result to lead the file, so
    // nothing is written, although slot 5 does hold a learning record.
    cacheStore(rootKey ^ 0x10000000, 4, 1, ExactScore, pawnE2E4());
    writeLearntSwapFile(rootKey);
    EXPECT_FALSE(pathExists(swapFilePath(0)));
    EXPECT_EQ(listDirectory(SwapDirectory), std::vector<std::string>{});
    EXPECT_EQ(swapCounter, 0);

    learnStore(rootKey, 5, 1, ExactScore, pawnE2E4());
    writeLearntSwapFile(rootKey);
    // The two records are the root and 0x00010005, which was still waiting from the attempt that
    // wrote nothing.
    EXPECT_EQ(pathSize(swapFilePath(0)), 2 * RecordBytes);
    EXPECT_EQ(swapCounter, 1);
}

TEST_F(LearningFiles, SwapFileGoesIntoTheSwapDirectoryEvenWhenItWasRemoved) {
    learnStore(1, 1, 0, ExactScore, pawnE2E4());
    std::filesystem::remove_all(onDisk(SwapDirectory));
    writeLearntSwapFile(1);
    EXPECT_EQ(pathSize(swapFilePath(0)), RecordBytes);
    EXPECT_EQ(swapCounter, 1);
}

TEST_F(LearningFiles, ANumberTakenByAnythingElseIsPassedOverAndNothingIsReplaced) {
    learnStore(1, 1, 0, ExactScore, pawnE2E4());
    std::filesystem::create_directory(onDisk(swapFilePath(0)));
    writeLearntSwapFile(1);
    EXPECT_TRUE(std::filesystem::is_directory(onDisk(swapFilePath(0))));
    EXPECT_EQ(pathSize(swapFilePath(1)), RecordBytes);
    // Number 0 was passed over and 1 used, so the next free number is 2.
    EXPECT_EQ(swapCounter, 2);
    // No temporary file stays behind.
    EXPECT_EQ(listDirectory(SwapDirectory), (std::vector<std::string>{"0.dat", "1.dat"}));
}

TEST_F(LearningFiles, ASwapFileThatCannotBeWrittenTakesNoNumber) {
    learnStore(1, 1, 0, ExactScore, pawnE2E4());
    std::filesystem::remove_all(onDisk(SwapDirectory));
    // The file takes the directory's name, so the directory cannot be made again as it was in the
    // test of the removed one.
    writeBytes("\\doveruru.dbs\\zuzoswap.dat", {1}); // a file where the directory belongs
    writeLearntSwapFile(1);
    EXPECT_EQ(swapCounter, 0);
}

TEST_F(LearningFiles, SwapCounterStartsPastEverySwapFileLeftOver) {
    struct Case {
        std::vector<int> present;
        int counter;
    };
    // The counter goes one past the highest number and does not fill gaps: 0, 1 and 3 give 4. From
    // 32767 on there is no number left, which -1 stands for.
    const Case cases[] = {{{}, 0}, {{0, 1}, 2}, {{0, 1, 3}, 4}, {{5}, 6}, {{32767}, -1}, {{40000}, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        std::filesystem::remove_all(onDisk(SwapDirectory));
        std::filesystem::create_directory(onDisk(SwapDirectory));
        for (int n : c.present) writeSwap(n, {record(1, 1, ExactScore)});
        writeBytes(std::string(SwapDirectory) + "\\notes.txt", {1});
        ASSERT_TRUE(installLearningFileOps());
        EXPECT_EQ(swapCounter, c.counter);
        EXPECT_EQ(learningFiles.writeSwapFile, &writeSwapFile);
    }
    // Numbers used up: nothing more is written, nothing overwritten.
    learnStore(1, 1, 0, ExactScore, pawnE2E4());
    // This relies on the last case of the table, which leaves the counter at -1 and 40000.dat in
    // the directory; a case added after it would change what is expected here.
    writeLearntSwapFile(1);
    EXPECT_EQ(listDirectory(SwapDirectory), (std::vector<std::string>{"40000.dat", "notes.txt"}));
}

} // namespace
