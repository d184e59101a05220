#include "learn/merge.h"

#include "core/fatalExit.h"
#include "platform/files.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <string>
#include <unordered_map>

void loadKeyBounds(KeyIndex& index, std::int64_t storeRecords) {
    if (storeRecords == 0 || index.entries.empty()) {
        index.lastKeyIndex = -1;
        index.minKey = 0;
        index.maxKey = 0;
        return;
    }
    index.minKey = index.entries.front().key;
    index.lastKeyIndex = (std::int32_t)index.entries.size() - 1;
    index.maxKey = index.entries[(std::size_t)index.lastKeyIndex].key;
}

bool findKey(const KeyIndex& index, HashKey key, std::int32_t* record) {
    // 1. Outside the bounds: no probe.
    if (index.lastKeyIndex == -1 || key < index.minKey || key > index.maxKey) return false;
    assert(index.lastKeyIndex < (std::int32_t)index.entries.size());
    const KeyIndexEntry* e = index.entries.data();
    // 2.
    std::int32_t lo = 0, hi = index.lastKeyIndex;
    std::uint32_t loKey = index.minKey, hiKey = index.maxKey;
    // 3. Each round finds the key or narrows lo..hi, and loKey <= key <= hiKey
    // holds throughout, so the probe stays inside.
    while (lo < hi) {
        // Only an index that does not strictly ascend could get here; the
        // merge never uses one, and this keeps a division by zero out.
        if (hiKey <= loKey) break;
        // 3.1 The differences as unsigned 32-bit numbers, the product truncated.
        const double fraction = (double)(std::uint32_t)(key - loKey) / (double)(std::uint32_t)(hiKey - loKey);
        std::int32_t probe = lo + (std::int32_t)(fraction * (double)(hi - lo));
        if (probe > hi) probe = hi; // as above: only for a damaged index
        // 3.2
        if (e[probe].key == key) {
            *record = e[probe].record;
            return true;
        }
        if (probe == lo) {
            // 3.3
            ++lo;
            loKey = e[lo].key;
            if (loKey > key) return false;
        } else if (probe == hi) {
            // 3.4
            --hi;
            hiKey = e[hi].key;
            if (hiKey < key) return false;
        } else if (e[probe].key > key) {
            // 3.5
            hi = probe;
            hiKey = e[probe].key;
        } else {
            lo = probe;
            loKey = e[probe].key;
        }
    }
    // 4.
    if (e[lo].key != key) return false;
    *record = e[lo].record;
    return true;
}

bool keyIndexFits(const std::vector<KeyIndexEntry>& entries, const std::vector<HashKey>& storeKeys) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const KeyIndexEntry& e = entries[i];
        if (i > 0 && e.key <= entries[i - 1].key) return false;
        if (e.record < 0 || (std::size_t)e.record >= storeKeys.size()) return false;
        if (storeKeys[(std::size_t)e.record] != e.key) return false;
    }
    return true;
}

std::vector<KeyIndexEntry> rebuildKeyIndex(const std::vector<HashKey>& storeKeys) {
    std::vector<KeyIndexEntry> entries(storeKeys.size());
    for (std::size_t r = 0; r < storeKeys.size(); ++r) entries[r] = {storeKeys[r], (std::int32_t)r};
    // Ascending keys, the last record of a key first, and that one kept.
    std::sort(entries.begin(), entries.end(), [](const KeyIndexEntry& a, const KeyIndexEntry& b) {
        return a.key != b.key ? a.key < b.key : a.record > b.record;
    });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const KeyIndexEntry& a, const KeyIndexEntry& b) { return a.key == b.key; }),
                  entries.end());
    return entries;
}

bool replacesStored(const CacheEntry& stored, const CacheEntry& record) {
    const int storedDepth = entryDepth(stored), newDepth = entryDepth(record);
    return storedDepth < newDepth || (storedDepth == newDepth && entryBound(stored) != ExactScore);
}

SwapMerge mergeSwapFile(const std::vector<CacheEntry>& records, const std::vector<StoreLookup>& lookups,
                        std::int32_t storeRecords) {
    assert(!records.empty() && records.size() <= (std::size_t)MaxListRecords);
    assert(lookups.size() == records.size());
    SwapMerge merge;
    // 2. The list is named after the first record's position.
    merge.ltmKey = entryKey(records.front());

    // 3. The store as this file leaves it: the records it writes, by number.
    std::unordered_map<std::int32_t, CacheEntry> written;
    std::unordered_map<HashKey, std::int32_t> added; // this file's new keys
    std::int32_t next = storeRecords;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const CacheEntry& record = records[i];
        const HashKey k = entryKey(record);
        std::int32_t r = lookups[i].record;
        if (r < 0) {
            const auto known = added.find(k);
            if (known == added.end()) {
                // 3.2 A new key: appended.
                r = next++;
                written[r] = record;
                added[k] = r;
                merge.newKeys.push_back({k, r});
                merge.recordNumbers.push_back(r);
                continue;
            }
            // A key this file has appended already; the index would otherwise
            // get it twice.
            r = known->second;
        }
        // 3.1 A stored key: the deeper record stays (as this file left it).
        const auto pending = written.find(r);
        const CacheEntry& stored = pending != written.end() ? pending->second : lookups[i].stored;
        if (replacesStored(stored, record)) written[r] = record;
        // 3.3
        merge.recordNumbers.push_back(r);
    }

    // 4. Both lists sorted; a record listed twice is loaded once.
    std::sort(merge.recordNumbers.begin(), merge.recordNumbers.end());
    merge.recordNumbers.erase(std::unique(merge.recordNumbers.begin(), merge.recordNumbers.end()),
                              merge.recordNumbers.end());
    std::sort(merge.newKeys.begin(), merge.newKeys.end(),
              [](const KeyIndexEntry& a, const KeyIndexEntry& b) { return a.key < b.key; });
    for (const auto& w : written) merge.storeWrites.push_back(w.first);
    std::sort(merge.storeWrites.begin(), merge.storeWrites.end());
    for (std::int32_t r : merge.storeWrites) merge.storeRecords.push_back(written[r]);
    return merge;
}

