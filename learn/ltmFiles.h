// The learning database's files and the two operations around each of Morvik's
// moves, which the search calls (search/learningFiles.h): readLongTermMemory
// reads a position's list, writeSwapFile writes the records a search hands it
// to a numbered swap file. Records are encoded byte by byte, little-endian,
// with no headers; only the merge (merge.h) writes store, index and lists.
// Of the search, only the record layout, the keys and that interface are used.
#pragma once

#include "search/cacheRecord.h"
#include "search/hashKey.h"
#include "search/learningFiles.h"

#include <cstdint>
#include <string>
#include <string_view>

// doveruru.dbs holds the record store tt.dat (12-byte cache records, record n
// at byte 12 n), the key index tt.key (8-byte entries, keys strictly
// ascending), its temporary tt.new, ltm.dat with one list of tt.dat record
// numbers per position ("%lx.ltm" of its key, ascending) and zuzoswap.dat with
// the numbered swap files ("%d.dat", the position's own record first).
inline constexpr const char* StorePath = "\\doveruru.dbs\\tt.dat";
inline constexpr const char* KeyIndexPath = "\\doveruru.dbs\\tt.key";
inline constexpr const char* NewKeyIndexPath = "\\doveruru.dbs\\tt.new";
inline constexpr const char* LtmDirectory = "\\doveruru.dbs\\ltm.dat";
inline constexpr const char* SwapDirectory = "\\doveruru.dbs\\zuzoswap.dat";
// The folder each of these paths starts with, and what follows it in a path
// of the database ("tt.new"), as messages name the file; a path outside it whole.
inline constexpr std::string_view DatabaseFolder = "\\doveruru.dbs\\";
inline const char* nameInDatabase(const char* path) {
    return std::string_view(path).starts_with(DatabaseFolder) ? path + DatabaseFolder.size() : path;
}

inline constexpr int RecordBytes = 12;  // a CacheEntry (search/cacheRecord.h)
inline constexpr int KeyEntryBytes = 8; // key, then record number
inline constexpr int LtmEntryBytes = 4; // a record number
// No list is longer than MaxListRecords (search/learningFiles.h): the merge
// takes no more records of a swap file.

inline std::uint32_t readLe32(const std::uint8_t* p) {
    return (std::uint32_t)p[0] | (std::uint32_t)p[1] << 8 | (std::uint32_t)p[2] << 16 |
           (std::uint32_t)p[3] << 24;
}
inline void writeLe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = (std::uint8_t)v;
    p[1] = (std::uint8_t)(v >> 8);
    p[2] = (std::uint8_t)(v >> 16);
    p[3] = (std::uint8_t)(v >> 24);
}

// One tt.key entry: bytes 0-3 the key, 4-7 the record number in tt.dat.
struct KeyIndexEntry {
    std::uint32_t key;
    std::int32_t record;
};
inline KeyIndexEntry keyEntryFromBytes(const std::uint8_t* p) {
    return {readLe32(p), (std::int32_t)readLe32(p + 4)};
}
inline void keyEntryToBytes(const KeyIndexEntry& e, std::uint8_t* p) {
    writeLe32(p, e.key);
    writeLe32(p + 4, (std::uint32_t)e.record);
}

// Why a record of the learning files is none the search can have stored, or
// "" when it can be: a score within -ScoreLimit..ScoreLimit, a depth of 1 to
// 15, a bound LowerBound, UpperBound or ExactScore, no flag but learnFlag,
// and a move whose squares are on the board and that its piece can make
// (a pawn forward for its colour, promoting on the last rank only, a capture
// of the other colour and never of a king, castling from the king's square).
// Every reader of the database (the merge, db merge --from, import, check,
// the loading of an LTM list) takes only records that pass.
std::string recordProblem(const CacheEntry& record);

// "2923be84.ltm": lower-case hexadecimal without leading zeros.
std::string ltmFileName(HashKey key);
std::string ltmFilePath(HashKey key);
// "0.dat", "1.dat", ...; a writer gives numbers up to 32767, and the merge
// takes any.
std::string swapFileName(int number);
std::string swapFilePath(int number);
// A swap file being written: "w<process id>.tmp". *live tells whether that
// process still runs (a leftover of one that does not is an interrupted write).
bool parsePendingSwapName(const std::string& name, bool* live);
// The key or number of a name these make; false for any other name.
bool parseLtmFileName(const std::string& name, HashKey* key);
bool parseSwapFileName(const std::string& name, int* number);
// One to eight lowercase hexadecimal digits as a key.
bool parseHexKey(const std::string& text, HashKey* key);

// The number of the next swap file: one above the highest present when a swap
// file is written (several processes may write into one drive). -1 when the
// numbers are used up (a swap file 32767 or above waits): then nothing is
// written until a merge.
extern std::int16_t swapCounter;

// When a swap file finds the numbers used up, once until a swap file takes a
// number again: the mode says so and merges where it may (true when it
// merged, so that the file is numbered after all). None installed: a
// learningWarning of SwapNumbersUsedUpText, and no file.
extern bool (*swapNumbersUsedUp)();
inline constexpr const char* SwapNumbersUsedUpText =
    "swap file numbers used up (32767.dat is taken): no swap file is written until the swap files are merged";

// The swap file numbers present, ascending; -1 when there is none.
int lowestSwapNumber();
int highestSwapNumber();
// swapCounter past every swap file present, so that files an earlier run left
// unmerged are neither overwritten nor cut off from the merge by a gap. Run at
// start-up and after each merge.
void resetSwapCounter();

// The warning of a damaged LTM list.
inline constexpr const char* ReadLtmWarningText = "Read LTM error !!";
// Where warnings of the learning files go: standard error unless a mode (UCI)
// sets its own.
extern void (*learningWarning)(const std::string& text);

// Reads the records listed for the position into *list, which the search
// loads into its learning memory; true when the list was read, false when
// there is none or no tt.dat. A list that names a record tt.dat does not
// hold, or that is no regular file, is damaged: none of it is given, one
// learningWarning names it, and the search goes on (the merge drops the
// entries that do not fit). A damaged record is left out. Entries past the
// first MaxListRecords are not the merge's and are ignored.
bool readLongTermMemory(HashKey key, LongTermList* list);

// Writes a search's learnt records into a new swap file: the root's own
// record first, then its principal line's, then the other learning records in
// slot order, as the search hands them (nothing when it learnt nothing). The file is written whole
// under a temporary name ("w<process id>.tmp") and then given its number by
// an exclusive create, so that concurrent writers never share a number and a
// merge never sees half a file. A file that cannot be written takes no number.
void writeSwapFile(const LearntRecords& records);

// Start-up of the learning files on the drive (set it first, setDrive): makes
// the database skeleton, sets swapCounter and hands the two operations to the
// search. False when the skeleton cannot be made; learning then finds nothing.
bool installLearningFileOps();
// Why the database skeleton could not be made on the drive, as one line:
// "cannot make the learning database in '<drive>' (<reason>)".
std::string databaseSkeletonProblem();

// --drive DIR of a mode: sets the drive and installs the learning files there.
// False, with a one-line reason, when the database cannot be made in it.
bool useDriveArgument(const char* directory, std::string* error);
