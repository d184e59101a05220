// LTM lists: the bytes are a list and the store it names records of; the list
// is loaded into the learning memory (or, when it names a record outside the
// store, skipped whole with a warning), written to a swap file and merged.
#include "learn/merge.h"
#include "search/cacheTable.h"
#include "search/learnCache.h"
#include "tests/fuzz/fuzzDrive.h"

#include <cstdlib>

namespace {

constexpr HashKey RootKey = 0x2923BE84;

// Whether every entry readLongTermMemory reads names a whole record of a
// store of that size; a list with one that does not is skipped.
bool listFitsStore(const std::uint8_t* list, std::size_t size, std::size_t storeBytes) {
    const std::size_t count = std::min(size / LtmEntryBytes, (std::size_t)MaxListRecords);
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t r = (std::int32_t)readLe32(list + i * LtmEntryBytes);
        if (r < 0 || (std::size_t)r >= storeBytes / RecordBytes) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::freshDatabase();
    if (!cacheTable) allocateCacheTable();
    clearCacheTables();
    resetSwapCounter();
    fuzz::Split s = fuzz::split(data, size);
    // At most 100 records, so that learnOverflow cannot fill (that is fatal too).
    s.firstSize = std::min(s.firstSize, (std::size_t)100 * LtmEntryBytes);
    fuzz::writeFile(ltmFilePath(RootKey), s.first, s.firstSize);
    fuzz::writeFile(StorePath, s.second, s.secondSize);
    checkDatabase();
    learningWarning = [](const std::string&) {};
    const bool fits = listFitsStore(s.first, s.firstSize, s.secondSize);
    // As a search does: the list loaded into its learning memory, then a swap file of it.
    const LearningFiles files = {readLongTermMemory, writeSwapFile};
    if (loadLongTermMemory(programCacheTable(), files, RootKey) != fits) std::abort();
    if (!cacheTableIsOk()) std::abort();
    writeLearntRecords(programCacheTable(), files, RootKey);
    learnClear();
    mergeSwapFiles();
    // Whatever the list was, the merge leaves the database sound.
    fuzz::expectSound();
    return 0;
}
