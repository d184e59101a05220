// The merge at scale: 1,000 swap files of 50 records into a database of
// 100,000 records, in a temporary directory. The same database is merged twice
// side by side: the reference run the old way (tt.key rewritten after every
// swap file that adds keys) and the merge as it is (tt.key once per run). Prints
// the time, the bytes written and the changes of each, their ratios, and
// whether the two left the same files, byte for byte.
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
#include <unistd.h>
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

// A record that passes the record check: a king's step a1a2, a random score
// inside the search's range, depth 1..15, bound 1..3.
CacheEntry randomRecord(HashKey key, std::mt19937& random) {
    std::uint8_t b[RecordBytes] = {0x00, 0x10, 0x10, 0x00};
    const std::uint16_t score = (std::uint16_t)(std::int16_t)((int)(random() % 65535) - 32767);
    b[4] = (std::uint8_t)score;
    b[5] = (std::uint8_t)(score >> 8);
    b[6] = (std::uint8_t)((1 + random() % 15) << 4 | (1 + random() % 3)); // depth, bound 1..3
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

    // The same drive twice: the reference run and the merge.
    const std::string reference = dir + "/reference", current = dir + "/current";
    std::filesystem::create_directory(reference);
    std::filesystem::create_directory(current);
    std::filesystem::copy(dir + "/doveruru.dbs", reference + "/doveruru.dbs",
                          std::filesystem::copy_options::recursive);
    std::filesystem::rename(dir + "/doveruru.dbs", current + "/doveruru.dbs");
    sync();

    struct Run {
        const char* name = "";
        std::string drive;
        IndexWrites writes = IndexWrites::OncePerRun;
        int merged = 0;
        double seconds = 0;
        std::int64_t bytes = 0, changes = 0;
        std::vector<std::string> problems;
        DatabaseStats stats{};
    };
    Run runs[2];
    runs[0].name = "reference (tt.key after every swap file)";
    runs[0].drive = reference;
    runs[0].writes = IndexWrites::EverySwapFile;
    runs[1].name = "merge (tt.key once per run)";
    runs[1].drive = current;
    runs[1].writes = IndexWrites::OncePerRun;
    for (Run& r : runs) {
        setDrive(r.drive);
        const std::int64_t bytesBefore = driveBytesWritten, changesBefore = driveMutations;
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        r.merged = mergeSwapFiles(&error, r.writes);
        r.seconds = secondsSince(start);
        r.bytes = driveBytesWritten - bytesBefore;
        r.changes = driveMutations - changesBefore;
        if (!error.empty()) r.problems.push_back(error);
        for (const std::string& p : checkDatabase()) r.problems.push_back(p);
        r.stats = databaseStats();
    }

    // The same files, byte for byte.
    std::vector<std::string> differ;
    auto same = [&](const std::string& path) {
        std::vector<std::uint8_t> a, b;
        setDrive(reference);
        readFilePrefix(path, -1, &a);
        setDrive(current);
        readFilePrefix(path, -1, &b);
        if (a != b) differ.push_back(path);
    };
    same(StorePath);
    same(KeyIndexPath);
    setDrive(reference);
    const std::vector<std::string> lists = listDirectory(LtmDirectory);
    setDrive(current);
    if (listDirectory(LtmDirectory) != lists) differ.push_back("the list names");
    for (const std::string& name : lists) same(std::string(LtmDirectory) + "\\" + name);

    std::printf("merge of %d swap files x %d records into %d records (%s)\n", swapFiles, perFile, records,
                dir.c_str());
    for (const Run& r : runs) {
        std::printf("  %-42s %6.2f s, %8.1f MB written in %6lld changes; %d files merged, now %lld records, "
                    "%lld keys, %s\n",
                    r.name, r.seconds, r.bytes / 1e6, (long long)r.changes, r.merged,
                    (long long)r.stats.records, (long long)r.stats.keys,
                    r.problems.empty() ? "sound" : "NOT SOUND");
        for (const std::string& p : r.problems) std::printf("    %s\n", p.c_str());
    }
    std::printf("  reference / merge: %.1f times the time, %.1f times the bytes\n",
                runs[0].seconds / runs[1].seconds, (double)runs[0].bytes / (double)runs[1].bytes);
    std::printf("  final files: %s\n", differ.empty() ? "the same, byte for byte" : "DIFFERENT");
    for (const std::string& d : differ) std::printf("    differs: %s\n", d.c_str());
    (void)newKeys;

    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    const bool ok = differ.empty() && runs[0].problems.empty() && runs[1].problems.empty() &&
                    runs[0].merged == swapFiles && runs[1].merged == swapFiles;
    return ok ? 0 : 1;
}
