#include "search/learnCache.h"

#include <cassert>

bool learnOverflowStore(const CacheTableView& table, HashKey key, std::int16_t depth, std::int16_t score,
                        std::int16_t bound, const Move& move) {
    const OverflowList& list = table.learn;
    std::int16_t index = findOverflowRecord(list.records, *list.last, key);
    if (index >= 0) return writeEntry(list.records[index], key, depth, score, bound, move);
    return writeEntry(pushOverflowRecord(list), key, depth, score, bound, move);
}

bool learnStore(const CacheTableView& table, HashKey key, std::int16_t depth, std::int16_t score,
                std::int16_t bound, const Move& move) {
    CacheEntry& slot = cacheSlot(table, key);
    if (hasSystemFlag(slot)) {
        // 1. A game position keeps its slot, which gets no learnFlag.
        learnOverflowStore(table, key, depth, score, bound, move);
    } else if (hasLearnFlag(slot)) {
        if (entryKey(slot) != key) {
            // 2. Another position's learning record keeps its slot.
            learnOverflowStore(table, key, depth, score, bound, move);
        } else {
            // 3. This key again: writeEntry keeps a deeper record (and the flag).
            clearLearnFlag(slot);
            writeEntry(slot, key, depth, score, bound, move);
            setLearnFlag(slot);
        }
    } else {
        // 4. A plain or empty slot is taken over.
        slot = CacheEntry{};
        writeEntry(slot, key, depth, score, bound, move);
        setLearnFlag(slot);
    }
    return true;
}

void learnForgetChildren(const CacheTableView& table, HashKey key, MoveList list, HashKey rootKey) {
    for (const Move* m = list; m; m = m->next) {
        const HashKey child = keyAfterMove(key, *m);
        if (child != rootKey) learnRemove(table, child);
    }
}

void learnRemove(const CacheTableView& table, HashKey key) {
    CacheEntry& slot = cacheSlot(table, key);
    const OverflowList& list = table.learn;
    if (entryKey(slot) == key) {
        // 1. The slot holds the key: it loses learnFlag, or takes the last
        // overflow record, flags and all gone.
        if (*list.last == -1) {
            clearLearnFlag(slot);
            return;
        }
        if (!hasSystemFlag(slot)) {
            moveLastOverflowRecordTo(list, slot);
            return;
        }
        // A game position must survive: this key's learning record, if it has
        // one, went to the overflow list (learnStore step 1), so look there.
    }
    // 2. The list's first record of the key goes; the last takes its place.
    std::int16_t index = findOverflowRecord(list.records, *list.last, key);
    if (index >= 0) dropOverflowRecord(list, index);
}

void learnLoadRecord(const CacheTableView& table, const CacheEntry& record) {
    HashKey key = entryKey(record);
    CacheEntry& slot = cacheSlot(table, key);
    if ((slot.flags & (SystemFlag | LearnFlag)) == 0) {
        // 1. A free slot takes the record as it was stored, except that a
        // stored systemFlag (or a stray bit) is not taken over: game positions
        // are the game's alone.
        slot = record;
        slot.flags = 0;
    } else {
        // 2. A flagged slot keeps its record; this one goes to the list.
        Move move{};
        unpackMove(record, move);
        learnOverflowStore(table, key, entryDepth(record), entryScore(record), entryBound(record), move);
    }
    // 3. A game-position slot now carries both flags, so probes that miss it
    // search the overflow list.
    setLearnFlag(slot);
    assert(cacheTableIsOk(table));
}

void learnClear(const CacheTableView& table) {
    assert(table.slots);
    for (std::uint32_t i = 0; i <= table.slotMask; ++i) clearLearnFlag(table.slots[i]);
    emptyOverflowList(table.learn);
    assert(cacheTableIsOk(table));
}

bool loadLongTermMemory(const CacheTableView& table, const LearningFiles& files, HashKey key, int* loaded) {
    if (loaded) *loaded = 0;
    if (!files.readLongTermMemory) return false;
    LongTermList list;
    list.count = 0;
    const bool read = files.readLongTermMemory(key, &list);
    for (int i = 0; i < list.count; ++i) learnLoadRecord(table, list.records[i]);
    if (loaded) *loaded = list.count;
    return read;
}

void writeLearntRecords(const CacheTableView& table, const LearningFiles& files, HashKey rootKey,
                        const CacheEntry* rootRecord, const CacheEntry* line, int lineCount) {
    if (!files.writeSwapFile) return;
    LearntRecords records = learntRecords(table, rootKey, rootRecord);
    if (records.root) {
        records.line = line;
        records.lineCount = lineCount;
    }
    files.writeSwapFile(records);
}

LearntRecords learntRecords(const CacheTableView& table, HashKey rootKey, const CacheEntry* rootRecord) {
    LearntRecords records{true, nullptr, table.slots, table.slotMask + 1, rootKey};
    const CacheEntry& slot = cacheSlot(table, rootKey);
    if (rootRecord) {
        records.root = rootRecord;
    } else if (entryKey(slot) == rootKey && !hasSystemFlag(slot)) {
        records.root = &slot;
    } else if (hasLearnFlag(slot) || hasSystemFlag(slot)) {
        const OverflowList& list = table.learn;
        const std::int16_t index = findOverflowRecord(list.records, *list.last, rootKey);
        if (index >= 0) records.root = &list.records[index];
    } else {
        records.learnt = false;
    }
    return records;
}

// The program's table.

bool learnStore(HashKey key, std::int16_t depth, std::int16_t score, std::int16_t bound, const Move& move) {
    return learnStore(programCacheTable(), key, depth, score, bound, move);
}
bool learnOverflowStore(HashKey key, std::int16_t depth, std::int16_t score, std::int16_t bound,
                        const Move& move) {
    return learnOverflowStore(programCacheTable(), key, depth, score, bound, move);
}
void learnForgetChildren(HashKey key, MoveList list, HashKey rootKey) {
    learnForgetChildren(programCacheTable(), key, list, rootKey);
}
void learnRemove(HashKey key) {
    learnRemove(programCacheTable(), key);
}
void learnLoadRecord(const CacheEntry& record) {
    learnLoadRecord(programCacheTable(), record);
}
void learnClear() {
    learnClear(programCacheTable());
}
