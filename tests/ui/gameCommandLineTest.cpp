// The game's command line: only --drive DIR; anything else is refused with
// a reason before any window opens.
#include "tests/support/runProgram.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifndef MORVIK_BINARY
#error "MORVIK_BINARY names the morvik program"
#endif

namespace {

TEST(GameCommandLine, BadArgumentsGiveOneLineAndStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    const Case cases[] = {
        {{"--frobnicate"}, "morvik: unknown argument '--frobnicate'"},
        {{"--drive"}, "morvik: --drive needs a directory"},
        {{"--drive", ""}, "morvik: --drive needs a directory"},
        {{"--drive", "/proc/morvik-cannot-be-here"}, "morvik: cannot make the learning database in"},
        {{"--drive", "/tmp", "extra"}, "morvik: unknown argument 'extra'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const ProgramRun run = runProgram(MORVIK_BINARY, c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.rfind(c.reason, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("; see morvik --help\n"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

} // namespace
