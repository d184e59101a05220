// Swap files: the bytes are two swap files merged into a small database; every
// whole record they offer that passes the record check must then be stored
// under its key.
#include "learn/merge.h"
#include "search/cacheTable.h"
#include "tests/fuzz/fuzzDrive.h"

#include <cstdlib>
#include <set>

namespace {

// Six records, indexed, with one list.
void writeSmallDatabase() {
    // The keys climb with i, so both files come out in key order without a sort, and index entry i
    // names record i of the store.
    std::vector<std::uint8_t> store, index;
    for (std::uint32_t i = 0; i < 6; ++i) {
        // The keys run 0x01000000, 0x02000001 and so on to 0x06000005. A record holds its key as
        // two 16-bit halves, high half first and each low byte first: 0x02000001 becomes the bytes
        // 00 02 01 00.
        const std::uint32_t key = 0x01000000u * (i + 1) + i;
        // A king's step a1a2, depth 4, exact.
        const std::uint8_t r[RecordBytes] = {0x00,
                                             0x10,
                                             0x10,
                                             0,
                                             0,
                                             0,
                                             0x43,
                                             0,
                                             (std::uint8_t)(key >> 16),
                                             (std::uint8_t)(key >> 24),
                                             (std::uint8_t)key,
                                             (std::uint8_t)(key >> 8)};
        store.insert(store.end(), r, r + RecordBytes);
        std::uint8_t e[KeyEntryBytes];
        keyEntryToBytes({key, (std::int32_t)i}, e);
        index.insert(index.end(), e, e + KeyEntryBytes);
    }
    fuzz::writeFile(StorePath, store.data(), store.size());
    fuzz::writeFile(KeyIndexPath, index.data(), index.size());
    // The list belongs to the key of record 0. Read as two little-endian 32-bit numbers, its bytes
    // are 0 and 3, both below the six records stored.
    const std::uint8_t list[8] = {0, 0, 0, 0, 3, 0, 0, 0};
    fuzz::writeFile(ltmFilePath(0x01000000), list, sizeof list);
}

// Collects the keys that the merge must store. A tail shorter than a record, records past
// MaxListRecords and records with a problem are left out, and the set folds repeated keys into
// one.
void addKeys(const std::uint8_t* data, std::size_t size, std::set<HashKey>& keys) {
    for (std::size_t at = 0; at + RecordBytes <= size && at < (std::size_t)MaxListRecords * RecordBytes;
         at += RecordBytes)
        if (recordProblem(entryFromBytes(data + at)).empty())
            keys.insert(entryKey(entryFromBytes(data + at)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::freshDatabase();
    writeSmallDatabase();
    const fuzz::Split s = fuzz::split(data, size);
    fuzz::writeFile(swapFilePath(0), s.first, s.firstSize);
    fuzz::writeFile(swapFilePath(1), s.second, s.secondSize);
    std::set<HashKey> offered;
    addKeys(s.first, s.firstSize, offered);
    addKeys(s.second, s.secondSize, offered);
    // The database is checked here while both swap files still wait to be merged.
    checkDatabase();

    // Both files must count as merged whatever they hold, even when one is empty or has no whole
    // record.
    if (mergeSwapFiles() != 2) std::abort();
    fuzz::expectSound();
    // Every offered key is indexed.
    std::vector<std::uint8_t> index;
    readFilePrefix(KeyIndexPath, -1, &index);
    std::set<HashKey> indexed;
    for (std::size_t at = 0; at + KeyEntryBytes <= index.size(); at += KeyEntryBytes)
        indexed.insert(keyEntryFromBytes(&index[at]).key);
    // The test goes one way: the index may hold keys that were not offered, such as the six
    // written at the start.
    for (HashKey k : offered)
        if (!indexed.count(k)) std::abort();
    return 0;
}
