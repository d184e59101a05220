// The merge: folds the swap files into tt.dat, tt.key and the LTM lists. Its
// steps work on records in memory; only mergeSwapFiles touches the files, in an
// order that leaves the database sound after a crash at any point, so that
// merging again completes it. Nothing else writes the store, index or lists.
#pragma once

#include "learn/ltmFiles.h"
#include "platform/files.h"
#include "search/cacheRecord.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The keys one swap file adds to tt.dat, with their record numbers.
using NewKeyList = std::vector<KeyIndexEntry>;

// tt.key as the merge holds it: the entries, strictly ascending by key, and
// the bounds of the interpolation search.
struct KeyIndex {
    std::vector<KeyIndexEntry> entries;
    std::uint32_t minKey = 0;
    std::uint32_t maxKey = 0;
    std::int32_t lastKeyIndex = -1; // -1: nothing to search
};

// The bounds from the entries; none (0, 0, -1) when tt.dat holds no record.
void loadKeyBounds(KeyIndex& index, std::int64_t storeRecords);

// Interpolation search, in floating point, of an index whose keys strictly
// ascend; *record is the entry's record number when found. Keys outside
// minKey..maxKey are answered without a probe.
bool findKey(const KeyIndex& index, HashKey key, std::int32_t* record);

// Record numbers are signed 32-bit: no store, index or list goes beyond them.
inline constexpr std::int64_t MaxStoreRecords = INT32_MAX;

// The key of each of the first records of an open store, read in pieces;
// none when a record cannot be read.
std::vector<HashKey> readStoreKeys(const DriveFile& store, std::int64_t records);

// The record numbers of a list's bytes that fit a store of that many records:
// ascending, each once, at most MaxListRecords; *damaged when any did not.
std::vector<std::int32_t> fittingEntries(const std::vector<std::uint8_t>& bytes, std::int64_t records,
                                         bool* damaged);

// The list of a position as fittingEntries reads it, from its first
// MaxListRecords entries; false when it cannot be read.
bool readFittingList(HashKey key, std::int64_t records, std::vector<std::int32_t>* numbers, bool* damaged);

// The index of a store with these keys: tt.key when it serves the store (it
// fits, and names the store's last record), else rebuilt in memory, with
// *rebuilt set.
std::vector<KeyIndexEntry> servingKeyIndex(const std::vector<HashKey>& storeKeys, bool* rebuilt);

// Whether entries can serve as the index of a store whose records have these
// keys: strictly ascending, and each pointing at a record of its own key.
bool keyIndexFits(const std::vector<KeyIndexEntry>& entries, const std::vector<HashKey>& storeKeys);
// The index of a store rebuilt from its records: each key once, with its last
// record (an earlier one is what an interrupted merge appended).
std::vector<KeyIndexEntry> rebuildKeyIndex(const std::vector<HashKey>& storeKeys);

// How a record weighs against the stored one of its key. A swap record (the
// drive's own search) replaces one that is shallower, or as deep and not
// exact; a record from another drive only one that is shallower, so that at
// equal depth what is known stays. A stored record that fails the record
// check gives way to any.
enum class MergeRule { SwapRecords, OtherDrive };

// Whether record takes the place of stored, a record of the same key.
bool replacesStored(const CacheEntry& stored, const CacheEntry& record,
                    MergeRule rule = MergeRule::SwapRecords);

// What findKey found for one swap record: its record number and the record
// stored there, or record -1.
struct StoreLookup {
    std::int32_t record;
    CacheEntry stored;
};

// What one swap file does to the database.
struct SwapMerge {
    std::vector<std::int32_t> storeWrites;   // record numbers to write, ascending
    std::vector<CacheEntry> storeRecords;    // and what they get
    HashKey ltmKey = 0;                      // names the LTM list
    std::vector<std::int32_t> recordNumbers; // the LTM list, ascending, each once
    NewKeyList newKeys;                      // ascending by key
    // The positions of the first record's principal line where its side
    // moves next (plies 2, 4, ...), each with the line's records from there
    // on (ascending): united with their lists, so that a position the game
    // reaches finds what the search before it foresaw.
    std::vector<std::pair<HashKey, std::vector<std::int32_t>>> lineLists;
};

