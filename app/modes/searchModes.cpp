/*
 * Runs searches from the command line: one position as JSON, or a fixed set with timings. Both
 * modes go through analysePosition, which makes sure the tables exist, empties them and calls
 * deepen. Because the tables are shared by the whole process, that emptying is what keeps one
 * search from helping the next. The bench relies on it for node counts that can be compared
 * between runs.
 */
#include "app/modes/searchModes.h"
#include "app/modes/modeSupport.h"
#include "app/modes/modes.h"

#include "core/settings.h"
#include "learn/ltmFiles.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "rules/fen.h"
#include "rules/legality.h"
#include "search/alphaBeta.h"
#include "search/cacheTable.h"
#include "search/deepen.h"
#include "search/expertTable.h"
#include "search/quiesce.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A move whose piece is Empty stands for no move and becomes a bare null, without quotes.
std::string moveJson(const Move& m) {
    if (m.piece == Empty) return "null";
    return "\"" + moveText(m) + "\"";
}

} // namespace

// Can be called before every search: each table is made only if it is not there yet. The expert
// table has its own test, ahead of the early return, so it is made even when the cache table
// already exists.
void prepareEngine() {
    if (!expertTable.buckets) resizeExpertTable(hashMegabytes);
    if (cacheTable) return;
    allocateCacheTable();
}

SearchResult analysePosition(const Position& position, int depth, LearningMode mode, int seconds,
                             SearchStrategy strategy) {
    // Neither side can mate: the game is over, as at mate and stalemate.
    if (isInsufficientMaterial(position) && !isStalemate(position)) {
        SearchResult none{};
        none.end = RootInsufficientMaterial;
        return none;
    }
    prepareEngine();
    // Entries left by an earlier search would change the node counts and perhaps the move, so both
    // tables are emptied whichever strategy runs.
    clearCacheTables();
    clearExpertTable();
    SearchLimits limits; // remembered moves of its own: none at the start
    limits.depth = (std::int16_t)depth;
    limits.strategy = strategy;
    limits.seconds = seconds;
    limits.learningMode = mode;
    return deepen(position, limits);
}

std::string analyseJson(const SearchResult& r) {
    std::string s = "{\"score\":" + std::to_string(r.score) + ",\"move\":" + moveJson(r.move);
    static constexpr const char* EndNames[] = {"", "checkmate", "stalemate", "insufficient material"};
    // r.end is used as an index, so EndNames must keep the order of the end codes. A playable root
    // writes no "end" member at all.
    if (r.end != RootPlayable) s += std::string(",\"end\":\"") + EndNames[r.end] + "\"";
    s += ",\"depths\":[";
    // One row of depth, score and move for each finished entry, in search order. With no entries
    // the array is empty.
    for (int i = 0; i < r.iterationCount; ++i) {
        const SearchIteration& row = r.iterations[i];
        if (i) s += ',';
        s += "[" + std::to_string(row.depth) + "," + std::to_string(row.score) + "," + moveJson(row.move) +
             "]";
    }
    s += "],\"nodes\":" + std::to_string(r.nodes) + ",\"qnodes\":" + std::to_string(r.qnodes) + "}";
    return s;
}

int analyseMode(int argc, char** argv) {
    if (argc < 1) return usageError("analyse takes a FEN and --depth D");
    FenPosition fen;
    std::string error;
    if (!readFen(argv[0], &fen, &error)) return usageError(error.c_str());
    // A depth of -1 and 0 seconds mean "not given"; neither can be typed, as --depth starts at 2
    // and --time at 1.
    int depth = -1, mode = LearningOff, seconds = 0;
    bool driveGiven = false;
    SearchStrategy strategy = SearchStrategy::Specified;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc) return usageError((quotedField(argv[i]) + " needs a value").c_str());
        if (std::strcmp(argv[i], "--depth") == 0) {
            if (!parseInt(argv[i + 1], 2, MaxSearchDepth, &depth))
                return usageError("--depth must be 2 to 15");
        } else if (std::strcmp(argv[i], "--time") == 0) {
            if (!parseInt(argv[i + 1], 1, 999, &seconds))
                return usageError("--time must be 1 to 999 seconds");
        } else if (std::strcmp(argv[i], "--mode") == 0) {
            if (!parseInt(argv[i + 1], 0, 3, &mode)) return usageError("--mode must be 0 to 3");
        } else if (std::strcmp(argv[i], "--level") == 0) {
            if (std::strcmp(argv[i + 1], "expert") != 0) return usageError("--level takes only expert");
            strategy = SearchStrategy::Expert;
        } else if (std::strcmp(argv[i], "--drive") == 0) {
            // The drive is taken into use as soon as the option is read, so a bad directory is
            // refused before any search.
            if (!useDriveArgument(argv[i + 1], &error)) return usageError(error.c_str());
            driveGiven = true;
        } else {
            return usageError(("unknown option " + quotedField(argv[i])).c_str());
        }
    }
    if (depth < 0 && seconds == 0) return usageError("analyse needs --depth D or --time S");
    // With a time alone the depth is opened up to the maximum and the clock ends the search. With
    // both given, both are passed on as limits.
    if (depth < 0) depth = MaxSearchDepth;
    // Learning reads and writes the database of the default drive unless one is given.
    if (mode != LearningOff && !driveGiven && !useDriveArgument(defaultDrive().c_str(), &error)) {
        std::fprintf(stderr, "morvik: %s\n", error.c_str());
        return 1;
    }
    const SearchResult r = analysePosition(fen.position, depth, (LearningMode)mode, seconds, strategy);
    std::printf("%s\n", analyseJson(r).c_str());
    return 0;
}

