// tt.dat: the bytes are the record store, indexed as a merge would have left
// it; a swap file with keys of the store and new ones is merged into it.
#include "learn/merge.h"
#include "search/cacheTable.h"
#include "tests/fuzz/fuzzDrive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::freshDatabase();
    fuzz::writeFile(StorePath, data, size);
    std::vector<HashKey> keys;
    for (std::size_t at = 0; at + RecordBytes <= size; at += RecordBytes)
        keys.push_back(entryKey(entryFromBytes(data + at)));
    const std::vector<KeyIndexEntry> index = rebuildKeyIndex(keys);
    std::vector<std::uint8_t> indexBytes(index.size() * KeyEntryBytes);
    for (std::size_t i = 0; i < index.size(); ++i) keyEntryToBytes(index[i], &indexBytes[i * KeyEntryBytes]);
    fuzz::writeFile(KeyIndexPath, indexBytes.data(), indexBytes.size());

    // Every other stored record again, one level deeper, and one new key.
    std::vector<std::uint8_t> swap;
    for (std::size_t at = 0; at + RecordBytes <= size && swap.size() < 100 * RecordBytes;
         at += 2 * RecordBytes) {
        swap.insert(swap.end(), data + at, data + at + RecordBytes);
        swap[swap.size() - RecordBytes + 6] = (std::uint8_t)(swap[swap.size() - RecordBytes + 6] + 0x10);
    }
    const std::uint8_t fresh[RecordBytes] = {0, 0, 0, 0, 0, 0, 0x23, 0, 0x12, 0x34, 0x56, 0x78};
    swap.insert(swap.end(), fresh, fresh + RecordBytes);
    fuzz::writeFile(swapFilePath(0), swap.data(), swap.size());

    mergeSwapFiles();
    fuzz::expectSound();
    return 0;
}
