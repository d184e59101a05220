// Calls per second of the evaluation on its hot paths: evaluate and
// materialScore per phase, and a trackMove/untrackMove pair over every move of
// a position. Beside them, as the reference of the same run, the two rules
// operations the search pays at every node: generateMoves with freeMoveList,
// and makeMove with releasePosition.
#include "eval/evalState.h"
#include "eval/evaluate.h"
#include "rules/fen.h"
#include "rules/moveGen.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// An opening, a middlegame, a promotion-heavy position and an endgame.
constexpr const char* Positions[] = {
    StartFen,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
};

Position positionAt(benchmark::State& state) {
    FenPosition fen{};
    std::string error;
    if (!readFen(Positions[state.range(0)], &fen, &error)) std::abort();
    return fen.position;
}

std::vector<Move> movesOf(const Position& p) {
    std::vector<Move> moves;
    MoveList list = generateMoves(p);
    for (const Move* m = list; m; m = m->next) moves.push_back(*m);
    freeMoveList(&list);
    return moves;
}

void evaluateCalls(benchmark::State& state) {
    const Position p = positionAt(state);
    EvalState evalState{};
    buildEvalState(evalState, p);
    setGamePhase(evalState, (GamePhase)state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(evaluate(evalState, p));
    state.SetItemsProcessed(state.iterations());
    releaseEvalState(evalState);
}
BENCHMARK(evaluateCalls)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3, 4}})->ArgNames({"position", "phase"});

void materialScoreCalls(benchmark::State& state) {
    const Position p = positionAt(state);
    EvalState evalState{};
    buildEvalState(evalState, p);
    for (auto _ : state) benchmark::DoNotOptimize(materialScore(evalState, p));
    state.SetItemsProcessed(state.iterations());
    releaseEvalState(evalState);
}
BENCHMARK(materialScoreCalls)->DenseRange(0, 3)->ArgName("position");

// One item is one trackMove/untrackMove pair.
void trackUntrackPairs(benchmark::State& state) {
    const Position p = positionAt(state);
    const std::vector<Move> moves = movesOf(p);
    EvalState evalState{};
    buildEvalState(evalState, p);
    for (auto _ : state) {
        for (const Move& m : moves) {
            trackMove(evalState, m);
            untrackMove(evalState, m);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (std::int64_t)moves.size());
    releaseEvalState(evalState);
}
BENCHMARK(trackUntrackPairs)->DenseRange(0, 3)->ArgName("position");

void trackUntrackCapturePairs(benchmark::State& state) {
    const Position p = positionAt(state);
    const std::vector<Move> moves = movesOf(p);
    EvalState evalState{};
    buildEvalState(evalState, p);
    for (auto _ : state) {
        for (const Move& m : moves) {
            trackCapture(evalState, m);
            untrackCapture(evalState, m);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (std::int64_t)moves.size());
    releaseEvalState(evalState);
}
BENCHMARK(trackUntrackCapturePairs)->DenseRange(0, 3)->ArgName("position");

// Reference: one item is one makeMove/releasePosition pair.
void makeReleasePairs(benchmark::State& state) {
    const Position p = positionAt(state);
    const std::vector<Move> moves = movesOf(p);
    for (auto _ : state) {
        for (const Move& m : moves) {
            Position* child = makeMove(p, m);
            benchmark::DoNotOptimize(child);
            releasePosition(child);
        }
    }
    state.SetItemsProcessed(state.iterations() * (std::int64_t)moves.size());
}
BENCHMARK(makeReleasePairs)->DenseRange(0, 3)->ArgName("position");

// Reference: one item is one generateMoves/freeMoveList.
void generateFreeCalls(benchmark::State& state) {
    const Position p = positionAt(state);
    for (auto _ : state) {
        MoveList list = generateMoves(p);
        benchmark::DoNotOptimize(list);
        freeMoveList(&list);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(generateFreeCalls)->DenseRange(0, 3)->ArgName("position");

} // namespace

BENCHMARK_MAIN();
