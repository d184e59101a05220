#include "game/startup.h"

#include "game/controller.h"
#include "game/displayHooks.h"
#include "search/cacheTable.h"
#include "toolkit/eventLoop.h"
#include "toolkit/graphics.h"
#include "toolkit/object.h"

void startUp() {
    // 1. to 3. No window exists yet: newGame draws nothing and, Morvik
    // playing Black at start, ends by making the legal moves.
    allocateCacheTable();
    newGame();
    // 4. to 6. The layout, then the menu bar, the indicator and the board.
    VideoModeSet(VideoMode640x350);
    GraphicsOpen();
    DesktopOpen();
    displayHooks.openScreen();
}

void runGame(void (*started)()) {
    startUp();
    if (started) started();
    // 7. to 9. The event loop until the exit is confirmed, then the screen
    // closed and everything released.
    ApplicationRun(GameEndCode);
    GraphicsClose();
    shutdown();
}

void shutdown() {
    releaseGame();
    freeCacheTable();
}
