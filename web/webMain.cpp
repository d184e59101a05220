// The game in a browser page: the desktop's start-up on the browser back end,
// with the drive ($XDG_DATA_HOME/morvik), the settings ($XDG_CONFIG_HOME) and
// the folder of saved games in the browser's storage, kept there after every
// flush. Entries of the storage
// that cannot be loaded are named in a message once the screen is up. The
// page's test hook runs the program's own text modes (db, bench, analyse)
// and "game", which tells the moves played and the open message, while the
// game waits for input.
#include "app/modes/modes.h"
#include "game/controller.h"
#include "game/gameClock.h"
#include "game/gameRecord.h"
#include "game/settingsFile.h"
#include "game/startup.h"
#include "learn/ltmFiles.h"
#include "platform/files.h"
#include "platform/web/webBackend.h"
#include "rules/fen.h"
#include "toolkit/messageBox.h"
#include "toolkit/object.h"
#include "toolkit/window.h"
#include "ui/layout.h"
#include "ui/userInterface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Everything under StorageMount lasts in the browser.
constexpr const char* StorageMount = "/morvik";
constexpr const char* DataHome = "/morvik/data";
constexpr const char* ConfigHome = "/morvik/config";
// Where the file selector starts: saved games and exported PGN files.
constexpr const char* GamesFolder = "/morvik/games";
constexpr int ProblemsShown = 4;

// Said once the screen is up: the storage's problems.
bool storageUsable = true;
std::string storageProblems;
bool databaseMade = true;

void showStorageProblems() {
    std::string text;
    if (!storageUsable) {
        text = "The browser's storage cannot be used\n(" + storageProblems +
               ").\n\nWhat Morvik learns and the games saved\nlast until the page is closed.";
    } else if (!storageProblems.empty()) {
        text = "The browser's storage has entries that\ncannot be loaded. They are left as they\nare, and "
               "everything else is loaded:\n";
        int shown = 0, more = 0;
        for (std::size_t at = 0; at < storageProblems.size();) {
            std::size_t end = storageProblems.find('\n', at);
            if (end == std::string::npos) end = storageProblems.size();
            if (shown < ProblemsShown) {
                text += "\n" + storageProblems.substr(at, end - at);
                ++shown;
            } else {
                ++more;
            }
            at = end + 1;
        }
        if (more) text += "\n(and " + std::to_string(more) + " more)";
    }
    if (!databaseMade)
        text += std::string(text.empty() ? "" : "\n\n") + "The learning database cannot be made.";
    if (!text.empty()) MessageOk(text.c_str(), 480, 20);
}

void reportMorvikMove(const Move& move) {
    reportToPage("morvik-move", moveText(move).c_str());
}

// "game [SQUARE...]": the moves of the game record, the open modal window's
// title and text, the clocks when the game is on the clock ("clocks 4:57
// 5:00", White's first), and where on the screen each square named ("e2") is.
int gameQuestion(int argc, char** argv) {
    std::string moves;
    for (const Move* m = gameRecord.head; m; m = m->next) moves += (moves.empty() ? "" : " ") + moveText(*m);
    std::printf("moves %s\n", moves.c_str());
    const Object* modal = modalWindow();
    const char* title = modal ? static_cast<const WindowRecord*>(modal->record)->title : nullptr;
    std::printf("modal %s\n", title ? title : "");
    if (gameClockRuns()) {
        char white[12], black[12];
        clockText(clockLeft(true), white);
        clockText(clockLeft(false), black);
        std::printf("clocks %s %s\n", white, black);
    }
    const char* text = modal ? messageText(modal) : nullptr;
    // One line each, as the window shows them.
    for (const char* line = text; line && *line;) {
        const char* end = std::strchr(line, '\n');
        const int length = end ? (int)(end - line) : (int)std::strlen(line);
        std::printf("message %.*s\n", length, line);
        line = end ? end + 1 : line + length;
    }
    for (int i = 0; i < argc; ++i) {
        const char* name = argv[i];
        if (!boardWindow || std::strlen(name) != 2 || name[0] < 'a' || name[0] > 'h' || name[1] < '1' ||
            name[1] > '8')
            return UsageStatus;
        const Rect r = squareInterior({(std::int16_t)(name[0] - 'a'), (std::int16_t)(name[1] - '1')});
        std::printf("square %s %d %d\n", argv[i], boardWindow->rect.x0 + (r.x0 + r.x1) / 2,
                    boardWindow->rect.y0 + (r.y0 + r.y1) / 2);
    }
    return 0;
}

struct PageCommand {
    const char* name;
    int (*run)(int argc, char** argv);
};
constexpr PageCommand PageCommands[] = {
    {"db", dbMode}, {"bench", benchMode}, {"analyse", analyseMode}, {"game", gameQuestion}};

int runPageCommand(int argc, char** argv) {
    if (argc < 1) return UsageStatus;
    for (const PageCommand& c : PageCommands)
        if (std::strcmp(argv[0], c.name) == 0) return c.run(argc - 1, argv + 1);
    std::fprintf(stderr, "morvik: no page command %s\n", argv[0]);
    return UsageStatus;
}

} // namespace

int main() {
    storageUsable = mountBrowserStorage(StorageMount, &storageProblems);
    setenv("XDG_DATA_HOME", DataHome, 1);
    setenv("XDG_CONFIG_HOME", ConfigHome, 1);
    mkdir(GamesFolder, 0777);
    if (chdir(GamesFolder) != 0) std::fprintf(stderr, "morvik: cannot enter %s\n", GamesFolder);
    useDefaultDrive();
    databaseMade = installLearningFileOps();
    setFlushHook(browserStorageChanged);
    browserStorageChanged(); // the skeleton just made
    useWebBackend();
    // The settings live in the browser's storage with the rest.
    keepSettingsIn(settingsFilePath());
    installUserInterface();
    morvikMoveReporter = reportMorvikMove;
    setPageCommandRunner(runPageCommand);
    runGame(showStorageProblems);
    syncBrowserStorage();
    reportToPage("ended", "");
    return 0;
}