namespace {

struct BenchPosition {
    const char* fen;
    int depth;
};

// Openings, middlegames, endgames and mates, each at a depth that keeps the
// whole run short. The total node count is the search's signature.
constexpr BenchPosition BenchPositions[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6},
    {"r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3", 6},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5},
    {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 8", 5},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 5},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 7},
    {"8/5pk1/6p1/8/5P2/6P1/6K1/8 w - - 0 1", 8},
    {"8/8/4k3/8/2R5/4K3/8/8 w - - 0 1", 7},
    {"8/7k/8/8/8/8/1p6/1K4Q1 w - - 0 1", 6},
    {"k7/8/1K6/8/8/8/8/6Q1 w - - 0 1", 5},
};

// The same positions for the expert search, each at a depth of its own
// (it reaches about twice the specified search's depth in the same time).
constexpr int ExpertBenchDepths[] = {12, 12, 10, 11, 10, 14, 14, 14, 12, 10};
// Catches a position added without its expert depth, but not two depths in the wrong order.
static_assert(sizeof ExpertBenchDepths / sizeof ExpertBenchDepths[0] ==
              sizeof BenchPositions / sizeof BenchPositions[0]);

} // namespace

int benchMode(int argc, char** argv) {
    int reduce = 0;
    bool expert = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            reduce = 2;
        } else if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc) {
            if (std::strcmp(argv[++i], "expert") != 0) return usageError("bench --level takes only expert");
            expert = true;
        } else {
            return usageError("bench takes no argument but --quick and --level expert");
        }
    }

    // The nodes are the search's own counts (the signature): a leaf counts twice,
    // as a searchNode call and its capture search. The positions visited count
    // it once, and give the rate to compare with other engines.
    std::uint64_t total = 0, visited = 0;
    double seconds = 0;
    std::printf("%-70s %5s %12s %12s %12s\n", "position", "depth", "nodes", "visited", "visited/s");
    int index = 0;
    for (const BenchPosition& b : BenchPositions) {
        // index advances only in expert mode, once per position, which keeps it in step with the
        // loop.
        const int benchDepth = expert ? ExpertBenchDepths[index++] : b.depth;
        FenPosition fen;
        std::string error;
        if (!readFen(b.fen, &fen, &error)) {
            std::fprintf(stderr, "morvik: bench position %s: %s\n", b.fen, error.c_str());
            return 1;
        }
        // --quick takes two plies off, so a depth of 5 becomes 3. The floor of 2 matches the
        // smallest depth analyse accepts, should a shallower position be added.
        const int depth = benchDepth - reduce < 2 ? 2 : benchDepth - reduce;
        // The time includes emptying the tables and, for the first position, making them.
        const auto start = std::chrono::steady_clock::now();
        const SearchResult r = analysePosition(fen.position, depth, LearningOff, 0,
                                               expert ? SearchStrategy::Expert : SearchStrategy::Specified);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::uint64_t nodes = r.nodes + r.qnodes;
        total += nodes;
        visited += r.visited;
        seconds += s;
        // The column widths repeat those of the heading above, so change both together. A time of
        // zero prints a rate of 0 rather than dividing by it.
        std::printf("%-70s %5d %12" PRIu64 " %12" PRIu64 " %12.0f\n", b.fen, depth, nodes, r.visited,
                    s > 0 ? r.visited / s : 0.0);
    }
    // The rate is all nodes over all seconds, not a mean of the rows: 100 nodes in 1 s and 900 in
    // 3 s give 250, where the mean of the two rates would be 200.
    std::printf("\nTotal nodes: %" PRIu64 "\nNodes/second: %.0f\n", total,
                seconds > 0 ? total / seconds : 0.0);
    std::printf("Positions visited: %" PRIu64 "\nPositions/second: %.0f\n", visited,
                seconds > 0 ? visited / seconds : 0.0);
    return 0;
}
