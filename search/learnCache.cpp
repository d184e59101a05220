#include "search/learnCache.h"

#include <cassert>

bool learnOverflowStore(HashKey key, std::int16_t depth, std::int16_t score, std::int16_t bound,
                        const Move& move) {
    std::int16_t index = findOverflowRecord(learnOverflow, learnLast, key);
    if (index >= 0) return writeEntry(learnOverflow[index], key, depth, score, bound, move);
    return writeEntry(pushLearnOverflow(), key, depth, score, bound, move);
}

bool learnStore(HashKey key, std::int16_t depth, std::int16_t score, std::int16_t bound, const Move& move) {
    CacheEntry& slot = cacheSlot(key);
    if (hasSystemFlag(slot)) {
        // 1. A game position keeps its slot, which gets no learnFlag.
        learnOverflowStore(key, depth, score, bound, move);
    } else if (hasLearnFlag(slot)) {
        if (entryKey(slot) != key) {
            // 2. Another position's learning record keeps its slot.
            learnOverflowStore(key, depth, score, bound, move);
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

void learnForgetChildren(HashKey key, MoveList list) {
    for (const Move* m = list; m; m = m->next) learnRemove(keyAfterMove(key, *m));
}

void learnRemove(HashKey key) {
    CacheEntry& slot = cacheSlot(key);
    if (entryKey(slot) == key) {
        // 1. The slot holds the key: it loses learnFlag, or takes the last
        // overflow record, flags and all gone.
        if (learnLast == -1) {
            clearLearnFlag(slot);
            return;
        }
        if (!hasSystemFlag(slot)) {
            moveLastLearnOverflowTo(slot);
            return;
        }
        // A game position must survive: this key's learning record, if it has
        // one, went to the overflow list (learnStore step 1), so look there.
    }
    // 2. The list's first record of the key goes; the last takes its place.
    std::int16_t index = findOverflowRecord(learnOverflow, learnLast, key);
    if (index >= 0) dropLearnOverflow(index);
}

void learnLoadRecord(const CacheEntry& record) {
    HashKey key = entryKey(record);
    CacheEntry& slot = cacheSlot(key);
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
        learnOverflowStore(key, entryDepth(record), entryScore(record), entryBound(record), move);
    }
    // 3. A game-position slot now carries both flags, so probes that miss it
    // search learnOverflow.
    setLearnFlag(slot);
    assert(cacheTableIsOk());
}

void learnClear() {
    assert(cacheTable);
    for (std::uint32_t i = 0; i < CacheTableSize; ++i) clearLearnFlag(cacheTable[i]);
    emptyLearnOverflow();
    assert(cacheTableIsOk());
}
