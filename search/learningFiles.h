// How a search reaches the learning files on disk, and what passes between
// them. One way: the search calls the two operations and owns its learning
// cache; the files read a position's list into records the search then loads,
// and write the records the search hands them. The learning-file module
// implements them from the record layout alone (search/cacheRecord.h) and
// installs them at start-up; until then they do nothing (nothing is read,
// nothing written).
#pragma once

#include "search/cacheRecord.h"
#include "search/hashKey.h"

#include <cstdint>

// The merge takes at most this many records of a swap file, so no list is longer.
inline constexpr int MaxListRecords = 500;

// A position's long-term list as read: the sound records, in list order.
struct LongTermList {
    CacheEntry records[MaxListRecords];
    int count;
};

// The plies of the principal line a swap file holds below the root.
inline constexpr int MaxLineRecords = 8;

// What a search's learning memory leaves for a swap file, in the file's
// order: the root's own record first, then the records of its principal line
// (ply 1, 2, ...: each the record of the position the line's move before it
// leads to), then every other learning record of the table in slot order
// (game positions, the root's, the line's and the overflow list's other
// records stay out). The merge names the root's list after the first record
// and gives the line's positions where the root's side moves next (plies 2,
// 4, ...) lists of the line from there on.
struct LearntRecords {
    bool learnt;            // false: nothing of the search was learnt; no file
    const CacheEntry* root; // the root's record; null when it has none
    const CacheEntry* slots;
    std::uint32_t slotCount;
    HashKey rootKey;
    const CacheEntry* line = nullptr; // lineCount records, ply 1 first
    int lineCount = 0;
};

// Whether a slot of records.slots is one of the other learning records.
inline bool isOtherLearntRecord(const LearntRecords& records, const CacheEntry& slot) {
    if (!hasLearnFlag(slot) || hasSystemFlag(slot) || entryKey(slot) == records.rootKey) return false;
    for (int i = 0; i < records.lineCount; ++i)
        if (entryKey(records.line[i]) == entryKey(slot)) return false;
    return true;
}

struct LearningFiles {
    // Reads the position's list into *list; true when there was a list.
    bool (*readLongTermMemory)(HashKey key, LongTermList* list);
    // A new swap file of the records (none when they say nothing was learnt).
    void (*writeSwapFile)(const LearntRecords& records);
};

inline LearningFiles learningFiles = {nullptr, nullptr};

inline void installLearningFiles(const LearningFiles& files) {
    learningFiles = files;
}
