// The short-term learning memory of one Morvik move: the cache table's slots
// with learnFlag plus learnOverflow (the 101st record is fatal). The search and
// the learning files fill it; computeMove empties it before and after each
// search. The records live in cacheTable; only these operations flag them.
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
// another key's learning slot too: then the record goes to learnOverflow. A
// deeper record of the same key stays. Always true.
bool learnStore(HashKey key, std::int16_t depth, std::int16_t score, std::int16_t bound, const Move& move);

// Into learnOverflow: over the key's record there (depth rule), else a new
// one; false when writeEntry refuses.
bool learnOverflowStore(HashKey key, std::int16_t depth, std::int16_t score, std::int16_t bound,
                        const Move& move);

// learnRemove of the child key of every move of list (from the node's key).
void learnForgetChildren(HashKey key, MoveList list);

// Takes the key's record out of the learning memory. A game-position slot that
// holds the key is never overwritten.
void learnRemove(HashKey key);

// A 12-byte record of the learning files: copied whole into a free slot (its
// flag byte becomes learnFlag alone), else stored in learnOverflow; the slot
// gets learnFlag either way.
void learnLoadRecord(const CacheEntry& record);

// No slot keeps learnFlag and learnOverflow is empty; the records stay in the
// table as plain ones.
void learnClear();
