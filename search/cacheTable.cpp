#include "search/cacheTable.h"

#include "core/fatalExit.h"

#include <cstdlib>
#include <cstring>

CacheEntry* cacheTable = nullptr;
CacheEntry systemOverflow[SystemOverflowSize];
std::int16_t systemLast = -1;
CacheEntry learnOverflow[LearnOverflowSize];
std::int16_t learnLast = -1;

namespace {

// Both overflow lists work alike; only their size and the text of their
// fatal end differ.
struct OverflowList {
    CacheEntry* records;
    std::int16_t& last;
    std::int16_t size;
    const char* fullText;
};

OverflowList systemList() {
    return {systemOverflow, systemLast, SystemOverflowSize, SystemCacheOverflowText};
}
OverflowList learnList() {
    return {learnOverflow, learnLast, LearnOverflowSize, LearnCacheOverflowText};
}

// A free record is zeroed before use: whatever it held must not meet the
// depth rule of writeEntry.
CacheEntry& push(OverflowList list) {
    ++list.last;
    if (list.last >= list.size) fatalExit(list.fullText);
    list.records[list.last] = CacheEntry{};
    return list.records[list.last];
}

void drop(OverflowList list, std::int16_t index) {
    assert(index >= 0 && index <= list.last);
    if (index != list.last) list.records[index] = list.records[list.last];
    --list.last;
}

void moveLastTo(OverflowList list, CacheEntry& slot) {
    assert(list.last >= 0);
    slot = list.records[list.last];
    --list.last;
}

// Step 4 of cacheProbe, the same for both lists: the depth is tested before
// the move here, and a shallow record leaves the move record alone.
void probeOverflow(const CacheEntry* records, std::int16_t last, HashKey key, std::int16_t depth,
                   MoveList* list, std::int16_t* score, std::int16_t* result, Move* move) {
    std::int16_t index = findOverflowRecord(records, last, key);
    if (index < 0) {
        *result = ProbeMiss;
        return;
    }
    const CacheEntry& record = records[index];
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

void entryToBytes(const CacheEntry& e, std::uint8_t out[12]) {
    out[0] = e.moveSquares.low;
    out[1] = e.moveSquares.high;
    out[2] = e.movePieces.low;
    out[3] = e.movePieces.high;
    out[4] = e.score.low;
    out[5] = e.score.high;
    out[6] = e.boundDepth;
    out[7] = e.flags;
    out[8] = e.keyHigh.low;
    out[9] = e.keyHigh.high;
    out[10] = e.keyLow.low;
    out[11] = e.keyLow.high;
}

CacheEntry entryFromBytes(const std::uint8_t in[12]) {
    CacheEntry e;
    e.moveSquares = {in[0], in[1]};
    e.movePieces = {in[2], in[3]};
    e.score = {in[4], in[5]};
    e.boundDepth = in[6];
    e.flags = in[7];
    e.keyHigh = {in[8], in[9]};
    e.keyLow = {in[10], in[11]};
    return e;
}

void packMove(CacheEntry& entry, const Move& m) {
    // Every field must fit its four bits (one for enPassant). A record read
    // from the learning files may carry squares 8..15, so that is all we ask.
    [[maybe_unused]] auto fits = [](int field) { return field >= 0 && field <= 15; };
    assert(fits(m.fromFile) && fits(m.fromRank) && fits(m.toFile) && fits(m.toRank));
    assert(fits(m.piece) && fits(m.captured) && fits(m.promotion) && (m.enPassant == 0 || m.enPassant == 1));
    unsigned squares = wordValue(entry.moveSquares);
    squares |= (unsigned)(m.fromFile & 0xF) | (unsigned)(m.fromRank & 0xF) << 4 |
               (unsigned)(m.toFile & 0xF) << 8 | (unsigned)(m.toRank & 0xF) << 12;
    unsigned pieces = wordValue(entry.movePieces);
    pieces |= (unsigned)(m.promotion & 0xF) | (unsigned)(m.piece & 0xF) << 4 |
              (unsigned)(m.captured & 0xF) << 8 | (unsigned)(m.enPassant & 1) << 12;
    entry.moveSquares = leWord((std::uint16_t)squares);
    entry.movePieces = leWord((std::uint16_t)pieces);
}

void unpackMove(const CacheEntry& entry, Move& m) {
    unsigned squares = wordValue(entry.moveSquares);
    unsigned pieces = wordValue(entry.movePieces);
    m.fromFile = (std::int16_t)(squares & 0xF);
    m.fromRank = (std::int16_t)(squares >> 4 & 0xF);
    m.toFile = (std::int16_t)(squares >> 8 & 0xF);
    m.toRank = (std::int16_t)(squares >> 12 & 0xF);
    m.promotion = (std::int16_t)(pieces & 0xF);
    m.piece = (std::int16_t)(pieces >> 4 & 0xF);
    m.captured = (std::int16_t)(pieces >> 8 & 0xF);
    m.enPassant = (std::int16_t)(pieces >> 12 & 1);
}

bool writeEntry(CacheEntry& entry, HashKey key, std::int16_t depth, std::int16_t score, std::int16_t bound,
                const Move& move) {
    assert(depth >= 0 && depth <= MaxEntryDepth);
    assert(bound >= 0 && bound <= 15);
    if (entry.flags & SystemFlag) return false;
    if (entryKey(entry) == key && entryDepth(entry) > depth) return false;
    entry = CacheEntry{};
    packMove(entry, move);
    entry.score = leWord((std::uint16_t)score);
    entry.boundDepth = (std::uint8_t)((depth & 0xF) << 4 | (bound & 0xF));
    entry.keyHigh = leWord((std::uint16_t)(key >> 16));
    entry.keyLow = leWord((std::uint16_t)(key & 0xFFFF));
    return true;
}

bool cacheStore(HashKey key, std::int16_t depth, std::int16_t score, std::int16_t bound, const Move& move) {
    CacheEntry& slot = cacheSlot(key);
    const bool written = writeEntry(slot, key, depth, score, bound, move);
    assert(entryIsOk(slot));
    return written;
}

void cacheProbe(HashKey key, std::int16_t depth, MoveList* list, std::int16_t* score, std::int16_t* result,
                Move* move) {
    assert(list && score && result && move);
    const CacheEntry& slot = cacheSlot(key);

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
            probeOverflow(systemOverflow, systemLast, key, depth, list, score, result, move);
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
        probeOverflow(learnOverflow, learnLast, key, depth, list, score, result, move);
    else if (slot.flags & SystemFlag)
        probeOverflow(systemOverflow, systemLast, key, depth, list, score, result, move);
    else
        *result = ProbeMiss;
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
        CacheEntry& record = index >= 0 ? systemOverflow[index] : push(systemList());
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
            moveLastTo(systemList(), slot);
    } else {
        // 2. Otherwise the list's first record of the key goes.
        std::int16_t index = findOverflowRecord(systemOverflow, systemLast, key);
        if (index >= 0) drop(systemList(), index);
    }
    assert(cacheTableIsOk());
}

bool isGamePosition(HashKey key) {
    const CacheEntry& slot = cacheSlot(key);
    if (hasSystemFlag(slot) && entryKey(slot) == key) return true;
    return findOverflowRecord(systemOverflow, systemLast, key) >= 0;
}

std::int16_t findOverflowRecord(const CacheEntry* list, std::int16_t last, HashKey key) {
    for (std::int16_t i = 0; i <= last; ++i)
        if (entryKey(list[i]) == key) return i;
    return -1;
}

CacheEntry& pushLearnOverflow() {
    return push(learnList());
}
void dropLearnOverflow(std::int16_t index) {
    drop(learnList(), index);
}
void moveLastLearnOverflowTo(CacheEntry& slot) {
    moveLastTo(learnList(), slot);
}
void emptyLearnOverflow() {
    learnLast = -1;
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
    std::memset(static_cast<void*>(cacheTable), 0, CacheTableSize * sizeof(CacheEntry));
    std::memset(static_cast<void*>(systemOverflow), 0, sizeof systemOverflow);
    std::memset(static_cast<void*>(learnOverflow), 0, sizeof learnOverflow);
    systemLast = -1;
    learnLast = -1;
    assert(cacheTableIsOk());
}

void freeCacheTable() {
    std::free(cacheTable);
    cacheTable = nullptr;
}

bool cacheTableIsOk() {
    if (!cacheTable) return false;
    if (systemLast < -1 || systemLast >= SystemOverflowSize) return false;
    if (learnLast < -1 || learnLast >= LearnOverflowSize) return false;
    for (std::int16_t i = 0; i <= systemLast; ++i)
        if (systemOverflow[i].flags != 0) return false;
    for (std::int16_t i = 0; i <= learnLast; ++i)
        if (learnOverflow[i].flags != 0) return false;
    for (std::uint32_t i = 0; i < CacheTableSize; ++i)
        if (!entryIsOk(cacheTable[i])) return false;
    return true;
}
