// The game's command line: only --drive DIR; anything else is refused with
// a reason before any window opens, and so is a machine without a display.
#include "tests/support/runProgram.h"

#include <cstdlib>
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

// Without a display the game says so in one line instead of running unseen.
TEST(GameCommandLine, NoDisplayIsOneLineAndStatusOne) {
    std::string saved[2];
    bool had[2];
    const char* names[2] = {"DISPLAY", "WAYLAND_DISPLAY"};
    for (int i = 0; i < 2; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        if (v) saved[i] = v;
        unsetenv(names[i]);
    }
    const ProgramRun run = runProgram(MORVIK_BINARY, {"--drive", "/tmp"});
    for (int i = 0; i < 2; ++i)
        if (had[i]) setenv(names[i], saved[i].c_str(), 1);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("morvik: no display", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line";
    EXPECT_TRUE(run.out.empty());
}

} // namespace
