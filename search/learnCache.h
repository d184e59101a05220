// The short-term learning memory of one Morvik move: a table's slots with
// learnFlag plus its learn overflow list (one record past its size is fatal).
// The search and the learning files fill it; computeMove empties it before
// and after each search. The records live in the table; only these
// operations flag them. The operations without a table work on the program's.
#pragma once

#include "rules/position.h"
#include "search/cacheTable.h"
#include "search/hashKey.h"
#include "search/learningFiles.h"

#include <cstdint>

inline void setLearnFlag(CacheEntry& slot) {
    slot.flags |= LearnFlag;
}
inline void clearLearnFlag(CacheEntry& slot) {
    slot.flags &= (std::uint8_t)~LearnFlag;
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

// learnRemove of the child key of every move of list (from the node's key),
// except rootKey: the search's root comes back below itself (four plies on,
// the knights out and home again; the key ignores the side to move), and
// its record is the one the swap file is for.
void learnForgetChildren(const CacheTableView& table, HashKey key, MoveList list, HashKey rootKey);
void learnForgetChildren(HashKey key, MoveList list, HashKey rootKey);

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

// The learning steps of a search through the learning files: the position's
// long-term list read and loaded into the table's learning memory (true when
// there was a list), and the records it learnt handed over for a swap file.
// Missing operations do nothing (false). rootRecord, when given, is the
// root's record the search kept apart (see learntRecords).
// *loaded, when given, gets the number of records loaded.
bool loadLongTermMemory(const CacheTableView& table, const LearningFiles& files, HashKey key,
                        int* loaded = nullptr);
void writeLearntRecords(const CacheTableView& table, const LearningFiles& files, HashKey rootKey,
                        const CacheEntry* rootRecord = nullptr, const CacheEntry* line = nullptr,
                        int lineCount = 0);

// What the table's learning memory holds for the swap file of the search of
// rootKey. The root's record is rootRecord when the search kept one apart
// (the record of its last completed iteration, or the one it started from:
// always there, whatever the table's slots went through). Without one it is
// the root's slot when that holds the key and is no game position, else its
// overflow record: a game position keeps its slot, so the search's result
// for it went to the list; a root slot that holds another key and is no
// learning slot then means nothing was learnt.
LearntRecords learntRecords(const CacheTableView& table, HashKey rootKey,
                            const CacheEntry* rootRecord = nullptr);
