// The key and cache operations the search pays at every node: keyAfterMove
// over every move of a position, beside its from-scratch twin (makeMove then
// positionKey) as the reference of the same run; a probe that hits its own
// slot and one that scans a full learning overflow list; a plain store.
#include "rules/fen.h"
#include "rules/moveGen.h"
#include "search/cacheTable.h"
#include "search/hashKey.h"
#include "search/learnCache.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr const char* Positions[] = {
    StartFen,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
};

Position positionAt(benchmark::State& state) {
    FenPosition fen{};
    std::string error;
    if (!readFen(Positions[state.range(0)], &fen, &error)) std::abort();
    return fen.position;
}

void ensureTable() {
    if (!cacheTable)
        allocateCacheTable();
    else
        clearCacheTables();
}

void KeyAfterMoveEveryMove(benchmark::State& state) {
    const Position p = positionAt(state);
    MoveList list = generateMoves(p);
    const HashKey key = positionKey(p);
    for (auto _ : state)
        for (const Move* m = list; m; m = m->next) benchmark::DoNotOptimize(keyAfterMove(key, *m));
    state.SetItemsProcessed(state.iterations() * moveCount(list));
    freeMoveList(&list);
}
BENCHMARK(KeyAfterMoveEveryMove)->DenseRange(0, 2);

void KeyFromScratchEveryMove(benchmark::State& state) {
    const Position p = positionAt(state);
    MoveList list = generateMoves(p);
    for (auto _ : state) {
        for (const Move* m = list; m; m = m->next) {
            Position* child = makeMove(p, *m);
            benchmark::DoNotOptimize(positionKey(*child));
            releasePosition(child);
        }
    }
    state.SetItemsProcessed(state.iterations() * moveCount(list));
    freeMoveList(&list);
}
BENCHMARK(KeyFromScratchEveryMove)->DenseRange(0, 2);

void ProbeOwnSlot(benchmark::State& state) {
    ensureTable();
    const CacheTableView table = programCacheTable(); // as the search reaches it
    const Position p = initialPosition();
    MoveList list = generateMoves(p);
    const HashKey key = positionKey(p);
    cacheStore(key, 5, 10, ExactScore, *list);
    std::int16_t score = 0, result = 0;
    Move move{};
    for (auto _ : state) {
        cacheProbe(table, key, 5, &list, &score, &result, &move);
        benchmark::DoNotOptimize(result);
    }
    freeMoveList(&list);
}
BENCHMARK(ProbeOwnSlot);

// The worst probe: a learning slot of another key, the key last of a full list.
void ProbeFullLearningList(benchmark::State& state) {
    ensureTable();
    const CacheTableView table = programCacheTable(); // as the search reaches it
    MoveList list = generateMoves(initialPosition());
    for (std::uint32_t n = 0; n < 100; ++n) learnStore(77 | (n << 13), 5, 10, ExactScore, *list);
    const HashKey key = 77u | (100u << 13);
    learnStore(key, 5, 10, ExactScore, *list);
    std::int16_t score = 0, result = 0;
    Move move{};
    for (auto _ : state) {
        cacheProbe(table, key, 5, &list, &score, &result, &move);
        benchmark::DoNotOptimize(result);
    }
    learnClear();
    freeMoveList(&list);
}
BENCHMARK(ProbeFullLearningList);

void StorePlain(benchmark::State& state) {
    ensureTable();
    const CacheTableView table = programCacheTable(); // as the search reaches it
    MoveList list = generateMoves(initialPosition());
    HashKey key = 12345;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cacheStore(table, key, 5, 10, ExactScore, *list));
        key = key * 2654435761u + 1;
    }
    freeMoveList(&list);
}
BENCHMARK(StorePlain);

} // namespace

BENCHMARK_MAIN();
