// The short-term learning memory of one Morvik move: a table's slots with
// learnFlag plus its learn overflow list (one record past its size is fatal).
// The search and the learning files fill it; computeMove empties it before
// and after each search. The records live in the table; only these
// operations flag them. The operations without a table work on the program's.
#pragma once

#include "rules/position.h"
#include "search/cacheTable.h"
#include "search/hashKey.h"

#include <cstdint>

inline void setLearnFlag(CacheEntry& slot) {
    slot.flags |= LearnFlag;
}
inline void clearLearnFlag(CacheEntry& slot) {
    slot.flags &= (std::uint8_t)~LearnFlag;
}
inline bool hasLearnFlag(const CacheEntry& slot) {
    return (slot.flags & LearnFlag) != 0;
}

// A node result of the search. A game-position slot is left as it is and
// another key's learning slot too: then the record goes to the overflow list.
// A deeper record of the same key stays. Always true.
bool learnStore(const CacheTableView& table, HashKey key, std::int16_t depth, std::int16_t score,
                std::int16_t bound, const Move& move);
bool learnStore(HashKey key, std::int16_t depth, std::int16_t score, std::int16_t bound, const Move& move);

// Into the learn overflow list: over the key's record there (depth rule),
// else a new one; false when writeEntry refuses.
bool learnOverflowStore(const CacheTableView& table, HashKey key, std::int16_t depth, std::int16_t score,
                        std::int16_t bound, const Move& move);
bool learnOverflowStore(HashKey key, std::int16_t depth, std::int16_t score, std::int16_t bound,
                        const Move& move);

// learnRemove of the child key of every move of list (from the node's key).
void learnForgetChildren(const CacheTableView& table, HashKey key, MoveList list);
void learnForgetChildren(HashKey key, MoveList list);

// Takes the key's record out of the learning memory. A game-position slot that
// holds the key is never overwritten.
void learnRemove(const CacheTableView& table, HashKey key);
void learnRemove(HashKey key);

// A 12-byte record of the learning files: copied whole into a free slot (its
// flag byte becomes learnFlag alone), else stored in the overflow list; the
// slot gets learnFlag either way.
void learnLoadRecord(const CacheTableView& table, const CacheEntry& record);
void learnLoadRecord(const CacheEntry& record);

// No slot keeps learnFlag and the learn overflow list is empty; the records
// stay in the table as plain ones.
void learnClear(const CacheTableView& table);
void learnClear();
