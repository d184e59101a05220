// The SDL2 back end: the framebuffer in a resizable window with square
// pixels, as large as the window holds it, letterboxed (toolkit/screenFit:
// whole multiples pixel for pixel, other sizes pre-scaled and smoothed), F11
// for full screen, the system's pointer, keyboard input (Alt alone, Alt with
// a letter, F10 and Shift+Tab as their own keys), and the bell as a short
// tone (silent, and saying nothing, when there is no audio device). While the program is busy it keeps
// answering the window system (a repaint, a resize) and keeps all input,
// stamped with its arrival; the event loop decides what is delivered.
#pragma once

#include <cstdint>

// Opens the window (1280 x 700, or the largest whole multiple of the frame
// the desktop holds) with the icon (iconSize x iconSize RGBA pixels, or
// none) and installs the back end; false, with the reason on standard error,
// when SDL cannot show a window here.
bool useSdl2Backend(const char* title, const std::uint8_t* iconRgba = nullptr, int iconSize = 0);
