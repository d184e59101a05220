// The toolkit's tests run on the headless back end: each test opens the
// screen, the fonts and the desktop, injects events and runs the loop until
// the queue is empty. Regions of the screen read back as rows of hex digits.
#pragma once

#include "platform/headless/headlessBackend.h"
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>
#include <string>

class ToolkitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        useHeadlessBackend();
        ASSERT_EQ(VideoModeSet(VideoMode640x350), 1);
        GraphicsOpen();
        ASSERT_NE(DesktopOpen(), nullptr);
    }
    void TearDown() override {
        GraphicsClose();
        setCloseRequestFunction(nullptr);
    }
    // Delivers every injected event; the empty queue ends the loop.
    static void run() { ApplicationRun(TerminateEvent); }
};

// The screen's pixels in r, one text row per pixel row, a hex digit each.
inline std::string regionText(Rect r) {
    std::string s;
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) s += "0123456789abcdef"[screen.pixels[y][x] & 15];
        s += '\n';
    }
    return s;
}

inline int countPixels(Rect r, int color) {
    int n = 0;
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) n += screen.pixels[y][x] == color;
    return n;
}

inline Point centreOf(const Object* o) {
    return {(std::int16_t)((o->rect.x0 + o->rect.x1) / 2), (std::int16_t)((o->rect.y0 + o->rect.y1) / 2)};
}
