// The program's main sequence for the game: the cache table and the first
// game before any window, then the graphics screen, the
// desktop and the screen furniture (through displayHooks.openScreen), the
// event loop until the user confirms the exit, and the release of it all.
// The back end and the user interface's hooks are installed before.
#pragma once

#include <cstdint>

// The event loop ends on this message code as on the terminate event.
inline constexpr std::int16_t GameEndCode = 20;

// Start-up up to the event loop: allocateCacheTable ("Short of memory" is
// fatal), newGame, video mode, graphics, desktop, screen.
void startUp();

// startUp, the event loop, GraphicsClose and shutdown; started (if any) is
// called between start-up and the event loop.
void runGame(void (*started)() = nullptr);

// Releases legalMoveList, every node of the game record and the cache table.
void shutdown();
