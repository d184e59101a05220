#include "learn/merge.h"

#include "core/fatalExit.h"
#include "platform/files.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>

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
    // Outside the bounds: no probe.
    if (index.lastKeyIndex == -1 || key < index.minKey || key > index.maxKey) return false;
    assert(index.lastKeyIndex < (std::int32_t)index.entries.size());
    const KeyIndexEntry* e = index.entries.data();
    // The whole index to start with.
    std::int32_t lo = 0, hi = index.lastKeyIndex;
    std::uint32_t loKey = index.minKey, hiKey = index.maxKey;
    // Each round finds the key or narrows lo..hi, and loKey <= key <= hiKey
    // holds throughout, so the probe stays inside.
    while (lo < hi) {
        // Only an index that does not strictly ascend could get here; the
        // merge never uses one, and this keeps a division by zero out.
        if (hiKey <= loKey) break;
        // The probe: the differences as unsigned 32-bit numbers, the product truncated.
        const double fraction = (double)(std::uint32_t)(key - loKey) / (double)(std::uint32_t)(hiKey - loKey);
        std::int32_t probe = lo + (std::int32_t)(fraction * (double)(hi - lo));
        if (probe > hi) probe = hi; // as above: only for a damaged index
        // Found at the probe.
        if (e[probe].key == key) {
            *record = e[probe].record;
            return true;
        }
        if (probe == lo) {
            // The probe at the low end: the range loses its lowest entry.
            ++lo;
            loKey = e[lo].key;
            if (loKey > key) return false;
        } else if (probe == hi) {
            // The probe at the high end: the range loses its highest entry.
            --hi;
            hiKey = e[hi].key;
            if (hiKey < key) return false;
        } else if (e[probe].key > key) {
            // Inside: the probe becomes the bound on its side of the key.
            hi = probe;
            hiKey = e[probe].key;
        } else {
            lo = probe;
            loKey = e[probe].key;
        }
    }
    // One entry left: it is the key or the key is absent.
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

bool replacesStored(const CacheEntry& stored, const CacheEntry& record, MergeRule rule) {
    // A damaged stored record gives way to any sound one.
    if (!recordProblem(stored).empty()) return true;
    const int storedDepth = entryDepth(stored), newDepth = entryDepth(record);
    if (rule == MergeRule::OtherDrive) return storedDepth < newDepth;
    return storedDepth < newDepth || (storedDepth == newDepth && entryBound(stored) != ExactScore);
}

