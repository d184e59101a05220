// morvik: with no mode, the game in a window; otherwise one of the text modes
// for people and programs around it. The game reads only --drive DIR (else
// the default drive) and its settings file (game/settingsFile). A hidden
// --trace makes it print "ready" once the board is up, "morvik <move>" for
// each move Morvik plays, "exit question: yes at X,Y" when it asks "Exit
// Morvik ?", and after each shortcut key "key K: moves N flipped F hint H"
// and "shown S of N" (the moves of the position on the board), for the smoke
// tests that click and type.
#include "app/modes/modeSupport.h"
#include "app/modes/modes.h"
#include "game/controller.h"
#include "game/gameRecord.h"
#include "game/review.h"
#include "game/settingsFile.h"
#include "game/startup.h"
#include "learn/ltmFiles.h"
#include "platform/files.h"
#include "rules/fen.h"
#include "toolkit/eventLoop.h"
#include "toolkit/menu.h"
#include "toolkit/object.h"
#include "ui/boardWindow.h"
#include "ui/layout.h"
#include "ui/menus.h"
#include "ui/moveEntry.h"
#include "ui/piecePictures.h"
#include "ui/userInterface.h"

#ifdef MORVIK_HAVE_SDL2
#include "platform/sdl2/sdl2Backend.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct ModeEntry {
    const char* name;
    int (*run)(int argc, char** argv);
};

constexpr ModeEntry Modes[] = {
    {"perft", perftMode}, {"moves", movesMode},     {"eval", evalMode},
    {"db", dbMode},       {"analyse", analyseMode}, {"bench", benchMode},
    {"uci", uciMode},     {"pgn", pgnMode},         {"learn", learnMode},
};

void traceLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void traceReady() {
    traceLine("ready");
}

void traceMorvikMove(const Move& move) {
    traceLine("morvik " + moveText(move));
}

// The key goes where the event loop would send it (the typed move, then the
// menu bar), then the trace says what became of the game.
bool traceShortcut(std::int16_t key) {
    if (!typedMoveKey(key)) menuBarKey(key);
    const int moves = moveCount(gameRecord.head);
    Square from{}, to{};
    std::string hint = "-";
    if (hintShown(&from, &to)) {
        char f[3], t[3];
        squareText(from, f);
        squareText(to, t);
        hint = std::string(f) + t;
    }
    traceLine("key " + std::to_string(key) + ": moves " + std::to_string(moves) + " flipped " +
              std::to_string(boardFlipped ? 1 : 0) + " hint " + hint);
    traceLine("shown " + std::to_string(shownMoveCount()) + " of " + std::to_string(recordLength()));
    return true;
}

// The exit question's "Yes" is its first button.
void traceExitRequest() {
    exitRequest();
    const Object* question = modalWindow();
    const Object* yes = question ? findChild(const_cast<Object*>(question), 1) : nullptr;
    if (!yes) return;
    traceLine("exit question: yes at " + std::to_string((yes->rect.x0 + yes->rect.x1) / 2) + "," +
              std::to_string((yes->rect.y0 + yes->rect.y1) / 2));
}

int gameMode(int argc, char** argv) {
    const char* drive = nullptr;
    bool trace = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--drive") == 0) {
            if (i + 1 == argc) return usageError("--drive needs a directory");
            drive = argv[++i];
        } else if (std::strcmp(argv[i], "--trace") == 0) {
            trace = true;
        } else {
            return usageError(("unknown argument " + quotedField(argv[i])).c_str());
        }
    }
    if (drive) {
        std::string error;
        if (!useDriveArgument(drive, &error)) return usageError(error.c_str());
    } else {
        useDefaultDrive();
        if (!installLearningFileOps())
            std::fprintf(stderr, "morvik: %s; learning finds nothing\n", databaseSkeletonProblem().c_str());
    }
#ifdef MORVIK_HAVE_SDL2
    // Without a display the window would open nowhere and the game run unseen;
    // a video driver named outright (SDL_VIDEODRIVER: kmsdrm, say) is trusted.
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("SDL_VIDEODRIVER")) {
        std::fprintf(stderr,
                     "morvik: no display to show the game on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
        return 1;
    }
    // The window's icon: the knight of the board, as the menu entry's icons are.
    constexpr int IconSize = 64;
    std::uint8_t icon[IconSize * IconSize * 4];
    renderKnightIcon(IconSize, 4, icon);
    if (!useSdl2Backend("Morvik", icon, IconSize)) return 1;
#else
    return usageError("built without SDL2: the game window cannot be shown");
#endif
    // The settings of the last run, kept from now on.
    keepSettingsIn(settingsFilePath());
    installUserInterface();
    if (trace) {
        morvikMoveReporter = traceMorvikMove;
        setCloseRequestFunction(traceExitRequest);
        setKeyFunction(traceShortcut);
    }
    runGame(trace ? traceReady : nullptr);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strncmp(argv[1], "--", 2) == 0) {
        if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
            usageError(nullptr);
            return 0;
        }
        return gameMode(argc - 1, argv + 1);
    }
    for (const ModeEntry& mode : Modes)
        if (std::strcmp(argv[1], mode.name) == 0) return mode.run(argc - 2, argv + 2);
    if (std::strcmp(argv[1], "-h") == 0) {
        usageError(nullptr);
        return 0;
    }
    return usageError(("unknown mode " + quotedField(argv[1])).c_str());
}
