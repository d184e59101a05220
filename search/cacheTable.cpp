#include "search/cacheTable.h"

#include "core/fatalExit.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

CacheEntry* cacheTable = nullptr;
CacheEntry systemOverflow[SystemOverflowSize];
std::int16_t systemLast = -1;
CacheEntry learnOverflow[LearnOverflowSize];
std::int16_t learnLast = -1;

CacheTableView programCacheTable() {
    return {cacheTable,
            CacheTableSize - 1,
            {systemOverflow, &systemLast, SystemOverflowSize, SystemCacheOverflowText},
            {learnOverflow, &learnLast, LearnOverflowSize, LearnCacheOverflowText}};
}

CacheTableView OwnCacheTable::view() {
    return {slots.data(),
            CacheTableSize - 1,
            {system, &systemLast, SystemOverflowSize, SystemCacheOverflowText},
            {learn, &learnLast, LearnOverflowSize, LearnCacheOverflowText}};
}

namespace {

// Step 4 of cacheProbe, the same for both lists: the depth is tested before
// the move here, and a shallow record leaves the move record alone.
void probeOverflow(const OverflowList& overflow, HashKey key, std::int16_t depth, MoveList* list,
                   std::int16_t* score, std::int16_t* result, Move* move) {
    std::int16_t index = findOverflowRecord(overflow.records, *overflow.last, key);
    if (index < 0) {
        *result = ProbeMiss;
        return;
    }
    const CacheEntry& record = overflow.records[index];
    if (entryDepth(record) < depth) {
        *result = ProbeShallow;
        return;
    }
    unpackMove(record, *move);
    if (!bringMoveToFront(list, move)) {
        *result = ProbeMiss;
        return;
    }
    *score = entryScore(record);
    *result = entryBound(record);
}

bool entryIsOk(const CacheEntry& e) {
    return (e.flags & ~(SystemFlag | LearnFlag)) == 0;
}

} // namespace

bool cacheStore(const CacheTableView& table, HashKey key, std::int16_t depth, std::int16_t score,
                std::int16_t bound, const Move& move) {
    CacheEntry& slot = cacheSlot(table, key);
    const bool written = writeEntry(slot, key, depth, score, bound, move);
    assert(entryIsOk(slot));
    return written;
}

bool cacheStore(HashKey key, std::int16_t depth, std::int16_t score, std::int16_t bound, const Move& move) {
    return cacheStore(programCacheTable(), key, depth, score, bound, move);
}

void cacheProbe(const CacheTableView& table, HashKey key, std::int16_t depth, MoveList* list,
                std::int16_t* score, std::int16_t* result, Move* move) {
    assert(list && score && result && move);
    const CacheEntry& slot = cacheSlot(table, key);

    // 1. The slot's bound is the result; an empty slot ends the probe, whatever
    // the overflow lists hold.
    *result = entryBound(slot);
    if (*result == ProbeEmpty) return;

    // 2. The key's own record: its move goes first even when it is too shallow.
    // A game position whose move is not here was one with the other side to
    // move (the key ignores the side): this position's own game record, when
    // it has one, waits in systemOverflow, and missing it would miss a
    // repetition.
    if (entryKey(slot) == key) {
        unpackMove(slot, *move);
        const bool found = bringMoveToFront(list, move);
        if (!found && hasSystemFlag(slot))
            probeOverflow(table.system, key, depth, list, score, result, move);
        else if (!found)
            *result = ProbeMiss;
        else if (entryDepth(slot) < depth)
            *result = ProbeShallow;
        else
            *score = entryScore(slot);
        return;
    }

    // 3. Another key: only a flagged slot may have sent this key to a list, and
    // learnFlag decides which one even when both flags are set.
    if (slot.flags & LearnFlag)
        probeOverflow(table.learn, key, depth, list, score, result, move);
    else if (slot.flags & SystemFlag)
        probeOverflow(table.system, key, depth, list, score, result, move);
    else
        *result = ProbeMiss;
}

void cacheProbe(HashKey key, std::int16_t depth, MoveList* list, std::int16_t* score, std::int16_t* result,
                Move* move) {
    cacheProbe(programCacheTable(), key, depth, list, score, result, move);
}

void moveToFront(MoveList* list, Move** walker) {
    Move* node = *walker;
    Move* before = node->prev;
    if (before) {
        before->next = node->next;
        if (node->next) node->next->prev = before;
        node->prev = nullptr;
        node->next = *list;
        (*list)->prev = node;
        *list = node;
    }
    *walker = before;
}

bool bringMoveToFront(MoveList* list, const Move* move) {
    if (!move || !list || !*list) return false;
    if (sameMove(*list, move)) return true;
    for (Move* node = (*list)->next; node; node = node->next) {
        if (sameMove(node, move)) {
            moveToFront(list, &node);
            return true;
        }
    }
    return false;
}

