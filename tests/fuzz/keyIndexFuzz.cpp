// tt.key: the bytes are a key index and a store of records for it; the merge
// must mend whatever does not fit before it merges a swap file.
#include "learn/merge.h"
#include "tests/fuzz/fuzzDrive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::freshDatabase();
    const fuzz::Split s = fuzz::split(data, size);
    fuzz::writeFile(KeyIndexPath, s.first, s.firstSize);
    fuzz::writeFile(StorePath, s.second, s.secondSize);
    // A swap file of the keys the index names, and a new one.
    std::vector<std::uint8_t> swap;
    for (std::size_t at = 0; at + KeyEntryBytes <= s.firstSize && swap.size() < 50 * RecordBytes;
         at += KeyEntryBytes) {
        const KeyIndexEntry e = keyEntryFromBytes(s.first + at);
        const std::uint8_t r[RecordBytes] = {0,
                                             0,
                                             0,
                                             0,
                                             0,
                                             0,
                                             (std::uint8_t)(e.record & 0xFF),
                                             0,
                                             (std::uint8_t)(e.key >> 16),
                                             (std::uint8_t)(e.key >> 24),
                                             (std::uint8_t)e.key,
                                             (std::uint8_t)(e.key >> 8)};
        swap.insert(swap.end(), r, r + RecordBytes);
    }
    const std::uint8_t fresh[RecordBytes] = {0, 0, 0, 0, 0, 0, 0x23, 0, 0x12, 0x34, 0x56, 0x78};
    swap.insert(swap.end(), fresh, fresh + RecordBytes);
    fuzz::writeFile(swapFilePath(0), swap.data(), swap.size());
    checkDatabase();

    mergeSwapFiles();
    fuzz::expectSound();
    return 0;
}