// The principal line of a swap file's records: the indices of the first
// record, then of the record of the position its move leads to, and so on
// (the first record of that key in the file), while there is one; at most
// MaxLineRecords plies below the first.
std::vector<std::size_t> principalLineOf(const std::vector<CacheEntry>& records);

// One swap file's records (at most MaxListRecords, at least one) against a
// store of storeRecords records. A key met twice in the file is stored once:
// the second record is weighed against the first like a stored one.
SwapMerge mergeSwapFile(const std::vector<CacheEntry>& records, const std::vector<StoreLookup>& lookups,
                        std::int32_t storeRecords, MergeRule rule = MergeRule::SwapRecords);

// The old index with the new keys merged in, in ascending order. A new key
// equal to an old one is fatal ("Merge Keys Error !", the key on the screen).
std::vector<KeyIndexEntry> mergeKeyIndex(const std::vector<KeyIndexEntry>& old, const NewKeyList& newKeys);

// "" when a directory of the database (ltm.dat, zuzoswap.dat) can take new
// files, else "ltm.dat: cannot be written (reason)".
std::string databaseDirectoryProblem(const char* directory);

// When the merge writes tt.key: once at the end of the run, or after every
// swap file that adds keys (the old way, kept as the benchmark's reference).
// The files both leave are the same.
enum class IndexWrites { OncePerRun, EverySwapFile };

// The whole merge on the drive: every swap file present, in number order
// whatever gaps the numbers have, each deleted once merged, under an
// advisory lock on doveruru.dbs/merge.lock so that merges of several processes
// never interleave. A tt.key that does not fit tt.dat, or that does not name
// the records at its end, is rebuilt from it first, a torn record at the end
// of tt.dat is cut off and a leftover tt.new removed; after the swap files,
// LTM lists that name records outside tt.dat lose those entries. A record
// that fails the record check (recordProblem) is refused with a
// learningWarning and counted. A swap file that cannot be read is left for
// the next merge and the others are merged; a file that cannot be written
// stops the merge before it changes anything for that swap file. *error gets
// one line: the first failure, else the count of refused records (empty on
// success). Resets swapCounter; returns the number of swap files merged.
int mergeSwapFiles(std::string* error = nullptr, IndexWrites indexWrites = IndexWrites::OncePerRun);

// What a reader refused: how many, and the first ShownRefusals of them as lines.
inline constexpr int ShownRefusals = 10;
struct Refusals {
    int count = 0;
    std::vector<std::string> shown;
    void add(const std::string& line) {
        if (++count <= ShownRefusals) shown.push_back(line);
    }
};

// Learned positions from elsewhere (another drive, an exported text): each
// record's key once, and lists of the records (by key) learnt at a position.
struct LearnedData {
    std::vector<CacheEntry> records;
    std::vector<std::pair<HashKey, std::vector<HashKey>>> lists;
    Refusals refused; // what the reader did not take
};

// The database of another drive, read only: the records that its tt.key
// names, each where the entry points at a record of the entry's key that
// passes the record check; the lists with their entries that name records
// taken. Every entry or record that fails is refused and counted. False, with
// a one-line reason, when tt.dat cannot be read.
bool readLearnedData(const std::string& drive, LearnedData* data, std::string* error);

// Brings learned data into this drive's database: every record by the rule
// of another drive (a key once; only a deeper record replaces the stored one),
// each list united with the list the database holds for its position (without
// duplicates, at most MaxListRecords). Crash-safe as the merge is; under the
// same lock. False, with a one-line reason, when it cannot finish.
bool mergeLearnedData(const LearnedData& data, std::string* error);

// tt.dat's size, when it is a file whose records the format can number; else
// false, with a one-line reason.
bool readableStoreSize(std::int64_t* size, std::string* error);

// This drive's store (whole records) and an index that serves it: tt.key when
// it fits, else rebuilt in memory. False, with a reason, when tt.dat cannot be read.
bool readDatabase(std::vector<CacheEntry>* store, std::vector<KeyIndexEntry>* index, std::string* error);
