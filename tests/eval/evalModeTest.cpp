/*
 * Checks the evaluation mode inside the test process, both the JSON line evalReport returns and
 * the way evalMode treats its arguments. The report tests compare the whole text, its start or a
 * fragment of it, so field order and spacing count as part of the result. The argument test goes
 * through runEvalMode, which turns strings into an argument vector, and captures both output
 * streams. After each test the inherited TearDown requires the square, move and position pools to
 * be empty.
 */
#include "app/modes/evalMode.h"
#include "app/modes/modes.h"

#include "eval/evalState.h"
#include "tests/eval/evalFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class EvalModeTest : public EvalTest {};

TEST_F(EvalModeTest, ReportsTheInitialPosition) {
    EXPECT_EQ(evalReport(initialPosition(), ChosenPhase),
              "{\"phase\":0,\"material\":0,\"evaluate\":0,\"rootBalance\":0,\"rootTotal\":7900,"
              "\"whitePawnCount\":8,\"blackPawnCount\":8,"
              "\"whitePawnsOnFile\":[1,1,1,1,1,1,1,1],\"blackPawnsOnFile\":[1,1,1,1,1,1,1,1],"
              "\"whiteHome\":[1,1,1,1,1,1,1,1],\"blackHome\":[1,1,1,1,1,1,1,1],"
              "\"whiteCastled\":0,\"blackCastled\":0,\"whiteMoveCount\":20,\"blackMoveCount\":20,"
              "\"whiteTargetCount\":16,\"blackTargetCount\":16}\n");
}

TEST_F(EvalModeTest, WithoutAPhaseReportsTheOneASearchWouldUse) {
    struct PhaseCase {
        const char* fen;
        int phase;
    };
    const PhaseCase cases[] = {
        {"4k3/8/8/8/8/8/PPP5/3QK3 w - - 0 1", 4},
        {"4k3/8/8/8/8/8/PP6/3BK3 w - - 0 1", 3},
        {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 1},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.fen);
        // rfind from position 0 yields 0 just when the report starts with the prefix; the comma
        // ends the number, so a longer one cannot match.
        EXPECT_EQ(evalReport(fenPosition(c.fen), ChosenPhase)
                      .rfind("{\"phase\":" + std::to_string(c.phase) + ",", 0),
                  0u);
    }
}

TEST_F(EvalModeTest, ScoresForTheSideToMoveInTheGivenPhase) {
    // Two kings only (see the evaluate tests): the phase decides the score.
    const Position white = fenPosition("7k/8/8/8/4K3/8/8/8 w - - 0 1");
    const Position black = fenPosition("7k/8/8/8/4K3/8/8/8 b - - 0 1");
    // Indexed by phase, from White's side. Black to move on the same board must give the negated
    // score: in phase 2, 48 for White and -48 for Black.
    const int expected[5] = {-85, -85, 48, 93, 14};
    for (int phase = 0; phase <= 4; ++phase) {
        SCOPED_TRACE(phase);
        const std::string w = evalReport(white, phase), b = evalReport(black, phase);
        const std::string prefix = "{\"phase\":" + std::to_string(phase) + ",\"material\":0,\"evaluate\":";
        EXPECT_NE(w.find(prefix + std::to_string(expected[phase]) + ","), std::string::npos) << w;
        EXPECT_NE(b.find(prefix + std::to_string(-expected[phase]) + ","), std::string::npos) << b;
    }
}

TEST_F(EvalModeTest, RunsManyTimesInOneProcess) {
    const char* fens[] = {
        StartFen,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    };
    // Holds 15 reports, three positions by five phases; each later round walks the same order, so
    // i pairs every report with its first run.
    std::vector<std::string> first;
    for (const char* fen : fens)
        for (int phase = 0; phase <= 4; ++phase) first.push_back(evalReport(fenPosition(fen), phase));
    for (int round = 0; round < 20; ++round) {
        std::size_t i = 0;
        for (const char* fen : fens) {
            for (int phase = 0; phase <= 4; ++phase) {
                EXPECT_EQ(evalReport(fenPosition(fen), phase), first[i++]);
                ASSERT_EQ(squaresInUse(), 0u) << "the report releases the state";
            }
        }
    }
}

// Takes args by value because argv points into these strings, which must be writable and outlive
// the call. No program name is put in front: argv[0] is the first real argument, and an empty list
// gives a count of 0.
int runEvalMode(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return evalMode((int)argv.size(), argv.data());
}

TEST_F(EvalModeTest, BadArgumentsAreUsageErrors) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"not a fen"},
        {"8/8/8/8/8/8/8/8 w - - 0 1"},
        {StartFen, "--phase"},
        {StartFen, "--phase", "5"},
        {StartFen, "--phase", "-1"},
        {StartFen, "--phase", "x"},
        {StartFen, "--phase", "1", "--phase", "2"},
        {StartFen, StartFen},
    };
    for (const auto& args : bad) {
        std::string joined;
        for (const std::string& a : args) joined += "[" + a + "] ";
        SCOPED_TRACE(joined);
        // Capturing starts anew for each case, and both streams are fetched before the next, since
        // GoogleTest allows one capture per stream at a time.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_EQ(runEvalMode(args), UsageStatus);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_NE(testing::internal::GetCapturedStderr().find("morvik: "), std::string::npos);
        EXPECT_EQ(squaresInUse(), 0u);
    }
    // The option may also come before the position; the 12 characters compared reach just past the
    // phase value.
    testing::internal::CaptureStdout();
    EXPECT_EQ(runEvalMode({"--phase", "3", StartFen}), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout().substr(0, 12), "{\"phase\":3,\"");
}

} // namespace
