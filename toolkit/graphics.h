// The graphics screen's lifecycle: the video mode, opening (fonts, the
// pointer, the fatal-exit hooks) and closing (every object freed, hooks
// cleared). Only video mode 6 exists: 640 x 350 in 16 colours.
#pragma once

#include <cstdint>

inline constexpr std::int16_t VideoMode640x350 = 6;

// Selects the video mode; 1 for mode 6, 0 (nothing changes) for any other.
std::int16_t VideoModeSet(std::int16_t mode);
// Loads "SMALL.FNT" and "NORMAL.FNT" (a missing font ends the program with
// status 1), clears the screen and starts the pointer. Registers with the
// fatal exit how graphics mode is left and how a text is put on the screen.
void GraphicsOpen();
// Frees the desktop and every object, clears the hooks.
void GraphicsClose();
bool graphicsIsOpen();

// Sounds the bell through the back end.
void soundBell();
