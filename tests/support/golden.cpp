/*
 * Compares the current screen with a stored PNG, or writes that PNG when the environment asks for
 * it. On a difference the run's own picture goes to the temporary directory. The assertions and
 * the skip return from this function only, so the calling test runs on after them.
 */
#include "tests/support/golden.h"

#include "platform/headless/headlessBackend.h"
#include "toolkit/framebuffer.h"

#include <cstdlib>
#include <gtest/gtest.h>

void expectScreenMatchesGolden(const std::string& name) {
    const std::string golden = std::string(MORVIK_GOLDEN_DIR) + "/" + name + ".png";
    const char* update = std::getenv("MORVIK_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(writePng(screen, golden.c_str()));
        GTEST_SKIP() << "wrote " << golden;
    }
    Framebuffer expected;
    ASSERT_TRUE(readPng(golden.c_str(), expected))
        << golden << " is missing; MORVIK_UPDATE_GOLDEN=1 writes it";
    int differing = 0, firstX = -1, firstY = -1;
    // Rows are scanned from the top, so the first difference noted is the topmost one.
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (expected.pixels[y][x] != screen.pixels[y][x] && differing++ == 0) firstX = x, firstY = y;
    if (differing) {
        const std::string actual = ::testing::TempDir() + name + "-actual.png";
        writePng(screen, actual.c_str());
        ADD_FAILURE() << differing << " pixels differ, the first at (" << firstX << ", " << firstY
                      << "); this run's picture: " << actual;
    }
}
