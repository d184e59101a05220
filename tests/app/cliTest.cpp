#include "tests/support/runProgram.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

ProgramRun morvik(const std::vector<std::string>& args, const std::string& input = "") {
    return runProgram(MORVIK_BINARY, args, input);
}

constexpr const char* Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(PerftMode, PrintsEachRootMoveInListOrderThenTheTotal) {
    const ProgramRun run = morvik({"perft", Start, "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 24), "h2h4: 20\nh2h3: 20\ng2g4: ");
    EXPECT_NE(run.out.find("\na2a3: 20\n\nNodes searched: 400\n"), std::string::npos) << run.out;
}

TEST(PerftMode, NamesPromotionsWithTheirPiece) {
    const ProgramRun run = morvik({"perft", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("b7b8n: 1\nb7b8b: 1\nb7b8r: 1\nb7b8q: 1\n"), std::string::npos) << run.out;
}

TEST(MovesMode, ListsTheThreeListsAsOneLineOfJson) {
    const ProgramRun run = morvik({"moves", "4k3/1P6/8/3pP3/8/8/8/4K3 w - d6 0 1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(
        run.out,
        "{\"generated\":[\"e5d6\",\"e5e6\",\"e1d2\",\"e1d1\",\"e1f1\",\"e1f2\",\"e1e2\",\"b7b8n\",\"b7b8b\","
        "\"b7b8r\",\"b7b8q\"],\"legal\":[\"e5d6\",\"e5e6\",\"e1d2\",\"e1d1\",\"e1f1\",\"e1f2\",\"e1e2\","
        "\"b7b8n\",\"b7b8b\",\"b7b8r\",\"b7b8q\"],\"captures\":[\"b7b8n\",\"b7b8b\",\"b7b8r\",\"b7b8q\"]}\n");
}

TEST(AnalyseMode, MateAndStalemateGiveNoMoveAndSayWhichEnd) {
    struct Case {
        const char* fen;
        const char* json;
    };
    const Case cases[] = {
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1",
         "{\"score\":-32000,\"move\":null,\"end\":\"checkmate\",\"depths\":[],\"nodes\":0,\"qnodes\":0}\n"},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
         "{\"score\":0,\"move\":null,\"end\":\"stalemate\",\"depths\":[],\"nodes\":0,\"qnodes\":0}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const ProgramRun run = morvik({"analyse", c.fen, "--depth", "4"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.json);
    }
}

TEST(CommandLine, BadArgumentsGiveOneLineAndStatusTwo) {
    const std::string longEnPassant(100000, 'e');
    const std::vector<std::vector<std::string>> cases = {
        {"frobnicate"},
        {"perft"},
        {"perft", Start},
        {"perft", Start, "x"},
        {"perft", Start, "-1"},
        {"perft", Start, "99"},
        {"perft", Start, " 3"},
        {"perft", Start, "+3"},
        {"perft", Start, "-0"},
        {"perft", Start, "03"},
        {"perft", Start, "3 "},
        {"perft", "rnbqkbnr/pppppppp/44/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "1"},
        {"perft", "8/8/8/8/8/8/8/8 w - - 0 1", "1"},
        {"perft", Start, "1", "extra"},
        {"perft", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq " + longEnPassant + " 0 1", "1"},
        {"moves"},
        {"moves", "not a fen"},
        {"analyse", Start, "--depth", "+4"},
        {"analyse", Start, "--bogus\x01\xff", "1"},
        {"uci", "extra"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args) joined += a.substr(0, 80) + " ";
        SCOPED_TRACE(joined);
        const ProgramRun run = morvik(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_EQ(run.err.rfind("morvik: ", 0), 0u) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        EXPECT_NE(run.err.find("; see morvik --help\n"), std::string::npos) << run.err;
        EXPECT_LT(run.err.size(), 200u) << run.err;
        for (char c : run.err) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << run.err;
    }
}

TEST(CommandLine, QuotesABadArgumentShortAndEscaped) {
    const ProgramRun run = morvik({"analyse", Start, "--bogus\x01\xff" + std::string(60, 'x'), "1"});
    EXPECT_EQ(run.err, "morvik: unknown option '--bogus\\x01\\xff" + std::string(31, 'x') +
                           "...'; see morvik --help\n");
}

} // namespace

namespace {

// The node counts of the benchmark are the search's signature: a change of
// search behaviour changes them, and the committed file says on purpose.
std::uint64_t committedSignature(const std::string& name) {
    FILE* f = std::fopen(MORVIK_SOURCE_DIR "/tests/benchSignature.txt", "r");
    if (!f) return 0;
    char key[32];
    unsigned long long value = 0, found = 0;
    while (std::fscanf(f, "%31s %llu", key, &value) == 2)
        if (name == key) found = value;
    std::fclose(f);
    return found;
}

std::uint64_t benchTotal(const std::vector<std::string>& args) {
    const ProgramRun run = runProgram(MORVIK_BINARY, args);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::size_t at = run.out.find("Total nodes: ");
    if (at == std::string::npos) return 0;
    return std::stoull(run.out.substr(at + 13));
}

TEST(BenchMode, QuickSignatureMatchesTheCommittedOne) {
    EXPECT_EQ(benchTotal({"bench", "--quick"}), committedSignature("quick"));
}

TEST(BenchMode, CountsEachLeafOnceBesideTheSignature) {
    // The signature counts a leaf as its search node and its capture search;
    // the positions visited count it once, so they are fewer, but not by more
    // than the leaves.
    const ProgramRun run = runProgram(MORVIK_BINARY, {"bench", "--quick"});
    const std::size_t at = run.out.find("Positions visited: ");
    ASSERT_NE(at, std::string::npos) << run.out;
    const std::uint64_t visited = std::stoull(run.out.substr(at + 19));
    const std::uint64_t total = committedSignature("quick");
    EXPECT_LT(visited, total);
    EXPECT_GT(visited, total * 3 / 4);
}

#ifdef NDEBUG
TEST(BenchMode, FullSignatureMatchesTheCommittedOne) {
    EXPECT_EQ(benchTotal({"bench"}), committedSignature("full"));
}
#endif

} // namespace