std::vector<KeyIndexEntry> mergeKeyIndex(const std::vector<KeyIndexEntry>& old, const NewKeyList& newKeys) {
    std::vector<KeyIndexEntry> merged;
    merged.reserve(old.size() + newKeys.size());
    std::size_t i = 0, j = 0;
    // 4. The smaller key first; the rest of either list when the other ends.
    while (i < old.size() && j < newKeys.size()) {
        if (newKeys[j].key == old[i].key) {
            char text[64];
            std::snprintf(text, sizeof text, "%sH = %lx\n", MergeKeysErrorText,
                          (unsigned long)newKeys[j].key);
            fatalExitOnScreen(text);
        }
        merged.push_back(newKeys[j].key < old[i].key ? newKeys[j++] : old[i++]);
    }
    merged.insert(merged.end(), old.begin() + (std::ptrdiff_t)i, old.end());
    merged.insert(merged.end(), newKeys.begin() + (std::ptrdiff_t)j, newKeys.end());
    return merged;
}

namespace {

std::vector<std::uint8_t> keyIndexBytes(const std::vector<KeyIndexEntry>& entries) {
    std::vector<std::uint8_t> bytes(entries.size() * KeyEntryBytes);
    for (std::size_t i = 0; i < entries.size(); ++i) keyEntryToBytes(entries[i], &bytes[i * KeyEntryBytes]);
    return bytes;
}

// tt.key replaced whole: written as tt.new, flushed, renamed over tt.key.
bool writeKeyIndex(const std::vector<KeyIndexEntry>& entries) {
    DriveFile file = createFile(NewKeyIndexPath);
    if (!isOpen(file)) return false;
    const std::vector<std::uint8_t> bytes = keyIndexBytes(entries);
    const bool written = bytes.empty() || writeAt(file, 0, bytes.data(), bytes.size());
    closeFile(file);
    return written && replaceFile(NewKeyIndexPath, KeyIndexPath);
}

// The key of every record of the store, read in order.
std::vector<HashKey> readStoreKeys(const DriveFile& store, std::int64_t records) {
    std::vector<HashKey> keys((std::size_t)records);
    constexpr std::int64_t Chunk = 4096;
    std::vector<std::uint8_t> bytes(Chunk * RecordBytes);
    for (std::int64_t first = 0; first < records; first += Chunk) {
        const std::int64_t n = std::min(Chunk, records - first);
        const std::size_t got =
            readAt(store, first * RecordBytes, bytes.data(), (std::size_t)(n * RecordBytes));
        for (std::int64_t r = 0; r < n; ++r) {
            if ((std::size_t)((r + 1) * RecordBytes) > got) return {};
            keys[(std::size_t)(first + r)] = entryKey(entryFromBytes(&bytes[(std::size_t)(r * RecordBytes)]));
        }
    }
    return keys;
}

// tt.key as stored, when it can be used with the store, else rebuilt from it
// and written back. False when the rebuilt index cannot be written.
bool loadKeyIndex(const DriveFile& store, std::int64_t records, KeyIndex* index) {
    std::vector<std::uint8_t> bytes;
    const bool present = readFilePrefix(KeyIndexPath, -1, &bytes);
    index->entries.resize(bytes.size() / KeyEntryBytes);
    for (std::size_t i = 0; i < index->entries.size(); ++i)
        index->entries[i] = keyEntryFromBytes(&bytes[i * KeyEntryBytes]);
    const std::vector<HashKey> storeKeys = readStoreKeys(store, records);
    if (storeKeys.size() != (std::size_t)records) return false;
    const bool lost = records > 0 && index->entries.empty(); // tt.key gone, or never written whole
    const bool fits = present && bytes.size() % KeyEntryBytes == 0 && keyIndexFits(index->entries, storeKeys);
    if (!(fits && !lost) && (records > 0 || !bytes.empty())) {
        index->entries = rebuildKeyIndex(storeKeys);
        if (!writeKeyIndex(index->entries)) return false;
    }
    loadKeyBounds(*index, records);
    return true;
}

// The swap file's first MaxListRecords whole records; false when it cannot be opened.
bool readSwapFile(int number, std::vector<CacheEntry>* records) {
    std::vector<std::uint8_t> bytes;
    if (!readFilePrefix(swapFilePath(number), (std::int64_t)MaxListRecords * RecordBytes, &bytes))
        return false;
    records->clear();
    for (std::size_t at = 0; at + RecordBytes <= bytes.size(); at += RecordBytes)
        records->push_back(entryFromBytes(&bytes[at]));
    return true;
}

// The records of a merge into tt.dat, each run of consecutive numbers (the
// appended ones above all) as one write.
bool writeStore(const DriveFile& store, const SwapMerge& merge) {
    std::vector<std::uint8_t> run;
    for (std::size_t i = 0; i < merge.storeWrites.size(); ++i) {
        std::uint8_t b[RecordBytes];
        entryToBytes(merge.storeRecords[i], b);
        run.insert(run.end(), b, b + RecordBytes);
        const bool runEnds =
            i + 1 == merge.storeWrites.size() || merge.storeWrites[i + 1] != merge.storeWrites[i] + 1;
        if (runEnds) {
            const std::int64_t first = merge.storeWrites[i] + 1 - (std::int64_t)(run.size() / RecordBytes);
            if (!writeAt(store, first * RecordBytes, run.data(), run.size())) return false;
            run.clear();
        }
    }
    return true;
}

bool writeLtmList(const SwapMerge& merge) {
    DriveFile file = createFile(ltmFilePath(merge.ltmKey));
    if (!isOpen(file)) return false;
    std::vector<std::uint8_t> bytes(merge.recordNumbers.size() * LtmEntryBytes);
    for (std::size_t i = 0; i < merge.recordNumbers.size(); ++i)
        writeLe32(&bytes[i * LtmEntryBytes], (std::uint32_t)merge.recordNumbers[i]);
    const bool ok = writeAt(file, 0, bytes.data(), bytes.size()) && flushFile(file);
    closeFile(file);
    return ok;
}

// One swap file into the database; false when a write failed.
bool mergeOneSwapFile(const DriveFile& store, std::int64_t* storeRecords, KeyIndex& index,
                      const std::vector<CacheEntry>& records) {
    // 3.1 The stored records of the keys the index knows.
    std::vector<StoreLookup> lookups(records.size(), StoreLookup{-1, CacheEntry{}});
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::int32_t r = -1;
        if (!findKey(index, entryKey(records[i]), &r)) continue;
        std::uint8_t b[RecordBytes];
        if (readAt(store, (std::int64_t)r * RecordBytes, b, RecordBytes) != (std::size_t)RecordBytes)
            return false;
        lookups[i] = {r, entryFromBytes(b)};
        assert(entryKey(lookups[i].stored) == entryKey(records[i])); // loadKeyIndex saw to it
    }
    const SwapMerge merge = mergeSwapFile(records, lookups, (std::int32_t)*storeRecords);
    // The store and the list reach the disk before the index names the new
    // records; until tt.key is replaced, appended records are unused.
    if (!merge.storeWrites.empty() && (!writeStore(store, merge) || !flushFile(store))) return false;
    if (!writeLtmList(merge)) return false;
    *storeRecords += (std::int64_t)merge.newKeys.size();
    if (!merge.newKeys.empty()) {
        // 6. mergeKeyIndex, then the bounds of the new index.
        std::vector<KeyIndexEntry> merged = mergeKeyIndex(index.entries, merge.newKeys);
        if (!writeKeyIndex(merged)) return false;
        index.entries = std::move(merged);
    }
    loadKeyBounds(index, *storeRecords);
    return true;
}

} // namespace

