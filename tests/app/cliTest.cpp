/*
 * Runs the built program with real command lines and compares its exit status, output and error
 * text with what each mode must print. Most tests go through morvik; the benchmark tests call
 * runProgram directly and take their expected node counts from a committed file rather than from
 * the code. The texts are matched closely, often byte for byte, so a change of wording, move order
 * or JSON layout in the program shows up here as a failure. Tests that need an input file or a
 * drive make it under the test framework's temporary folder and remove it at their end.
 */
#include "rules/fen.h"
#include "tests/support/runProgram.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

ProgramRun morvik(const std::vector<std::string>& args, const std::string& input = "") {
    return runProgram(MORVIK_BINARY, args, input);
}

// Also the valid position in the bad-argument cases below, so that there only the other arguments
// can be the cause of the error.
constexpr const char* Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Each of White's 20 first moves allows 20 replies, hence 20 on every line and 20 * 20 = 400 as
// the total. The compared prefix is 24 characters: two lines of 9 and the 6 of "g2g4: ".
TEST(PerftMode, PrintsEachRootMoveInListOrderThenTheTotal) {
    const ProgramRun run = morvik({"perft", Start, "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 24), "h2h4: 20\nh2h3: 20\ng2g4: ");
    EXPECT_NE(run.out.find("\na2a3: 20\n\nNodes searched: 400\n"), std::string::npos) << run.out;
}

// At depth 1 every root move counts 1. The four promotions of one pawn must stay apart and come in
// the order knight, bishop, rook, queen.
TEST(PerftMode, NamesPromotionsWithTheirPiece) {
    const ProgramRun run = morvik({"perft", "4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("b7b8n: 1\nb7b8b: 1\nb7b8r: 1\nb7b8q: 1\n"), std::string::npos) << run.out;
}

// The position holds both an en passant capture (e5d6) and plain promotions on b8, to pin down
// what the third list contains: the promotions are in "captures" although they take nothing, while
// e5d6 is only in the other two. No move here exposes the king, so "generated" and "legal" are
// equal.
TEST(MovesMode, ListsTheThreeListsAsOneLineOfJson) {
    const ProgramRun run = morvik({"moves", "4k3/1P6/8/3pP3/8/8/8/4K3 w - d6 0 1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(
        run.out,
        "{\"generated\":[\"e5d6\",\"e5e6\",\"e1d2\",\"e1d1\",\"e1f1\",\"e1f2\",\"e1e2\",\"b7b8n\",\"b7b8b\","
        "\"b7b8r\",\"b7b8q\"],\"legal\":[\"e5d6\",\"e5e6\",\"e1d2\",\"e1d1\",\"e1f1\",\"e1f2\",\"e1e2\","
        "\"b7b8n\",\"b7b8b\",\"b7b8r\",\"b7b8q\"],\"captures\":[\"b7b8n\",\"b7b8b\",\"b7b8r\",\"b7b8q\"]}\n");
}

constexpr const char* InsufficientJson =
    "{\"score\":0,\"move\":null,\"end\":\"insufficient material\",\"depths\":[],\"nodes\":0,\"qnodes\":0}\n";

// A finished game is a result and not an error, so the status is 0. The empty depths and zero node
// counts show that no search ran, although --depth 4 asks for one. In the three
// insufficient-material cases the side to move still has legal moves, yet the move is null. The
// mate score is negative because it is seen from the mated side, which is to move.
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
        {"8/8/4k3/8/8/2B5/8/4K3 w - - 0 1", InsufficientJson},
        {"8/8/4k3/8/3n4/8/8/4K3 b - - 0 1", InsufficientJson},
        {"8/1b6/4k3/8/8/8/8/4K2B w - - 0 1", InsufficientJson}, // both bishops on light squares
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        const ProgramRun run = morvik({"analyse", c.fen, "--depth", "4"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.json);
    }
}

TEST(CommandLine, BadArgumentsGiveOneLineAndStatusTwo) {
    // A field this long would flood the error line if it were quoted whole; the limit of 200
    // characters below catches that.
    const std::string longEnPassant(100000, 'e');
    // The depth must be written in plain digits: a sign, a space on either side, a leading zero
    // and an out-of-range value each have a case of their own. The rest cover unknown commands and
    // options, missing or surplus arguments, and positions that cannot be used.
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
        // Cut to 80 characters per argument, so that a failure of the 100000-character case does
        // not fill the log.
        for (const auto& a : args) joined += a.substr(0, 80) + " ";
        SCOPED_TRACE(joined);
        const ProgramRun run = morvik(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        // rfind with start position 0 can match only at the beginning, so this tests the prefix.
        EXPECT_EQ(run.err.rfind("morvik: ", 0), 0u) << run.err;
        // The first newline must also be the last character, which rules out a second line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        EXPECT_NE(run.err.find("; see morvik --help\n"), std::string::npos) << run.err;
        EXPECT_LT(run.err.size(), 200u) << run.err;
        // Where char is signed, a byte of 0x80 or more is negative and fails the lower bound;
        // where it is unsigned, it fails the upper one.
        for (char c : run.err) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << run.err;
    }
}

// The quote keeps the first 40 bytes of the argument, counted before escaping: 7 for "--bogus", 2
// for the control bytes and 31 of the 60 x's. The dots mark the cut.
TEST(CommandLine, QuotesABadArgumentShortAndEscaped) {
    const ProgramRun run = morvik({"analyse", Start, "--bogus\x01\xff" + std::string(60, 'x'), "1"});
    EXPECT_EQ(run.err, "morvik: unknown option '--bogus\\x01\\xff" + std::string(31, 'x') +
                           "...'; see morvik --help\n");
}

} // namespace

namespace {

// The node counts of the benchmark are the search's signature: a change of
// search behaviour changes them, and the committed file says on purpose. A
// missing file, a missing line or a bench without its total is a failure,
// never two absent numbers that agree.
std::optional<std::uint64_t> committedSignature(const std::string& name) {
    FILE* f = std::fopen(MORVIK_SOURCE_DIR "/tests/benchSignature.txt", "r");
    if (!f) return std::nullopt;
    char key[32];
    unsigned long long value = 0;
    std::optional<std::uint64_t> found;
    // The width 31 leaves room in key for the terminating zero. Reading stops at the first line
    // that is not a word and a number, and if a name occurs twice the last one counts.
    while (std::fscanf(f, "%31s %llu", key, &value) == 2)
        if (name == key) found = value;
    std::fclose(f);
    return found;
}

// Checks the status with EXPECT because ASSERT can only be used in functions returning void; a
// missing total is reported through the empty optional instead.
std::optional<std::uint64_t> benchTotal(const std::vector<std::string>& args) {
    const ProgramRun run = runProgram(MORVIK_BINARY, args);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::size_t at = run.out.find("Total nodes: ");
    // "Total nodes: " is 13 characters long. A digit must follow, since stoull throws when it
    // finds no number to convert.
    if (at == std::string::npos || run.out.size() <= at + 13 ||
        !std::isdigit((unsigned char)run.out[at + 13]))
        return std::nullopt;
    return std::stoull(run.out.substr(at + 13));
}

// A failed ASSERT leaves only this helper, not the test that called it, so a test with two
// signatures still checks the second.
void expectSignature(const std::vector<std::string>& args, const std::string& name) {
    const std::optional<std::uint64_t> committed = committedSignature(name);
    ASSERT_TRUE(committed.has_value()) << "no '" << name << "' line in tests/benchSignature.txt";
    const std::optional<std::uint64_t> total = benchTotal(args);
    ASSERT_TRUE(total.has_value()) << "the bench printed no \"Total nodes: N\" line";
    EXPECT_EQ(*total, *committed);
}

TEST(BenchMode, QuickSignatureMatchesTheCommittedOne) {
    expectSignature({"bench", "--quick"}, "quick");
    // The expert search has a signature of its own.
    expectSignature({"bench", "--quick", "--level", "expert"}, "expert-quick");
}

TEST(BenchMode, CountsEachLeafOnceBesideTheSignature) {
    // The signature counts a leaf as its search node and its capture search;
    // the positions visited count it once, so they are fewer, but not by more
    // than the leaves.
    const ProgramRun run = runProgram(MORVIK_BINARY, {"bench", "--quick"});
    const std::size_t at = run.out.find("Positions visited: ");
    ASSERT_NE(at, std::string::npos) << run.out;
    // "Positions visited: " is 19 characters long; stoull stops at the end of the digits.
    const std::uint64_t visited = std::stoull(run.out.substr(at + 19));
    const std::optional<std::uint64_t> signature = committedSignature("quick");
    ASSERT_TRUE(signature) << "no quick line in the signature file";
    const std::uint64_t total = *signature;
    EXPECT_LT(visited, total);
    // With a total of 1000, for example, 751 to 999 visited positions pass.
    EXPECT_GT(visited, total * 3 / 4);
}

#ifdef NDEBUG
// Compiled only when NDEBUG is defined; other builds of the suite check the quick signatures
// alone.
TEST(BenchMode, FullSignatureMatchesTheCommittedOne) {
    expectSignature({"bench"}, "full");
    expectSignature({"bench", "--level", "expert"}, "expert");
}
#endif

} // namespace

namespace {

// The counters in the final FEN follow from the moves: b2b1n is a pawn move and resets the
// halfmove clock, and the three moves after it bring it to 3. White's eighth move ends the game,
// so the move number is still 8.
TEST(PgnMode, PrintsTheFirstGamesMovesAndFinalFen) {
    const std::string fixture = std::string(MORVIK_SOURCE_DIR) + "/tests/fixtures/pgn/engine-setup.pgn";
    const ProgramRun run = morvik({"pgn", fixture});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "g7h8q e8e7 h8g7 e7d6 a1d1 d6c5 h1h5 c5c4 b7a8q g2g1q g7g1 b2b1n g1d4 c4b3 a8a4\n"
                       "8/8/8/7R/Q2Q4/1k6/8/1n1RK3 b - - 3 8\n"
                       "checkmate\n");
}

TEST(PgnMode, TheThirdLineSaysHowTheGameStandsAtItsEnd) {
    struct Case {
        const char* standing;
        const char* pgn;
    };
    // Each game reaches its standing with its last move. Qh3 raises the halfmove clock from 99 to
    // 100, Kxb2 leaves bare kings, and the second Ng8 brings the starting position about for the
    // third time.
    const Case cases[] = {
        {"ongoing", "1. e4 e5 *"},
        {"checkmate", "1. f3 e5 2. g4 Qh4# 0-1"},
        {"stalemate", "[SetUp \"1\"]\n[FEN \"k7/8/1K6/8/8/8/8/2Q5 w - - 0 1\"]\n\n1. Qc7 1/2-1/2"},
        {"insufficient material",
         "[SetUp \"1\"]\n[FEN \"k7/8/8/8/8/8/1q6/K7 w - - 0 1\"]\n\n1. Kxb2 1/2-1/2"},
        {"fifty moves", "[SetUp \"1\"]\n[FEN \"k7/8/1K6/8/8/8/7Q/8 w - - 99 80\"]\n\n80. Qh3 1/2-1/2"},
        {"repetition", "1. Nf3 Nf6 2. Ng1 Ng8 3. Nf3 Nf6 4. Ng1 Ng8 1/2-1/2"},
    };
    // A name of this process's own: other runs of the suite may share the folder.
    const std::string path = ::testing::TempDir() + "/morvik-standing-" + std::to_string(getpid()) + ".pgn";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standing);
        // Opening with "wb" empties the file, so each case replaces the game of the one before.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "[Event \"x\"]\n%s\n", c.pgn);
        std::fclose(f);
        const ProgramRun run = morvik({"pgn", path});
        ASSERT_EQ(run.status, 0) << run.err;
        // Starting at size() - 2 steps over the final newline, so the search finds the one before
        // the last line. For "a\nb\n" it starts at index 2, finds index 1, and the text from index
        // 2 is "b\n".
        const std::size_t last = run.out.rfind('\n', run.out.size() - 2);
        EXPECT_EQ(run.out.substr(last + 1), std::string(c.standing) + "\n") << run.out;
    }
    std::remove(path.c_str());
}

// No white knight can reach d5 at move 3, so the error must name that move and its number, and the
// moves after it must add no second line. The other file is never written, which gives the error
// for opening.
TEST(PgnMode, ABadFileGivesOneLineAndStatusTwo) {
    const std::string dir = ::testing::TempDir();
    const std::string bad = dir + "/morvik-bad.pgn";
    std::FILE* f = std::fopen(bad.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("[Event \"x\"]\n1. e4 e5 2. Nf3 Nf6 3. Nd5 Nd5 4. Nc3 *\n", f);
    std::fclose(f);
    // The expected texts go through quotedPath because the path of the temporary folder differs
    // between machines.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"pgn", bad}, "morvik: " + quotedPath(bad) + ": move 3. Nd5: illegal: no such move here\n"},
        {{"pgn", dir + "/morvik-missing.pgn"},
         "morvik: " + quotedPath(dir + "/morvik-missing.pgn") + ": cannot open the file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first[1]);
        const ProgramRun run = morvik(c.first);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.second);
    }
    std::remove(bad.c_str());
    const ProgramRun usage = morvik({"pgn"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err.rfind("morvik: pgn takes one PGN file; see morvik --help\n", 0), 0u) << usage.err;
}

} // namespace

namespace {

// A file name in an error is quoted as arguments are: one line, its control
// bytes written \xNN, whichever command names the file.
TEST(CommandLine, FileNamesInErrorsAreQuoted) {
    const std::string dir = ::testing::TempDir();
    const std::string drive = dir + "/morvik-quoting-drive";
    // The drive must work with a plain merge first, so that the failures below can be put down to
    // the file names.
    ASSERT_EQ(morvik({"db", "merge", "--drive", drive}).status, 0);
    // The expected piece ends with the closing quote, which ties it to the end of the quoted name;
    // the export case puts a directory in front of the name.
    const std::pair<std::string, std::string> names[] = {{"a\nb", "a\\x0ab'"}, {"x\ay.pgn", "x\\x07y.pgn'"}};
    for (const auto& [name, quotedEnd] : names) {
        const std::vector<std::vector<std::string>> commands = {
            {"pgn", name},
            {"db", "import", name, "--drive", drive},
            {"db", "export", dir + "/no-such-directory/" + name, "--drive", drive},
            {"db", "merge", "--from", name, "--drive", drive},
        };
        for (const auto& args : commands) {
            SCOPED_TRACE(args[0] + " " + args[1]);
            const ProgramRun run = morvik(args);
            EXPECT_NE(run.status, 0);
            // A raw newline copied from the name would make this count 2.
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            EXPECT_EQ(run.err.find('\a'), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(quotedEnd), std::string::npos) << run.err;
        }
    }
    std::filesystem::remove_all(drive);
}

} // namespace
