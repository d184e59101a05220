// Tables of position records, for search results, game positions (systemFlag)
// and learning records (learnFlag): the program's one table of 8192 slots by
// the key's low 13 bits, which the game positions and the learning files need,
// and the view through which a search reaches it (or a table of its own). A
// plain store obeys the depth rule and never replaces a game position; a
// flagged slot sends collisions of its kind to an overflow list, and a full
// list is fatal.
#pragma once

#include "rules/position.h"
#include "search/cacheRecord.h"
#include "search/hashKey.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

// cacheProbe results besides a usable bound.
inline constexpr std::int16_t ProbeEmpty = 0;
inline constexpr std::int16_t ProbeShallow = 4;
inline constexpr std::int16_t ProbeMiss = 5;

inline constexpr std::uint32_t CacheTableSize = 8192; // a power of two: slot = key AND (size - 1)
inline constexpr std::int16_t SystemOverflowSize = 50;
inline constexpr std::int16_t LearnOverflowSize = 100;

// The program's table (null until allocateCacheTable) and its overflow lists
// with the index of their last used record, -1 when empty; records above it
// are free whatever they hold, and listed records carry no flag bits. Written
// only here and through learnCache's operations.
extern CacheEntry* cacheTable;
extern CacheEntry systemOverflow[SystemOverflowSize];
extern std::int16_t systemLast;
extern CacheEntry learnOverflow[LearnOverflowSize];
extern std::int16_t learnLast;

// An overflow list as a table reaches it: records[0..*last] are in use; the
// record after the size-th is fatal with fullText.
struct OverflowList {
    CacheEntry* records;
    std::int16_t* last;
    std::int16_t size;
    const char* fullText;
};

// How a search reaches a table: its slots (a power of two of them, a key's
// slot is key AND slotMask) and the overflow lists its flagged slots send
// collisions to. A view owns nothing; it stays valid while its table lives.
struct CacheTableView {
    CacheEntry* slots;
    std::uint32_t slotMask; // the slot count less 1
    OverflowList system;
    OverflowList learn;
};

// The program's table and lists (allocateCacheTable first).
CacheTableView programCacheTable();

// A table of one's own of the program's size beside the program's (a study's
// searches, tests): its slots and both overflow lists, empty when made.
struct OwnCacheTable {
    std::vector<CacheEntry> slots = std::vector<CacheEntry>(CacheTableSize);
    CacheEntry system[SystemOverflowSize] = {};
    CacheEntry learn[LearnOverflowSize] = {};
    std::int16_t systemLast = -1, learnLast = -1;
    CacheTableView view();
};

inline std::uint32_t slotOf(HashKey key) {
    return key & (CacheTableSize - 1);
}
inline CacheEntry& cacheSlot(const CacheTableView& table, HashKey key) {
    assert(table.slots);
    return table.slots[key & table.slotMask];
}
inline CacheEntry& cacheSlot(HashKey key) {
    assert(cacheTable);
    return cacheTable[slotOf(key)];
}

// The operations below without a table work on the program's.

// A plain record into the key's slot; a refused one is dropped (false).
bool cacheStore(const CacheTableView& table, HashKey key, std::int16_t depth, std::int16_t score,
                std::int16_t bound, const Move& move);
bool cacheStore(HashKey key, std::int16_t depth, std::int16_t score, std::int16_t bound, const Move& move);

// Looks key up for a node of depth whose moves are *list. *result is a stored
// bound when the record may be used (then *score is written), else ProbeEmpty,
// ProbeShallow or ProbeMiss. A found move is brought to the front of *list and
// left in *move; an overflow record that is too shallow leaves *move alone.
void cacheProbe(const CacheTableView& table, HashKey key, std::int16_t depth, MoveList* list,
                std::int16_t* score, std::int16_t* result, Move* move);
void cacheProbe(HashKey key, std::int16_t depth, MoveList* list, std::int16_t* score, std::int16_t* result,
                Move* move);

// Unlinks *walker and makes it the first node of *list; *walker becomes its
// former predecessor, so that a walk along next goes on with the node after it.
// On the first node nothing moves and *walker becomes null.
void moveToFront(MoveList* list, Move** walker);

// True when a node equal to move (sameMove) is, or has been brought, first.
bool bringMoveToFront(MoveList* list, const Move* move);

// Records a game position (playMove: depth 15, score 0, GamePosition). Into
// the key's slot unless that slot already holds one; then into systemOverflow,
// over this key's record there or into a new one. The 51st is fatal; true otherwise.
bool systemStore(HashKey key, std::int16_t depth, std::int16_t score, std::int16_t bound, const Move& move);

// Removes one game-position record of key; a key held nowhere changes nothing.
// A slot that holds the key takes the last overflow record, or just loses its
// flag when the list is empty (the record stays as a plain one).
void systemRemove(HashKey key);

// Whether key is one of the game's positions (in its slot or in systemOverflow).
bool isGamePosition(const CacheTableView& table, HashKey key);
bool isGamePosition(HashKey key);

// Index of the first record of key in list[0..last], -1 when none.
std::int16_t findOverflowRecord(const CacheEntry* list, std::int16_t last, HashKey key);

// An overflow list for learnCache: a new zeroed record at the end (one past
// the size is fatal), the removal of a record (the last one takes its place),
// the move of the last record over a table slot, and emptying the list.
CacheEntry& pushOverflowRecord(const OverflowList& list);
void dropOverflowRecord(const OverflowList& list, std::int16_t index);
void moveLastOverflowRecordTo(const OverflowList& list, CacheEntry& slot);
void emptyOverflowList(const OverflowList& list);

// Start-up: one block of 8192 records, then clearCacheTables; "Short of
// memory" is fatal. The allocator is a parameter so that a test can refuse;
// its block must be one that std::free releases.
void allocateCacheTable();
void allocateCacheTableFrom(void* (*allocate)(std::size_t bytes));
// Every record of every kind gone, both lists empty: the program's table
// (start-up, new game), or a table of a search's own.
void clearCacheTables();
void clearCacheTable(const CacheTableView& table);
// Shutdown.
void freeCacheTable();

// The table is allocated, the last indices are in range, listed overflow
// records carry no flags, and no slot sets a reserved flag bit.
bool cacheTableIsOk();
bool cacheTableIsOk(const CacheTableView& table);
