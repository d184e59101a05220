// The 12-byte position record, the same in the cache tables and in the
// learning files, with its fields, flags and bounds; the record layout the
// learning files share with the search, and all of the search they see
// besides the keys and the learning-files interface (search/learningFiles.h).
#pragma once

#include "rules/position.h"
#include "search/hashKey.h"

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

inline constexpr std::int16_t MaxEntryDepth = 15; // the depth field has four bits
// The widest score a record holds: the search's scores lie within
// -ScoreLimit..ScoreLimit, the open ends of its window.
inline constexpr std::int16_t ScoreLimit = 32767;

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
inline bool hasLearnFlag(const CacheEntry& e) {
    return (e.flags & LearnFlag) != 0;
}

// The record as the learning files hold it, byte by byte, and back.
void entryToBytes(const CacheEntry& entry, std::uint8_t out[12]);
CacheEntry entryFromBytes(const std::uint8_t in[12]);

// ORs the move's eight fields into the move words of a zeroed entry.
void packMove(CacheEntry& entry, const Move& move);
// Sets the eight move fields of move from the entry; the links are left alone.
void unpackMove(const CacheEntry& entry, Move& move);

// Refuses (false) a game-position entry, and an entry holding key at a greater
// depth (equal depth is replaced); otherwise rewrites all 12 bytes, no flags.
bool writeEntry(CacheEntry& entry, HashKey key, std::int16_t depth, std::int16_t score, std::int16_t bound,
                const Move& move);