bool systemStore(HashKey key, std::int16_t depth, std::int16_t score, std::int16_t bound, const Move& move) {
    CacheEntry& slot = cacheSlot(key);
    if (slot.flags & SystemFlag) {
        // 1. The slot already holds a game position, even this same one: the
        // record goes to the list, and a position that recurs is held twice.
        std::int16_t index = findOverflowRecord(systemOverflow, systemLast, key);
        CacheEntry& record =
            index >= 0 ? systemOverflow[index] : pushOverflowRecord(programCacheTable().system);
        writeEntry(record, key, depth, score, bound, move);
    } else {
        // 2. A plain or learning record gives way.
        slot = CacheEntry{};
        writeEntry(slot, key, depth, score, bound, move);
        slot.flags |= SystemFlag;
    }
    assert(cacheTableIsOk());
    return true;
}

void systemRemove(HashKey key) {
    CacheEntry& slot = cacheSlot(key);
    if (entryKey(slot) == key) {
        // 1. The last listed record moves into the slot, flags and all gone.
        if (systemLast == -1)
            slot.flags &= (std::uint8_t)~SystemFlag;
        else
            moveLastOverflowRecordTo(programCacheTable().system, slot);
    } else {
        // 2. Otherwise the list's first record of the key goes.
        std::int16_t index = findOverflowRecord(systemOverflow, systemLast, key);
        if (index >= 0) dropOverflowRecord(programCacheTable().system, index);
    }
    assert(cacheTableIsOk());
}

bool isGamePosition(const CacheTableView& table, HashKey key) {
    const CacheEntry& slot = cacheSlot(table, key);
    if (hasSystemFlag(slot) && entryKey(slot) == key) return true;
    return findOverflowRecord(table.system.records, *table.system.last, key) >= 0;
}

bool isGamePosition(HashKey key) {
    return isGamePosition(programCacheTable(), key);
}

std::int16_t findOverflowRecord(const CacheEntry* list, std::int16_t last, HashKey key) {
    for (std::int16_t i = 0; i <= last; ++i)
        if (entryKey(list[i]) == key) return i;
    return -1;
}

// A free record is zeroed before use: whatever it held must not meet the
// depth rule of writeEntry.
CacheEntry& pushOverflowRecord(const OverflowList& list) {
    std::int16_t& last = *list.last;
    ++last;
    if (last >= list.size) fatalExit(list.fullText);
    list.records[last] = CacheEntry{};
    return list.records[last];
}

void dropOverflowRecord(const OverflowList& list, std::int16_t index) {
    std::int16_t& last = *list.last;
    assert(index >= 0 && index <= last);
    if (index != last) list.records[index] = list.records[last];
    --last;
}

void moveLastOverflowRecordTo(const OverflowList& list, CacheEntry& slot) {
    std::int16_t& last = *list.last;
    assert(last >= 0);
    slot = list.records[last];
    --last;
}

void emptyOverflowList(const OverflowList& list) {
    *list.last = -1;
}

void allocateCacheTable() {
    allocateCacheTableFrom(std::malloc);
}

void allocateCacheTableFrom(void* (*allocate)(std::size_t bytes)) {
    assert(!cacheTable && "the cache table is allocated once");
    void* block = allocate(CacheTableSize * sizeof(CacheEntry));
    if (!block) fatalExit(ShortOfMemoryText);
    cacheTable = static_cast<CacheEntry*>(block);
    clearCacheTables();
}

void clearCacheTables() {
    assert(cacheTable);
    clearCacheTable(programCacheTable());
}

void clearCacheTable(const CacheTableView& table) {
    assert(table.slots);
    std::memset(static_cast<void*>(table.slots), 0, (std::size_t{table.slotMask} + 1) * sizeof(CacheEntry));
    for (const OverflowList* list : {&table.system, &table.learn}) {
        std::memset(static_cast<void*>(list->records), 0, (std::size_t)list->size * sizeof(CacheEntry));
        *list->last = -1;
    }
    assert(cacheTableIsOk(table));
}

void freeCacheTable() {
    std::free(cacheTable);
    cacheTable = nullptr;
}

bool cacheTableIsOk() {
    return cacheTableIsOk(programCacheTable());
}

bool cacheTableIsOk(const CacheTableView& table) {
    if (!table.slots) return false;
    for (const OverflowList* list : {&table.system, &table.learn}) {
        const std::int16_t last = *list->last;
        if (last < -1 || last >= list->size) return false;
        for (std::int16_t i = 0; i <= last; ++i)
            if (list->records[i].flags != 0) return false;
    }
    for (std::uint32_t i = 0; i <= table.slotMask; ++i)
        if (!entryIsOk(table.slots[i])) return false;
    return true;
}