int mergeSwapFiles() {
    int merged = 0;
    if (!ensureDatabaseSkeleton()) return merged;
    // 1. The store, whole records only, and an index that fits it.
    DriveFile store = openForUpdate(StorePath);
    if (!isOpen(store)) return merged;
    if (fileExists(NewKeyIndexPath)) deleteFile(NewKeyIndexPath);
    const std::int64_t size = fileSize(store);
    std::int64_t storeRecords = size < 0 ? 0 : size / RecordBytes;
    bool sound = size >= 0;
    if (sound && size % RecordBytes != 0) sound = truncateFile(store, storeRecords * RecordBytes);
    KeyIndex index;
    if (sound) sound = loadKeyIndex(store, storeRecords, &index);

    // 2. From the lowest swap number up to the first one missing. A merge
    // that stopped half-way deleted the lowest numbers; so start at the lowest.
    std::vector<CacheEntry> records;
    for (int n = lowestSwapNumber(); sound && n >= 0 && readSwapFile(n, &records); ++n) {
        if (!records.empty() && !mergeOneSwapFile(store, &storeRecords, index, records)) break;
        if (!deleteFile(swapFilePath(n))) break;
        ++merged;
        if (n == INT16_MAX) break;
    }

    // 3.
    closeFile(store);
    resetSwapCounter();
    return merged;
}
