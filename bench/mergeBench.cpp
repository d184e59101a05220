// The merge at scale: 1,000 swap files of 50 records into a database of
// 100,000 records, in a temporary directory. Prints the merge's time, the
// bytes and changes it made, and beside it a reference run on the same disk:
// the index rewrite alone that the file format asks for (write tt.new, flush,
// rename, flush the directory, once per swap file that adds keys).
// Usage: mergeBench [records [swapFiles [recordsPerFile]]]
#include "learn/database.h"
#include "learn/merge.h"
#include "platform/files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void writeWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    DriveFile file = createFile(path);
    if (!isOpen(file) || (!bytes.empty() && !writeAt(file, 0, bytes.data(), bytes.size()))) {
        std::fprintf(stderr, "mergeBench: cannot write %s\n", drivePath(path).c_str());
        std::exit(1);
    }
    closeFile(file);
}

CacheEntry randomRecord(HashKey key, std::mt19937& random) {
    std::uint8_t b[RecordBytes] = {};
    for (int i = 0; i < 6; ++i) b[i] = (std::uint8_t)random();
    b[6] = (std::uint8_t)((random() % 16) << 4 | (1 + random() % 3)); // depth, bound 1..3
    b[7] = LearnFlag;
    b[8] = (std::uint8_t)(key >> 16);
    b[9] = (std::uint8_t)(key >> 24);
    b[10] = (std::uint8_t)key;
    b[11] = (std::uint8_t)(key >> 8);
    return entryFromBytes(b);
}

// A new key of the random stream, never used before.
HashKey freshKey(std::mt19937& random, std::unordered_set<HashKey>& used) {
    for (;;) {
        const HashKey k = (HashKey)random();
        if (used.insert(k).second) return k;
    }
}

} // namespace

int main(int argc, char** argv) {
    const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int swapFiles = argc > 2 ? std::atoi(argv[2]) : 1000;
    const int perFile = argc > 3 ? std::atoi(argv[3]) : 50;
    if (records < 1 || swapFiles < 1 || swapFiles > 32767 || perFile < 1 || perFile > MaxListRecords) {
        std::fprintf(stderr, "usage: mergeBench [records [swapFiles [recordsPerFile (1..500)]]]\n");
        return 2;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/morvikMergeBenchXXXXXX";
    if (!mkdtemp(dir.data())) return 1;
    setDrive(dir);
    if (!ensureDatabaseSkeleton()) return 1;

    // The database: random keys, indexed.
    std::mt19937 random(20240601);
    std::unordered_set<HashKey> used;
    std::vector<HashKey> storeKeys;
    std::vector<std::uint8_t> store, index;
    std::vector<KeyIndexEntry> entries;
    for (int r = 0; r < records; ++r) {
        const HashKey k = freshKey(random, used);
        storeKeys.push_back(k);
        std::uint8_t b[RecordBytes];
        entryToBytes(randomRecord(k, random), b);
        store.insert(store.end(), b, b + RecordBytes);
        entries.push_back({k, r});
    }
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.key < b.key; });
    for (const KeyIndexEntry& e : entries) {
        std::uint8_t b[KeyEntryBytes];
        keyEntryToBytes(e, b);
        index.insert(index.end(), b, b + KeyEntryBytes);
    }
    writeWhole(StorePath, store);
    writeWhole(KeyIndexPath, index);

    // The swap files: a new position first, then a third of known keys
    // (merged by depth) and new keys.
    std::int64_t newKeys = 0;
    for (int n = 0; n < swapFiles; ++n) {
        std::vector<std::uint8_t> swap;
        for (int i = 0; i < perFile; ++i) {
            const bool known = i > 0 && random() % 3 == 0;
            const HashKey k = known ? storeKeys[random() % storeKeys.size()] : freshKey(random, used);
            newKeys += !known;
            std::uint8_t b[RecordBytes];
            entryToBytes(randomRecord(k, random), b);
            swap.insert(swap.end(), b, b + RecordBytes);
        }
        writeWhole(swapFilePath(n), swap);
    }

    // The merge.
    const std::int64_t bytesBefore = driveBytesWritten, changesBefore = driveMutations;
    const auto start = std::chrono::steady_clock::now();
    const int merged = mergeSwapFiles();
    const double mergeSeconds = secondsSince(start);
    const std::int64_t bytes = driveBytesWritten - bytesBefore, changes = driveMutations - changesBefore;
    const std::vector<std::string> problems = checkDatabase();
    const DatabaseStats stats = databaseStats();

    // The reference: the same index sizes, rewritten and replaced once per file.
    const auto refStart = std::chrono::steady_clock::now();
    std::vector<std::uint8_t> grown = index;
    const std::int64_t refBytesBefore = driveBytesWritten;
    for (int n = 0; n < swapFiles; ++n) {
        grown.resize(grown.size() + (std::size_t)(newKeys / swapFiles) * KeyEntryBytes, 0);
        DriveFile file = createFile("\\reference.new");
        writeAt(file, 0, grown.data(), grown.size());
        closeFile(file);
        replaceFile("\\reference.new", "\\reference.key");
    }
    const double refSeconds = secondsSince(refStart);
    const std::int64_t refBytes = driveBytesWritten - refBytesBefore;

    std::printf("merge of %d swap files x %d records into %d records (%s)\n", swapFiles, perFile, records,
                dir.c_str());
    std::printf(
        "  merged %d files: %.2f s, %.1f MB written in %lld changes; now %lld records, %lld keys, %s\n",
        merged, mergeSeconds, bytes / 1e6, (long long)changes, (long long)stats.records,
        (long long)stats.keys, problems.empty() ? "sound" : "NOT SOUND");
    std::printf("  reference (index rewrite alone): %.2f s, %.1f MB\n", refSeconds, refBytes / 1e6);
    std::printf("  ratio merge / reference: %.2f\n", mergeSeconds / refSeconds);
    for (const std::string& p : problems) std::printf("  %s\n", p.c_str());

    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return problems.empty() && merged == swapFiles ? 0 : 1;
}
