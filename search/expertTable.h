// The expert search's cache table: one block of four-record buckets, sized in
// megabytes (the engine protocol's Hash), keyed by the board's full 64-bit key
// (side to move, castling and en passant included). It lives beside the
// program's table and holds nothing the learning files see: the expert search
// hands its learnt results to the program's table in the 12-byte format.
// A program-wide object: one expert search at a time uses it.
#pragma once

#include <cstddef>
#include <cstdint>

// One record, 16 bytes:
//   key (8)   the board key, whole: a record never answers another position
//   move (2)  the best or refuting move (BoardMove), 0 for none
//   score (2) from the record's own node (mates keep their distance from it)
//   eval (2)  the static evaluation of the node
//   depth (1) the remaining depth searched, 0 for the capture search
//   boundAge (1) bits 0-1 the bound (LowerBound, UpperBound, ExactScore), 2-7 the search's age
struct ExpertEntry {
    std::uint64_t key;
    std::uint16_t move;
    std::int16_t score;
    std::int16_t eval;
    std::uint8_t depth;
    std::uint8_t boundAge;
};
static_assert(sizeof(ExpertEntry) == 16);

inline constexpr int ExpertBucketSize = 4;
struct ExpertBucket {
    ExpertEntry entries[ExpertBucketSize];
};
static_assert(sizeof(ExpertBucket) == 64);

struct ExpertTable {
    ExpertBucket* buckets; // null until the first expert search or a size is set
    std::uint64_t bucketMask;
    int megabytes;
    std::uint8_t age; // advanced by each search, so that old records give way
};
extern ExpertTable expertTable;

// A table of megabytes (a power of two of buckets at most that size, at
// least 1 MB), emptied; a refused allocation halves the size until one is
// granted ("Short of memory" when not even 1 MB is). Not during a search.
void resizeExpertTable(int megabytes);
// Every record gone (a new game).
void clearExpertTable();
void freeExpertTable();

inline std::uint8_t entryBoundOf(const ExpertEntry& e) {
    return (std::uint8_t)(e.boundAge & 3);
}

// The record of key, or null.
const ExpertEntry* probeExpertTable(std::uint64_t key);
// Keeps the record of key in its bucket: over its own record, else over the
// shallowest record of an older search, else over the shallowest. A move of
// 0 keeps the move the record had for the key.
void storeExpertTable(std::uint64_t key, std::uint16_t move, int score, int eval, int depth, int bound);
// Starts a search: records of earlier searches become replaceable first.
void ageExpertTable();
