// Shared by the learning-database tests: a fresh drive in a temporary
// directory for each test, records made from a few fields, and the database
// files written and read back in their on-disk formats.
#pragma once

#include "learn/ltmFiles.h"
#include "platform/files.h"
#include "search/cacheTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A record of key with a recognisable score; the move squares are a1a2.
inline CacheEntry record(HashKey key, int depth, int bound, int score = 0, std::uint8_t flags = 0) {
    CacheEntry e{};
    e.moveSquares = leWord(0x1000);
    e.movePieces = leWord(0x0010);
    e.score = leWord((std::uint16_t)score);
    e.boundDepth = (std::uint8_t)(depth << 4 | bound);
    e.flags = flags;
    e.keyHigh = leWord((std::uint16_t)(key >> 16));
    e.keyLow = leWord((std::uint16_t)key);
    return e;
}

inline std::vector<std::uint8_t> recordBytes(const std::vector<CacheEntry>& records) {
    std::vector<std::uint8_t> bytes(records.size() * RecordBytes);
    for (std::size_t i = 0; i < records.size(); ++i) entryToBytes(records[i], &bytes[i * RecordBytes]);
    return bytes;
}

inline std::vector<CacheEntry> recordsFromBytes(const std::vector<std::uint8_t>& bytes) {
    std::vector<CacheEntry> records;
    for (std::size_t at = 0; at + RecordBytes <= bytes.size(); at += RecordBytes)
        records.push_back(entryFromBytes(&bytes[at]));
    return records;
}

inline bool sameRecord(const CacheEntry& a, const CacheEntry& b) {
    std::uint8_t x[RecordBytes], y[RecordBytes];
    entryToBytes(a, x);
    entryToBytes(b, y);
    return std::equal(x, x + RecordBytes, y);
}

// Whole files of the drive, by program path.
inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    DriveFile file = createFile(path);
    ASSERT_TRUE(isOpen(file)) << path;
    if (!bytes.empty()) { ASSERT_TRUE(writeAt(file, 0, bytes.data(), bytes.size())); }
    closeFile(file);
}

inline std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    readFilePrefix(path, -1, &bytes);
    return bytes;
}

inline void writeStore(const std::vector<CacheEntry>& records) {
    writeBytes(StorePath, recordBytes(records));
}
inline std::vector<CacheEntry> readStore() {
    return recordsFromBytes(readBytes(StorePath));
}
inline void writeSwap(int number, const std::vector<CacheEntry>& records) {
    writeBytes(swapFilePath(number), recordBytes(records));
}

inline void writeKeys(const std::vector<KeyIndexEntry>& entries) {
    std::vector<std::uint8_t> bytes(entries.size() * KeyEntryBytes);
    for (std::size_t i = 0; i < entries.size(); ++i) keyEntryToBytes(entries[i], &bytes[i * KeyEntryBytes]);
    writeBytes(KeyIndexPath, bytes);
}

inline std::vector<KeyIndexEntry> readKeys() {
    const std::vector<std::uint8_t> bytes = readBytes(KeyIndexPath);
    std::vector<KeyIndexEntry> entries;
    for (std::size_t at = 0; at + KeyEntryBytes <= bytes.size(); at += KeyEntryBytes)
        entries.push_back(keyEntryFromBytes(&bytes[at]));
    return entries;
}

inline void writeList(HashKey key, const std::vector<std::int32_t>& numbers) {
    std::vector<std::uint8_t> bytes(numbers.size() * LtmEntryBytes);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        writeLe32(&bytes[i * LtmEntryBytes], (std::uint32_t)numbers[i]);
    writeBytes(ltmFilePath(key), bytes);
}

inline std::vector<std::int32_t> readList(HashKey key) {
    const std::vector<std::uint8_t> bytes = readBytes(ltmFilePath(key));
    std::vector<std::int32_t> numbers;
    for (std::size_t at = 0; at + LtmEntryBytes <= bytes.size(); at += LtmEntryBytes)
        numbers.push_back((std::int32_t)readLe32(&bytes[at]));
    return numbers;
}

// A store with an index that fits it, as a merge would leave it.
inline void writeDatabase(const std::vector<CacheEntry>& records) {
    writeStore(records);
    std::vector<KeyIndexEntry> entries;
    for (std::size_t r = 0; r < records.size(); ++r)
        entries.push_back({entryKey(records[r]), (std::int32_t)r});
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.key < b.key; });
    writeKeys(entries);
}

// What the database holds, independent of record numbers: the record that
// tt.key names for each key (a key whose entry points nowhere maps to an
// empty record).
inline std::map<HashKey, CacheEntry> storedByKey() {
    const std::vector<CacheEntry> store = readStore();
    std::map<HashKey, CacheEntry> byKey;
    for (const KeyIndexEntry& e : readKeys())
        byKey[e.key] = e.record >= 0 && (std::size_t)e.record < store.size() ? store[(std::size_t)e.record]
                                                                             : CacheEntry{};
    return byKey;
}

// A fresh drive in its own temporary directory, with the database skeleton.
class TempDrive : public testing::Test {
  protected:
    std::filesystem::path root;

    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/morvikDriveXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        setDrive(root.string());
        ASSERT_TRUE(ensureDatabaseSkeleton());
        stopAfterMutations(0);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::filesystem::path onDisk(const std::string& programPath) const { return drivePath(programPath); }
};
