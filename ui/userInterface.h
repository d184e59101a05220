// The user interface as the rest of the program sees it: one call installs
// every hook through which the game, the search and the toolkit reach it
// (the display hooks, the progress feed's repaint and the search's move
// reporter, the window's close button), and the screen start-up opens, runs
// and closes through them.
#pragma once

#include "toolkit/framebuffer.h"

#include <cstdint>

// The event loop ends on this message code as on the terminate event.
inline constexpr std::int16_t GameEndCode = 20;

// Before start-up, once; the game's display then follows gamePosition.
void installUserInterface();
// Back to no user interface (tests that run the game without a screen).
void removeUserInterface();

// Start-up's screen: the video mode, graphics and the desktop, the layout,
// then the menu bar, the side-to-move indicator and the board window, in
// this order. Forgets the objects of an earlier screen.
void openScreen();
// The event loop until the exit is confirmed (GameEndCode or the terminate
// event), and the screen closed again.
void runScreen();
void closeScreen();

// The thinking window's client rectangle from the layout: (319, 70)-(629,
// 170) on the 640 x 350 screen.
Rect thinkingClientRect();