SwapMerge mergeSwapFile(const std::vector<CacheEntry>& records, const std::vector<StoreLookup>& lookups,
                        std::int32_t storeRecords, MergeRule rule) {
    assert(!records.empty() && records.size() <= (std::size_t)MaxListRecords);
    assert(lookups.size() == records.size());
    SwapMerge merge;
    // The list is named after the first record's position.
    merge.ltmKey = entryKey(records.front());

    // The store as this file leaves it: the records it writes, by number.
    std::unordered_map<std::int32_t, CacheEntry> written;
    std::unordered_map<HashKey, std::int32_t> added; // this file's new keys
    std::int32_t next = storeRecords;
    std::vector<std::int32_t> numberOf(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const CacheEntry& record = records[i];
        const HashKey k = entryKey(record);
        std::int32_t r = lookups[i].record;
        if (r < 0) {
            const auto known = added.find(k);
            if (known == added.end()) {
                // A new key: appended.
                r = next++;
                written[r] = record;
                added[k] = r;
                merge.newKeys.push_back({k, r});
                merge.recordNumbers.push_back(r);
                numberOf[i] = r;
                continue;
            }
            // A key this file has appended already; the index would otherwise
            // get it twice.
            r = known->second;
        }
        // A stored key: the deeper record stays (as this file left it).
        const auto pending = written.find(r);
        const CacheEntry& stored = pending != written.end() ? pending->second : lookups[i].stored;
        if (replacesStored(stored, record, rule)) written[r] = record;
        // Every record of the file is listed, kept or replaced.
        merge.recordNumbers.push_back(r);
        numberOf[i] = r;
    }

    // The line's positions where the first record's side moves next.
    const std::vector<std::size_t> line = principalLineOf(records);
    for (std::size_t ply = 2; ply < line.size(); ply += 2) {
        std::vector<std::int32_t> numbers;
        for (std::size_t k = ply; k < line.size(); ++k) numbers.push_back(numberOf[line[k]]);
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        merge.lineLists.push_back({entryKey(records[line[ply]]), numbers});
    }

    // Both lists sorted; a record listed twice is loaded once.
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

std::vector<std::size_t> principalLineOf(const std::vector<CacheEntry>& records) {
    std::vector<std::size_t> line;
    if (records.empty()) return line;
    line.push_back(0);
    while (line.size() <= (std::size_t)MaxLineRecords) {
        const CacheEntry& at = records[line.back()];
        Move move{};
        unpackMove(at, move);
        if (move.piece == Empty) break;
        const HashKey child = keyAfterMove(entryKey(at), move);
        std::size_t found = records.size();
        for (std::size_t i = 1; i < records.size() && found == records.size(); ++i)
            if (entryKey(records[i]) == child) found = i;
        // A line that comes back to a position of itself ends there.
        if (found == records.size() || std::find(line.begin(), line.end(), found) != line.end()) break;
        line.push_back(found);
    }
    return line;
}

std::vector<KeyIndexEntry> mergeKeyIndex(const std::vector<KeyIndexEntry>& old, const NewKeyList& newKeys) {
    std::vector<KeyIndexEntry> merged;
    merged.reserve(old.size() + newKeys.size());
    std::size_t i = 0, j = 0;
    // The smaller key first; the rest of either list when the other ends.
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

std::vector<std::int32_t> fittingEntries(const std::vector<std::uint8_t>& bytes, std::int64_t records,
                                         bool* damaged) {
    std::vector<std::int32_t> numbers;
    *damaged = bytes.size() % LtmEntryBytes != 0;
    for (std::size_t at = 0; at + LtmEntryBytes <= bytes.size(); at += LtmEntryBytes) {
        const std::int32_t r = (std::int32_t)readLe32(&bytes[at]);
        if (r < 0 || r >= records || (!numbers.empty() && r <= numbers.back())) *damaged = true;
        if (r >= 0 && r < records) numbers.push_back(r);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    if (numbers.size() > (std::size_t)MaxListRecords) {
        numbers.resize((std::size_t)MaxListRecords);
        *damaged = true;
    }
    return numbers;
}

bool readFittingList(HashKey key, std::int64_t records, std::vector<std::int32_t>* numbers, bool* damaged) {
    std::vector<std::uint8_t> bytes;
    numbers->clear();
    *damaged = false;
    if (!readFilePrefix(ltmFilePath(key), (std::int64_t)MaxListRecords * LtmEntryBytes, &bytes)) return false;
    *numbers = fittingEntries(bytes, records, damaged);
    return true;
}

std::vector<KeyIndexEntry> servingKeyIndex(const std::vector<HashKey>& storeKeys, bool* rebuilt) {
    std::vector<std::uint8_t> bytes;
    std::vector<KeyIndexEntry> entries;
    // An index with an entry more than the store has records cannot fit it,
    // so nothing beyond that is read: a damaged, huge tt.key costs no memory.
    const bool read =
        readFilePrefix(KeyIndexPath, ((std::int64_t)storeKeys.size() + 1) * KeyEntryBytes, &bytes);
    for (std::size_t at = 0; at + KeyEntryBytes <= bytes.size(); at += KeyEntryBytes)
        entries.push_back(keyEntryFromBytes(&bytes[at]));
    std::int64_t lastNamed = -1;
    for (const KeyIndexEntry& e : entries) lastNamed = std::max<std::int64_t>(lastNamed, e.record);
    const bool fits = read && bytes.size() % KeyEntryBytes == 0 &&
                      lastNamed + 1 == (std::int64_t)storeKeys.size() && keyIndexFits(entries, storeKeys);
    // No tt.key and no records: nothing to rebuild.
    *rebuilt = !fits && (!storeKeys.empty() || !bytes.empty());
    return *rebuilt ? rebuildKeyIndex(storeKeys) : entries;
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

// tt.key as stored, when it can be used with the store, else rebuilt from it
// and written back. It cannot be used when it does not fit the store, or when
// records follow the last one it names: those a merge appended and stopped
// before the index named them. False when the rebuilt index cannot be written.
bool loadKeyIndex(const DriveFile& store, std::int64_t records, KeyIndex* index) {
    const std::vector<HashKey> storeKeys = readStoreKeys(store, records);
    if (storeKeys.size() != (std::size_t)records) return false;
    bool rebuilt = false;
    index->entries = servingKeyIndex(storeKeys, &rebuilt);
    if (rebuilt && !writeKeyIndex(index->entries)) return false;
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

std::vector<std::uint8_t> listBytes(const std::vector<std::int32_t>& numbers) {
    std::vector<std::uint8_t> bytes(numbers.size() * LtmEntryBytes);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        writeLe32(&bytes[i * LtmEntryBytes], (std::uint32_t)numbers[i]);
    return bytes;
}

// A list replaced whole through a temporary file: a stop leaves the old list
// or the new one.
constexpr const char* NewListPath = "\\doveruru.dbs\\ltm.new";
bool replaceList(HashKey key, const std::vector<std::int32_t>& numbers) {
    DriveFile file = createFile(NewListPath);
    if (!isOpen(file)) return false;
    const std::vector<std::uint8_t> bytes = listBytes(numbers);
    const bool written = bytes.empty() || writeAt(file, 0, bytes.data(), bytes.size());
    closeFile(file);
    return written && replaceFile(NewListPath, ltmFilePath(key));
}

} // namespace

// The database open for a merge: the lock that keeps other merges out, the
// store, the index as tt.key holds it, and the keys this run appended, which
// reach tt.key once, at the end (or after each swap file, the way kept for
// comparison).
struct MergeSession {
    DriveLock lock;
    DriveFile store;
    std::int64_t records = 0;
    KeyIndex index;
    std::unordered_map<HashKey, std::int32_t> added;
    NewKeyList addedInOrder;
    std::string error;
    // Swap files merged but not yet flushed and deleted, and their lists.
    bool batched = false;
    std::vector<DriveFile> unflushedLists;
    std::vector<int> unflushedSwaps;
    // The principal lines' lists of those swap files, written once their
    // records are on the disk (flushBatch).
    std::vector<std::pair<HashKey, std::vector<std::int32_t>>> unwrittenLines;

    // The first failure is the one reported; what follows from it is not.
    bool fail(const std::string& what) {
        if (error.empty()) error = what;
        return false;
    }
    ~MergeSession() { closeSession(*this); }
    static void closeSession(MergeSession& s) {
        for (DriveFile& f : s.unflushedLists) closeFile(f);
        s.unflushedLists.clear();
        closeFile(s.store);
        unlockFile(s.lock);
    }
};

std::string databaseDirectoryProblem(const char* directory) {
    if (directoryWritable(directory)) return "";
    return std::string(nameInDatabase(directory)) + ": cannot be written (" + lastFileError + ")";
}

namespace {

constexpr const char* MergeLockPath = "\\doveruru.dbs\\merge.lock";

// The numbers of every swap file's name, ascending, whatever has the name (a
// FIFO or a directory there is a swap file that cannot be merged).
std::vector<int> swapNumbersPresent() {
    std::vector<int> numbers;
    for (const std::string& name : listDirectory(SwapDirectory)) {
        int n = 0;
        if (parseSwapFileName(name, &n)) numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// The records of a swap file that the record check refuses, each named in a
// warning (a few for each file, then their count); the sound ones stay.
constexpr int RefusalsShownPerFile = 3;
int refuseDamagedRecords(int number, std::vector<CacheEntry>* records, bool* firstRefused) {
    std::vector<CacheEntry> sound;
    int refused = 0;
    *firstRefused = false;
    for (std::size_t i = 0; i < records->size(); ++i) {
        const std::string problem = recordProblem((*records)[i]);
        if (problem.empty()) {
            sound.push_back((*records)[i]);
            continue;
        }
        if (i == 0) *firstRefused = true;
        if (++refused <= RefusalsShownPerFile) {
            char key[16];
            std::snprintf(key, sizeof key, "%08lx", (unsigned long)entryKey((*records)[i]));
            learningWarning("zuzoswap.dat/" + swapFileName(number) + ": record " + std::to_string(i) +
                            " (key " + key + ") refused: " + problem);
        }
    }
    if (refused > RefusalsShownPerFile)
        learningWarning("zuzoswap.dat/" + swapFileName(number) + ": " +
                        std::to_string(refused - RefusalsShownPerFile) + " more damaged records refused");
    records->swap(sound);
    return refused;
}

// The checks before anything changes, the lock, the store and its index.
bool openSession(MergeSession& s) {
    if (pathExists(StorePath) && !fileExists(StorePath))
        return s.fail("tt.dat: " + fileProblem(StorePath, false));
    if (!ensureDatabaseSkeleton()) return s.fail(databaseSkeletonProblem());
    s.lock = lockFile(MergeLockPath, false);
    if (s.lock.descriptor < 0)
        return s.fail("doveruru.dbs: cannot take the merge lock (" + lastFileError + ")");
    for (const char* directory : {LtmDirectory, SwapDirectory})
        if (const std::string problem = databaseDirectoryProblem(directory); !problem.empty())
            return s.fail(problem);
    if (pathExists(KeyIndexPath) && !fileExists(KeyIndexPath))
        return s.fail("tt.key: " + fileProblem(KeyIndexPath, false));
    for (const char* leftover : {NewKeyIndexPath, NewListPath}) {
        if (!pathExists(leftover)) continue;
        if (!fileExists(leftover) || !deleteFile(leftover))
            return s.fail(
                std::string(nameInDatabase(leftover)) + ": left over and cannot be removed (" +
                (fileExists(leftover) ? std::string("Permission denied") : fileProblem(leftover, false)) +
                ")");
    }
    // Swap files whose writer ended before it finished: never numbered, never merged.
    for (const std::string& name : listDirectory(SwapDirectory)) {
        bool live = true;
        if (parsePendingSwapName(name, &live) && !live) deleteFile(std::string(SwapDirectory) + "\\" + name);
    }
    s.store = openForUpdate(StorePath);
    if (!isOpen(s.store)) return s.fail("tt.dat: " + lastFileError);
    const std::int64_t size = fileSize(s.store);
    if (size < 0) return s.fail("tt.dat: the size cannot be read");
    if (size / RecordBytes > MaxStoreRecords)
        return s.fail("tt.dat: " + std::to_string(size) + " bytes, more records than the format can number");
    s.records = size / RecordBytes;
    if (size % RecordBytes != 0 && !truncateFile(s.store, s.records * RecordBytes))
        return s.fail("tt.dat: the torn last record cannot be cut off (" + lastFileError + ")");
    if (!loadKeyIndex(s.store, s.records, &s.index))
        return s.fail("tt.key: cannot be rebuilt (" + lastFileError + ")");
    return true;
}

enum class Lookup { Found, Absent, Unreadable };

// The stored record of key, from tt.key or from this run's appended keys. A
// record that cannot be read is no absent key: it would be appended twice.
Lookup lookUp(const MergeSession& s, HashKey key, StoreLookup* found) {
    std::int32_t r = -1;
    if (!findKey(s.index, key, &r)) {
        const auto added = s.added.find(key);
        if (added == s.added.end()) return Lookup::Absent;
        r = added->second;
    }
    std::uint8_t b[RecordBytes];
    if (readAt(s.store, (std::int64_t)r * RecordBytes, b, RecordBytes) != (std::size_t)RecordBytes)
        return Lookup::Unreadable;
    *found = {r, entryFromBytes(b)};
    assert(entryKey(found->stored) == key); // loadKeyIndex saw to it
    return Lookup::Found;
}

// tt.key with this run's keys merged in.
bool writeAddedKeys(MergeSession& s) {
    if (s.addedInOrder.empty()) return true;
    std::sort(s.addedInOrder.begin(), s.addedInOrder.end(),
              [](const KeyIndexEntry& a, const KeyIndexEntry& b) { return a.key < b.key; });
    std::vector<KeyIndexEntry> merged = mergeKeyIndex(s.index.entries, s.addedInOrder);
    if (!writeKeyIndex(merged)) return s.fail("tt.key: cannot be written (" + lastFileError + ")");
    s.index.entries = std::move(merged);
    s.added.clear();
    s.addedInOrder.clear();
    loadKeyBounds(s.index, s.records);
    return true;
}

// Records into the store by the merge rule; the list of a swap file when
// ltmKey is given, opened before anything is written, so that a list that
// cannot be written leaves the store as it was.
bool mergeRecords(MergeSession& s, const std::vector<CacheEntry>& records, bool withList,
                  MergeRule rule = MergeRule::SwapRecords) {
    std::vector<StoreLookup> lookups(records.size(), StoreLookup{-1, CacheEntry{}});
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Lookup l = lookUp(s, entryKey(records[i]), &lookups[i]);
        if (l == Lookup::Unreadable) return s.fail("tt.dat: cannot be read (" + lastFileError + ")");
        if (l == Lookup::Absent) lookups[i] = StoreLookup{-1, CacheEntry{}};
    }
    const SwapMerge merge = mergeSwapFile(records, lookups, (std::int32_t)s.records, rule);
    if (s.records + (std::int64_t)merge.newKeys.size() > MaxStoreRecords)
        return s.fail("tt.dat: full (more records than the format can number)");
    DriveFile list;
    if (withList) {
        list = createFile(ltmFilePath(merge.ltmKey));
        if (!isOpen(list)) return s.fail("ltm.dat/" + ltmFileName(merge.ltmKey) + ": " + lastFileError);
    }
    // The store reaches the disk before the list names its new records, and
    // both before the swap file goes: at once, or for a whole batch of swap
    // files at its end (flushBatch).
    if (!merge.storeWrites.empty() && (!writeStore(s.store, merge) || (!s.batched && !flushFile(s.store)))) {
        closeFile(list);
        return s.fail("tt.dat: cannot be written (" + lastFileError + ")");
    }
    if (withList) {
        const std::vector<std::uint8_t> bytes = listBytes(merge.recordNumbers);
        const bool ok = writeAt(list, 0, bytes.data(), bytes.size()) && (s.batched || flushFile(list));
        if (ok && s.batched)
            s.unflushedLists.push_back(list);
        else
            closeFile(list);
        if (!ok)
            return s.fail("ltm.dat/" + ltmFileName(merge.ltmKey) + ": cannot be written (" + lastFileError +
                          ")");
    }
    if (withList)
        s.unwrittenLines.insert(s.unwrittenLines.end(), merge.lineLists.begin(), merge.lineLists.end());
    s.records += (std::int64_t)merge.newKeys.size();
    for (const KeyIndexEntry& e : merge.newKeys) {
        s.added[e.key] = e.record;
        s.addedInOrder.push_back(e);
    }
    return true;
}

// Every list cut down to the entries that fit the store.
bool repairLists(MergeSession& s) {
    for (const std::string& name : listDirectory(LtmDirectory)) {
        HashKey key = 0;
        if (!parseLtmFileName(name, &key) || !fileExists(ltmFilePath(key))) continue;
        std::vector<std::uint8_t> bytes;
        if (!readFilePrefix(ltmFilePath(key), (MaxListRecords + 1) * LtmEntryBytes, &bytes)) continue;
        bool damaged = pathSize(ltmFilePath(key)) > (std::int64_t)MaxListRecords * LtmEntryBytes;
        bool entriesDamaged = false;
        const std::vector<std::int32_t> numbers = fittingEntries(bytes, s.records, &entriesDamaged);
        if ((damaged || entriesDamaged) && !replaceList(key, numbers))
            return s.fail("ltm.dat/" + name + ": cannot be repaired (" + lastFileError + ")");
    }
    return true;
}

// The swap files of a batch: the store and their lists to the disk, then the
// files deleted; false when that fails.
bool flushBatch(MergeSession& s, int* merged) {
    bool ok = s.unflushedSwaps.empty() || flushFile(s.store);
    for (DriveFile& list : s.unflushedLists) {
        ok = ok && flushFile(list);
        closeFile(list);
    }
    s.unflushedLists.clear();
    if (!ok) {
        // Their data may not be on the disk: the swap files stay for the next merge.
        s.unflushedSwaps.clear();
        s.unwrittenLines.clear();
        return s.fail("tt.dat or a list cannot be written (" + lastFileError + ")");
    }
    // Each line's records join the list of its position (at most
    // MaxListRecords, the list's own first), replaced whole.
    for (const auto& [key, numbers] : s.unwrittenLines) {
        std::vector<std::int32_t> list;
        bool damaged = false;
        readFittingList(key, s.records, &list, &damaged);
        for (std::int32_t r : numbers)
            if (list.size() < (std::size_t)MaxListRecords && !std::binary_search(list.begin(), list.end(), r))
                list.insert(std::lower_bound(list.begin(), list.end(), r), r);
        if (!replaceList(key, list)) {
            s.unflushedSwaps.clear();
            s.unwrittenLines.clear();
            return s.fail("ltm.dat/" + ltmFileName(key) + ": cannot be written (" + lastFileError + ")");
        }
    }
    s.unwrittenLines.clear();
    for (int n : s.unflushedSwaps) {
        if (!deleteFile(swapFilePath(n))) {
            s.unflushedSwaps.clear();
            return s.fail("zuzoswap.dat/" + swapFileName(n) + ": cannot be removed (" + lastFileError + ")");
        }
        ++*merged;
    }
    s.unflushedSwaps.clear();
    return true;
}

// Swap files merged before their flush; each costs open lists, so not too many.
constexpr std::size_t BatchSwapFiles = 64;

} // namespace

int mergeSwapFiles(std::string* error, IndexWrites indexWrites) {
    int merged = 0;
    MergeSession s;
    s.batched = indexWrites == IndexWrites::OncePerRun;
    bool ok = openSession(s);

    // Every swap file there, in number order, whatever gaps the numbers have.
    // One that cannot be read waits for the next merge: the first is the
    // merge's failure, any further one a warning. Damaged records are refused.
    std::vector<CacheEntry> records;
    int refused = 0, refusingFiles = 0, firstRefusing = -1;
    for (int n : ok ? swapNumbersPresent() : std::vector<int>{}) {
        if (!readSwapFile(n, &records)) {
            const std::string why =
                "zuzoswap.dat/" + swapFileName(n) + ": cannot be merged (" + lastFileError + ")";
            if (!s.error.empty()) learningWarning(why);
            s.fail(why);
            continue;
        }
        // A swap file whose first record is damaged names no position: its
        // sound records are stored, but no list is made of them.
        bool firstRefused = false;
        if (const int r = refuseDamagedRecords(n, &records, &firstRefused); r > 0) {
            refused += r;
            if (refusingFiles++ == 0) firstRefusing = n;
        }
        if (!records.empty() && !mergeRecords(s, records, !firstRefused)) ok = false;
        if (ok && indexWrites == IndexWrites::EverySwapFile) ok = writeAddedKeys(s);
        if (!ok) break;
        s.unflushedSwaps.push_back(n);
        if ((!s.batched || s.unflushedSwaps.size() >= BatchSwapFiles) && !flushBatch(s, &merged)) {
            ok = false;
            break;
        }
    }
    // The swap files merged whole before a failure count as merged.
    if (!s.unflushedSwaps.empty()) {
        if (!flushBatch(s, &merged)) ok = false;
    }
    // The new keys into tt.key, even after a failure: what was appended is
    // then found by the next merge at once.
    if (!s.addedInOrder.empty()) {
        if (!writeAddedKeys(s)) ok = false;
    }
    if (ok) ok = repairLists(s);
    MergeSession::closeSession(s);
    resetSwapCounter();
    if (refused > 0)
        s.fail(std::to_string(refused) + " damaged swap record" + (refused == 1 ? "" : "s") +
               " refused (zuzoswap.dat/" + swapFileName(firstRefusing) +
               (refusingFiles > 1 ? " and " + std::to_string(refusingFiles - 1) + " more swap files" : "") +
               ")");
    if (error) *error = s.error;
    return merged;
}

namespace {

// The drive root for a scope.
struct OtherDrive {
    std::string saved = driveRoot;
    explicit OtherDrive(const std::string& drive) { setDrive(drive); }
    ~OtherDrive() { setDrive(saved); }
};

} // namespace

bool readableStoreSize(std::int64_t* size, std::string* error) {
    *size = pathSize(StorePath);
    if (*size < 0) {
        *error =
            "tt.dat: " + (pathExists(StorePath) ? fileProblem(StorePath, false) : std::string("missing"));
        return false;
    }
    if (*size / RecordBytes > MaxStoreRecords) {
        *error = "tt.dat: " + std::to_string(*size) + " bytes, more records than the format can number";
        return false;
    }
    return true;
}

bool readDatabase(std::vector<CacheEntry>* store, std::vector<KeyIndexEntry>* index, std::string* error) {
    std::int64_t size = 0;
    if (!readableStoreSize(&size, error)) return false;
    std::vector<std::uint8_t> bytes;
    if (!readFilePrefix(StorePath, size, &bytes)) {
        *error = "tt.dat: " + lastFileError;
        return false;
    }
    store->clear();
    std::vector<HashKey> keys;
    for (std::size_t at = 0; at + RecordBytes <= bytes.size(); at += RecordBytes) {
        store->push_back(entryFromBytes(&bytes[at]));
        keys.push_back(entryKey(store->back()));
    }
    bool rebuilt = false;
    *index = servingKeyIndex(keys, &rebuilt);
    return true;
}

namespace {

std::string hexKey(HashKey key) {
    char text[16];
    std::snprintf(text, sizeof text, "%lx", (unsigned long)key);
    return text;
}

} // namespace

bool readLearnedData(const std::string& drive, LearnedData* data, std::string* error) {
    OtherDrive other(drive);
    *data = LearnedData{};
    std::vector<CacheEntry> store;
    std::int64_t size = 0;
    if (!readableStoreSize(&size, error)) return false;
    {
        std::vector<std::uint8_t> bytes;
        if (!readFilePrefix(StorePath, size, &bytes)) {
            *error = "tt.dat: " + lastFileError;
            return false;
        }
        for (std::size_t at = 0; at + RecordBytes <= bytes.size(); at += RecordBytes)
            store.push_back(entryFromBytes(&bytes[at]));
    }

    // 1. The records the source's own index names: an entry taken is one that
    // points at a record of its key, the key's first entry, and a record that
    // passes the record check. An index that does not fit is not rebuilt from
    // the store: a damaged record's key would come in with it.
    std::vector<std::uint8_t> index;
    if (!pathExists(KeyIndexPath)) {
        if (!store.empty())
            data->refused.add("tt.key: missing; none of the " + std::to_string(store.size()) +
                              " records of tt.dat is named");
    } else if (!readFilePrefix(KeyIndexPath, ((std::int64_t)store.size() + 1) * KeyEntryBytes, &index)) {
        data->refused.add("tt.key: " + lastFileError + "; no record of tt.dat is named");
    } else if (index.size() > store.size() * KeyEntryBytes) {
        data->refused.add("tt.key: more entries than tt.dat has records; those past it are not read");
    }
    std::vector<bool> taken(store.size(), false);
    std::unordered_set<HashKey> keys;
    for (std::size_t at = 0; at + KeyEntryBytes <= index.size() && at < store.size() * KeyEntryBytes;
         at += KeyEntryBytes) {
        const KeyIndexEntry e = keyEntryFromBytes(&index[at]);
        const std::string entry =
            "tt.key entry " + std::to_string(at / KeyEntryBytes) + " (key " + hexKey(e.key) + ")";
        if (e.record < 0 || (std::size_t)e.record >= store.size()) {
            data->refused.add(entry + " points at record " + std::to_string(e.record) + ", outside tt.dat");
            continue;
        }
        const CacheEntry& r = store[(std::size_t)e.record];
        if (entryKey(r) != e.key) {
            data->refused.add(entry + " points at record " + std::to_string(e.record) + ", which holds key " +
                              hexKey(entryKey(r)));
        } else if (keys.count(e.key)) {
            data->refused.add(entry + " names its key a second time");
        } else if (const std::string problem = recordProblem(r); !problem.empty()) {
            data->refused.add("tt.dat record " + std::to_string(e.record) + " (key " + hexKey(e.key) +
                              "): " + problem);
        } else {
            keys.insert(e.key);
            taken[(std::size_t)e.record] = true;
            data->records.push_back(r);
        }
    }

    // 2. The lists, with their entries that name records taken; a list left
    // with none is not brought.
    for (const std::string& name : listDirectory(LtmDirectory)) {
        HashKey key = 0;
        std::vector<std::int32_t> numbers;
        bool damaged = false;
        if (!parseLtmFileName(name, &key) ||
            !readFittingList(key, (std::int64_t)store.size(), &numbers, &damaged))
            continue;
        if (damaged)
            data->refused.add("ltm.dat/" + name + ": entries outside tt.dat or out of order left out");
        std::vector<HashKey> listed;
        for (std::int32_t r : numbers)
            if (taken[(std::size_t)r]) listed.push_back(entryKey(store[(std::size_t)r]));
        if (!listed.empty()) data->lists.emplace_back(key, std::move(listed));
    }
    return true;
}

bool mergeLearnedData(const LearnedData& data, std::string* error) {
    MergeSession s;
    bool ok = openSession(s);
    // The records in pieces of at most MaxListRecords, each key once.
    std::unordered_set<HashKey> seen;
    std::vector<CacheEntry> piece;
    for (std::size_t i = 0; ok && i <= data.records.size(); ++i) {
        const bool last = i == data.records.size();
        if (!last && seen.insert(entryKey(data.records[i])).second) piece.push_back(data.records[i]);
        if (!piece.empty() && (last || piece.size() == (std::size_t)MaxListRecords)) {
            ok = mergeRecords(s, piece, false, MergeRule::OtherDrive);
            piece.clear();
        }
    }
    if (!s.addedInOrder.empty()) {
        if (!writeAddedKeys(s)) ok = false;
    }
    // Each list united with the one held, replaced whole.
    for (std::size_t l = 0; ok && l < data.lists.size(); ++l) {
        const HashKey key = data.lists[l].first;
        std::vector<std::int32_t> numbers;
        if (fileExists(ltmFilePath(key))) {
            bool damaged = false;
            // A held list that cannot be read is not replaced by the imported one.
            if (!readFittingList(key, s.records, &numbers, &damaged)) {
                ok = s.fail("ltm.dat/" + ltmFileName(key) + ": cannot be read (" + lastFileError + ")");
                break;
            }
        } else if (pathExists(ltmFilePath(key))) {
            ok = s.fail("ltm.dat/" + ltmFileName(key) + ": " + fileProblem(ltmFilePath(key), false));
            break;
        }
        const std::vector<std::int32_t> held = numbers;
        for (HashKey k : data.lists[l].second) {
            StoreLookup found{};
            if (numbers.size() < (std::size_t)MaxListRecords && lookUp(s, k, &found) == Lookup::Found &&
                std::find(numbers.begin(), numbers.end(), found.record) == numbers.end())
                numbers.push_back(found.record);
        }
        std::sort(numbers.begin(), numbers.end());
        if ((numbers != held || !fileExists(ltmFilePath(key))) && !replaceList(key, numbers))
            ok = s.fail("ltm.dat/" + ltmFileName(key) + ": cannot be written (" + lastFileError + ")");
    }
    MergeSession::closeSession(s);
    if (error) *error = ok ? "" : s.error;
    return ok;
}
