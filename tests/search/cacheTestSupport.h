// What the cache table and learning cache tests share: a fixture that starts
// every test from a cleared real table and holds the start position's moves,
// keys that share a slot, and a snapshot of the whole table to compare.
#pragma once

#include "rules/fen.h"
#include "rules/moveGen.h"
#include "search/cacheTable.h"
#include "tests/support/boardText.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Keys that all fall into slot (different high bits, n = 0, 1, 2, ...).
constexpr HashKey keyInSlot(std::uint32_t slot, std::uint32_t n) {
    return slot | (n << 13);
}

// A move of the start position's list by name ("g1f3").
inline Move moveNamed(MoveList list, const char* name) {
    for (const Move* m = list; m; m = m->next)
        if (moveText(*m) == name) return *m;
    ADD_FAILURE() << "no move " << name;
    return Move{};
}

// A white pawn from e2 to e5: in no list of the start position.
inline Move offListMove() {
    Move m{};
    m.piece = WhitePawn;
    m.fromFile = 4;
    m.fromRank = 1;
    m.toFile = 4;
    m.toRank = 4;
    return m;
}

// Every byte of the table, both lists and both last indices.
struct TableSnapshot {
    std::vector<CacheEntry> slots;
    std::vector<CacheEntry> system;
    std::vector<CacheEntry> learn;
    std::int16_t systemLastThen, learnLastThen;

    static TableSnapshot take() {
        return {std::vector<CacheEntry>(cacheTable, cacheTable + CacheTableSize),
                std::vector<CacheEntry>(systemOverflow, systemOverflow + SystemOverflowSize),
                std::vector<CacheEntry>(learnOverflow, learnOverflow + LearnOverflowSize), systemLast,
                learnLast};
    }
    bool operator==(const TableSnapshot& o) const {
        auto same = [](const std::vector<CacheEntry>& a, const std::vector<CacheEntry>& b) {
            return std::memcmp(a.data(), b.data(), a.size() * sizeof(CacheEntry)) == 0;
        };
        return same(slots, o.slots) && same(system, o.system) && same(learn, o.learn) &&
               systemLastThen == o.systemLastThen && learnLastThen == o.learnLastThen;
    }
};

inline std::string bytesText(const CacheEntry& e) {
    std::uint8_t b[12];
    entryToBytes(e, b);
    std::string s;
    char hex[4];
    for (std::uint8_t v : b) {
        std::snprintf(hex, sizeof hex, "%02X ", v);
        s += hex;
    }
    return s;
}

class CacheTest : public testing::Test {
  protected:
    void SetUp() override {
        if (!cacheTable)
            allocateCacheTable();
        else
            clearCacheTables();
        list = generateMoves(initialPosition());
        knight = moveNamed(list, "g1f3");
        pawn = moveNamed(list, "e2e4");
    }
    void TearDown() override {
        freeMoveList(&list);
        EXPECT_TRUE(cacheTableIsOk());
    }

    MoveList list = nullptr;
    Move knight{}, pawn{};
};
