// The program's main sequence for the game: the cache table and the first
// game before any window, then the screen (through the display hooks: the
// graphics screen, the desktop and the screen furniture), its event loop
// until the user confirms the exit, and the release of it all.
// The back end and the user interface's hooks are installed before.
#pragma once

// Start-up up to the event loop: allocateCacheTable ("Short of memory" is
// fatal), the first game (clearGame), displayHooks.openScreen, the settings
// file's problem if any, and Morvik's first move when it plays White.
void startUp();

// startUp, the screen's event loop, the screen closed and shutdown; started
// (if any) is called between start-up and the event loop.
void runGame(void (*started)() = nullptr);

// Releases legalMoveList, every node of the game record and the cache table.
void shutdown();
