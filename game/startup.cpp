#include "game/startup.h"

#include "core/settings.h"
#include "game/controller.h"
#include "game/displayHooks.h"
#include "game/settingsFile.h"
#include "search/cacheTable.h"

void startUp() {
    // 1. to 3. No window exists yet: the first game is set up and draws
    // nothing.
    allocateCacheTable();
    clearGame();
    // 4. to 6. The video mode, graphics and desktop, then the layout, the
    // menu bar, the indicator and the board.
    displayHooks.openScreen();
    // A settings file that could not be used says so first; then Morvik,
    // when the kept settings have it play White, makes the first move on
    // the screen.
    const std::string problem = takeSettingsProblem();
    if (!problem.empty()) displayHooks.messageOk(problem.c_str(), 400, 20);
    if (morvikPlaysWhite == 1) morvikTurn();
}

void runGame(void (*started)()) {
    startUp();
    if (started) started();
    // 7. to 9. The event loop until the exit is confirmed, then the screen
    // closed, the last change of the settings kept, and everything released.
    displayHooks.runScreen();
    displayHooks.closeScreen();
    saveChangedSettings();
    shutdown();
}

void shutdown() {
    releaseGame();
    freeCacheTable();
}
