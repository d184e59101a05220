#include "learn/database.h"

#include "learn/ltmFiles.h"
#include "platform/files.h"
#include "search/cacheTable.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Lines shown per file; the rest are counted.
constexpr int ProblemsShownPerFile = 10;

// The problems of one file: the first few in full, then a count.
struct FileProblems {
    std::vector<std::string>* problems;
    std::string file;
    int count = 0;

    [[gnu::format(printf, 2, 3)]] void add(const char* format, ...) {
        if (++count > ProblemsShownPerFile) return;
        char text[200];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        problems->push_back(file + ": " + text);
    }
    ~FileProblems() {
        if (count > ProblemsShownPerFile)
            problems->push_back(file + ": " + std::to_string(count - ProblemsShownPerFile) +
                                " more problems");
    }
};

std::string inDatabase(const std::string& name) {
    return std::string("\\doveruru.dbs\\") + name;
}

// The key of every whole record of tt.dat.
std::vector<HashKey> storeKeys() {
    std::vector<std::uint8_t> bytes;
    std::vector<HashKey> keys;
    if (!readFilePrefix(StorePath, -1, &bytes)) return keys;
    for (std::size_t at = 0; at + RecordBytes <= bytes.size(); at += RecordBytes)
        keys.push_back(entryKey(entryFromBytes(&bytes[at])));
    return keys;
}

void checkStore(std::vector<std::string>& problems) {
    FileProblems p{&problems, "tt.dat"};
    const std::int64_t size = pathSize(StorePath);
    if (size < 0)
        p.add("missing");
    else if (size % RecordBytes != 0)
        p.add("%lld bytes, not a whole number of %d-byte records", (long long)size, RecordBytes);
}

void checkKeyIndex(std::vector<std::string>& problems, const std::vector<HashKey>& keys) {
    FileProblems p{&problems, "tt.key"};
    std::vector<std::uint8_t> bytes;
    if (!readFilePrefix(KeyIndexPath, -1, &bytes)) return; // none yet: nothing merged
    if (bytes.size() % KeyEntryBytes != 0)
        p.add("%zu bytes, not a whole number of %d-byte entries", bytes.size(), KeyEntryBytes);
    for (std::size_t i = 0; (i + 1) * KeyEntryBytes <= bytes.size(); ++i) {
        const KeyIndexEntry e = keyEntryFromBytes(&bytes[i * KeyEntryBytes]);
        const unsigned long key = e.key;
        if (i > 0) {
            const KeyIndexEntry before = keyEntryFromBytes(&bytes[(i - 1) * KeyEntryBytes]);
            if (e.key <= before.key)
                p.add("entry %zu (key %lx) is not above entry %zu (key %lx)", i, key, i - 1,
                      (unsigned long)before.key);
        }
        if (e.record < 0 || (std::size_t)e.record >= keys.size())
            p.add("entry %zu (key %lx) points at record %ld, outside tt.dat (%zu records)", i, key,
                  (long)e.record, keys.size());
        else if (keys[(std::size_t)e.record] != e.key)
            p.add("entry %zu (key %lx) points at record %ld, which holds key %lx", i, key, (long)e.record,
                  (unsigned long)keys[(std::size_t)e.record]);
    }
}

void checkLtmLists(std::vector<std::string>& problems, std::size_t records) {
    for (const std::string& name : listDirectory(LtmDirectory)) {
        FileProblems p{&problems, "ltm.dat/" + name};
        const std::string path = std::string(LtmDirectory) + "\\" + name;
        HashKey key = 0;
        std::vector<std::uint8_t> bytes;
        if (!parseLtmFileName(name, &key))
            p.add("not the name of an LTM list");
        else if (!readFilePrefix(path, -1, &bytes))
            p.add("not a readable file");
        if (p.count > 0) continue;
        if (bytes.size() % LtmEntryBytes != 0)
            p.add("%zu bytes, not a whole number of %d-byte record numbers", bytes.size(), LtmEntryBytes);
        const std::size_t count = bytes.size() / LtmEntryBytes;
        if (count > (std::size_t)MaxListRecords)
            p.add("%zu records, more than the %d a list holds", count, MaxListRecords);
        for (std::size_t i = 0; i < count; ++i) {
            const std::int32_t r = (std::int32_t)readLe32(&bytes[i * LtmEntryBytes]);
            if (i > 0) {
                const std::int32_t before = (std::int32_t)readLe32(&bytes[(i - 1) * LtmEntryBytes]);
                if (r < before)
                    p.add("entry %zu (record %ld) is below entry %zu (record %ld)", i, (long)r, i - 1,
                          (long)before);
            }
            if (r < 0 || (std::size_t)r >= records)
                p.add("entry %zu (record %ld) is outside tt.dat (%zu records)", i, (long)r, records);
        }
    }
}

void checkSwapFiles(std::vector<std::string>& problems) {
    for (const std::string& name : listDirectory(SwapDirectory)) {
        FileProblems p{&problems, "zuzoswap.dat/" + name};
        int number = 0;
        const std::int64_t size = pathSize(std::string(SwapDirectory) + "\\" + name);
        if (!parseSwapFileName(name, &number))
            p.add("not the name of a swap file");
        else if (size < 0)
            p.add("not a file");
        else if (size % RecordBytes != 0)
            p.add("%lld bytes, not a whole number of %d-byte records", (long long)size, RecordBytes);
    }
}

std::int64_t directoryBytes(const char* directory) {
    std::int64_t bytes = 0;
    for (const std::string& name : listDirectory(directory)) {
        const std::int64_t size = pathSize(std::string(directory) + "\\" + name);
        if (size > 0) bytes += size;
    }
    return bytes;
}

} // namespace

std::vector<std::string> checkDatabase() {
    std::vector<std::string> problems;
    if (!directoryExists("\\doveruru.dbs")) {
        problems.push_back("doveruru.dbs: missing");
        return problems;
    }
    for (const char* directory : {"ltm.dat", "zuzoswap.dat"})
        if (!directoryExists(inDatabase(directory))) problems.push_back(std::string(directory) + ": missing");
    checkStore(problems);
    const std::vector<HashKey> keys = storeKeys();
    checkKeyIndex(problems, keys);
    if (fileExists(NewKeyIndexPath) || directoryExists(NewKeyIndexPath))
        problems.push_back("tt.new: left over by an interrupted merge (the next merge removes it)");
    checkLtmLists(problems, keys.size());
    checkSwapFiles(problems);
    return problems;
}

DatabaseStats databaseStats() {
    DatabaseStats stats{};
    const std::int64_t store = pathSize(StorePath), index = pathSize(KeyIndexPath),
                       fresh = pathSize(NewKeyIndexPath);
    stats.records = store > 0 ? store / RecordBytes : 0;
    stats.keys = index > 0 ? index / KeyEntryBytes : 0;
    HashKey key = 0;
    for (const std::string& name : listDirectory(LtmDirectory))
        if (parseLtmFileName(name, &key) && fileExists(std::string(LtmDirectory) + "\\" + name))
            ++stats.ltmLists;
    int number = 0;
    for (const std::string& name : listDirectory(SwapDirectory))
        if (parseSwapFileName(name, &number) && fileExists(swapFilePath(number))) ++stats.swapFiles;
    for (std::int64_t size : {store, index, fresh})
        if (size > 0) stats.bytes += size;
    stats.bytes += directoryBytes(LtmDirectory) + directoryBytes(SwapDirectory);
    return stats;
}
