// The game on the headless back end: every test starts the real program
// state (start-up with the user interface's hooks, the first game, the
// screen) on a stepping clock, so that Morvik's time-outs and therefore its
// moves are the same on every run, and closes it all again.
#pragma once

#include "core/settings.h"
#include "game/controller.h"
#include "game/gameRecord.h"
#include "game/startup.h"
#include "platform/clock.h"
#include "platform/headless/headlessBackend.h"
#include "rules/fen.h"
#include "rules/san.h"
#include "search/deepen.h"
#include "toolkit/toolkit.h"
#include "ui/gameWindows.h"
#include "ui/layout.h"
#include "ui/userInterface.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

class GameScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetSettings();
        // The board as the original screen shows it; tests of the extras turn them on.
        hideBoardExtras();
        clearRememberedMoves(gameSearch.remembered);
        useSteppingClock(&clock);
        useHeadlessBackend();
        installUserInterface();
        startUp();
    }
    void TearDown() override {
        GraphicsClose();
        shutdown();
        removeUserInterface();
        morvikMoveReporter = nullptr;
        useSystemClock();
        resetSettings();
    }
    // Delivers every injected event; the empty queue ends the loop.
    static void run() { ApplicationRun(TerminateEvent); }

    // The centre of a square on the screen.
    static Point squareCentre(int file, int rank) {
        const Rect r = squareInterior({(std::int16_t)file, (std::int16_t)rank});
        return {(std::int16_t)(boardWindow->rect.x0 + (r.x0 + r.x1) / 2),
                (std::int16_t)(boardWindow->rect.y0 + (r.y0 + r.y1) / 2)};
    }
    // "e2": a click on that square.
    static void clickSquare(const char* name) {
        const Point p = squareCentre(name[0] - 'a', name[1] - '1');
        headlessClick(p.x, p.y);
    }
    // "e2e4": both clicks, run.
    static void playClicks(const char* move) {
        const std::string m = move;
        clickSquare(m.substr(0, 2).c_str());
        clickSquare(m.substr(2, 2).c_str());
        run();
    }

    // The title of the open modal window, or "" when none is open.
    static std::string modalTitle() {
        const Object* w = modalWindow();
        return w ? static_cast<const WindowRecord*>(w->record)->title : "";
    }
    // Enter: the default button of the open message.
    static void closeMessage() {
        headlessKey(KeyEnter);
        run();
    }

    // A second every 200 reads: a search of one second examines a few hundred nodes.
    SteppingClock clock{1000, 200, 0, 0};
};

// The game with a fresh temporary directory for the files it writes and reads,
// removed with everything in it afterwards.
class GameDirectoryTest : public GameScreenTest {
  protected:
    // The directory's name starts /tmp/morvik-<kind>-.
    explicit GameDirectoryTest(const char* kind) : directoryKind(kind) {}
    void SetUp() override {
        GameScreenTest::SetUp();
        std::string name = "/tmp/morvik-" + directoryKind + "-XXXXXX";
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        directory = name;
    }
    void TearDown() override {
        GameScreenTest::TearDown();
        std::system(("rm -rf '" + directory + "'").c_str());
    }
    std::string path(const char* name) const { return directory + "/" + name; }
    std::string readFile(const char* name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void writeFile(const char* name, const std::string& content) const {
        std::ofstream(path(name), std::ios::binary) << content;
    }

    const std::string directoryKind;
    std::string directory;
};

// Moves in long algebraic notation, separated by blanks, played into the game
// as a load does (no reply of Morvik's); the first count of them.
inline void playMoves(const std::string& line, int count = 1000) {
    std::istringstream words(line);
    std::string word;
    for (int i = 0; i < count && words >> word; ++i) {
        Move m;
        std::string error;
        ASSERT_TRUE(readLongAlgebraic(gamePosition, word.c_str(), &m, &error)) << word << ": " << error;
        ASSERT_TRUE(playMove(m));
    }
    remakeLegalMoveList();
}

// The moves of the game record, long algebraic, separated by blanks.
inline std::string recordText() {
    std::string s;
    for (const Move* m = gameRecord.head; m; m = m->next) s += (s.empty() ? "" : " ") + moveText(*m);
    return s;
}

// The screen's pixels in r (screen coordinates), one text row per pixel row.
inline std::string regionText(Rect r) {
    std::string s;
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) s += "0123456789abcdef"[screen.pixels[y][x] & 15];
        s += '\n';
    }
    return s;
}
