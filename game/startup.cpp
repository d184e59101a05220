#include "game/startup.h"

#include "game/controller.h"
#include "game/displayHooks.h"
#include "search/cacheTable.h"

void startUp() {
    // 1. to 3. No window exists yet: newGame draws nothing and, Morvik
    // playing Black at start, ends by making the legal moves.
    allocateCacheTable();
    newGame();
    // 4. to 6. The video mode, graphics and desktop, then the layout, the
    // menu bar, the indicator and the board.
    displayHooks.openScreen();
}

void runGame(void (*started)()) {
    startUp();
    if (started) started();
    // 7. to 9. The event loop until the exit is confirmed, then the screen
    // closed and everything released.
    displayHooks.runScreen();
    displayHooks.closeScreen();
    shutdown();
}

void shutdown() {
    releaseGame();
    freeCacheTable();
}
