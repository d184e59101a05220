// The one table of position records, 8192 slots by the key's low 13 bits, for
// search results, game positions (systemFlag) and learning records (learnFlag).
// A plain store obeys the depth rule and never replaces a game position; a
// flagged slot sends collisions of its kind to an overflow list, and a full list is fatal.
#pragma once

#include "rules/position.h"
#include "search/hashKey.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// A little-endian 16-bit word, low byte first on any host.
struct LeWord {
    std::uint8_t low;
    std::uint8_t high;
};

inline std::uint16_t wordValue(LeWord word) {
    return (std::uint16_t)(word.low | (word.high << 8));
}
inline LeWord leWord(std::uint16_t value) {
    return {(std::uint8_t)(value & 0xFF), (std::uint8_t)(value >> 8)};
}

// One position record, 12 bytes, identical in the table and in the learning
// files (which write it whole, flag byte included):
//   bytes  field        bits
//   0-1    moveSquares  0-3 fromFile, 4-7 fromRank, 8-11 toFile, 12-15 toRank
//   2-3    movePieces   0-3 promotion, 4-7 piece, 8-11 captured, 12 enPassant, 13-15 zero
//   4-5    score        signed, for the side to move
//   6      boundDepth   0-3 bound, 4-7 depth (remaining depth 0..15)
//   7      flags        7 systemFlag, 6 learnFlag, 0-5 zero
//   8-9    keyHigh      high half of the HashKey (the high half comes first)
//   10-11  keyLow       low half
// Twelve zero bytes are an empty slot (bound 0).
struct CacheEntry {
    LeWord moveSquares;
    LeWord movePieces;
    LeWord score;
    std::uint8_t boundDepth;
    std::uint8_t flags;
    LeWord keyHigh;
    LeWord keyLow;
};
static_assert(sizeof(CacheEntry) == 12, "CacheEntry is the 12-byte record of the learning files");
static_assert(alignof(CacheEntry) == 1);
static_assert(std::is_trivially_copyable_v<CacheEntry>);

inline constexpr std::uint8_t SystemFlag = 0x80;
inline constexpr std::uint8_t LearnFlag = 0x40;

// Stored bounds. GamePosition marks a game position: score 0, depth 15.
inline constexpr std::int16_t LowerBound = 1;
inline constexpr std::int16_t UpperBound = 2;
inline constexpr std::int16_t ExactScore = 3;
inline constexpr std::int16_t GamePosition = 6;
// cacheProbe results besides a usable bound.
inline constexpr std::int16_t ProbeEmpty = 0;
inline constexpr std::int16_t ProbeShallow = 4;
inline constexpr std::int16_t ProbeMiss = 5;

inline constexpr std::uint32_t CacheTableSize = 8192; // a power of two: slot = key AND (size - 1)
inline constexpr std::int16_t SystemOverflowSize = 50;
inline constexpr std::int16_t LearnOverflowSize = 100;
inline constexpr std::int16_t MaxEntryDepth = 15; // the depth field has four bits

inline HashKey entryKey(const CacheEntry& e) {
    return ((HashKey)wordValue(e.keyHigh) << 16) | wordValue(e.keyLow);
}
inline std::int16_t entryScore(const CacheEntry& e) {
    return (std::int16_t)wordValue(e.score);
}
inline std::int16_t entryBound(const CacheEntry& e) {
    return (std::int16_t)(e.boundDepth & 0x0F);
}
inline std::int16_t entryDepth(const CacheEntry& e) {
    return (std::int16_t)(e.boundDepth >> 4);
}
inline bool hasSystemFlag(const CacheEntry& e) {
    return (e.flags & SystemFlag) != 0;
}

// The record as the learning files hold it, byte by byte, and back.
void entryToBytes(const CacheEntry& entry, std::uint8_t out[12]);
CacheEntry entryFromBytes(const std::uint8_t in[12]);

// The table (null until allocateCacheTable) and the overflow lists with the
// index of their last used record, -1 when empty; records above it are free
// whatever they hold, and listed records carry no flag bits. Written only here
// and through learnCache's operations.
extern CacheEntry* cacheTable;
extern CacheEntry systemOverflow[SystemOverflowSize];
extern std::int16_t systemLast;
extern CacheEntry learnOverflow[LearnOverflowSize];
extern std::int16_t learnLast;

inline std::uint32_t slotOf(HashKey key) {
    return key & (CacheTableSize - 1);
}
inline CacheEntry& cacheSlot(HashKey key) {
    assert(cacheTable);
    return cacheTable[slotOf(key)];
}

// ORs the move's eight fields into the move words of a zeroed entry.
void packMove(CacheEntry& entry, const Move& move);
// Sets the eight move fields of move from the entry; the links are left alone.
void unpackMove(const CacheEntry& entry, Move& move);

// Refuses (false) a game-position entry, and an entry holding key at a greater
// depth (equal depth is replaced); otherwise rewrites all 12 bytes, no flags.
bool writeEntry(CacheEntry& entry, HashKey key, std::int16_t depth, std::int16_t score, std::int16_t bound,
                const Move& move);

// A plain record into the key's slot; a refused one is dropped (false).
bool cacheStore(HashKey key, std::int16_t depth, std::int16_t score, std::int16_t bound, const Move& move);

// Looks key up for a node of depth whose moves are *list. *result is a stored
// bound when the record may be used (then *score is written), else ProbeEmpty,
// ProbeShallow or ProbeMiss. A found move is brought to the front of *list and
// left in *move; an overflow record that is too shallow leaves *move alone.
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
bool isGamePosition(HashKey key);

// Index of the first record of key in list[0..last], -1 when none.
std::int16_t findOverflowRecord(const CacheEntry* list, std::int16_t last, HashKey key);

// learnOverflow for learnCache: a new zeroed record at the end (the 101st is
// fatal), the removal of a record (the last one takes its place), the move of
// the last record over a table slot, and emptying the list.
CacheEntry& pushLearnOverflow();
void dropLearnOverflow(std::int16_t index);
void moveLastLearnOverflowTo(CacheEntry& slot);
void emptyLearnOverflow();

// Start-up: one block of 8192 records, then clearCacheTables; "Short of
// memory" is fatal. The allocator is a parameter so that a test can refuse;
// its block must be one that std::free releases.
void allocateCacheTable();
void allocateCacheTableFrom(void* (*allocate)(std::size_t bytes));
// Every record of every kind gone, both lists empty (start-up, new game).
void clearCacheTables();
// Shutdown.
void freeCacheTable();

// The table is allocated, the last indices are in range, listed overflow
// records carry no flags, and no slot sets a reserved flag bit.
bool cacheTableIsOk();
